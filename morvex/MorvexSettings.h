#pragma once
// Morvex's settings: the shared tile settings under Morvex's own key.

#include "TileSettings.h"

inline constexpr char kMorvexSettingsKey[] = "Software\\vostik\\ssaver\\Morvex";
using MorvexSettings = KeyedTileSettings<kMorvexSettingsKey>;
