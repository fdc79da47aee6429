#include "TileDialog.h"

#include <commctrl.h>

#include <cstdint>

#include "LinkLabel.h"

namespace {

void SetUpSpin(HWND spin, std::int32_t value) {
    constexpr SettingRange sizes = RangeOf(&TileSettings::cx);
    SendMessageA(spin, UDM_SETRANGE, 0, MAKELONG(sizes.high, sizes.low));
    SendMessageA(spin, UDM_SETPOS, 0, MAKELONG(static_cast<WORD>(value), 0));
}

// The reply of UDM_GETPOS as the 32 bits it is: the position in the low half,
// a non-zero high half when the buddy field holds no valid position.
std::int32_t SpinReply(HWND spin) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(SendMessageA(spin, UDM_GETPOS, 0, 0)));
}

}  // namespace

void InitializeTileDialog(HWND dialog, const TileSettings& settings, HINSTANCE instance) {
    const HWND slider = GetDlgItem(dialog, IDC_TILE_SPEED_SLIDER);
    constexpr SettingRange speeds = RangeOf(&TileSettings::speed);
    SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELONG(speeds.low, speeds.high));
    SendMessageA(slider, TBM_SETPOS, TRUE, settings.speed);
    SetUpSpin(GetDlgItem(dialog, IDC_TILE_WIDTH_SPIN), settings.cx);
    SetUpSpin(GetDlgItem(dialog, IDC_TILE_HEIGHT_SPIN), settings.cy);
    AttachAuthorLink(dialog, instance, kTileAuthorUrl);
}

void ReadTileDialog(HWND dialog, TileSettings& settings) {
    settings.speed = static_cast<std::int32_t>(SendMessageA(GetDlgItem(dialog, IDC_TILE_SPEED_SLIDER), TBM_GETPOS, 0, 0));
    settings.cx = SpinReply(GetDlgItem(dialog, IDC_TILE_WIDTH_SPIN));
    settings.cy = SpinReply(GetDlgItem(dialog, IDC_TILE_HEIGHT_SPIN));
}
