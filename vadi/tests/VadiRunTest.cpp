// Run's cycle in this process: the real saver, drawing on the real back
// buffer, with a clock whose time moves only when the saver sleeps.
#include "VadiSaver.h"

#include <gtest/gtest.h>

#include <functional>

#include "MazeTestSupport.h"
#include "ScriptedClock.h"
#include "VadiWinTestSupport.h"

namespace {

using namespace testing_support;
using namespace vadi_test;
using Slices = std::vector<std::uint32_t>;

constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::size_t Count(const Slices& slices, std::uint32_t ms) {
    return static_cast<std::size_t>(std::count(slices.begin(), slices.end(), ms));
}

// At speed 10 every slice of 100 ms belongs to a one-second pause: pause n
// (1: black screen, 2: after generation, 3: after the walk) begins with the
// slice numbered 10 (n - 1) + 1.
std::function<bool(const Slices&)> AtPause(std::size_t n) {
    return [n](const Slices& slices) { return slices.back() == 100 && Count(slices, 100) == 10 * (n - 1) + 1; };
}

class VadiRunTest : public ::testing::Test {
protected:
    void TearDown() override { window.reset(); }

    // Runs the saver in a hidden window of that client size until stopWhen holds.
    void RunUntil(int width, int height, std::function<bool(const Slices&)> stopWhen) {
        window = std::make_unique<TestWindow>(0, 0, width, height, WS_POPUP);
        ASSERT_NE(nullptr, window->get());
        saver.window = window->get();
        clock = std::make_unique<ScriptedClock>(saver.stopRequested, std::move(stopWhen), 5000);
        saver.SetFrameClock(*clock);
        bool stopped = false;
        try {
            saver.Run();
        } catch (const XSaverTerm&) {
            stopped = true;
        }
        ASSERT_TRUE(stopped);
    }

    // The back buffer as it stands.
    Pixels Buffer() {
        const SIZE size = saver.GetClientSize();
        const HDC dc = saver.BeginBufferDraw();
        Pixels pixels(dc, 0, 0, size.cx, size.cy);
        saver.EndBufferDraw(dc);
        return pixels;
    }

    // Fixed green walls and blue trail, no waits.
    void StoreFixedColors(std::int32_t width, std::int32_t speed = 10) {
        key.Store({width, 0, 0, kGreen, kBlue, speed});
    }

    // Every cell shows its own top and left walls and an interior in the
    // trail colour or black.
    void ExpectCellsShown(const Pixels& pixels, COLORREF wall, COLORREF trail, const std::vector<bool>& painted) {
        const int w = saver.settings.width;
        for (int y = 0; y < saver.maze.rows(); ++y) {
            for (int x = 0; x < saver.maze.columns(); ++x) {
                SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
                const std::uint8_t g = saver.maze.cell(x, y);
                const bool paint = painted[static_cast<std::size_t>(y * saver.maze.columns() + x)];
                const COLORREF inside = paint ? trail : kBlack;
                ASSERT_EQ((g & kTopWall) ? wall : inside, pixels.at(x * w + w / 2, y * w));
                ASSERT_EQ((g & kLeftWall) ? wall : inside, pixels.at(x * w, y * w + w / 2));
                ASSERT_EQ(inside, pixels.at(x * w + w / 2, y * w + w / 2));
                ASSERT_EQ(inside, pixels.at(x * w + w - 1, y * w + w - 1));
            }
        }
    }

    ScratchVadiKey key;
    VadiSaver saver;
    std::unique_ptr<TestWindow> window;
    std::unique_ptr<ScriptedClock> clock;
};

TEST_F(VadiRunTest, FullScreenFrameSitsOnTheGridWithEntranceAndExitGaps) {
    StoreFixedColors(8);
    RunUntil(1024, 768, [](const Slices& slices) { return slices.back() == 0; });  // the first segment
    ASSERT_EQ(127, saver.maze.columns());
    ASSERT_EQ(95, saver.maze.rows());
    const Pixels pixels = Buffer();
    for (int y = 0; y < 768; ++y) {
        SCOPED_TRACE(y);
        const bool exitGap = y >= 753 && y <= 759;
        ASSERT_EQ(y <= 760 && !exitGap ? kGreen : kBlack, pixels.at(1016, y));  // right line
        const bool entranceGap = y >= 1 && y <= 7;
        ASSERT_EQ(y <= 760 && !entranceGap ? kGreen : kBlack, pixels.at(0, y));  // left line
        for (int x = 1017; x < 1024; ++x) ASSERT_EQ(kBlack, pixels.at(x, y));
    }
    for (int x = 0; x < 1024; ++x) {
        SCOPED_TRACE(x);
        ASSERT_EQ(x <= 1016 ? kGreen : kBlack, pixels.at(x, 0));    // top line
        ASSERT_EQ(x <= 1016 ? kGreen : kBlack, pixels.at(x, 760));  // bottom line
        for (int y = 761; y < 768; ++y) ASSERT_EQ(kBlack, pixels.at(x, y));
    }
}

TEST_F(VadiRunTest, PassagesAndWallsScaleWithTheDisplay) {
    // The same screen at 100%, 150% and 200%: the same 24 by 18 cells, each
    // passage and wall as wide on the glass; the frame's gaps as wide as a passage.
    const struct {
        UINT dpi;
        int clientWidth, clientHeight;
        int width, wall;
    } cases[] = {{96, 200, 150, 8, 1}, {144, 300, 225, 12, 2}, {192, 400, 300, 16, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        window.reset();
        saver.stopRequested = false;
        saver.backBuffer.reset();
        saver.windowDpi = [dpi = c.dpi](HWND) { return dpi; };
        StoreFixedColors(8);
        RunUntil(c.clientWidth, c.clientHeight, AtPause(3));  // after the walk
        ASSERT_EQ(24, saver.maze.columns());
        ASSERT_EQ(18, saver.maze.rows());
        ASSERT_EQ(c.width, saver.settings.width);
        ASSERT_EQ(c.wall, saver.wallThickness);
        const int w = c.width, right = 24 * w, bottom = 18 * w;
        const Pixels pixels = Buffer();
        for (int y = 0; y < bottom + c.wall; ++y) {
            SCOPED_TRACE(y);
            const bool exitGap = y >= bottom - w + c.wall && y < bottom;
            const bool entranceGap = y >= c.wall && y < w;
            // The gaps show the passage: black, or the trail that went through.
            for (int t = 0; t < c.wall; ++t) {
                ASSERT_EQ(!exitGap, kGreen == pixels.at(right + t, y));  // right line
                ASSERT_EQ(!entranceGap, kGreen == pixels.at(t, y));      // left line
            }
            ASSERT_EQ(kBlack, pixels.at(right + c.wall, y));
        }
        // Every cell: its top and left walls as thick as the frame, then its passage.
        for (int y = 0; y < saver.maze.rows(); ++y) {
            for (int x = 0; x < saver.maze.columns(); ++x) {
                SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
                const std::uint8_t g = saver.maze.cell(x, y);
                const int midX = x * w + w / 2, midY = y * w + w / 2;
                for (int t = 0; t < c.wall; ++t) {
                    ASSERT_EQ(g & kTopWall ? kGreen : pixels.at(midX, midY), pixels.at(midX, y * w + t));
                    ASSERT_EQ(g & kLeftWall ? kGreen : pixels.at(midX, midY), pixels.at(x * w + t, midY));
                }
                ASSERT_NE(kGreen, pixels.at(midX, y * w + c.wall));
                ASSERT_NE(kGreen, pixels.at(x * w + c.wall, midY));
            }
        }
    }
}

TEST_F(VadiRunTest, GenerationDrawsEveryWallSegmentBySegment) {
    StoreFixedColors(8);
    RunUntil(300, 200, AtPause(2));
    ASSERT_EQ(37, saver.maze.columns());
    ASSERT_EQ(24, saver.maze.rows());
    // One frame per segment, each joining a new interior post.
    EXPECT_EQ(36u * 23u, Count(clock->sleeps, 0));
    ExpectCellsShown(Buffer(), kGreen, kBlue, std::vector<bool>(37 * 24, false));
}

TEST_F(VadiRunTest, WalkLeavesTheWayFromEntranceToExitPainted) {
    StoreFixedColors(8);
    RunUntil(300, 200, AtPause(3));
    VadiMaze unmarked = saver.maze;
    for (int y = 0; y < unmarked.rows(); ++y)
        for (int x = 0; x < unmarked.columns(); ++x) unmarked.cell(x, y) &= 0x0F;
    std::size_t steps = 0;
    for (VadiWalker walker(unmarked); !walker.Finished(); ++steps) walker.Step();
    EXPECT_EQ(36u * 23u + steps, Count(clock->sleeps, 0)) << "one frame per segment and per step";
    ExpectCellsShown(Buffer(), kGreen, kBlue, maze_test::WayToExit(unmarked));
}

// Wall segments come 10 - speed ms apart and walker steps 100 - 10 speed ms
// apart, on their schedule through the one-second pauses: with no time spent
// drawing, the walk begins a second after the black pause and the 25
// segments' own time, and each walker step waits its whole period.
TEST_F(VadiRunTest, PacesSegmentsAndStepsBySpeed) {
    for (const std::int32_t speed : {0, 5, 10}) {
        SCOPED_TRACE(testing::Message() << "speed " << speed);
        window.reset();
        saver.stopRequested = false;
        StoreFixedColors(16, speed);
        std::uint32_t now = 0, walkStart = 0;
        bool walking = false;
        Slices walkWaits;
        RunUntil(100, 100, [&](const Slices& slices) {
            if (!walking && Buffer().at(8, 8) == kBlue) {  // the entrance painted: the walk's first wait
                walking = true;
                walkStart = now;
            }
            if (walking) walkWaits.push_back(slices.back());
            now += slices.back();
            return walkWaits.size() == 10;
        });
        ASSERT_EQ(6, saver.maze.columns());
        EXPECT_EQ(1000u + 25u * FineStepPeriodOfSpeed(speed) + 1000u, walkStart);
        EXPECT_EQ(Slices(10, WalkerStepPeriodOfSpeed(speed)), walkWaits) << "the shortest way has 10 steps";
    }
}

TEST_F(VadiRunTest, RandomColoursAreNewForEveryMazeAndDrawnInThem) {
    key.Store({16, 1, 1, kGreen, kBlue, 10});
    std::vector<COLORREF> wallColors, frameColors, trailColors, paintedColors;
    RunUntil(100, 100, [&](const Slices& slices) {
        const std::size_t pauses = Count(slices, 100);
        if (slices.back() == 100 && (pauses == 11 || pauses == 41)) {  // each maze built
            wallColors.push_back(saver.settings.wallColor);
            frameColors.push_back(Buffer().at(8, 0));
        }
        if (slices.back() == 100 && pauses == 21) {  // the first walk done
            trailColors.push_back(saver.settings.corridorColor);
            paintedColors.push_back(Buffer().at(8, 8));  // the entrance cell
        }
        return pauses == 41;
    });
    ASSERT_EQ(2u, wallColors.size());
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(AcceptableWallColor(GetRValue(wallColors[i]), GetGValue(wallColors[i]), GetBValue(wallColors[i])));
        EXPECT_EQ(wallColors[i], frameColors[i]);
    }
    EXPECT_NE(wallColors[0], wallColors[1]);
    ASSERT_EQ(1u, trailColors.size());
    EXPECT_EQ(trailColors[0], paintedColors[0]);
}

// A client area that no maze fits stays black, keeps its width and keeps
// answering a stop.
TEST_F(VadiRunTest, TooSmallAnAreaStaysBlackAndAnswersAStop) {
    const SIZE sizes[] = {{4, 300}, {300, 4}, {1, 1}, {0, 0}};
    for (const SIZE size : sizes) {
        SCOPED_TRACE(testing::Message() << size.cx << " by " << size.cy);
        window.reset();
        saver.stopRequested = false;
        saver.backBuffer.reset();
        RunUntil(size.cx, size.cy, [](const Slices& slices) { return slices.size() == 25; });
        EXPECT_EQ(Slices(25, 100), clock->sleeps);
        EXPECT_TRUE(saver.maze.empty());
        EXPECT_EQ(8, saver.settings.width);
        if (size.cx > 0 && size.cy > 0) {
            const Pixels pixels = Buffer();
            for (int y = 0; y < size.cy; ++y)
                for (int x = 0; x < size.cx; ++x) ASSERT_EQ(kBlack, pixels.at(x, y)) << x << "," << y;
        }
    }
}

// The preview through the framework: its own window in a host, its own render
// thread, real time.
TEST(VadiPreviewTest, DrawsASmallerMazeInsideTheHost) {
    ScratchVadiKey key;
    key.Store({32, 0, 0, kGreen, kBlue, 10});
    const TestWindow hostWindow(20, 20, 152, 112, WS_POPUP | WS_VISIBLE);
    const HWND host = hostWindow.get();
    ASSERT_NE(nullptr, host);
    {
        VadiSaver saver;
        saver.mode = SaverMode::Preview;
        saver.parent = host;
        saver.instance = GetModuleHandleA(nullptr);
        saver.RegisterSaverClass();
        const HWND window = saver.CreateSaverWindow();
        ASSERT_NE(nullptr, window);
        ShowWindow(window, SW_SHOW);

        // The frame of a 5 by 4 maze of 27-pixel cells: right line at 135, bottom at 108.
        ASSERT_TRUE(WaitUntil(
            [&] {
                saver.Lock();
                bool framed = false;
                if (saver.backBuffer) {
                    const HDC dc = saver.BeginBufferDraw();
                    framed = GetPixel(dc, 135, 20) == kGreen;
                    saver.EndBufferDraw(dc);
                }
                saver.Unlock();
                return framed;
            },
            10000));
        saver.Lock();
        const HDC dc = saver.BeginBufferDraw();
        const Pixels pixels(dc, 0, 0, 152, 112);
        saver.EndBufferDraw(dc);
        saver.Unlock();
        for (int y = 0; y < 112; ++y) {
            ASSERT_EQ(y <= 81 || y == 108 ? kGreen : kBlack, pixels.at(135, y)) << y;  // exit gap 82..107
            for (int x = 136; x < 152; ++x) ASSERT_EQ(kBlack, pixels.at(x, y));
        }
        for (int x = 0; x <= 135; ++x) ASSERT_EQ(kGreen, pixels.at(x, 108)) << x;
        DestroyWindow(window);
        DiscardQuitMessage();
        EXPECT_EQ(27, saver.settings.width);
        EXPECT_EQ(5, saver.maze.columns());
        EXPECT_EQ(4, saver.maze.rows());
    }
    DestroyWindow(host);
}

}  // namespace
