#pragma once
// Morvex: the desktop picture cut into tiles becomes an endless sliding-tile
// puzzle; a random neighbour of the hole slides into it pixel by pixel, never
// taking back the move just made.

#include <windows.h>

#include "MorvexSettings.h"
#include "SlidingPuzzle.h"
#include "TileResource.h"
#include "program/ScreenSaver.h"

class MorvexSaver : public ScreenSaver {
public:
    MorvexSaver() : ScreenSaver(IDD_TILE_SETTINGS) {}

    // Captures the desktop and plays the puzzle on it.
    void Run() override;
    BOOL DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The render loop on a picture of the desktop at client size; Run hands
    // in the capture, tests a picture of their own. The picture is copied into
    // the back buffer, which holds the puzzle from then on.
    void PlayPuzzle(UniqueBitmap desktop);

    MorvexSettings settings;

private:
    // Copies the picture into the back buffer with the grid's margin black.
    void LayOutPicture(HBITMAP desktop, SIZE size, const TileGrid& grid);
    // Slides one tile into the hole, one pixel step per frame.
    void Slide(TileSlide slide, const TileGrid& grid);
};
