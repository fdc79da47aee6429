// The back buffer and the drawing operations on real windows and bitmaps.
#include "WinTestSupport.h"
#include "program/ScreenSaver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace testing_support;

// The host's fill, and also what the test paints into the window itself to stand for the screen
// behind it; a pixel of this colour means the back buffer was not shown there.
constexpr COLORREF kHostColor = RGB(0, 160, 0);
// The host is a popup of this size, so its client area is this size too, and the back buffer is
// expected at exactly these dimensions.
constexpr int kPreviewWidth = 200;
constexpr int kPreviewHeight = 150;

// A saver whose Run returns at once: the test does the drawing itself.
class IdleSaver : public ScreenSaver {
public:
    IdleSaver() : ScreenSaver(101) {}
    // Returns at once, so no render loop draws while the test reads pixels.
    void Run() override {}
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }
};

// A plain back buffer that logs what the drawing operations ask of it.
class RecordingBackBuffer : public BackBuffer {
public:
    // Keeps references to the log and to the HDC, so both must outlive the buffer; the test can
    // set the HDC after construction.
    RecordingBackBuffer(int width, int height, std::vector<std::string>& log, HDC& givenContext)
        : BackBuffer(width, height), log_(log), given_(givenContext) {}
    // Logs and then defers to the plain buffer, so drawing goes on as usual and only the order of
    // calls is recorded.
    HDC GetDC() override {
        log_.push_back("GetDC");
        return BackBuffer::GetDC();
    }
    void ReleaseDC(HDC dc) override {
        log_.push_back("ReleaseDC");
        BackBuffer::ReleaseDC(dc);
    }
    // Reports only which window context the drawing operation announced, the caller's or one it
    // fetched itself.
    void OnWindowDCAcquired(HDC dc) override { log_.push_back(std::string("Acquired ") + Which(dc)); }
    void OnWindowDCReleased(HDC dc) override { log_.push_back(std::string("Released ") + Which(dc)); }

private:
    // Compares with the referenced HDC as it is at call time, so assigning `given` later changes
    // the label without a new buffer.
    const char* Which(HDC dc) const { return dc == given_ ? "given" : "window"; }
    std::vector<std::string>& log_;
    HDC& given_;
};

bool DrawLockIsFree(ScreenSaver& saver) { return testing_support::LockIsFree(saver.drawLock); }

// Reads through the buffer's context inside a BufferDraw scope that ends before the value is
// returned.
COLORREF BufferPixel(ScreenSaver& saver, int x, int y) {
    BufferDraw buffer(saver);
    return GetPixel(buffer.dc(), x, y);
}

// Reads the window's screen pixel, so the result shows what was presented rather than what the
// buffer holds.
COLORREF WindowPixel(HWND window, int x, int y) {
    WindowDC dc(window);
    return GetPixel(dc.get(), x, y);
}

// A preview-mode saver window inside a visible host painted kHostColor.
class DrawingTest : public ::testing::Test {
protected:
    // The saver window is made a preview inside the host, and the wait lets both first paints
    // finish so they cannot overwrite later drawing.
    void SetUp() override {
        ASSERT_NE(nullptr, host.get());
        saver.mode = SaverMode::Preview;
        saver.parent = host.get();
        saver.instance = GetModuleHandleA(nullptr);
        saver.RegisterSaverClass();
        window = saver.CreateSaverWindow();
        ASSERT_NE(nullptr, window);
        ShowWindow(window, SW_SHOW);
        // The host's and the window's first paint, before the tests draw.
        ASSERT_TRUE(WaitUntil([&] { return Painted(host.get()) && Painted(window); }, kShownWithin));
    }

    void TearDown() override {
        // Only the host is destroyed here; DiscardQuitMessage then runs so the next test begins
        // with the queue as the fixture expects.
        DestroyWindow(host.get());
        DiscardQuitMessage();
    }

    IdleSaver saver;
    // Topmost, so no other window covers the spots whose pixels the tests read.
    TestWindow host{100, 100, kPreviewWidth, kPreviewHeight, WS_POPUP | WS_VISIBLE, kHostColor, WS_EX_TOPMOST};
    HWND window = nullptr;
};

TEST_F(DrawingTest, EnsureBackBufferMakesOneBlackBufferOfTheClientSize) {
    saver.EnsureBackBuffer();
    BackBuffer* const first = saver.backBuffer.get();
    ASSERT_NE(nullptr, first);
    {
        BufferDraw buffer(saver);
        BITMAP bitmap{};
        GetObjectA(GetCurrentObject(buffer.dc(), OBJ_BITMAP), sizeof bitmap, &bitmap);
        EXPECT_EQ(kPreviewWidth, bitmap.bmWidth);
        EXPECT_EQ(kPreviewHeight, bitmap.bmHeight);
    }
    EXPECT_EQ(RGB(0, 0, 0), BufferPixel(saver, 0, 0));

    saver.FillBackBuffer(RGB(255, 0, 0));
    EXPECT_EQ(RGB(255, 0, 0), BufferPixel(saver, kPreviewWidth - 1, kPreviewHeight - 1));

    // A second call keeps the same buffer object but blacks it out again, which undoes the red
    // fill from before.
    saver.EnsureBackBuffer();
    EXPECT_EQ(first, saver.backBuffer.get());
    EXPECT_EQ(RGB(0, 0, 0), BufferPixel(saver, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), BufferPixel(saver, kPreviewWidth - 1, kPreviewHeight - 1));
    EXPECT_TRUE(DrawLockIsFree(saver));
}

TEST_F(DrawingTest, RepaintShowsTheDesktopUntilThereIsABufferThenTheBuffer) {
    {
        // What the screen showed where the window came up.
        WindowDC dc(window);
        const UniqueBrush brush(CreateSolidBrush(kHostColor));
        RECT client{0, 0, kPreviewWidth, kPreviewHeight};
        FillRect(dc.get(), &client, brush.get());
    }
    // The window is repainted before any buffer exists; the painted colour surviving shows that
    // this paint leaves the screen as it was.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(kHostColor, WindowPixel(window, 10, 10)) << "the window was painted before it had a buffer";

    saver.EnsureBackBuffer();
    // Filling changes only the buffer: nothing reaches the window until the next paint.
    saver.FillBackBuffer(RGB(0, 0, 255));
    EXPECT_EQ(kHostColor, WindowPixel(window, 10, 10)) << "filling the buffer showed it";

    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    EXPECT_EQ(RGB(0, 0, 255), WindowPixel(window, 10, 10));
    EXPECT_EQ(RGB(0, 0, 255), WindowPixel(window, kPreviewWidth - 1, kPreviewHeight - 1));
    EXPECT_TRUE(DrawLockIsFree(saver));
}

TEST_F(DrawingTest, PresentRectCopiesOnlyItsRectangle) {
    saver.EnsureBackBuffer();
    // PresentAll first makes the whole window black, so that any colour outside the rectangle
    // would show a spill.
    saver.PresentAll(nullptr);
    saver.FillBackBuffer(RGB(255, 255, 0));
    // The last two arguments are width and height: 40 by 50 from (20, 30) covers x 20 to 59 and y
    // 30 to 79, which the four reads probe from inside and outside.
    saver.PresentRect(20, 30, 40, 50, nullptr);
    EXPECT_EQ(RGB(255, 255, 0), WindowPixel(window, 20, 30));
    EXPECT_EQ(RGB(255, 255, 0), WindowPixel(window, 59, 79));
    EXPECT_EQ(RGB(0, 0, 0), WindowPixel(window, 60, 80));
    EXPECT_EQ(RGB(0, 0, 0), WindowPixel(window, 19, 29));
}

TEST_F(DrawingTest, PresentRectLeavesLockAndContextsAsItFoundThem) {
    std::vector<std::string> log;
    HDC given = nullptr;
    saver.backBuffer = std::make_unique<RecordingBackBuffer>(kPreviewWidth, kPreviewHeight, log, given);

    // With no context given, PresentRect fetches the window's own context around the buffer's and
    // frees the draw lock afterwards.
    saver.PresentRect(0, 0, 10, 10, nullptr);
    EXPECT_EQ((std::vector<std::string>{"Acquired window", "GetDC", "ReleaseDC", "Released window"}), log);
    EXPECT_TRUE(DrawLockIsFree(saver));

    log.clear();
    WindowDC caller(window);
    given = caller.get();
    // The caller holds the lock and passes its own context, so the order changes: the buffer's
    // context is taken first, then the given one announced, and the lock stays held.
    saver.Lock();
    saver.PresentRect(0, 0, 10, 10, given);
    EXPECT_EQ((std::vector<std::string>{"GetDC", "Acquired given", "ReleaseDC", "Released given"}), log);
    EXPECT_FALSE(DrawLockIsFree(saver)) << "the caller's lock was left";
    saver.Unlock();
    EXPECT_TRUE(DrawLockIsFree(saver));
}

// A full-screen picture of four coloured quadrants. (Wine's StretchBlt does
// not smooth in HALFTONE mode, so only solid areas are compared.)
constexpr COLORREF kQuadrants[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

TEST(CaptureScreen, CopiesTheWholeScreenScaledToTheClientSize) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const struct {
        const char* name;
        SaverMode mode;
        int width, height;
    } cases[] = {
        {"full screen", SaverMode::FullScreen, screenWidth, screenHeight},
        {"preview", SaverMode::Preview, screenWidth / 4, screenHeight / 4},
    };
    std::vector<std::unique_ptr<TestWindow>> picture;
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks the column and i / 2 the row: 0 top left, 1 top right, 2 bottom left, 3
        // bottom right.
        picture.push_back(std::make_unique<TestWindow>((i % 2) * screenWidth / 2, (i / 2) * screenHeight / 2,
                                                       screenWidth / 2, screenHeight / 2, WS_POPUP | WS_VISIBLE,
                                                       kQuadrants[i], WS_EX_TOPMOST));
    }
    std::vector<ScreenSpot> shown;
    for (int i = 0; i < 4; ++i)
        shown.push_back({(i % 2) * screenWidth / 2 + screenWidth / 4, (i / 2) * screenHeight / 2 + screenHeight / 4,
                         kQuadrants[i]});
    // The captured spots are the quadrants' centres, checked on screen first so that a capture
    // taken before they appear cannot fail the test.
    ASSERT_TRUE(WaitUntil([&] { return ScreenShows(shown); }, kShownWithin)) << "the quadrants never showed";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An invisible host: only the saver window's client size matters here.
        const TestWindow host(0, 0, c.width, c.height, WS_POPUP);
        IdleSaver saver;
        saver.mode = c.mode;
        saver.parent = host.get();
        saver.instance = GetModuleHandleA(nullptr);
        saver.RegisterSaverClass();
        ASSERT_NE(nullptr, saver.CreateSaverWindow());

        const UniqueBitmap capture = saver.CaptureScreen();

        ASSERT_TRUE(capture);
        BITMAP bitmap{};
        GetObjectA(capture.get(), sizeof bitmap, &bitmap);
        EXPECT_EQ(c.width, bitmap.bmWidth);
        EXPECT_EQ(c.height, bitmap.bmHeight);
        const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
        SelectionGuard select(dc.get(), capture.get());
        for (int i = 0; i < 4; ++i) {
            // The centres scaled to the capture: for a 480 by 270 preview, quadrant 3 is read at
            // 240 + 120 = 360 and 135 + 67 = 202.
            const int x = (i % 2) * c.width / 2 + c.width / 4, y = (i / 2) * c.height / 2 + c.height / 4;
            EXPECT_EQ(kQuadrants[i], GetPixel(dc.get(), x, y)) << "quadrant " << i;
        }
        // Each case destroys its saver window itself; its host goes when the iteration ends.
        DestroyWindow(saver.window);
        DiscardQuitMessage();
    }
}

}  // namespace
