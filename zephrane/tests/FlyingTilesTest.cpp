// The flying-tile model: step draws, the layout at home and the bounces.
#include "FlyingTiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using enum SaverMode;

// Used only in trace messages; any mode other than Preview reads as full screen.
const char* ModeName(SaverMode mode) { return mode == Preview ? "preview" : "full screen"; }

// The arguments follow TileGrid's fields in order: tile width, tile height, then columns and rows.
TileGrid Grid(std::int32_t tileWidth, std::int32_t tileHeight, std::int32_t columns, std::int32_t rows) {
    return {tileWidth, tileHeight, columns, rows};
}

TEST(FlyingTilesTest, StepsAreNeverZeroAndStayInTheirModesRange) {
    const struct {
        SaverMode mode;
        std::int32_t low, high;
    } cases[] = {{FullScreen, -16, 15}, {Preview, -4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(ModeName(c.mode));
        // seen[step - low] records each step drawn. In full screen, -16 lands at 0 and 15 at 31;
        // the slot of zero must stay false.
        std::vector<bool> seen(c.high - c.low + 1, false);
        // Three seeds over 1200 tiles, each drawing dx and dy, are expected to reach every
        // non-zero step of a range as narrow as 32.
        for (std::uint32_t seed : {1u, 12345u, 0xFFFFFFFFu}) {
            CrtRandom random(seed);
            FlyingTiles flying;
            flying.Start(Grid(8, 8, 40, 30), 320, 240, c.mode, random);
            for (const FlyingTile& tile : flying.tiles()) {
                for (std::int32_t step : {tile.dx, tile.dy}) {
                    ASSERT_NE(0, step);
                    ASSERT_GE(step, c.low);
                    ASSERT_LE(step, c.high);
                    seen[step - c.low] = true;
                }
            }
        }
        // Every non-zero step of the range comes up.
        for (std::int32_t step = c.low; step <= c.high; ++step)
            EXPECT_EQ(step != 0, seen[step - c.low]) << "step " << step;
    }
}

TEST(FlyingTilesTest, FullScreenStepsScaleWithTheDisplay) {
    // Steps keep their length on the glass; the preview keeps its own range.
    const struct {
        SaverMode mode;
        int dpi;
        std::int32_t low, high;
    } cases[] = {
        {FullScreen, 120, -20, 19}, {FullScreen, 144, -24, 23}, {FullScreen, 168, -28, 27},
        {FullScreen, 192, -32, 31}, {Preview, 192, -4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << ModeName(c.mode) << " at " << c.dpi << " dpi");
        // The span is the count of values from low to high. For example, 144 dpi gives -24 to 23,
        // a span of 48. Preview keeps its span of 8 at any scale.
        EXPECT_EQ(c.high - c.low + 1, VelocitySpan(c.mode, DisplayScale(c.dpi)));
        CrtRandom random(3);
        FlyingTiles flying;
        flying.Start(Grid(16, 16, 40, 30), 640, 480, c.mode, random, DisplayScale(c.dpi));
        // Both start at 0, and each range holds steps on both sides of zero, so the extremes found
        // are real draws.
        std::int32_t lowest = 0, highest = 0;
        for (const FlyingTile& tile : flying.tiles()) {
            for (std::int32_t step : {tile.dx, tile.dy}) {
                ASSERT_NE(0, step);
                lowest = std::min(lowest, step);
                highest = std::max(highest, step);
            }
        }
        EXPECT_EQ(c.low, lowest);
        EXPECT_EQ(c.high, highest);
    }
}

TEST(FlyingTilesTest, StartsAtHomeInColumnThenRowOrderDrawingDxThenDy) {
    CrtRandom random(77);
    FlyingTiles flying;
    // A 3 by 2 grid of 48 by 32 tiles fills 144 by 64 of the 160 by 70 window.
    flying.Start(Grid(48, 32, 3, 2), 160, 70, FullScreen, random);
    ASSERT_EQ(6u, flying.tiles().size());

    // The same seed, drawn in the same order (dx then dy, tile after tile), has to reproduce each
    // tile's steps.
    CrtRandom replay(77);
    for (std::int32_t column = 0; column < 3; ++column) {
        for (std::int32_t row = 0; row < 2; ++row) {
            SCOPED_TRACE(testing::Message() << "column " << column << " row " << row);
            // Tiles are stored column after column. With 2 rows, column 2 row 1 is index 5.
            const FlyingTile& tile = flying.tiles()[column * 2 + row];
            EXPECT_EQ(column * 48, tile.x);
            EXPECT_EQ(column * 48, tile.srcX);
            EXPECT_EQ(row * 32, tile.y);
            EXPECT_EQ(row * 32, tile.srcY);
            EXPECT_EQ(DrawStep(replay, 32), tile.dx);
            EXPECT_EQ(DrawStep(replay, 32), tile.dy);
        }
    }
}

TEST(FlyingTilesTest, DrawStepDrawsAgainAfterZero) {
    // A zero is drawn again, not mapped to another step: the result is the
    // first non-zero draw of the sequence.
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
        CrtRandom probe(seed);
        // Only a seed whose first draw maps to zero tests the redraw. The first such seed decides
        // the test.
        if (probe.Next() % 32 - 16 != 0) continue;
        std::int32_t expected = 0;
        while (expected == 0) expected = probe.Next() % 32 - 16;
        CrtRandom random(seed);
        EXPECT_EQ(expected, DrawStep(random, 32)) << "seed " << seed;
        return;
    }
    // Reached only if none of the 1000 seeds draws a zero first, so the test above never ran.
    FAIL() << "no seed below 1000 draws a zero first";
}

TEST(FlyingTilesTest, SameSeedGivesSameSteps) {
    FlyingTiles first, second;
    CrtRandom a(4242), b(4242);
    first.Start(Grid(16, 16, 20, 15), 320, 240, FullScreen, a);
    second.Start(Grid(16, 16, 20, 15), 320, 240, FullScreen, b);
    ASSERT_EQ(first.tiles().size(), second.tiles().size());
    for (std::size_t i = 0; i < first.tiles().size(); ++i) {
        EXPECT_EQ(first.tiles()[i].dx, second.tiles()[i].dx);
        EXPECT_EQ(first.tiles()[i].dy, second.tiles()[i].dy);
    }
}

// Positions of the first tile at the first frames, given its start and steps.
std::vector<std::int32_t> FramesOfX(std::int32_t x, std::int32_t dx, std::int32_t width, int frames) {
    CrtRandom random(1);
    FlyingTiles flying;
    // A single 48 by 48 tile in a window as wide as asked and as tall as the tile, so only x can
    // bounce.
    flying.Start(Grid(48, 48, 1, 1), width, 48, FullScreen, random);
    // The drawn start and step are overwritten, so the bounce depends only on the case's numbers.
    flying.tiles()[0].x = x;
    flying.tiles()[0].dx = dx;
    std::vector<std::int32_t> seen;
    for (int i = 0; i < frames; ++i) {
        // Recorded before each Advance, so the first value is the start position.
        seen.push_back(flying.tiles()[0].x);
        flying.Advance();
    }
    return seen;
}

TEST(FlyingTilesTest, BouncesWithoutPullingBack) {
    // With width 100 and a 48-wide tile, x may reach 52. A tile that steps past an edge stays
    // there for one frame, and the reversed step then moves it back from where it is. For example,
    // 50 plus 15 gives 65, then 50, then 35; it is never clamped to 52.
    const struct {
        const char* name;
        std::int32_t x, dx;
        std::vector<std::int32_t> frames;
    } cases[] = {
        {"left edge", 0, -16, {0, -16, 0, 16}},
        {"right edge touching is inside", 52, 8, {52, 60, 52, 44}},
        {"right edge reached exactly", 44, 8, {44, 52, 60, 52}},
        {"past the right edge by less than a step", 50, 15, {50, 65, 50, 35}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.frames, FramesOfX(c.x, c.dx, 100, static_cast<int>(c.frames.size())));
    }
}

TEST(FlyingTilesTest, TilesNeverGoMoreThanOneStepOutside) {
    CrtRandom random(99);
    FlyingTiles flying;
    const std::int32_t width = 333, height = 222;
    flying.Start(Grid(16, 24, 20, 9), width, height, FullScreen, random);
    for (int frame = 0; frame < 2000; ++frame) {
        flying.Advance();
        for (const FlyingTile& tile : flying.tiles()) {
            // At the default scale the largest full-screen step is 16, so after a bounce a tile
            // lies at most one step past an edge. That bounds x to -16 through width - 16 + 16 for
            // its 16-pixel width, and y to height - 24 + 16 for its 24-pixel height.
            ASSERT_GE(tile.x, -16);
            ASSERT_LE(tile.x, width - 16 + 16);
            ASSERT_GE(tile.y, -16);
            ASSERT_LE(tile.y, height - 24 + 16);
        }
    }
}

TEST(FlyingTilesTest, EmptyGridHasNoTiles) {
    CrtRandom random(5);
    FlyingTiles flying;
    // Zero columns and rows give no tiles. Advance must then do nothing, not fail.
    flying.Start(Grid(48, 48, 0, 0), 20, 20, FullScreen, random);
    EXPECT_TRUE(flying.tiles().empty());
    flying.Advance();
    EXPECT_TRUE(flying.tiles().empty());
}

}  // namespace
