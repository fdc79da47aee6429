#pragma once
// The settings of Orvalis: spot size, number of spots, speed, how overlapping
// spots combine and which shapes are allowed. Platform-free; loaded and saved
// with LoadSettings/SaveSettings of the settings store.

#include <cstdint>

#include "settings/SettingValue.h"

// Shape bits of OrvalisSettings::shapeMask.
constexpr std::int32_t kCircleBit = 1 << 0;
constexpr std::int32_t kEllipseBit = 1 << 1;
constexpr std::int32_t kStarBit = 1 << 2;
constexpr std::int32_t kSquareBit = 1 << 3;
constexpr std::int32_t kAllShapes = kCircleBit | kEllipseBit | kStarBit | kSquareBit;

struct OrvalisSettings {
    std::int32_t size = 50;            // spot radius at full-screen size
    std::int32_t numSpots = 10;
    std::int32_t speed = 5;            // FramePeriodOfSpeed: 220 ms at 0 to 20 ms at 10
    std::int32_t combinationType = 0;  // 0: shapes add up (OR); anything else: XOR
    std::int32_t shapeMask = kAllShapes;

    // "vostik" here, "Vostik" in Vadi's and Zari's keys, as the programs have
    // always written them: known and harmless, since registry key names
    // ignore case (all five savers' keys lie under one "ssaver" key).
    static constexpr const char* kKey = "Software\\vostik\\ssaver\\Orvalis";
    // Registry order.
    static constexpr SettingValue<OrvalisSettings> kValues[] = {
        {"Size", &OrvalisSettings::size, SettingRange{4, 128}},
        {"Num Spots", &OrvalisSettings::numSpots, SettingRange{1, 50}},
        {"Shape", &OrvalisSettings::shapeMask},
        {"Combination Type", &OrvalisSettings::combinationType},
        {"Speed", &OrvalisSettings::speed, SettingRange{0, 10}},
    };

    // combinationType is kept as stored: only zero or non-zero matters. The
    // shape mask keeps its known bits and is never empty.
    void ClampSettings() {
        ClampToRanges(*this);
        shapeMask &= kAllShapes;
        if (shapeMask == 0) shapeMask = kAllShapes;
    }
};
