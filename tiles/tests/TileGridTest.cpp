// The tile grid's geometry, without Windows. The tile settings' rules are
// in the settings record tables with every other record's.
#include "TileGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace {

using enum SaverMode;

// One geometry case: dpi goes to DisplayScale, cx and cy become the tile settings, and width and
// height are the client area. The screen size is what the Preview cases scale against.
struct GridCase {
    const char* name;
    int dpi;
    std::int32_t cx, cy;
    std::int32_t width, height;
    SaverMode mode;
    std::int32_t screenWidth, screenHeight;
    TileGrid expected;
};

// Each case starts from default TileSettings with only cx and cy changed, and SCOPED_TRACE tags
// every failed expectation with the case's name.
void ExpectGrids(std::initializer_list<GridCase> cases) {
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        TileSettings settings;
        settings.cx = c.cx;
        settings.cy = c.cy;
        const TileGrid grid = ComputeTileGrid(settings, c.width, c.height, c.mode, c.screenWidth, c.screenHeight,
                                              DisplayScale(c.dpi));
        EXPECT_EQ(c.expected.tileWidth, grid.tileWidth);
        EXPECT_EQ(c.expected.tileHeight, grid.tileHeight);
        EXPECT_EQ(c.expected.columns, grid.columns);
        EXPECT_EQ(c.expected.rows, grid.rows);
    }
}

// Columns and rows are the client size divided by the tile, rounded down: 1024/48 gives 21 and
// 768/48 gives 16. A preview's tile shrinks by its share of the screen, each axis on its own. For
// example 128·512/1024 = 64 and 64·384/768 = 32, and 100·300/1024 = 29.3 truncates to 29. A result
// below 8 is raised to 8, as 48·152/1024 = 7.1 shows. A screen of zero size leaves the tile at 48,
// so 152x112 fits 3 by 2.
TEST(ComputeTileGridTest, FitsWholeTilesAndScalesThePreview) {
    ExpectGrids({
        {"defaults on 1024x768", 96, 48, 48, 1024, 768, FullScreen, 1024, 768, {48, 48, 21, 16}},
        {"152x112 preview raised to 8", 96, 48, 48, 152, 112, Preview, 1024, 768, {8, 8, 19, 14}},
        {"128x128 on 1280x1024", 96, 128, 128, 1280, 1024, FullScreen, 1280, 1024, {128, 128, 10, 8}},
        {"preview scales each axis", 96, 128, 64, 512, 384, Preview, 1024, 768, {64, 32, 8, 12}},
        {"preview truncates", 96, 100, 100, 300, 300, Preview, 1024, 768, {29, 39, 10, 7}},
        {"full screen ignores the screen size", 96, 48, 48, 300, 200, FullScreen, 1024, 768, {48, 48, 6, 4}},
        {"client smaller than a tile", 96, 48, 48, 40, 47, FullScreen, 1024, 768, {48, 48, 0, 0}},
        {"empty client", 96, 48, 48, 0, 0, FullScreen, 1024, 768, {48, 48, 0, 0}},
        {"empty preview", 96, 48, 48, 0, 0, Preview, 1024, 768, {8, 8, 0, 0}},
        {"preview on a screen of no size", 96, 48, 48, 152, 112, Preview, 0, 0, {48, 48, 3, 2}},
        {"configure mode is not scaled", 96, 48, 48, 100, 100, Configure, 1024, 768, {48, 48, 2, 2}},
    });
}

// The tile is scaled by dpi/96 before fitting, as 9·120/96 = 11.25 becomes 11 and gives 960/11 =
// 87 rows. A preview then shrinks the scaled tile: 96·304/2048 = 14.25 gives 14, the same as
// 48·304/1024 at 100%. The floor case gives 96·152/2048 = 7.1, raised to 8.
TEST(ComputeTileGridTest, ScalesTheTilesWithTheDisplay) {
    // The same screen at 100% to 200% keeps its 21 by 16 tiles of 48; a
    // preview shrinks the scaled tiles, so it shows as many as the full screen.
    ExpectGrids({
        {"100%", 96, 48, 48, 1024, 768, FullScreen, 1024, 768, {48, 48, 21, 16}},
        {"125%", 120, 48, 48, 1280, 960, FullScreen, 1280, 960, {60, 60, 21, 16}},
        {"150%", 144, 48, 48, 1536, 1152, FullScreen, 1536, 1152, {72, 72, 21, 16}},
        {"175%", 168, 48, 48, 1792, 1344, FullScreen, 1792, 1344, {84, 84, 21, 16}},
        {"200%", 192, 48, 48, 2048, 1536, FullScreen, 2048, 1536, {96, 96, 21, 16}},
        {"smallest tiles at 125% round", 120, 8, 9, 1280, 960, FullScreen, 1280, 960, {10, 11, 128, 87}},
        {"largest tiles at 200%", 192, 128, 128, 3840, 2160, FullScreen, 3840, 2160, {256, 256, 15, 8}},
        {"preview at 100%", 96, 48, 48, 304, 228, Preview, 1024, 768, {14, 14, 21, 16}},
        {"preview at 200%", 192, 48, 48, 304, 228, Preview, 2048, 1536, {14, 14, 21, 16}},
        {"preview floor stays 8", 192, 48, 48, 152, 114, Preview, 2048, 1536, {8, 8, 19, 14}},
    });
}

TEST(ComputeTileGridTest, LeavesAMarginNarrowerThanOneTile) {
    TileSettings settings;
    // With no scale given, the expected margins are those of 48-pixel tiles: 21 columns cover 1008
    // of 1024 pixels, leaving 16, and 16 rows cover all 768.
    const TileGrid grid = ComputeTileGrid(settings, 1024, 768, FullScreen, 1024, 768);
    EXPECT_EQ(16, 1024 - grid.coveredWidth());
    EXPECT_EQ(0, 768 - grid.coveredHeight());
}

}  // namespace
