#pragma once
// Zephrane: the desktop picture cut into tiles that fly apart in straight
// lines over black, bouncing off the window's edges, for as long as the saver
// runs.

#include <windows.h>

#include <vector>

#include "FlyingTiles.h"
#include "ScreenSaver.h"
#include "TileResource.h"
#include "ZephraneSettings.h"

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

// One frame: the width by height area black, then every tile's block of the
// picture at its position, in order, so a later tile covers an earlier one.
// No tiles are drawn when picture is null.
void ComposeFlyingTiles(HDC target, HDC picture, int width, int height, const TileGrid& grid,
                        const std::vector<FlyingTile>& tiles);
