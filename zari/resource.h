#pragma once
// Resource ids of the Zari program.

#define IDI_ZARI 100
#define IDD_ZARI_SETTINGS 101
#define IDC_REWIND 1001
#define IDC_REWIND_SPIN 1002
#define IDC_AUTHOR_EMAIL 1013
