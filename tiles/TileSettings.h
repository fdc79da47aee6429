#pragma once
// The three values that Zephrane and Morvex are configured with: tile width,
// tile height and speed. Both programs share the fields, their registry names
// and order, defaults and clamping; each hands in only its own key:
//
//   inline constexpr char kZephraneKey[] = "Software\\...\\Zephrane";
//   using ZephraneSettings = KeyedTileSettings<kZephraneKey>;
//
// Platform-free: LoadSettings/SaveSettings (SettingsStore.h) do the registry work.

#include <cstdint>

#include "settings/SettingValue.h"

struct TileSettings {
    // The tile sizes' range, which the grid's scaled tiles keep too.
    static constexpr SettingRange kTileSizes{8, 128};

    std::int32_t cx = 48;    // tile width in pixels at full-screen size
    std::int32_t cy = 48;    // tile height in pixels at full-screen size
    std::int32_t speed = 5;  // larger is faster; each effect gives it its meaning

    // Registry order. Signed: a stored value with the top bit set counts as negative.
    static constexpr SettingValue<TileSettings> kValues[] = {
        {"speed", &TileSettings::speed, SettingRange{0, 10}},
        {"cx", &TileSettings::cx, kTileSizes},
        {"cy", &TileSettings::cy, kTileSizes},
    };

    void ClampSettings() { ClampToRanges(*this); }
};

// The tile settings stored under one program's key.
template <const char* Key>
struct KeyedTileSettings : TileSettings {
    static constexpr const char* kKey = Key;
};
