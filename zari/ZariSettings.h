#pragma once
// The Zari settings: how long the screen stays black after the last pixel
// has fallen, before the desktop image comes back.

#include <cstdint>

#include "SettingValue.h"

struct ZariSettings {
    static constexpr std::int32_t kMinRewind = 1;
    static constexpr std::int32_t kMaxRewind = 60;
    static constexpr std::int32_t kDefaultRewind = 5;

    std::int32_t rewind = kDefaultRewind;  // seconds of black between two falls

    static constexpr const char* kKey = "Software\\Vostik\\ssaver\\Zari";
    static constexpr SettingValue<ZariSettings> kValues[] = {
        {"Rewind", &ZariSettings::rewind, kDefaultRewind},
    };

    void ClampSettings() { rewind = ClampSigned(rewind, kMinRewind, kMaxRewind); }
};
