#pragma once
// The grid of equal tiles that Zephrane and Morvex cut the desktop picture
// into. Platform-free.
//
// The grid starts at the client area's top-left corner. Cell (i, j) covers
// i*tileWidth <= x < (i+1)*tileWidth and j*tileHeight <= y < (j+1)*tileHeight;
// the margin right of columns*tileWidth and below rows*tileHeight belongs to
// no cell and is narrower than one tile.

#include <cstdint>

#include "TileSettings.h"
#include "base/CommandLine.h"
#include "drawing/DisplayScale.h"

struct TileGrid {
    std::int32_t tileWidth = TileSettings::kTileSizes.low;   // client pixels, at least 8
    std::int32_t tileHeight = TileSettings::kTileSizes.low;  // client pixels, at least 8
    std::int32_t columns = 0;                              // whole tiles across
    std::int32_t rows = 0;                                 // whole tiles down

    std::int32_t cellCount() const { return columns * rows; }
    std::int32_t coveredWidth() const { return columns * tileWidth; }
    std::int32_t coveredHeight() const { return rows * tileHeight; }
};

// The grid for a client area of width by height. The tile size (at 100%)
// scales with the display. A preview then shrinks the tiles by the preview's
// share of the screen (multiply, then divide), so it shows about as many
// tiles as the full screen would; no tile is ever smaller than 8 by 8. A
// screen size that is not positive leaves the tiles unshrunk.
TileGrid ComputeTileGrid(const TileSettings& settings, std::int32_t width, std::int32_t height, SaverMode mode,
                         std::int32_t screenWidth, std::int32_t screenHeight, DisplayScale scale = DisplayScale{});
