#include "SlidingPuzzle.h"

void TileSlide::Advance() {
    const SlideDirection step = SlideDirections[direction];
    strip.left -= step.columnStep;
    strip.right -= step.columnStep;
    strip.top -= step.rowStep;
    strip.bottom -= step.rowStep;
    tileX -= step.columnStep;
    tileY -= step.rowStep;
}

SlidingPuzzle::SlidingPuzzle(const TileGrid& grid, CrtRandom& random) : grid_(grid) {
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
        if (previousDirection_ == OppositeDirection(direction)) continue;
        column = holeColumn_ + SlideDirections[direction].columnStep;
        row = holeRow_ + SlideDirections[direction].rowStep;
        if (column >= 0 && column < grid_.columns && row >= 0 && row < grid_.rows) break;
    }
    previousDirection_ = direction;

    const std::int32_t width = grid_.tileWidth;
    const std::int32_t height = grid_.tileHeight;
    TileSlide slide{};
    slide.direction = direction;
    slide.holeX = holeColumn_ * width;
    slide.holeY = holeRow_ * height;
    slide.tileX = column * width;
    slide.tileY = row * height;
    const std::int32_t tx = slide.tileX;
    const std::int32_t ty = slide.tileY;
    switch (direction) {
    case 0: slide.strip = {tx, ty, tx + 1, ty + height}; break;
    case 1: slide.strip = {tx, ty, tx + width, ty + 1}; break;
    case 2: slide.strip = {tx + width - 1, ty, tx + width, ty + height}; break;
    default: slide.strip = {tx, ty + height - 1, tx + width, ty + height}; break;
    }
    return slide;
}

void SlidingPuzzle::FinishMove() {
    if (previousDirection_ < 0) return;
    holeColumn_ += SlideDirections[previousDirection_].columnStep;
    holeRow_ += SlideDirections[previousDirection_].rowStep;
}
