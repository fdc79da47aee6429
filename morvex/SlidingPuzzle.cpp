/*
 * Models the endless puzzle without pixels: the constructor picks a random hole, BeginMove draws a
 * direction and returns a TileSlide, the caller copies and blacks out pixels and calls Advance
 * until Done, and FinishMove then moves the hole. The hole only changes in FinishMove, so it must
 * follow each slide before the next BeginMove.
 */
#include "SlidingPuzzle.h"

#include <algorithm>

void TileSlide::Advance() {
    // The strip goes along with the tile, and is fitted to each next step.
    const std::int32_t dx = nextX() - tileX;
    const std::int32_t dy = nextY() - tileY;
    tileX += dx;
    tileY += dy;
    strip = {strip.left + dx, strip.top + dy, strip.right + dx, strip.bottom + dy};
    ++stepsTaken;
    // LeavingStrip only holds while not Done, so after the last step the shifted strip is kept.
    if (!Done()) strip = LeavingStrip();
}

PixelRect TileSlide::LeavingStrip() const {
    const std::int32_t d = stepDistance();
    const std::int32_t tx = tileX;
    const std::int32_t ty = tileY;
    switch (direction) {
    // Direction 0 moves the tile right, leaving its left d columns: a 12 by 7 tile at (0, 7) with
    // d = 1 gives {0, 7, 1, 14}.
    case 0: return {tx, ty, tx + d, ty + tileHeight};
    case 1: return {tx, ty, tx + tileWidth, ty + d};
    case 2: return {tx + tileWidth - d, ty, tx + tileWidth, ty + tileHeight};
    default: return {tx, ty + tileHeight - d, tx + tileWidth, ty + tileHeight};
    }
}

SlidingPuzzle::SlidingPuzzle(const TileGrid& grid, CrtRandom& random, DisplayScale scale)
    : grid_(grid), scale_(scale) {
    if (grid_.columns <= 0 || grid_.rows <= 0) return;
    holeColumn_ = random.Next() % grid_.columns;
    holeRow_ = random.Next() % grid_.rows;
}

std::optional<TileSlide> SlidingPuzzle::BeginMove(CrtRandom& random) {
    if (!CanMove()) return std::nullopt;
    std::int32_t direction = 0;
    std::int32_t column = 0;
    std::int32_t row = 0;
    for (;;) {
        direction = (random.Next() >> 10) & 3;
        // Before any move this is -1, which no opposite of 0 to 3 equals; CanMove leaves some
        // direction that passes, so the loop ends.
        if (previousDirection_ == OppositeDirection(direction)) continue;
        column = holeColumn_ + SlideDirections[direction].columnStep;
        row = holeRow_ + SlideDirections[direction].rowStep;
        if (column >= 0 && column < grid_.columns && row >= 0 && row < grid_.rows) break;
    }
    previousDirection_ = direction;

    TileSlide slide{};
    slide.direction = direction;
    slide.tileWidth = grid_.tileWidth;
    slide.tileHeight = grid_.tileHeight;
    slide.holeX = holeColumn_ * slide.tileWidth;
    slide.holeY = holeRow_ * slide.tileHeight;
    slide.tileX = column * slide.tileWidth;
    slide.tileY = row * slide.tileHeight;
    // At least one step keeps stepDistance from dividing by zero.
    slide.stepCount = std::max(scale_.Unscaled(slide.length()), 1);
    slide.strip = slide.LeavingStrip();
    return slide;
}

void SlidingPuzzle::FinishMove() {
    if (previousDirection_ < 0) return;
    holeColumn_ += SlideDirections[previousDirection_].columnStep;
    holeRow_ += SlideDirections[previousDirection_].rowStep;
}
