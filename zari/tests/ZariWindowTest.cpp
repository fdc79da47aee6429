// The Zari saver running for real in this process: its render thread falls
// the captured picture in a preview window; the test holds it in the black
// pause through the frame clock, or between steps through the draw lock.
#include "Pixels.h"
#include "WinTestSupport.h"
#include "ZariSaver.h"
#include "ZariTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace {

using namespace testing_support;
using namespace zari_testing;

constexpr char kZariKey[] = "Software\\Vostik\\ssaver\\Zari";

// The real sleep, except that the render thread stops at the first slice of
// every pause (every tenth slice: the pauses here last one second) until the
// test lets it go on, or a minute passes.
class PauseClock : public FrameClock {
public:
    static constexpr std::size_t kSlicesAPause = 10;

    PauseClock()
        : reached_(CreateEventA(nullptr, FALSE, FALSE, nullptr)), release_(CreateEventA(nullptr, FALSE, FALSE, nullptr)) {}

    std::uint32_t TickCount() override { return GetTickCount(); }
    void Sleep(std::uint32_t ms) override {
        bool first = false;
        {
            ScopedLock<CriticalSection> lock(sectionLock_);
            first = slices_.size() % kSlicesAPause == 0;
            slices_.push_back(ms);
        }
        if (first && holding) {
            SetEvent(reached_.get());
            // A stop (the window destroyed with its host) ends the hold too.
            for (int i = 0; i < 6000 && !(stop != nullptr && *stop); ++i)
                if (WaitForSingleObject(release_.get(), 10) == WAIT_OBJECT_0) break;
        }
        ::Sleep(ms);
    }
    // True once the render thread waits at the start of a pause.
    bool WaitForPause(DWORD ms) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            if (WaitForSingleObject(reached_.get(), 0) == WAIT_OBJECT_0) return true;
            PumpMessagesFor(10);
        }
        return false;
    }
    void Release() { SetEvent(release_.get()); }
    // Forgets the slices of an earlier run; the next one starts a pause.
    void Reset() {
        ScopedLock<CriticalSection> lock(sectionLock_);
        slices_.clear();
        ResetEvent(reached_.get());
        ResetEvent(release_.get());
    }
    std::vector<std::uint32_t> slices() {
        ScopedLock<CriticalSection> lock(sectionLock_);
        return slices_;
    }

    std::atomic<bool> holding{true};
    const std::atomic<bool>* stop = nullptr;  // the saver's stop request

private:
    UniqueHandle reached_, release_;
    CriticalSection sectionLock_;
    std::vector<std::uint32_t> slices_;
};

// Colour of a window pixel as the screen shows it.
COLORREF WindowPixel(HWND window, int x, int y) {
    const WindowDC dc(window);
    return GetPixel(dc.get(), x, y);
}

class ZariWindowTest : public ::testing::Test {
protected:
    void TearDown() override { Close(); }

    // A buffer given here is the one the run keeps (EnsureBackBuffer keeps an
    // existing buffer): a seam for surfaces the system made other than asked.
    void Open(HWND host, std::unique_ptr<BackBuffer> buffer = nullptr) {
        saver = std::make_unique<ZariSaver>();
        saver->backBuffer = std::move(buffer);
        saver->mode = SaverMode::Preview;
        saver->parent = host;
        saver->instance = GetModuleHandleA(nullptr);
        saver->SetFrameClock(clock);
        clock.stop = &saver->stopRequested;
        saver->RegisterSaverClass();  // fails harmlessly when already registered
        ASSERT_NE(nullptr, saver->CreateSaverWindow());
        ShowWindow(saver->window, SW_SHOW);
    }

    void Close() {
        clock.holding = false;
        clock.Release();
        if (saver && IsWindow(saver->window)) DestroyWindow(saver->window);
        DiscardQuitMessage();
        clock.stop = nullptr;
        saver.reset();
    }

    const ScratchRegistryKey settings{kZariKey};
    PauseClock clock;
    std::unique_ptr<ZariSaver> saver;
};

TEST_F(ZariWindowTest, PictureFallsAwayFromTheBottomUpThenStaysBlackForRewindSeconds) {
    settings.SetDword("Rewind", 1);
    const StripedScreen picture;
    const HostWindow host(160, 120);
    Open(host.get());
    const int width = 160, height = 120;

    // The first pause: black everywhere, in the window and in the buffer.
    ASSERT_TRUE(clock.WaitForPause(20000));
    ASSERT_NE(nullptr, saver->fall.get());
    EXPECT_FALSE(saver->fall->Falling());
    for (int y = 0; y < height; y += 5)
        for (int x = 0; x < width; x += 5) ASSERT_EQ(0u, WindowPixel(saver->window, x, y)) << x << "," << y;
    {
        const DirectPixels buffer(*saver);
        const PixelRows& rows = buffer.rows();
        ASSERT_TRUE(rows);
        for (int y = 0; y < height; ++y)
            for (int i = 0; i < width * rows.bitsPerPixel / 8; ++i)
                ASSERT_EQ(saver->blackIndex, rows.top[y * rows.rowBytes + i]) << i << "," << y;
    }
    clock.Release();

    // The second pause: the first one lasted 1000 ms in slices of at most 100.
    ASSERT_TRUE(clock.WaitForPause(20000));
    const std::vector<std::uint32_t> slices = clock.slices();
    ASSERT_EQ(PauseClock::kSlicesAPause + 1, slices.size());
    std::uint32_t paused = 0;
    for (std::size_t i = 0; i < PauseClock::kSlicesAPause; ++i) {
        EXPECT_LE(slices[i], 100u);
        paused += slices[i];
    }
    EXPECT_EQ(1000u, paused);
    clock.holding = false;
    clock.Release();

    // Later falls, caught between two steps while the lower band crumbles:
    // the rows above the band still show the picture.
    bool caughtMidFall = false;
    for (const DWORD start = GetTickCount(); !caughtMidFall && GetTickCount() - start < 30000;) {
        saver->Lock();
        const int bandTop = saver->fall->BandTop();
        if (saver->fall->Falling() && bandTop > height / 2 && bandTop < height - 5) {
            caughtMidFall = true;
            for (int y = 0; y < bandTop; y += 7)
                for (const int x : {3, 60, 120})  // left of the host, which the capture also shows
                    EXPECT_EQ(StripeAt(y, height), WindowPixel(saver->window, x, y)) << x << "," << y;
            int blackened = 0;
            for (int y = bandTop + 1; y < height; ++y)
                for (int x = 0; x < width; x += 3) blackened += WindowPixel(saver->window, x, y) == 0;
            EXPECT_GT(blackened, 0) << "the band below " << bandTop << " shows no black yet";
        }
        saver->Unlock();
        if (!caughtMidFall) Sleep(1);
    }
    EXPECT_TRUE(caughtMidFall);
}

TEST_F(ZariWindowTest, FullScreenFallKeepsTheTopRowsUntilTheBandReachesThem) {
    settings.SetDword("Rewind", 1);
    const StripedScreen picture;
    saver = std::make_unique<ZariSaver>();
    saver->mode = SaverMode::FullScreen;
    saver->instance = GetModuleHandleA(nullptr);
    saver->SetFrameClock(clock);
    clock.stop = &saver->stopRequested;
    saver->RegisterSaverClass();
    ASSERT_NE(nullptr, saver->CreateSaverWindow());
    // Shown once the render thread has taken its copy of the screen: a window
    // of this system turns black as soon as it is shown.
    bool captured = false;
    for (const DWORD start = GetTickCount(); !captured && GetTickCount() - start < 10000; Sleep(1)) {
        saver->Lock();
        captured = saver->backBuffer != nullptr;
        saver->Unlock();
    }
    ASSERT_TRUE(captured);
    ShowWindow(saver->window, SW_SHOW);
    // The first repaint shows the whole buffer.
    ASSERT_TRUE(WaitUntil([&] { return Painted(saver->window); }, kShownWithin)) << "never repainted";
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(PixelFall::kFullScreenGravity, saver->gravity);

    // Caught between two steps, in whichever falls it takes: once with the
    // band in the lower half, once with it in the upper half.
    clock.holding = false;
    const struct {
        int lowest, highest;  // the band's top row, from below
    } bands[] = {{height * 7 / 8, height / 2}, {height * 3 / 8, 1}};
    for (const auto& band : bands) {
        SCOPED_TRACE("band from row " + std::to_string(band.lowest) + " up to " + std::to_string(band.highest));
        bool caught = false;
        for (const DWORD start = GetTickCount(); !caught && GetTickCount() - start < 60000;) {
            saver->Lock();
            const int bandTop = saver->fall ? saver->fall->BandTop() : height;
            if (saver->fall && saver->fall->Falling() && bandTop <= band.lowest && bandTop >= band.highest) {
                caught = true;
                for (int y = 0; y < bandTop; y += 37)
                    for (int x = 5; x < width; x += 251)
                        EXPECT_EQ(StripeAt(y, height), WindowPixel(saver->window, x, y)) << x << "," << y;
                int blackened = 0;
                for (int y = bandTop + 1; y < height; y += 7)
                    for (int x = 0; x < width; x += 31) blackened += WindowPixel(saver->window, x, y) == 0;
                EXPECT_GT(blackened, 0);
            }
            saver->Unlock();
            if (!caught) Sleep(1);
        }
        EXPECT_TRUE(caught);
    }
    // Every fall ends black.
    clock.Reset();
    clock.holding = true;
    ASSERT_TRUE(clock.WaitForPause(120000));
    for (int y = 0; y < height; y += 23)
        for (int x = 0; x < width; x += 31) ASSERT_EQ(0u, WindowPixel(saver->window, x, y)) << x << "," << y;
}

TEST_F(ZariWindowTest, FullScreenGrainsScaleWithTheDisplay) {
    // At 150% and 200% the screen falls as the image of its size at 100%
    // would: the same grid of grains, each about 1.5 or 2 pixels square,
    // falling whole.
    settings.SetDword("Rewind", 1);
    const StripedScreen picture;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const struct {
        UINT dpi;
        int columns, rows;
    } cases[] = {
        {96, width, height},
        {144, DisplayScale(144).Unscaled(width), DisplayScale(144).Unscaled(height)},
        {192, (width + 1) / 2, (height + 1) / 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        Close();
        clock.Reset();
        saver = std::make_unique<ZariSaver>();
        saver->mode = SaverMode::FullScreen;
        saver->instance = GetModuleHandleA(nullptr);
        saver->windowDpi = [dpi = c.dpi](HWND) { return dpi; };
        saver->SetFrameClock(clock);
        clock.stop = &saver->stopRequested;
        clock.holding = false;
        saver->RegisterSaverClass();
        ASSERT_NE(nullptr, saver->CreateSaverWindow());
        // Caught between two steps with the band in the lower half.
        bool caught = false;
        for (const DWORD start = GetTickCount(); !caught && GetTickCount() - start < 60000;) {
            saver->Lock();
            if (saver->fall && saver->fall->Falling() && saver->fall->BandTop() < c.rows * 3 / 4) {
                caught = true;
                const GrainLayout& layout = saver->fall->layout;
                EXPECT_EQ(c.columns, layout.columns);
                EXPECT_EQ(c.rows, layout.rows);
                const Pixels buffer = [&] {
                    const BufferDraw draw(*saver);
                    return Pixels(draw.dc(), width, height);
                }();
                int blackGrains = 0;
                for (int row = 0; row < layout.rows; row += 3) {
                    for (int column = 0; column < layout.columns; column += 5) {
                        const bool black = buffer.at(layout.Left(column), layout.Top(row)) == 0;
                        blackGrains += black;
                        for (int y = layout.Top(row); y < layout.Top(row + 1); ++y)
                            for (int x = layout.Left(column); x < layout.Left(column + 1); ++x)
                                ASSERT_EQ(black, buffer.at(x, y) == 0) << "grain " << column << "," << row;
                    }
                }
                EXPECT_GT(blackGrains, 0);
            }
            saver->Unlock();
            if (!caught) Sleep(1);
        }
        EXPECT_TRUE(caught);
    }
}

TEST_F(ZariWindowTest, SurfaceAndCaptureShareTheDisplaysFormat) {
    const StripedScreen picture;
    const HostWindow host(64, 48);
    Open(host.get());
    ASSERT_TRUE(clock.WaitForPause(20000));
    const WindowDC screen(nullptr);
    const bool palette = GetDeviceCaps(screen.get(), BITSPIXEL) <= 8;
    auto* buffer = dynamic_cast<PaletteBackBuffer*>(saver->backBuffer.get());
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(palette ? 8 : 24, buffer->format().bitsPerPixel);
    EXPECT_EQ(palette, buffer->palette() != nullptr);
    EXPECT_EQ(buffer->blackIndex(), saver->blackIndex);
    DIBSECTION capture{};
    ASSERT_EQ(static_cast<int>(sizeof capture), GetObjectA(saver->desktopImage.get(), sizeof capture, &capture));
    EXPECT_EQ(buffer->format().bitsPerPixel, capture.dsBm.bmBitsPixel);
    EXPECT_EQ(64, capture.dsBm.bmWidth);
    EXPECT_EQ(PixelFall::kPreviewGravity, saver->gravity);
}

TEST_F(ZariWindowTest, TooSmallToFallShowsBlackAndStillStops) {
    const struct {
        int width, height;
    } sizes[] = {{0, 0}, {1, 1}, {300, 2}, {300, 3}, {200, 0}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " by " + std::to_string(size.height));
        const HostWindow host(size.width, size.height);
        clock.holding = true;
        clock.Reset();
        Open(host.get());
        ASSERT_TRUE(clock.WaitForPause(10000)) << "the render thread never rested";
        EXPECT_EQ(nullptr, saver->fall.get());
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; x += 10) EXPECT_EQ(0u, WindowPixel(saver->window, x, y));
        clock.Release();
        // The stop still gets through: DestroyWindow joins the render thread.
        Close();
    }
}

// A fall sized by the client area never writes past a DIB that came out
// smaller, or that the system refused: the window shows black, repaints black,
// and the stop still gets through.
TEST_F(ZariWindowTest, SurfaceSmallerThanTheClientShowsBlack) {
    const struct {
        const char* name;
        int width, height;  // of the DIB; 0 by 0 is refused
    } surfaces[] = {{"smaller DIB", 80, 60}, {"shorter DIB", 160, 119}, {"no DIB", 0, 0}};
    for (const auto& surface : surfaces) {
        SCOPED_TRACE(surface.name);
        const HostWindow host(160, 120);
        clock.holding = true;
        clock.Reset();
        auto buffer = std::make_unique<PaletteBackBuffer>(surface.width, surface.height);
        const bool refused = !buffer->HasPixels();
        Open(host.get(), std::move(buffer));
        ASSERT_TRUE(clock.WaitForPause(10000)) << "the render thread never rested";
        EXPECT_EQ(nullptr, saver->fall.get());
        for (int y = 0; y < 120; y += 7)
            for (int x = 0; x < 160; x += 7) EXPECT_EQ(0u, WindowPixel(saver->window, x, y)) << x << "," << y;

        if (refused) {
            // Nothing to copy from: a repaint over something else shows black.
            {
                const WindowDC dc(saver->window);
                PatBlt(dc.get(), 0, 0, 160, 120, WHITENESS);
            }
            InvalidateRect(saver->window, nullptr, FALSE);
            UpdateWindow(saver->window);
            for (int y = 0; y < 120; y += 7)
                for (int x = 0; x < 160; x += 7)
                    EXPECT_EQ(0u, WindowPixel(saver->window, x, y)) << "after a repaint " << x << "," << y;
        }
        clock.Release();
        Close();
    }
}

}  // namespace
