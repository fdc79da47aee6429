/*
 * Moves tile settings between the record and the dialog. InitializeTileDialog shows each field
 * over its range at WM_INITDIALOG and attaches the link; ReadTileDialog copies the positions back
 * on OK, unclamped.
 */
#include "TileDialog.h"

#include "settings/LinkLabel.h"

void InitializeTileDialog(HWND dialog, const TileSettings& settings, HINSTANCE instance) {
    ShowOnTrackbar(dialog, IDC_TILE_SPEED_SLIDER, RangeOf(&TileSettings::speed), settings.speed);
    ShowInUpDown(dialog, IDC_TILE_WIDTH_SPIN, RangeOf(&TileSettings::cx), settings.cx);
    ShowInUpDown(dialog, IDC_TILE_HEIGHT_SPIN, RangeOf(&TileSettings::cy), settings.cy);
    AttachAuthorLink(dialog, instance, kTileAuthorUrl);
}

void ReadTileDialog(HWND dialog, TileSettings& settings) {
    settings.speed = ReadTrackbar(dialog, IDC_TILE_SPEED_SLIDER);
    settings.cx = ReadUpDown(dialog, IDC_TILE_WIDTH_SPIN);
    settings.cy = ReadUpDown(dialog, IDC_TILE_HEIGHT_SPIN);
}
