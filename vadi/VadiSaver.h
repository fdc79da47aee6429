#pragma once
// The Vadi saver: a maze grows wall by wall from the outer frame, then a
// walker keeps its right hand on the wall from the entrance at the top-left
// to the exit at the bottom-right, painting its trail and wiping each
// dead-end detour as it backs out of it; then the next maze.

#include <array>

#include "VadiMaze.h"
#include "VadiSettings.h"
#include "program/ScreenSaver.h"

// The custom colours of the colour dialog, shared by both colour buttons and
// reset to white whenever the settings dialog opens.
extern COLORREF customColors[16];

// The author's address behind the e-mail link of the settings dialog.
inline constexpr char kVadiAuthorUrl[] = "mailto:vd@vostik.test";

class VadiSaver : public ScreenSaver {
public:
    VadiSaver();

    // Endless cycle: black screen, colours, a maze built before the viewer's
    // eyes, the walk, each followed by a one-second pause.
    void Run() override;
    BOOL DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The steps of Run, on the render thread.
    // Fits the grid to the client area, lowering the width in the in-memory
    // settings when needed; an area too small for any maze gives an empty grid.
    void SizeGrid();
    void CreateTiles();                    // the eight W by W tile bitmaps
    void BuildWallTiles(COLORREF color);   // black, with the wall lines of their index
    void BuildTrailTiles(COLORREF color);  // the wall tiles, filled in the trail colour
    void PickRandomColors();
    void GenerateVadi();                   // builds and shows one maze
    void WalkVadi();                       // walks it from the entrance to the exit

    VadiSettings settings{};
    // In pixels: one at 100% of display scale (SizeGrid scales the width too).
    int wallThickness = 1;
    VadiMaze maze;
    // Indexed by a cell's top and left wall bits.
    std::array<UniqueBitmap, 4> wallTiles;
    std::array<UniqueBitmap, 4> trailTiles;
    // The context the tiles are copied from, made once with the tiles: a
    // segment or a step then costs its copies, not a context of its own.
    UniqueMemoryDC tileContext;
    CrtRandom random;

private:
    int CellWidth() const { return settings.width; }
    // Copies a tile onto a cell's square of the buffer context.
    void DrawTile(HDC buffer, HDC memory, const UniqueBitmap& tile, GridPoint cell) const;
    void InitDialog();
    BOOL Command(int id);
    void PickColor(int button);
};
