#pragma once
// The Vadi settings: passage width, the colours of the walls and of the
// walker's trail (each fixed or random per maze) and the speed. Platform-free.

#include <cstdint>

#include "SettingValue.h"

struct VadiSettings {
    static constexpr std::uint32_t kRed = 0x0000FF;    // colours hold red in the low byte
    static constexpr std::uint32_t kWhite = 0xFFFFFF;
    static constexpr std::int32_t kMinWidth = 4;
    static constexpr std::int32_t kMaxWidth = 32;
    static constexpr std::int32_t kMaxSpeed = 10;

    std::int32_t width;                // side of a maze cell in pixels
    std::uint32_t wallColorType;       // 0: wallColor; 1: a random wall colour per maze
    std::uint32_t corridorColorType;   // 0: corridorColor; 1: a random trail colour per maze
    std::uint32_t wallColor;
    std::uint32_t corridorColor;
    std::int32_t speed;                // 0 (slowest) to 10 (no waits)

    static constexpr const char* kKey = "Software\\Vostik\\ssaver\\Vadi";
    static constexpr SettingValue<VadiSettings> kValues[] = {
        {"Width", &VadiSettings::width, 8},
        {"Wall Color", &VadiSettings::wallColor, kWhite},
        {"Wall Color Type", &VadiSettings::wallColorType, 0u},
        {"Corridor Color", &VadiSettings::corridorColor, kRed},
        {"Corridor Color Type", &VadiSettings::corridorColorType, 1u},
        {"Speed", &VadiSettings::speed, 10},
    };

    // A colour with bits above the low 24 becomes pure red; a colour type
    // above 1 (compared unsigned, so any negative value too) becomes 1.
    void ClampSettings() {
        width = ClampSigned(width, kMinWidth, kMaxWidth);
        if (wallColor > kWhite) wallColor = kRed;
        if (wallColorType > 1) wallColorType = 1;
        if (corridorColor > kWhite) corridorColor = kRed;
        if (corridorColorType > 1) corridorColorType = 1;
        speed = ClampSigned(speed, 0, kMaxSpeed);
    }
};
