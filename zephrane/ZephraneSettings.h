#pragma once
// Zephrane's settings: the shared tile settings under Zephrane's own key.

#include "TileSettings.h"

// "vostik" here, "Vostik" in Vadi's and Zari's keys, as the programs have
// always written them: known and harmless, since registry key names ignore case.
inline constexpr char kZephraneSettingsKey[] = "Software\\vostik\\ssaver\\Zephrane";
using ZephraneSettings = KeyedTileSettings<kZephraneSettingsKey>;
