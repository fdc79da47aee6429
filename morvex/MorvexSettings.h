#pragma once
// Morvex's settings: the shared tile settings under Morvex's own key.

#include "TileSettings.h"

// "vostik" here, "Vostik" in Vadi's and Zari's keys, as the programs have
// always written them: known and harmless, since registry key names ignore case.
inline constexpr char kMorvexSettingsKey[] = "Software\\vostik\\ssaver\\Morvex";
using MorvexSettings = KeyedTileSettings<kMorvexSettingsKey>;
