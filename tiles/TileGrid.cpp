/*
 * Derives the tile grid: the display scale sizes the tiles, a preview shrinks them by its share of
 * the screen, the 8-pixel floor applies, and then whole tiles are counted.
 */
#include "TileGrid.h"

#include <algorithm>

namespace {

// size * client / screen in 64 bits, so a large client cannot overflow.
std::int32_t ScaleToPreview(std::int32_t size, std::int32_t client, std::int32_t screen) {
    // A zero screen size would divide by zero, and a negative one would flip the sign.
    if (screen <= 0) return size;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(client) * size / screen);
}

}  // namespace

TileGrid ComputeTileGrid(const TileSettings& settings, std::int32_t width, std::int32_t height, SaverMode mode,
                         std::int32_t screenWidth, std::int32_t screenHeight, DisplayScale scale) {
    TileGrid grid;
    grid.tileWidth = scale.Length(settings.cx);
    grid.tileHeight = scale.Length(settings.cy);
    if (mode == SaverMode::Preview) {
        grid.tileWidth = ScaleToPreview(grid.tileWidth, width, screenWidth);
        grid.tileHeight = ScaleToPreview(grid.tileHeight, height, screenHeight);
    }
    // For example, 48 in a 200-pixel preview of a 1920 screen gives 200*48/1920 = 5, which this
    // raises to 8.
    grid.tileWidth = std::max(grid.tileWidth, TileSettings::kTileSizes.low);
    grid.tileHeight = std::max(grid.tileHeight, TileSettings::kTileSizes.low);
    grid.columns = std::max(width, 0) / grid.tileWidth;
    grid.rows = std::max(height, 0) / grid.tileHeight;
    return grid;
}
