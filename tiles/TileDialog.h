#pragma once
// The settings dialog of Zephrane and Morvex (template IDD_TILE_SETTINGS in
// TileDialog.dlg): width and height fields with spin arrows, a speed slider,
// OK and Cancel, and the author's e-mail link. It keeps no state of its own:
// it edits the saver's tile settings record and finds the dialog in the
// saver's window field.

#include <windows.h>

#include "TileResource.h"
#include "TileSettings.h"
#include "program/ScreenSaver.h"
#include "settings/SettingControls.h"

// What the e-mail link opens.
inline constexpr char kTileAuthorUrl[] = "mailto:ss@vostik.test";

// Shows the settings in the slider and the spin controls, over their rows'
// ranges, and attaches the link.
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
        return EndSettingsDialog(dialog, LOWORD(wParam), settings, [&] { ReadTileDialog(dialog, settings); });
    default:
        return FALSE;
    }
}
