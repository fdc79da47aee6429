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

#include "SettingValue.h"

struct TileSettings {
    static constexpr std::int32_t kMinTileSize = 8;
    static constexpr std::int32_t kMaxTileSize = 128;
    static constexpr std::int32_t kDefaultTileSize = 48;
    static constexpr std::int32_t kMinSpeed = 0;
    static constexpr std::int32_t kMaxSpeed = 10;
    static constexpr std::int32_t kDefaultSpeed = 5;

    std::int32_t cx = kDefaultTileSize;  // tile width in pixels at full-screen size
    std::int32_t cy = kDefaultTileSize;  // tile height in pixels at full-screen size
    std::int32_t speed = kDefaultSpeed;  // larger is faster; each effect gives it its meaning

    // Signed: a stored value with the top bit set counts as negative.
    void ClampSettings() {
        speed = ClampSigned(speed, kMinSpeed, kMaxSpeed);
        cx = ClampSigned(cx, kMinTileSize, kMaxTileSize);
        cy = ClampSigned(cy, kMinTileSize, kMaxTileSize);
    }
};

// The tile settings stored under one program's key.
template <const char* Key>
struct KeyedTileSettings : TileSettings {
    static constexpr const char* kKey = Key;
    static constexpr SettingValue<KeyedTileSettings> kValues[] = {
        {"speed", &KeyedTileSettings::speed, kDefaultSpeed},
        {"cx", &KeyedTileSettings::cx, kDefaultTileSize},
        {"cy", &KeyedTileSettings::cy, kDefaultTileSize},
    };
};
