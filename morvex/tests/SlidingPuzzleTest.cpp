// The sliding-puzzle model: direction draws, the pixel steps of a slide and
// what a picture looks like after many moves.
#include "SlidingPuzzle.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Arguments in TileGrid's field order: tile width and height first, then columns and rows.
TileGrid Grid(std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t columns, std::int32_t rows) {
    return {tileWidth, tileHeight, columns, rows};
}

bool InGrid(const TileGrid& grid, std::int32_t column, std::int32_t row) {
    return column >= 0 && column < grid.columns && row >= 0 && row < grid.rows;
}

TEST(SlidingPuzzleTest, PicksTheHoleColumnThenRow) {
    // Two generators on one seed: replay repeats the draws the constructor spends, first the
    // column, then the row.
    CrtRandom random(31337), replay(31337);
    const SlidingPuzzle puzzle(Grid(48, 48, 21, 16), random);
    EXPECT_EQ(replay.Next() % 21, puzzle.holeColumn());
    EXPECT_EQ(replay.Next() % 16, puzzle.holeRow());
    EXPECT_EQ(-1, puzzle.previousDirection());
}

TEST(SlidingPuzzleTest, MovesNeverReverseNorLeaveTheGrid) {
    // Besides a large grid, the narrowest grids that still allow moves, where a hole on an edge
    // often has a single allowed direction.
    const TileGrid grids[] = {Grid(48, 48, 21, 16), Grid(8, 8, 2, 2), Grid(16, 8, 2, 7), Grid(8, 16, 9, 2)};
    for (const TileGrid& grid : grids) {
        SCOPED_TRACE(testing::Message() << grid.columns << " by " << grid.rows);
        CrtRandom random(grid.columns * 1000 + grid.rows);
        SlidingPuzzle puzzle(grid, random);
        std::set<std::int32_t> directions;
        for (int move = 0; move < 500; ++move) {
            const std::int32_t previous = puzzle.previousDirection();
            const std::optional<TileSlide> slide = puzzle.BeginMove(random);
            ASSERT_TRUE(slide.has_value());
            // The first move has no previous direction and so nothing to reverse.
            if (previous >= 0) {
                ASSERT_NE(OppositeDirection(previous), slide->direction);
            }
            const SlideDirection step = SlideDirections[slide->direction];
            // FinishMove has not run yet, so the moving tile's cell is the hole plus the step, and
            // it must lie inside the grid.
            ASSERT_TRUE(InGrid(grid, puzzle.holeColumn() + step.columnStep, puzzle.holeRow() + step.rowStep));
            puzzle.FinishMove();
            ASSERT_TRUE(InGrid(grid, puzzle.holeColumn(), puzzle.holeRow()));
            directions.insert(slide->direction);
        }
        // Over 500 moves every one of the four directions is drawn, even on grids only two cells
        // wide or high.
        EXPECT_EQ(4u, directions.size());
    }
}

// The directions allowed from the puzzle's position: inside the grid and not
// the reversal of the previous move.
std::vector<std::int32_t> AllowedDirections(const SlidingPuzzle& puzzle) {
    std::vector<std::int32_t> allowed;
    for (std::int32_t d = 0; d < 4; ++d) {
        // Applies the same rejections as BeginMove, without drawing from the generator.
        if (puzzle.previousDirection() >= 0 && d == OppositeDirection(puzzle.previousDirection())) continue;
        if (InGrid(puzzle.grid(), puzzle.holeColumn() + SlideDirections[d].columnStep,
                   puzzle.holeRow() + SlideDirections[d].rowStep))
            allowed.push_back(d);
    }
    return allowed;
}

// On a 3 by 3 grid a corner has two neighbours inside the grid; after a move into it, one of them
// is where the hole came from, so only the other is allowed.
TEST(SlidingPuzzleTest, AfterAMoveIntoACornerOnlyOneDirectionIsLeft) {
    const TileGrid grid = Grid(8, 8, 3, 3);
    CrtRandom random(2024);
    SlidingPuzzle puzzle(grid, random);
    int corners = 0;
    for (int move = 0; move < 400; ++move) {
        const bool first = puzzle.previousDirection() < 0;
        const bool inCorner = (puzzle.holeColumn() == 0 || puzzle.holeColumn() == 2) &&
                              (puzzle.holeRow() == 0 || puzzle.holeRow() == 2);
        const std::vector<std::int32_t> allowed = AllowedDirections(puzzle);
        if (inCorner) {
            // The first move has no reversal to exclude, so a corner hole still has both of its
            // neighbours.
            EXPECT_EQ(first ? 2u : 1u, allowed.size());
        }
        const std::optional<TileSlide> slide = puzzle.BeginMove(random);
        ASSERT_TRUE(slide.has_value());
        if (inCorner && !first) {
            ++corners;
            EXPECT_EQ(allowed[0], slide->direction);
        }
        puzzle.FinishMove();
    }
    // Makes sure the corner case was met often enough for the checks above to count.
    EXPECT_GT(corners, 10);
}

// Replays BeginMove's loop on a second generator, so a rejected draw that BeginMove did not spend
// would shift every later direction and fail the comparison.
TEST(SlidingPuzzleTest, RejectedDrawsAreSpentFromTheSameSequence) {
    // The direction is bits 10 and 11 of each draw; draws that reverse the
    // previous move or leave the grid are skipped.
    CrtRandom random(555), replay(555);
    const TileGrid grid = Grid(8, 8, 4, 3);
    SlidingPuzzle puzzle(grid, random);
    // Spends the constructor's two draws first, so both sequences are lined up before the first
    // move.
    std::int32_t column = replay.Next() % 4;
    std::int32_t row = replay.Next() % 3;
    std::int32_t previous = -1;
    for (int move = 0; move < 50; ++move) {
        std::int32_t d = 0;
        for (;;) {
            d = (replay.Next() >> 10) & 3;
            // The opposite is written out as d ^ 2 rather than through OppositeDirection.
            if (previous == (d ^ 2)) continue;
            if (InGrid(grid, column + SlideDirections[d].columnStep, row + SlideDirections[d].rowStep)) break;
        }
        column += SlideDirections[d].columnStep;
        row += SlideDirections[d].rowStep;
        previous = d;
        ASSERT_EQ(d, puzzle.BeginMove(random)->direction);
        puzzle.FinishMove();
        ASSERT_EQ(column, puzzle.holeColumn());
        ASSERT_EQ(row, puzzle.holeRow());
    }
}

// Zero, one column or one row: CanMove is false and BeginMove returns nothing.
TEST(SlidingPuzzleTest, GridsWithoutTwoColumnsAndTwoRowsMakeNoMoves) {
    const TileGrid grids[] = {Grid(48, 48, 0, 0), Grid(48, 48, 0, 5), Grid(48, 48, 1, 1), Grid(48, 48, 1, 9),
                              Grid(48, 48, 9, 1)};
    for (const TileGrid& grid : grids) {
        SCOPED_TRACE(testing::Message() << grid.columns << " by " << grid.rows);
        CrtRandom random(8);
        SlidingPuzzle puzzle(grid, random);
        EXPECT_FALSE(puzzle.CanMove());
        EXPECT_FALSE(puzzle.BeginMove(random).has_value());
        // A FinishMove with no started move must leave the puzzle unchanged.
        puzzle.FinishMove();
        EXPECT_EQ(-1, puzzle.previousDirection());
    }
}

// At the default scale stepCount equals the tile's length, so each step moves one pixel.
TEST(SlidingPuzzleTest, ASlideTakesOneStepPerPixelWithTheTrailingStripBehind) {
    const std::int32_t width = 12, height = 7;
    const TileGrid grid = Grid(width, height, 3, 3);
    const struct {
        std::int32_t direction;
        std::int32_t steps;
        PixelRect firstStrip;  // the tile's own edge that it leaves first
    } cases[] = {
        {0, width, {0, 7, 1, 14}},          // tile (0, 1) moves right
        {1, height, {12, 0, 24, 1}},        // tile (1, 0) moves down
        {2, width, {35, 7, 36, 14}},        // tile (2, 1) moves left
        {3, height, {12, 20, 24, 21}},      // tile (1, 2) moves up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        // Find a seed whose first move from the centre has this direction.
        bool found = false;
        // The hole must start at the centre cell (1, 1), where all four directions are allowed, so
        // seeds are tried until the first move from there has the wanted direction.
        for (std::uint32_t seed = 0; seed < 5000 && !found; ++seed) {
            CrtRandom random(seed);
            SlidingPuzzle puzzle(grid, random);
            if (puzzle.holeColumn() != 1 || puzzle.holeRow() != 1) continue;
            std::optional<TileSlide> slide = puzzle.BeginMove(random);
            if (slide->direction != c.direction) continue;
            found = true;
            EXPECT_EQ(c.firstStrip, slide->strip);
            // The centre cell's corner: column 1 times 12, row 1 times 7.
            EXPECT_EQ(12, slide->holeX);
            EXPECT_EQ(7, slide->holeY);
            std::int32_t steps = 0;
            while (!slide->Done()) {
                const SlideDirection step = SlideDirections[c.direction];
                const PixelRect strip = slide->strip;
                // With one-pixel steps the next position is the tile's own less one step.
                EXPECT_EQ(slide->tileX - step.columnStep, slide->nextX());
                EXPECT_EQ(slide->tileY - step.rowStep, slide->nextY());
                slide->Advance();
                // The strip travels with the tile, one pixel in the direction of the move.
                EXPECT_EQ(strip.left - step.columnStep, slide->strip.left);
                EXPECT_EQ(strip.top - step.rowStep, slide->strip.top);
                ASSERT_LE(++steps, 100);
            }
            // 12 steps for a sideways move, 7 for a vertical one.
            EXPECT_EQ(c.steps, steps);
        }
        EXPECT_TRUE(found);
    }
}

// A picture of pixel ids (0 is black) worked on the way the saver works on
// its back buffer.
class Picture {
public:
    Picture(std::int32_t width, std::int32_t height) : width_(width), height_(height), pixels_(width * height) {}
    std::int32_t& at(std::int32_t x, std::int32_t y) {
        EXPECT_TRUE(x >= 0 && x < width_ && y >= 0 && y < height_) << x << "," << y;
        return pixels_[y * width_ + x];
    }
    // Reads the whole source before writing, as BitBlt within one DC does.
    void Copy(std::int32_t fromX, std::int32_t fromY, std::int32_t toX, std::int32_t toY, std::int32_t w,
              std::int32_t h) {
        // Source and target overlap by all but one step, so copying pixel by pixel without the
        // buffer would read pixels already overwritten.
        std::vector<std::int32_t> block;
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) block.push_back(at(fromX + x, fromY + y));
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x) at(toX + x, toY + y) = block[y * w + x];
    }
    void Fill(const PixelRect& r) {
        for (std::int32_t y = r.top; y < r.bottom; ++y)
            for (std::int32_t x = r.left; x < r.right; ++x) at(x, y) = 0;
    }

private:
    std::int32_t width_, height_;
    std::vector<std::int32_t> pixels_;
};

TEST(SlidingPuzzleTest, AfterAnyNumberOfMovesEveryTileButOneIsThereOnce) {
    // 8 by 7 tiles of 6 by 5 cover 48 by 35, leaving 5 pixel margins right and below.
    const std::int32_t width = 53, height = 40;  // a margin on the right and at the bottom
    const TileGrid grid = Grid(6, 5, 8, 7);
    Picture picture(width, height);
    auto original = [&](std::int32_t x, std::int32_t y) {
        // Ids start at 1 so that 0 stays black; the margin starts black.
        return x < grid.coveredWidth() && y < grid.coveredHeight() ? y * width + x + 1 : 0;
    };
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) picture.at(x, y) = original(x, y);

    CrtRandom random(4711);
    SlidingPuzzle puzzle(grid, random);
    // The first hole's cell starts with its own tile, which the first slide overwrites, so that
    // tile must never turn up again.
    const std::int32_t firstHole = puzzle.holeRow() * grid.columns + puzzle.holeColumn();
    for (int move = 1; move <= 60; ++move) {
        std::optional<TileSlide> slide = puzzle.BeginMove(random);
        ASSERT_TRUE(slide.has_value());
        while (!slide->Done()) {
            picture.Copy(slide->tileX, slide->tileY, slide->nextX(), slide->nextY(), grid.tileWidth,
                         grid.tileHeight);
            picture.Fill(slide->strip);
            slide->Advance();
        }
        puzzle.FinishMove();
        // Checks after moves 1, 20, 40 and 60.
        if (move % 20 != 0 && move != 1) continue;
        SCOPED_TRACE(testing::Message() << "after move " << move);

        std::set<std::int32_t> originals;
        for (std::int32_t row = 0; row < grid.rows; ++row) {
            for (std::int32_t column = 0; column < grid.columns; ++column) {
                const std::int32_t left = column * grid.tileWidth, top = row * grid.tileHeight;
                const bool hole = column == puzzle.holeColumn() && row == puzzle.holeRow();
                // The block's top-left pixel names the cell it came from.
                const std::int32_t id = picture.at(left, top) - 1;
                const std::int32_t fromX = id % width, fromY = id / width;
                for (std::int32_t y = 0; y < grid.tileHeight; ++y)
                    for (std::int32_t x = 0; x < grid.tileWidth; ++x)
                        ASSERT_EQ(hole ? 0 : original(fromX + x, fromY + y), picture.at(left + x, top + y));
                if (hole) continue;
                ASSERT_EQ(0, fromX % grid.tileWidth);
                ASSERT_EQ(0, fromY % grid.tileHeight);
                EXPECT_TRUE(originals.insert((fromY / grid.tileHeight) * grid.columns + fromX / grid.tileWidth).second)
                    << "a tile is there twice";
            }
        }
        // 56 cells less the hole leave 55 distinct tiles.
        EXPECT_EQ(static_cast<std::size_t>(grid.cellCount() - 1), originals.size());
        EXPECT_EQ(0u, originals.count(firstHole)) << "the tile under the first hole is lost";
        // No copy or strip reaches the margins, so they stay black.
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = grid.coveredWidth(); x < width; ++x) ASSERT_EQ(0, picture.at(x, y));
        for (std::int32_t y = grid.coveredHeight(); y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) ASSERT_EQ(0, picture.at(x, y));
    }
}

// At a display scale the tiles are larger, and a slide moves them by as
// many steps as they have pixels at 100%: steps of the scale's size, or of
// two sizes one pixel apart where it is not whole, so that the slide keeps
// its speed on the glass. The picture comes out as with steps of one pixel.
TEST(SlidingPuzzleTest, AtADisplayScaleASlideTakesTheStepsOfItsTileAt100Percent) {
    const struct {
        int dpi;
        std::int32_t cx, cy;  // at 100%
    } cases[] = {{120, 8, 9}, {144, 8, 7}, {168, 9, 8}, {192, 8, 8}, {96, 8, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        const DisplayScale scale(c.dpi);
        const TileGrid grid = Grid(scale.Length(c.cx), scale.Length(c.cy), 4, 3);
        const std::int32_t width = grid.coveredWidth(), height = grid.coveredHeight();
        Picture picture(width, height);
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x) picture.at(x, y) = y * width + x + 1;
        CrtRandom random(99);
        // The scale makes stepCount the tile's length at 100%, cx or cy, instead of its scaled
        // length.
        SlidingPuzzle puzzle(grid, random, scale);
        for (int move = 0; move < 12; ++move) {
            std::optional<TileSlide> slide = puzzle.BeginMove(random);
            ASSERT_TRUE(slide.has_value());
            const bool sideways = SlideDirections[slide->direction].columnStep != 0;
            const std::int32_t length = sideways ? grid.tileWidth : grid.tileHeight;
            const std::int32_t fromX = slide->tileX, fromY = slide->tileY;
            std::vector<std::int32_t> tile;
            // Kept before the slide, because the source cell ends up black.
            for (std::int32_t y = 0; y < grid.tileHeight; ++y)
                for (std::int32_t x = 0; x < grid.tileWidth; ++x) tile.push_back(picture.at(fromX + x, fromY + y));

            std::int32_t steps = 0, travelled = 0;
            while (!slide->Done()) {
                const std::int32_t distance = slide->stepDistance();
                // Each step lies between floor and ceiling of length over steps: a length of 10
                // over 8 steps gives distances 1, 1, 1, 2, 1, 1, 1, 2, by floor(10 * k / 8)
                // differences.
                EXPECT_GE(distance, length / (sideways ? c.cx : c.cy));
                EXPECT_LE(distance, (length + (sideways ? c.cx : c.cy) - 1) / (sideways ? c.cx : c.cy));
                // The strip is what the tile leaves: as wide as the step, on its trailing edge.
                const PixelRect& strip = slide->strip;
                EXPECT_EQ(distance, sideways ? strip.right - strip.left : strip.bottom - strip.top);
                picture.Copy(slide->tileX, slide->tileY, slide->nextX(), slide->nextY(), grid.tileWidth,
                             grid.tileHeight);
                picture.Fill(strip);
                slide->Advance();
                travelled += distance;
                ASSERT_LE(++steps, 1000);
            }
            // The step count is the tile's size at 100% in the direction of the move.
            EXPECT_EQ(sideways ? c.cx : c.cy, steps);
            EXPECT_EQ(length, travelled);
            // Over the move the speed is the scale's, within 5%.
            EXPECT_NEAR(scale.dpi() / 96.0, static_cast<double>(length) / steps, 0.05 * scale.dpi() / 96.0);
            for (std::int32_t y = 0; y < grid.tileHeight; ++y) {
                for (std::int32_t x = 0; x < grid.tileWidth; ++x) {
                    ASSERT_EQ(tile[static_cast<std::size_t>(y * grid.tileWidth + x)],
                              picture.at(slide->holeX + x, slide->holeY + y));
                    // The strips together black out the whole cell the tile left, which becomes
                    // the new hole.
                    ASSERT_EQ(0, picture.at(fromX + x, fromY + y));
                }
            }
            puzzle.FinishMove();
        }
    }
}

}  // namespace
