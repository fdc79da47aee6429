#pragma once
// Resource ids of Morvex.

#include "TileResource.h"

#define IDI_MORVEX 1
