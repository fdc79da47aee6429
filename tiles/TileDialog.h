#pragma once
// The settings dialog of Zephrane and Morvex (template IDD_TILE_SETTINGS in
// TileDialog.dlg): width and height fields with spin arrows, a speed slider,
// OK and Cancel, and the author's e-mail link. It keeps no state of its own:
// it edits the saver's tile settings record and finds the dialog in the
// saver's window field.

#include <windows.h>

#include "ScreenSaver.h"
#include "SettingsStore.h"
#include "TileResource.h"
#include "TileSettings.h"

// What the e-mail link opens.
inline constexpr char kTileAuthorUrl[] = "mailto:ss@vostik.test";

// Sets the slider's range 0 to 10 and position, the spin controls' ranges
// 8 to 128 (up counts towards 128) and positions, and attaches the link.
void InitializeTileDialog(HWND dialog, const TileSettings& settings, HINSTANCE instance);
// Takes the slider's position and the whole 32-bit replies of the spin
// controls; clamping is left to SaveSettings.
void ReadTileDialog(HWND dialog, TileSettings& settings);

// The saver's DialogProc: loads at WM_INITDIALOG, saves on OK, writes nothing
// on Cancel. Returns TRUE for what it handled.
template <typename Record>
BOOL TileDialogProc(ScreenSaver& saver, Record& settings, UINT message, WPARAM wParam) {
    const HWND dialog = saver.window;
    switch (message) {
    case WM_INITDIALOG:
        LoadSettings(settings);
        InitializeTileDialog(dialog, settings, saver.instance);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            ReadTileDialog(dialog, settings);
            SaveSettings(settings, dialog);
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    default:
        return FALSE;
    }
}
