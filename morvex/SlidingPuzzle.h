#pragma once
// The endless sliding-tile puzzle of Morvex, without pixels: which cell is the
// hole, which neighbour slides into it next, and the pixel steps of a slide.
// The picture itself lives in the back buffer. Platform-free and deterministic
// through the CrtRandom it is given.

#include <cstdint>
#include <optional>

#include "TileGrid.h"
#include "base/PixelRect.h"
#include "base/Random.h"
#include "drawing/DisplayScale.h"

// Where the neighbour that moves lies, relative to the hole; the tile moves by
// the negated steps. Directions d and d ^ 2 are opposite.
struct SlideDirection {
    std::int32_t columnStep;
    std::int32_t rowStep;
};
inline constexpr SlideDirection SlideDirections[4] = {
    {-1, 0},  // 0: the tile left of the hole moves right
    {0, -1},  // 1: the tile above moves down
    {+1, 0},  // 2: the tile right of the hole moves left
    {0, +1},  // 3: the tile below moves up
};
constexpr std::int32_t OppositeDirection(std::int32_t direction) { return direction ^ 2; }

// One tile sliding into the hole, in stepCount steps of about length /
// stepCount pixels each (length is the tile's width or height, the way it
// moves): the steps add up to the whole length, and differ by at most one
// pixel. Each step copies the tile's block at (tileX, tileY) to (nextX(),
// nextY()) (reading the whole source before writing), blacks out the trailing
// strip (the pixels the tile leaves in this step) and then calls Advance().
struct TileSlide {
    std::int32_t direction;
    std::int32_t tileX, tileY;  // the moving tile's top-left corner now
    std::int32_t holeX, holeY;  // the hole's top-left corner, where the tile ends
    PixelRect strip;
    std::int32_t tileWidth, tileHeight;
    std::int32_t stepCount;      // at least 1
    std::int32_t stepsTaken = 0;

    bool Done() const { return tileX == holeX && tileY == holeY; }
    std::int32_t length() const { return SlideDirections[direction].columnStep != 0 ? tileWidth : tileHeight; }
    // The pixels of the next step.
    std::int32_t stepDistance() const {
        return length() * (stepsTaken + 1) / stepCount - length() * stepsTaken / stepCount;
    }
    std::int32_t nextX() const { return tileX - SlideDirections[direction].columnStep * stepDistance(); }
    std::int32_t nextY() const { return tileY - SlideDirections[direction].rowStep * stepDistance(); }
    void Advance();
    // The strip the next step leaves behind: the tile's rectangle less the
    // next one. Only while not Done().
    PixelRect LeavingStrip() const;
};

class SlidingPuzzle {
public:
    // Picks the hole: its column, then its row. A grid without cells has no
    // hole and draws nothing. A move takes as many steps as its tile has
    // pixels at 100% of scale, so it lasts as long at every display scale.
    SlidingPuzzle(const TileGrid& grid, CrtRandom& random, DisplayScale scale = DisplayScale{});

    // A move needs at least two columns and two rows: in a single row or
    // column, a hole at its end could only take back the move just made.
    bool CanMove() const { return grid_.columns >= 2 && grid_.rows >= 2; }

    // Draws directions from bits 10 and 11 of the random value until one
    // neither takes back the previous move nor leaves the grid, and starts
    // that move. Nothing when the grid allows no moves.
    std::optional<TileSlide> BeginMove(CrtRandom& random);
    // The hole becomes the cell that the tile of the last move has left.
    void FinishMove();

    std::int32_t holeColumn() const { return holeColumn_; }
    std::int32_t holeRow() const { return holeRow_; }
    std::int32_t previousDirection() const { return previousDirection_; }
    const TileGrid& grid() const { return grid_; }

private:
    TileGrid grid_;
    DisplayScale scale_;
    std::int32_t holeColumn_ = 0;
    std::int32_t holeRow_ = 0;
    std::int32_t previousDirection_ = -1;  // none before the first move
};
