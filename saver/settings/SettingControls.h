#pragma once
// The parts every settings dialog shares: the up-down controls and trackbars
// that show a ranged setting, set up from its row's range and read back for
// saving, and the OK and Cancel buttons.

#include <windows.h>

#include <cstdint>

#include "settings/SettingValue.h"
#include "settings/SettingsStore.h"

// An up-down control: its range (up counts towards high) and position.
void ShowInUpDown(HWND dialog, int upDownId, SettingRange range, std::int32_t value);
// The reply of UDM_GETPOS as the 32 bits it is: the position in the low half,
// a non-zero high half when the buddy edit holds no valid position. Such a
// value is large, and saving clamps it to a bound.
std::int32_t ReadUpDown(HWND dialog, int upDownId);

// A trackbar: its range and position.
void ShowOnTrackbar(HWND dialog, int trackbarId, SettingRange range, std::int32_t value);
std::int32_t ReadTrackbar(HWND dialog, int trackbarId);

// OK takes the settings from the controls (readControls), saves them (a
// failure shows its box over the dialog) and ends the dialog; Cancel ends it
// with nothing saved. False for any other command, which is the caller's.
template <typename Record, typename ReadControls>
bool EndSettingsDialog(HWND dialog, int command, Record& settings, ReadControls readControls) {
    if (command == IDOK) {
        readControls();
        SaveSettings(settings, dialog);
    } else if (command != IDCANCEL) {
        return false;
    }
    EndDialog(dialog, command);
    return true;
}
