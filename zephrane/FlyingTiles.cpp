/*
 * Sets every tile at its home cell with random nonzero steps, then moves all tiles each frame,
 * reversing a step once the tile has passed an edge.
 */
#include "FlyingTiles.h"

std::int32_t VelocitySpan(SaverMode mode, DisplayScale scale) {
    // 8 in the preview; otherwise 32 scaled by the display.
    return mode == SaverMode::Preview ? 8 : scale.Span(32);
}

std::int32_t DrawStep(CrtRandom& random, std::int32_t span) {
    const std::int32_t half = span / 2;
    for (;;) {
        // For span 32, the remainder 0 to 31 minus 16 gives -16 to 15; 0 is drawn again so no tile
        // stands still.
        const std::int32_t step = random.Next() % span - half;
        if (step != 0) return step;
    }
}

void FlyingTiles::Start(const TileGrid& grid, std::int32_t width, std::int32_t height, SaverMode mode,
                        CrtRandom& random, DisplayScale scale) {
    grid_ = grid;
    width_ = width;
    height_ = height;
    tiles_.clear();
    tiles_.reserve(static_cast<std::size_t>(grid.cellCount()));
    const std::int32_t span = VelocitySpan(mode, scale);
    for (std::int32_t column = 0; column < grid.columns; ++column) {
        for (std::int32_t row = 0; row < grid.rows; ++row) {
            FlyingTile tile{};
            // A tile starts where its source cell lies in the picture.
            tile.x = tile.srcX = column * grid.tileWidth;
            tile.y = tile.srcY = row * grid.tileHeight;
            // dx is drawn before dy for each tile, so the same CrtRandom state gives the same
            // tiles.
            tile.dx = DrawStep(random, span);
            tile.dy = DrawStep(random, span);
            tiles_.push_back(tile);
        }
    }
}

void FlyingTiles::Advance() {
    // The largest corner that keeps the whole tile inside.
    const std::int32_t maxX = width_ - grid_.tileWidth;
    const std::int32_t maxY = height_ - grid_.tileHeight;
    for (FlyingTile& tile : tiles_) {
        tile.x += tile.dx;
        tile.y += tile.dy;
        // The check follows the move, so a tile may be drawn once outside before the reversed step
        // brings it back.
        if (tile.x < 0 || tile.x > maxX) tile.dx = -tile.dx;
        if (tile.y < 0 || tile.y > maxY) tile.dy = -tile.dy;
    }
}
