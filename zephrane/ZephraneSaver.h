#pragma once
// Zephrane: the desktop picture cut into tiles that fly apart in straight
// lines over black, bouncing off the window's edges, for as long as the saver
// runs.

#include <windows.h>

#include "FlyingTileComposer.h"
#include "FlyingTiles.h"
#include "TileResource.h"
#include "ZephraneSettings.h"
#include "program/ScreenSaver.h"

class ZephraneSaver : public ScreenSaver {
public:
    ZephraneSaver() : ScreenSaver(IDD_TILE_SETTINGS) {}

    // Captures the desktop and flies its tiles.
    void Run() override;
    BOOL DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The render loop on a picture of the desktop at client size; Run hands
    // in the capture, tests a picture of their own. Without a picture the
    // frames stay black.
    void Fly(UniqueBitmap picture);

    ZephraneSettings settings;
    UniqueBitmap capturedBitmap;
    FlyingTiles tiles;
};
