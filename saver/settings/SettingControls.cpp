/*
 * Thin wrappers that send the up-down and trackbar messages which set a ranged setting's control
 * and read its position back.
 */
#include "settings/SettingControls.h"

#include <commctrl.h>

void ShowInUpDown(HWND dialog, int upDownId, SettingRange range, std::int32_t value) {
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word; both ends
    // are cut to 16 bits.
    SendDlgItemMessageA(dialog, upDownId, UDM_SETRANGE, 0, MAKELONG(range.high, range.low));
    SendDlgItemMessageA(dialog, upDownId, UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(value), 0));
}

std::int32_t ReadUpDown(HWND dialog, int upDownId) {
    return static_cast<std::int32_t>(static_cast<DWORD>(SendDlgItemMessageA(dialog, upDownId, UDM_GETPOS, 0, 0)));
}

void ShowOnTrackbar(HWND dialog, int trackbarId, SettingRange range, std::int32_t value) {
    // The trackbar takes the minimum in the low word; FALSE skips a redraw here, because
    // TBM_SETPOS redraws just after.
    SendDlgItemMessageA(dialog, trackbarId, TBM_SETRANGE, FALSE, MAKELONG(range.low, range.high));
    SendDlgItemMessageA(dialog, trackbarId, TBM_SETPOS, TRUE, value);
}

std::int32_t ReadTrackbar(HWND dialog, int trackbarId) {
    return static_cast<std::int32_t>(SendDlgItemMessageA(dialog, trackbarId, TBM_GETPOS, 0, 0));
}
