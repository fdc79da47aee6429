#pragma once
// Zephrane's settings: the shared tile settings under Zephrane's own key.

#include "TileSettings.h"

inline constexpr char kZephraneSettingsKey[] = "Software\\vostik\\ssaver\\Zephrane";
using ZephraneSettings = KeyedTileSettings<kZephraneSettingsKey>;
