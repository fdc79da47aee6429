// Zephrane and Morvex started full screen as real processes over a known
// picture. What every saver shares in its modes is checked in tests/acceptance.
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pixels.h"

namespace {

using namespace testing_support;

constexpr DWORD kEndsWithin = 5000;

struct Program {
    const char* name;
    const char* path;  // from this test program's folder
    // The least shares of the screen, in percent, that show the picture in
    // place and moved away after the saver has run for a while: Morvex moves
    // a few tiles, Zephrane scatters them all.
    int inPlacePercent;
    int movedPercent;
};

const Program kPrograms[] = {
    {"Zephrane", "..\\..\\zephrane\\Zephrane.scr", 0, 20},
    {"Morvex", "..\\..\\morvex\\Morvex.scr", 80, 0},
};

// Never black; red and green give the pixel's place, blue its 256 by 256 block.
COLORREF PictureColor(int x, int y) { return RGB(x & 0xFF, y & 0xFF, 0x80 | ((x >> 8) << 3) | (y >> 8)); }

LRESULT CALLBACK PictureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        const PaintDC paint(window);
        const auto* picture = reinterpret_cast<HBITMAP>(GetWindowLongPtrA(window, GWLP_USERDATA));
        const UniqueMemoryDC memory(CreateCompatibleDC(paint.get()));
        const SelectionGuard select(memory.get(), const_cast<HBITMAP>(picture));
        BitBlt(paint.get(), 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), memory.get(), 0, 0,
               SRCCOPY);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A window over the whole screen that shows PictureColor: the desktop the
// saver finds when it starts.
class KnownDesktop {
public:
    KnownDesktop() : width_(GetSystemMetrics(SM_CXSCREEN)), height_(GetSystemMetrics(SM_CYSCREEN)) {
        const WindowDC screen(nullptr);
        picture_.reset(CreateCompatibleBitmap(screen.get(), width_, height_));
        {
            const UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
            const SelectionGuard select(memory.get(), picture_.get());
            for (int y = 0; y < height_; ++y)
                for (int x = 0; x < width_; ++x) SetPixelV(memory.get(), x, y, PictureColor(x, y));
        }
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = PictureProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "KnownDesktop";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, "KnownDesktop", "desktop", WS_POPUP, 0, 0, width_, height_, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
        SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture_.get()));
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
        std::vector<ScreenSpot> shown;
        for (const POINT at : {POINT{2, 2}, POINT{width_ / 2, height_ / 2}, POINT{width_ - 2, height_ - 2}})
            shown.push_back({at.x, at.y, PictureColor(at.x, at.y)});
        EXPECT_TRUE(WaitUntil([&] { return ScreenShows(shown); }, kShownWithin)) << "the picture never showed";
    }
    ~KnownDesktop() { DestroyWindow(window_); }
    KnownDesktop(const KnownDesktop&) = delete;
    KnownDesktop& operator=(const KnownDesktop&) = delete;

    // Shares of the screen, in percent, that show the picture in place and
    // that are black; every other pixel must still be one of the picture.
    void Measure(int& inPlace, int& black, int& foreign) const {
        const WindowDC screen(nullptr);
        const std::vector<COLORREF> pixels = Pixels(screen.get(), width_, height_).values();
        long long place = 0, dark = 0, other = 0;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const COLORREF pixel = pixels[static_cast<std::size_t>(y) * width_ + x];
                if (pixel == PictureColor(x, y))
                    ++place;
                else if (pixel == RGB(0, 0, 0))
                    ++dark;
                else if ((GetBValue(pixel) & 0x80) == 0)
                    ++other;
            }
        }
        const long long all = static_cast<long long>(width_) * height_;
        inPlace = static_cast<int>(place * 100 / all);
        black = static_cast<int>(dark * 100 / all);
        foreign = static_cast<int>(other * 100 / all);
    }

private:
    int width_, height_;
    UniqueBitmap picture_;
    HWND window_ = nullptr;
};

class TileProcessTest : public ::testing::TestWithParam<Program> {
protected:
    std::string ProgramPath() const { return ProgramDirectory() + GetParam().path; }
};

TEST_P(TileProcessTest, FullScreenWorksOnTheDesktopPictureAndEndsOnAKey) {
    SetCursorPos(300, 200);
    const KnownDesktop desktop;
    const ChildProcess process(ProgramPath(), "/s");
    const HWND window = process.WaitForWindow("WindowsScreenSaverClass");
    ASSERT_NE(nullptr, window);

    // Until the saver has drawn its black and placed the tiles as it does
    // after a while; the last measure is the one checked.
    int inPlace = 0, black = 0, foreign = 0;
    WaitUntil(
        [&] {
            desktop.Measure(inPlace, black, foreign);
            return black > 0 && inPlace >= GetParam().inPlacePercent &&
                   100 - inPlace - black - foreign >= GetParam().movedPercent;
        },
        20000);
    EXPECT_GE(inPlace, GetParam().inPlacePercent);
    EXPECT_GT(black, 0) << "the margin, the hole or the background";
    EXPECT_EQ(0, foreign) << "pixels that are not from the picture";
    EXPECT_GE(100 - inPlace - black - foreign, GetParam().movedPercent) << "tiles away from home";

    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    ASSERT_TRUE(process.WaitForExit(kEndsWithin));
    EXPECT_EQ(0u, process.ExitCode());
}

INSTANTIATE_TEST_SUITE_P(Programs, TileProcessTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
