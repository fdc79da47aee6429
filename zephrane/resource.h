#pragma once
// Resource ids of Zephrane.

#include "TileResource.h"

#define IDI_ZEPHRANE 1
