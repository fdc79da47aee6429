// Vadi.scr started full screen as a real process: the maze on its grid. What
// every saver shares in its modes is checked in tests/acceptance.
#include <windows.h>

#include <gtest/gtest.h>

#include "VadiWinTestSupport.h"
#include "WinTestSupport.h"

namespace {

using namespace testing_support;
using vadi_test::ScratchVadiKey;

constexpr DWORD kEndsWithin = 5000;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::string VadiPath() { return ProgramDirectory() + "..\\Vadi.scr"; }

Pixels Screen() {
    const WindowDC screen(nullptr);
    return Pixels(screen.get(), GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

TEST(VadiProcessTest, FullScreenDrawsWallsOnTheGridOfTheChosenWidth) {
    ScratchVadiKey key;
    key.Store({16, 0, 0, kGreen, kBlue, 10});
    SetCursorPos(200, 150);
    ChildProcess process(VadiPath(), "/s");
    ASSERT_NE(nullptr, process.WaitForWindow("WindowsScreenSaverClass"));
    const int columns = (GetSystemMetrics(SM_CXSCREEN) - 1) / 16;
    const int rows = (GetSystemMetrics(SM_CYSCREEN) - 1) / 16;
    // Wait for the frame's right line and a good part of the maze.
    ASSERT_TRUE(WaitUntil([&] { return ScreenPixel(columns * 16, 8) == kGreen; }, 15000));
    // Until the maze has more walls than its frame.
    const auto greenPixels = [] {
        const Pixels screen = Screen();
        int green = 0;
        for (const COLORREF color : screen.values()) green += color == kGreen;
        return green;
    };
    WaitUntil([&] { return greenPixels() > 2 * (columns + rows) * 16; }, 15000);
    const Pixels pixels = Screen();
    int walls = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const COLORREF color = pixels.at(x, y);
            if (color == kBlack) continue;
            const bool inMaze = x <= columns * 16 && y <= rows * 16;
            if (color == kGreen) {
                ++walls;
                ASSERT_TRUE(inMaze && (x % 16 == 0 || y % 16 == 0)) << "wall off the grid at " << x << "," << y;
            } else {
                // The trail paints whole cells but for their walls.
                ASSERT_EQ(kBlue, color) << "at " << x << "," << y;
                ASSERT_TRUE(x < columns * 16 && y < rows * 16) << "trail outside the cells at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(walls, 2 * (columns + rows) * 16) << "more than the frame";
    SendKey(VK_SPACE);
    ASSERT_TRUE(process.WaitForExit(kEndsWithin));
    EXPECT_EQ(0u, process.ExitCode());
}

}  // namespace
