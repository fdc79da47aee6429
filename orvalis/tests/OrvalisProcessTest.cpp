// Orvalis.scr started full screen as a real process over a known picture.
// What every saver shares in its modes is checked in tests/acceptance.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "OrvalisSettings.h"
#include "Pixels.h"
#include "WinTestSupport.h"

namespace {

using namespace testing_support;

// Milliseconds the saver process gets to exit after the key press.
constexpr DWORD kEndsWithin = 5000;

// The screen saver is expected one directory above the test program.
std::string OrvalisPath() { return ProgramDirectory() + "..\\Orvalis.scr"; }

// Starts each test without settings (the defaults) and leaves none behind.
class OrvalisProcessTest : public ::testing::Test {
protected:
    // The key is also checked at the end, to prove that running full screen created no settings.
    const ScratchRegistryKey key{OrvalisSettings::kKey};
};

// The desktop the saver captures: a picture whose every pixel differs from
// black and from its neighbours further away.
COLORREF PictureAt(int x, int y) {
    // Red and green repeat every 200 pixels, and blue changes per 200-pixel tile, so pixels 200
    // apart still differ. Each channel is at least 40, so no pixel is black. For example, (500,
    // 400) gives RGB(140, 40, 40 + (74 + 182) % 200 = 96).
    return RGB(40 + x % 200, 40 + y % 200, 40 + (x / 200 * 37 + y / 200 * 91) % 200);
}

// Repaints the whole client area from PictureAt on every WM_PAINT, so the picture is on screen
// whenever the saver captures the desktop. Every other message goes to DefWindowProcA.
LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        const PaintDC paint(window);
        RECT client{};
        GetClientRect(window, &client);
        // The picture is one 32-bit pixel per position, laid out row by row, top row first, to
        // match TopDown32BitFormat.
        std::vector<DWORD> pixels(static_cast<std::size_t>(client.right) * client.bottom);
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x) {
                const COLORREF c = PictureAt(x, y);
                pixels[static_cast<std::size_t>(y) * client.right + x] =
                    (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
            }
        BITMAPINFO info = TopDown32BitFormat(client.right, client.bottom);
        SetDIBitsToDevice(paint.get(), 0, 0, static_cast<DWORD>(client.right), static_cast<DWORD>(client.bottom), 0,
                          0, 0, static_cast<UINT>(client.bottom), pixels.data(), &info, DIB_RGB_COLORS);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// Sums the absolute differences of the three channels. This gives the tolerance used below a
// single number.
int Distance(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
           std::abs(GetBValue(a) - GetBValue(b));
}

TEST_F(OrvalisProcessTest, FullScreenShowsThePictureInSpotsOnBlack) {
    WNDCLASSA pictureClass{};
    pictureClass.lpfnWndProc = PictureProc;
    pictureClass.hInstance = GetModuleHandleA(nullptr);
    pictureClass.lpszClassName = "OrvalisTestPicture";
    RegisterClassA(&pictureClass);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const HWND picture = CreateWindowExA(0, "OrvalisTestPicture", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                         nullptr, nullptr, pictureClass.hInstance, nullptr);
    ASSERT_NE(nullptr, picture);
    const std::vector<ScreenSpot> picturePoints{{500, 400, PictureAt(500, 400)},
                                                {3, 3, PictureAt(3, 3)},
                                                {width - 3, height - 3, PictureAt(width - 3, height - 3)}};
    // The result is not asserted here; the check on the screen's pixels right after fails if the
    // picture never showed.
    WaitUntil([&] { return ScreenShows(picturePoints); }, kShownWithin);
    {
        const WindowDC screen(nullptr);
        const Pixels before(screen.get(), width, height);
        ASSERT_EQ(PictureAt(500, 400), before.at(500, 400)) << "the picture is not on the screen";
    }

    SetCursorPos(200, 150);
    // "/s" starts the saver full screen. The test then waits for the process's saver-class window.
    ChildProcess process(OrvalisPath(), "/s");
    const HWND saver = process.WaitForWindow("WindowsScreenSaverClass");
    ASSERT_NE(nullptr, saver);
    // Until the screen is mostly black with spots on it.
    WaitUntil(
        [&] {
            const WindowDC screen(nullptr);
            const Pixels now(screen.get(), width, height);
            long dark = 0;
            for (const COLORREF pixel : now.values()) dark += pixel == RGB(0, 0, 0);
            // The wait ends once more than half the screen is black but at least 5000 pixels are
            // not. The result is not asserted; the counts below decide.
            return dark > static_cast<long>(width) * height / 2 && dark < static_cast<long>(width) * height - 5000;
        },
        10000);

    long black = 0, shown = 0;
    {
        const WindowDC screen(nullptr);
        const Pixels now(screen.get(), width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF pixel = now.at(x, y);
                if (pixel == RGB(0, 0, 0)) {
                    ++black;
                    continue;
                }
                ++shown;
                // A spot shows the picture at the same place.
                ASSERT_LE(Distance(PictureAt(x, y), pixel), 6) << "pixel " << x << "," << y;
            }
    }
    EXPECT_GT(black, static_cast<long>(width) * height / 2) << "not mostly black";
    EXPECT_GT(shown, 5000L) << "no spots show the picture";

    // A key press ends the saver. It must exit within kEndsWithin with code 0.
    PostMessageA(saver, WM_KEYDOWN, 'A', 0);
    ASSERT_TRUE(process.WaitForExit(kEndsWithin));
    EXPECT_EQ(0u, process.ExitCode());
    EXPECT_FALSE(key.Exists()) << "running writes no settings";
    DestroyWindow(picture);
}

}  // namespace
