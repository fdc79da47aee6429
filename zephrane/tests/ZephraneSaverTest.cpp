// Zephrane's render loop in this process, on a hidden window of a chosen
// size, with a test picture in place of the desktop and a scripted clock that
// ends the loop after a number of frames.
#include "ZephraneSaver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TileTestSupport.h"

namespace {

using namespace tile_testing;

class ZephraneSaverTest : public ::testing::Test {
protected:
    // Runs the loop on a width by height window until the clock raises the
    // stop flag; returns the back buffer's pixels.
    std::vector<COLORREF> FlyFrames(int width, int height, int stopAfterSleeps, bool withPicture = true,
                                    SaverMode mode = FullScreen) {
        return RunUntilStopped(
            saver, width, height, mode, ScriptedClock::AfterSleeps(stopAfterSleeps),
            [&] { saver.Fly(withPicture ? MakePatternPicture(width, height) : UniqueBitmap{}); }, sleeps);
    }

    void StoreSettings(DWORD speed, DWORD cx, DWORD cy) const { StoreTileSettings(key, speed, cx, cy); }

    ScratchRegistryKey key{kZephraneSettingsKey};
    ZephraneSaver saver;
    std::vector<std::uint32_t> sleeps;
};

TEST_F(ZephraneSaverTest, FirstFrameShowsThePictureWholeWithTheMarginBlack) {
    StoreSettings(5, 48, 40);
    const int width = 200, height = 130;  // 4 by 3 tiles, margins of 8 and 10
    const std::vector<COLORREF> pixels = FlyFrames(width, height, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inGrid = x < 192 && y < 120;
            ASSERT_EQ(inGrid ? PatternColor(x, y) : RGB(0, 0, 0), pixels[y * width + x]) << x << "," << y;
        }
    }
}

TEST_F(ZephraneSaverTest, FramePeriodFollowsTheSpeed) {
    const struct {
        DWORD speed;
        std::uint32_t period;
    } cases[] = {{0, 220}, {5, 120}, {10, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        StoreSettings(c.speed, 48, 48);
        saver.stopRequested = false;
        FlyFrames(100, 100, 100);
        // Drawing takes no virtual time: each frame waits its whole period,
        // in slices of at most 100 ms.
        std::uint32_t frame = 0;
        int frames = 0;
        for (std::uint32_t slice : sleeps) {
            ASSERT_LE(slice, 100u);
            frame += slice;
            if (frame == c.period) {
                frame = 0;
                ++frames;
            }
        }
        EXPECT_LT(frame, c.period);  // the stop may cut the last frame short
        EXPECT_GT(frames, 10);
    }
}

TEST_F(ZephraneSaverTest, ClientSmallerThanOneTileDrawsBlackFrames) {
    StoreSettings(10, 48, 48);
    const SIZE sizes[] = {{47, 30}, {100, 47}, {1, 1}, {0, 0}};
    for (const SIZE size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " by " << size.cy);
        saver.stopRequested = false;
        saver.backBuffer.reset();
        const std::vector<COLORREF> pixels = FlyFrames(size.cx, size.cy, 3);
        EXPECT_TRUE(saver.tiles.tiles().empty());
        for (COLORREF pixel : pixels) ASSERT_EQ(RGB(0, 0, 0), pixel);
    }
}

TEST_F(ZephraneSaverTest, WithoutADesktopPictureFramesStayBlack) {
    StoreSettings(10, 16, 16);
    const std::vector<COLORREF> pixels = FlyFrames(64, 48, 3, false);
    EXPECT_EQ(12u, saver.tiles.tiles().size()) << "the tiles still fly, with nothing to show";
    for (COLORREF pixel : pixels) ASSERT_EQ(RGB(0, 0, 0), pixel);
}

TEST_F(ZephraneSaverTest, TilesMoveAwayFromHomeAfterTheFirstFrame) {
    StoreSettings(10, 16, 16);
    const int width = 160, height = 160;
    const std::vector<COLORREF> pixels = FlyFrames(width, height, 5);
    int atHome = 0, black = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = pixels[y * width + x];
            if (pixel == PatternColor(x, y)) ++atHome;
            if (pixel == RGB(0, 0, 0)) ++black;
            // Every pixel is black or some pixel of the picture.
            ASSERT_TRUE(pixel == RGB(0, 0, 0) || GetBValue(pixel) == 0x80) << x << "," << y;
        }
    }
    EXPECT_LT(atHome, width * height / 2);
    EXPECT_GT(black, 0);
}

TEST_F(ZephraneSaverTest, PreviewShrinksTheTilesAndTheSteps) {
    StoreSettings(5, 48, 48);
    const int width = 152, height = 112;
    FlyFrames(width, height, 1, true, Preview);
    const TileGrid& grid = saver.tiles.grid();
    EXPECT_EQ(std::max(8, width * 48 / GetSystemMetrics(SM_CXSCREEN)), grid.tileWidth);
    EXPECT_EQ(std::max(8, height * 48 / GetSystemMetrics(SM_CYSCREEN)), grid.tileHeight);
    EXPECT_EQ(static_cast<std::size_t>(width / grid.tileWidth * (height / grid.tileHeight)),
              saver.tiles.tiles().size());
    for (const FlyingTile& tile : saver.tiles.tiles()) {
        // Drawn once, so moved by one step from home.
        for (std::int32_t step : {tile.x - tile.srcX, tile.y - tile.srcY}) {
            ASSERT_NE(0, step);
            ASSERT_GE(step, -4);
            ASSERT_LE(step, 3);
        }
    }
}

TEST(ComposeFlyingTilesTest, HigherIndexIsSeenWhereTilesOverlap) {
    const int width = 100, height = 60;
    const UniqueBitmap picture = MakePatternPicture(width, height);
    const TileGrid grid{16, 16, 6, 3};
    // Tile 0 is the cell at (0, 0), tile 1 the cell at (16, 0); they overlap
    // in the square from (30, 30) to (36, 36).
    const std::vector<FlyingTile> tiles = {{20, 20, 0, 0, 1, 1}, {30, 30, 16, 0, 1, 1}};

    const WindowDC screen(nullptr);
    const UniqueBitmap target(CreateCompatibleBitmap(screen.get(), width, height));
    const UniqueMemoryDC targetDC(CreateCompatibleDC(screen.get()));
    const UniqueMemoryDC pictureDC(CreateCompatibleDC(screen.get()));
    const SelectionGuard selectTarget(targetDC.get(), target.get());
    const SelectionGuard selectPicture(pictureDC.get(), picture.get());
    ComposeFlyingTiles(targetDC.get(), pictureDC.get(), width, height, grid, tiles);
    const std::vector<COLORREF> pixels = Pixels(targetDC.get(), width, height).values();

    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF expected = RGB(0, 0, 0);
            if (x >= 20 && x < 36 && y >= 20 && y < 36) expected = PatternColor(x - 20, y - 20);
            if (x >= 30 && x < 46 && y >= 30 && y < 46) expected = PatternColor(16 + x - 30, y - 30);
            ASSERT_EQ(expected, pixels[y * width + x]) << x << "," << y;
        }
    }
}

}  // namespace
