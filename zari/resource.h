#pragma once
// Resource ids of the Zari program.

#include "resources/SaverResources.h"  // the e-mail link's id

#define IDI_ZARI 100
#define IDD_ZARI_SETTINGS 101
#define IDC_REWIND 1001
#define IDC_REWIND_SPIN 1002
