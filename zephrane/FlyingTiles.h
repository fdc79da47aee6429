#pragma once
// The flying tiles of Zephrane: every tile of the grid starts at home and
// flies in a straight line at its own random step per frame, turning back at
// the edges of the client area. Platform-free and deterministic through the
// CrtRandom it is given.

#include <cstdint>
#include <vector>

#include "TileGrid.h"
#include "base/CommandLine.h"
#include "base/Random.h"

struct FlyingTile {
    std::int32_t x;     // current top-left corner, client pixels
    std::int32_t y;
    std::int32_t srcX;  // the tile's home cell in the captured picture
    std::int32_t srcY;
    std::int32_t dx;    // step per frame; never 0
    std::int32_t dy;
};

// Steps are drawn from -span/2 to span/2 - 1: 32 wide on the full screen at
// 100%, scaling with the display; 8 wide in the small preview.
std::int32_t VelocitySpan(SaverMode mode, DisplayScale scale = DisplayScale{});

// rand() % span - span / 2, drawn again until it is not 0.
std::int32_t DrawStep(CrtRandom& random, std::int32_t span);

class FlyingTiles {
public:
    // Puts every tile of the grid at home, in column-then-row order (tile
    // (i, j) has index i * rows + j, which is also the drawing order), and
    // draws each tile's dx, then its dy. The edges are those of a client area
    // of width by height.
    void Start(const TileGrid& grid, std::int32_t width, std::int32_t height, SaverMode mode, CrtRandom& random,
               DisplayScale scale = DisplayScale{});

    // One frame's movement of every tile. A tile that has gone past an edge
    // turns back without being pulled inside: it is drawn once up to one step
    // outside, and the reversed step brings it back.
    void Advance();

    const std::vector<FlyingTile>& tiles() const { return tiles_; }
    std::vector<FlyingTile>& tiles() { return tiles_; }
    const TileGrid& grid() const { return grid_; }

private:
    TileGrid grid_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::vector<FlyingTile> tiles_;
};
