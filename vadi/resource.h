#pragma once
// Resource and control ids of the Vadi program.

#include "resources/SaverResources.h"  // the e-mail link's id

#define IDD_VADI_SETTINGS 101
#define IDI_VADI 1

#define IDC_WIDTH_EDIT 1000
#define IDC_WIDTH_SPIN 1001
#define IDC_WALL_FIXED 1006
#define IDC_WALL_RANDOM 1007
#define IDC_WALL_SWATCH 1008
#define IDC_WALL_CHOOSE 1009
#define IDC_SPEED 1010
#define IDC_TRAIL_FIXED 1011
#define IDC_TRAIL_RANDOM 1012
#define IDC_TRAIL_SWATCH 1014
#define IDC_TRAIL_CHOOSE 1015
