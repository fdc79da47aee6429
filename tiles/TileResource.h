#pragma once
// Resource and control ids of the tile settings dialog that Zephrane and
// Morvex share.

#include "resources/SaverResources.h"  // the e-mail link's id

#define IDD_TILE_SETTINGS 102
#define IDC_TILE_SPEED_SLIDER 1006
#define IDC_TILE_WIDTH_EDIT 1009
#define IDC_TILE_HEIGHT_EDIT 1010
#define IDC_TILE_HEIGHT_SPIN 1011
#define IDC_TILE_WIDTH_SPIN 1012
