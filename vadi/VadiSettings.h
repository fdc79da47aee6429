#pragma once
// The Vadi settings: passage width, the colours of the walls and of the
// walker's trail (each fixed or random per maze) and the speed. Platform-free.

#include <cstdint>

#include "settings/SettingValue.h"

struct VadiSettings {
    static constexpr std::uint32_t kRed = 0x0000FF;    // colours hold red in the low byte
    static constexpr std::uint32_t kWhite = 0xFFFFFF;
    std::int32_t width = 8;                 // side of a maze cell in pixels
    std::uint32_t wallColorType = 0;        // 0: wallColor; 1: a random wall colour per maze
    std::uint32_t corridorColorType = 1;    // 0: corridorColor; 1: a random trail colour per maze
    std::uint32_t wallColor = kWhite;
    std::uint32_t corridorColor = kRed;
    std::int32_t speed = 10;                // 0 (slowest) to 10 (no waits)

    // "Vostik" here and in Zari's key, "vostik" in the other savers' keys, as
    // the programs have always written them: known and harmless, since
    // registry key names ignore case (one "ssaver" key holds all five).
    static constexpr const char* kKey = "Software\\Vostik\\ssaver\\Vadi";
    static constexpr SettingValue<VadiSettings> kValues[] = {
        {"Width", &VadiSettings::width, SettingRange{4, 32}},
        {"Wall Color", &VadiSettings::wallColor},
        {"Wall Color Type", &VadiSettings::wallColorType},
        {"Corridor Color", &VadiSettings::corridorColor},
        {"Corridor Color Type", &VadiSettings::corridorColorType},
        {"Speed", &VadiSettings::speed, SettingRange{0, 10}},
    };

    // A colour with bits above the low 24 becomes pure red; a colour type
    // above 1 (compared unsigned, so any negative value too) becomes 1.
    void ClampSettings() {
        ClampToRanges(*this);
        if (wallColor > kWhite) wallColor = kRed;
        if (wallColorType > 1) wallColorType = 1;
        if (corridorColor > kWhite) corridorColor = kRed;
        if (corridorColorType > 1) corridorColorType = 1;
    }
};
