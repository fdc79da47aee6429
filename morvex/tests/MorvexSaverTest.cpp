// Morvex's render loop in this process, on a hidden window of a chosen size,
// with a test picture in place of the desktop and a scripted clock that ends
// the loop after a number of moves.
#include "MorvexSaver.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "TileTestSupport.h"

namespace {

using namespace tile_testing;

class MorvexSaverTest : public ::testing::Test {
protected:
    // Plays on a width by height window until the clock has counted
    // stopAfter sleeps of countOnlyMs (any sleep when -1); returns the back
    // buffer's pixels.
    std::vector<COLORREF> Play(int width, int height, int stopAfter, int countOnlyMs) {
        return RunUntilStopped(
            saver, width, height, SaverMode::FullScreen, ScriptedClock::AfterSleeps(stopAfter, countOnlyMs),
            [&] { saver.PlayPuzzle(MakePatternPicture(width, height)); }, sleeps);
    }

    void StoreSettings(DWORD speed, DWORD cx, DWORD cy) const { StoreTileSettings(key, speed, cx, cy); }

    ScratchRegistryKey key{kMorvexSettingsKey};
    MorvexSaver saver;
    std::vector<std::uint32_t> sleeps;
};

TEST_F(MorvexSaverTest, AfterAnyNumberOfMovesEveryTileButOneIsThereOnce) {
    SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN();
    // At speed 10 a pixel step sleeps 0 ms and the pause after a move 10 ms.
    const int width = 170, height = 100;
    const int tileWidth = 16, tileHeight = 12;
    const int columns = 10, rows = 8;  // margins of 10 and 4 pixels
    StoreSettings(10, tileWidth, tileHeight);
    for (int moves : {1, 7, 40}) {
        SCOPED_TRACE(testing::Message() << moves << " moves");
        saver.stopRequested = false;
        const std::vector<COLORREF> pixels = Play(width, height, moves, 10);

        // Each move takes tileWidth or tileHeight pixel steps, then the pause.
        int steps = 0, counted = 0;
        for (std::uint32_t slice : sleeps) {
            if (slice == 0) {
                ++steps;
                continue;
            }
            ASSERT_EQ(10u, slice);
            EXPECT_TRUE(steps == tileWidth || steps == tileHeight) << steps << " steps";
            steps = 0;
            ++counted;
        }
        EXPECT_EQ(moves, counted);

        int holes = 0;
        std::set<int> originals;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const int left = column * tileWidth, top = row * tileHeight;
                const COLORREF corner = pixels[top * width + left];
                const bool hole = corner == RGB(0, 0, 0);
                // A tile's top-left pixel tells which cell it came from.
                const int fromX = GetRValue(corner), fromY = GetGValue(corner);
                for (int y = 0; y < tileHeight; ++y)
                    for (int x = 0; x < tileWidth; ++x)
                        ASSERT_EQ(hole ? RGB(0, 0, 0) : PatternColor(fromX + x, fromY + y),
                                  pixels[(top + y) * width + left + x])
                            << "cell " << column << "," << row;
                if (hole) {
                    ++holes;
                    continue;
                }
                ASSERT_EQ(0, fromX % tileWidth);
                ASSERT_EQ(0, fromY % tileHeight);
                EXPECT_TRUE(originals.insert(fromY / tileHeight * columns + fromX / tileWidth).second)
                    << "a tile is there twice";
            }
        }
        EXPECT_EQ(1, holes);
        EXPECT_EQ(static_cast<std::size_t>(columns * rows - 1), originals.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (x >= columns * tileWidth || y >= rows * tileHeight) {
                    ASSERT_EQ(RGB(0, 0, 0), pixels[y * width + x]) << "margin " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(MorvexSaverTest, TilesAndSlideStepsScaleWithTheDisplay) {
    SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN();
    // The same screen at 100%, 150% and 200%: the same 10 by 7 tiles of 8 at
    // 100%; a move takes its 8 steps at every scale, each as long on the
    // glass, and leaves one black cell of a tile's size.
    StoreSettings(10, 8, 8);
    const struct {
        UINT dpi;
        int width, height;
        int tile;
    } cases[] = {{96, 84, 60, 8}, {144, 126, 90, 12}, {192, 168, 120, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        saver.stopRequested = false;
        saver.backBuffer.reset();
        saver.windowDpi = [dpi = c.dpi](HWND) { return dpi; };
        const int moves = 3;
        const std::vector<COLORREF> pixels = Play(c.width, c.height, moves, 10);
        int steps = 0;
        for (std::uint32_t slice : sleeps) {
            if (slice == 0) {
                ++steps;
                continue;
            }
            EXPECT_EQ(8, steps);
            steps = 0;
        }
        const int columns = 10, rows = 7;
        int black = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const COLORREF pixel = pixels[y * c.width + x];
                if (x >= columns * c.tile || y >= rows * c.tile) {
                    ASSERT_EQ(RGB(0, 0, 0), pixel) << "margin " << x << "," << y;
                    continue;
                }
                if (pixel == RGB(0, 0, 0)) {
                    ++black;
                    continue;
                }
                // Every other pixel is in place within a tile that came from a cell.
                const int left = x / c.tile * c.tile, top = y / c.tile * c.tile;
                const COLORREF corner = pixels[top * c.width + left];
                ASSERT_EQ(0, GetRValue(corner) % c.tile);
                ASSERT_EQ(0, GetGValue(corner) % c.tile);
                ASSERT_EQ(PatternColor(GetRValue(corner) + x - left, GetGValue(corner) + y - top), pixel)
                    << x << "," << y;
            }
        }
        EXPECT_EQ(c.tile * c.tile, black);  // the hole
    }
}

TEST_F(MorvexSaverTest, GridsTooSmallForAMoveKeepThePictureAndStillStop) {
    SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN();
    const struct {
        const char* name;
        int width, height;
        DWORD cx, cy;
    } cases[] = {
        {"no cell", 100, 100, 128, 128},
        {"one row", 200, 20, 16, 16},
        {"one column", 20, 200, 16, 16},
        {"one cell", 30, 30, 16, 16},
        {"empty window", 0, 0, 48, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreSettings(5, c.cx, c.cy);
        saver.stopRequested = false;
        saver.backBuffer.reset();
        const std::vector<COLORREF> pixels = Play(c.width, c.height, 5, -1);
        EXPECT_EQ(5u, sleeps.size());
        for (std::uint32_t slice : sleeps) EXPECT_LE(slice, 100u);
        const int coveredWidth = c.width / static_cast<int>(c.cx) * static_cast<int>(c.cx);
        const int coveredHeight = c.height / static_cast<int>(c.cy) * static_cast<int>(c.cy);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(x < coveredWidth && y < coveredHeight ? PatternColor(x, y) : RGB(0, 0, 0),
                          pixels[y * c.width + x])
                    << x << "," << y;
    }
}

// The window as the screen shows it, read at every wait of a visible run at
// the default speed: 5 ms pixel steps, three and more to a display refresh.
// Each wait begins with the buffer on the screen: the steps since the last
// wait are presented together, once, a refresh or more after the present
// before, and the last step of every slide is shown.
TEST_F(MorvexSaverTest, EveryWaitBeginsWithTheBufferOnTheScreenPresentedOnceARefresh) {
    SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN();
    const int width = 64, height = 64;
    StoreSettings(5, 16, 16);
    testing_support::TestWindow window(0, 0, width, height, WS_POPUP | WS_VISIBLE, {}, WS_EX_TOPMOST);
    saver.window = window.get();
    saver.mode = SaverMode::FullScreen;
    const std::uint32_t refresh = 17;  // 60 Hz: the window procedure, which asks the system, is not used here
    const auto windowPixels = [&] { return Pixels(WindowDC(saver.window).get(), width, height).values(); };

    std::vector<COLORREF> shown = windowPixels();
    std::uint32_t now = 0, lastPresent = 0;
    int presents = 0, waits = 0;
    const auto everyWait = [&](const ScriptedClock::Sleeps& sleeps) {
        const std::vector<COLORREF> window = windowPixels();
        std::vector<COLORREF> buffer;
        {
            const BufferDraw draw(saver);
            buffer = Pixels(draw.dc(), width, height).values();
        }
        EXPECT_EQ(buffer, window) << "a wait at " << now << " ms began before the steps were shown";
        if (window != shown) {
            if (presents != 0) {
                EXPECT_GE(now - lastPresent, refresh) << "two presents within one refresh, at " << now << " ms";
            }
            lastPresent = now;
            shown = window;
            ++presents;
        }
        now += sleeps.back();
        return ++waits == 60;
    };
    ScriptedClock clock(saver.stopRequested, everyWait);
    saver.SetFrameClock(clock);
    EXPECT_THROW(saver.PlayPuzzle(MakePatternPicture(width, height)), XSaverTerm);
    saver.window = nullptr;

    // Slides of 16 steps of 5 ms and pauses of 60 ms over a second or so: a
    // present per step would be about 200; a wait without a present is a
    // pause's, after the slide's last wake.
    EXPECT_GE(presents, 40);
    EXPECT_LE(presents, waits);
    EXPECT_GE(now, 60u * refresh);
}

}  // namespace
