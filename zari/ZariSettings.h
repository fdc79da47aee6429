#pragma once
// The Zari settings: how long the screen stays black after the last pixel
// has fallen, before the desktop image comes back.

#include <cstdint>

#include "settings/SettingValue.h"

struct ZariSettings {
    std::int32_t rewind = 5;  // seconds of black between two falls

    // "Vostik" here and in Vadi's key, "vostik" in the others: the spelling
    // the programs have always used, known and harmless, since registry key
    // names ignore case.
    static constexpr const char* kKey = "Software\\Vostik\\ssaver\\Zari";
    static constexpr SettingValue<ZariSettings> kValues[] = {
        {"Rewind", &ZariSettings::rewind, SettingRange{1, 60}},
    };

    void ClampSettings() { ClampToRanges(*this); }
};
