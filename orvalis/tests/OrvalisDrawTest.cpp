// Frames of the real Orvalis drawing code in this process: the back buffer
// and the window read back pixel by pixel, and the real render loop on tiny
// client areas.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "OrvalisSaver.h"
#include "Pixels.h"
#include "WinTestSupport.h"

namespace {

using namespace testing_support;

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The picture that stands in for the desktop: no pixel of it is black.
COLORREF PictureAt(int x, int y) { return RGB(40 + x % 200, 40 + y % 200, 160); }

UniqueBitmap MakePicture(int width, int height) {
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF c = PictureAt(x, y);
            pixels[static_cast<std::size_t>(y) * width + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
        }
    BITMAPINFO info = TopDown32BitFormat(width, height);
    WindowDC screen(nullptr);
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    SetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    return bitmap;
}

// A saver drawing into a plain window of this test, with a known picture as
// its desktop and spots placed by the test.
class OrvalisFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(WaitUntil([&] { return Painted(window); }, kShownWithin));
        saver.window = window;
        saver.mode = SaverMode::FullScreen;
        saver.desktopImage = MakePicture(kWidth, kHeight);
        saver.EnsureBackBuffer();
        saver.settings.size = 20;  // d = 40
        CrtRandom random(1);
        saver.StartAnimation(random);
        ASSERT_EQ(40, saver.animation.field().diameter);
    }

    void TearDown() override {
        saver.window = nullptr;
        DestroyWindow(window);
    }

    void Place(std::vector<Spot> spots) { saver.animation.spots() = std::move(spots); }

    Pixels Buffer() {
        BufferDraw buffer(saver);
        return Pixels(buffer.dc(), kWidth, kHeight);
    }
    Pixels Window() {
        const WindowDC dc(window);
        return Pixels(dc.get(), kWidth, kHeight);
    }

    const TestWindow plain{0, 0, kWidth, kHeight, WS_POPUP | WS_VISIBLE};
    const HWND window = plain.get();
    OrvalisSaver saver;
};

// Where a pixel lies against a circle, with a pixel of slack at the outline.
enum class Side { Inside, Outside, Edge };
Side AgainstCircle(int px, int py, double cx, double cy, double r) {
    const double distance = std::hypot(px + 0.5 - cx, py + 0.5 - cy);
    return distance < r - 1.5 ? Side::Inside : distance > r + 1.5 ? Side::Outside : Side::Edge;
}

std::string Where(int x, int y) { return "pixel " + std::to_string(x) + "," + std::to_string(y); }

TEST_F(OrvalisFrameTest, OneCircleShowsThePictureOnlyInsideItsShape) {
    Place({{50, 40, 3, 2, SpotShape::Circle, 0, 0}});
    saver.DrawFrame();
    const Pixels buffer = Buffer();
    int inside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Side side = AgainstCircle(x, y, 70, 60, 20);
            if (side == Side::Inside) {
                ++inside;
                ASSERT_EQ(PictureAt(x, y), buffer.at(x, y)) << Where(x, y);
            } else if (side == Side::Outside) {
                ASSERT_EQ(kBlack, buffer.at(x, y)) << Where(x, y);
            }
        }
    EXPECT_GT(inside, 1000);
    // Drawn where it stood; moved afterwards.
    EXPECT_EQ(53, saver.animation.spots()[0].x);
    EXPECT_EQ(42, saver.animation.spots()[0].y);
}

TEST_F(OrvalisFrameTest, SpotsAndTheirStepsScaleWithTheDisplay) {
    // A size of 20 at 100%, 150% and 200%: the circle shows the picture in a
    // diameter of 40 pixels on the glass, the steps keep their length, and
    // the update rectangles' margin grows with them.
    const struct {
        UINT dpi;
        int diameter, margin;
    } cases[] = {{96, 40, 32}, {144, 60, 48}, {192, 80, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " dpi");
        saver.windowDpi = [dpi = c.dpi](HWND) { return dpi; };
        CrtRandom random(5);
        saver.StartAnimation(random);
        EXPECT_EQ(c.diameter, saver.animation.field().diameter);
        EXPECT_EQ(c.margin, saver.animation.field().margin);
        for (const Spot& spot : saver.animation.spots()) {
            EXPECT_GE(std::min(spot.dx, spot.dy), -c.margin / 2);
            EXPECT_LT(std::max(spot.dx, spot.dy), c.margin / 2);
        }
        const double r = c.diameter / 2.0;
        Place({{10, 10, 1, 1, SpotShape::Circle, 0, 0}});
        saver.DrawFrame();
        const Pixels buffer = Buffer();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Side side = AgainstCircle(x, y, 10 + r, 10 + r, r);
                if (side == Side::Inside) {
                    ASSERT_EQ(PictureAt(x, y), buffer.at(x, y)) << Where(x, y);
                } else if (side == Side::Outside) {
                    ASSERT_EQ(kBlack, buffer.at(x, y)) << Where(x, y);
                }
            }
    }
}

TEST_F(OrvalisFrameTest, OverlappingCirclesAddUpOrCancel) {
    const struct {
        const char* name;
        std::int32_t combinationType;
        bool overlapShows;
    } cases[] = {{"OR", 0, true}, {"XOR", 1, false}, {"XOR from any non-zero value", 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        saver.settings.combinationType = c.combinationType;
        // Centres (70, 60) and (95, 60), radius 20: they overlap in a lens.
        Place({{50, 40, 1, 1, SpotShape::Circle, 0, 0}, {75, 40, 1, 1, SpotShape::Circle, 0, 0}});
        saver.DrawFrame();
        const Pixels buffer = Buffer();
        int overlap = 0, single = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Side a = AgainstCircle(x, y, 70, 60, 20);
                const Side b = AgainstCircle(x, y, 95, 60, 20);
                if (a == Side::Edge || b == Side::Edge) continue;
                const bool inA = a == Side::Inside, inB = b == Side::Inside;
                const bool shows = inA && inB ? c.overlapShows : inA || inB;
                overlap += inA && inB;
                single += inA != inB;
                ASSERT_EQ(shows ? PictureAt(x, y) : kBlack, buffer.at(x, y)) << Where(x, y);
            }
        EXPECT_GT(overlap, 200);
        EXPECT_GT(single, 1000);
    }
}

TEST_F(OrvalisFrameTest, StarIsFilledInsideItsInnerPentagonAndEmptyBetweenItsPoints) {
    Place({{50, 40, 1, 1, SpotShape::Star, 0, 0}});
    saver.DrawFrame();
    const Pixels buffer = Buffer();
    // Centre (70, 60); the first point at 0 degrees, the others 72 degrees apart.
    EXPECT_EQ(PictureAt(70, 60), buffer.at(70, 60)) << "the centre";
    EXPECT_EQ(PictureAt(86, 60), buffer.at(86, 60)) << "inside the point at 0 degrees";
    // Between two points, near the outer circle: 36 degrees.
    const int x = 70 + static_cast<int>(17 * std::cos(0.6283)), y = 60 + static_cast<int>(17 * std::sin(0.6283));
    EXPECT_EQ(kBlack, buffer.at(x, y)) << Where(x, y);
}

TEST_F(OrvalisFrameTest, WindowChangesOnlyInsideTheSpotsRectangles) {
    {
        // A window that shows white wherever the frame does not reach.
        const WindowDC dc(window);
        const RECT all{0, 0, kWidth, kHeight};
        FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    Place({{50, 40, 1, 1, SpotShape::Circle, 0, 0}});
    saver.DrawFrame();
    const Pixels shown = Window();
    // The update rectangle reaches R = 32 beyond the spot's square: 18 .. 122 by 8 .. 112.
    EXPECT_EQ(kWhite, shown.at(10, 60)) << "left of the rectangle";
    EXPECT_EQ(kWhite, shown.at(130, 60)) << "right of the rectangle";
    EXPECT_EQ(kWhite, shown.at(70, 120)) << "below the rectangle";
    EXPECT_EQ(kBlack, shown.at(20, 60)) << "in the rectangle, outside the shape";
    EXPECT_EQ(kBlack, shown.at(70, 10));
    EXPECT_EQ(PictureAt(70, 60), shown.at(70, 60)) << "in the shape";
}

TEST_F(OrvalisFrameTest, AMovingSpotLeavesNoTraceBehind) {
    // Steps of 12 to the right: the circle's centre goes from (70, 60) to (82, 60).
    Place({{50, 40, 12, 0, SpotShape::Circle, 0, 0}});
    saver.DrawFrame();
    saver.DrawFrame();
    const Pixels buffer = Buffer();
    const Pixels shown = Window();
    for (int y = 40; y < 80; ++y)
        for (int x = 50; x < 105; ++x) {
            const Side before = AgainstCircle(x, y, 70, 60, 20);
            const Side now = AgainstCircle(x, y, 82, 60, 20);
            if (before == Side::Edge || now == Side::Edge) continue;
            const COLORREF expected = now == Side::Inside ? PictureAt(x, y) : kBlack;
            ASSERT_EQ(expected, buffer.at(x, y)) << Where(x, y) << " in the buffer";
            ASSERT_EQ(expected, shown.at(x, y)) << Where(x, y) << " in the window";
        }
}

TEST_F(OrvalisFrameTest, NoSpotsLeaveABlackFrame) {
    Place({});
    saver.DrawFrame();
    const Pixels buffer = Buffer();
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; x += 7) ASSERT_EQ(kBlack, buffer.at(x, y)) << Where(x, y);
}

// --- The real render loop -------------------------------------------------

class OrvalisPreviewTest : public ::testing::Test {
protected:
    void TearDown() override { ClosePreview(); }

    void StoreSettings(const OrvalisSettings& settings) const {
        for (const auto& value : OrvalisSettings::kValues)
            key.SetDword(value.name, static_cast<DWORD>(value.Get(settings)));
    }

    // Stops the render thread and closes every window of the preview.
    void ClosePreview() {
        if (saver && IsWindow(saver->window)) DestroyWindow(saver->window);
        saver.reset();
        host.reset();
        backdrop.reset();
        DiscardQuitMessage();
    }

    // A preview of the given client size running the real Run.
    void StartPreview(int width, int height) {
        // The desktop to capture: no pixel of it is black.
        backdrop = std::make_unique<TestWindow>(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                                WS_POPUP | WS_VISIBLE, RGB(192, 192, 192));
        host = std::make_unique<TestWindow>(0, 0, width, height, WS_POPUP | WS_VISIBLE, RGB(128, 128, 128));
        ASSERT_NE(nullptr, host->get());
        // The screen that the preview captures: the backdrop, and the host over its corner.
        const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
        std::vector<ScreenSpot> shown{{screenWidth / 2, screenHeight / 2, RGB(192, 192, 192)},
                                      {screenWidth - 1, screenHeight - 1, RGB(192, 192, 192)}};
        if (width > 0 && height > 0) shown.push_back({width / 2, height / 2, RGB(128, 128, 128)});
        ASSERT_TRUE(WaitUntil([&] { return ScreenShows(shown); }, kShownWithin)) << "the backdrop never showed";
        saver = std::make_unique<OrvalisSaver>();
        saver->mode = SaverMode::Preview;
        saver->parent = host->get();
        saver->instance = GetModuleHandleA(nullptr);
        saver->RegisterSaverClass();
        ASSERT_NE(nullptr, saver->CreateSaverWindow());
        ShowWindow(saver->window, SW_SHOW);
    }

    const ScratchRegistryKey key{OrvalisSettings::kKey};  // without settings the defaults apply
    std::unique_ptr<TestWindow> backdrop;
    std::unique_ptr<TestWindow> host;
    std::unique_ptr<OrvalisSaver> saver;
};

TEST_F(OrvalisPreviewTest, DegenerateClientAreasShowBlackAndStillStop) {
    const struct {
        int width, height;
    } sizes[] = {{0, 0}, {1, 1}, {3, 3}, {3, 200}, {4, 4}, {5, 9}, {40, 30}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " by " + std::to_string(size.height));
        StartPreview(size.width, size.height);
        const auto spots = static_cast<std::size_t>(size.width >= 4 && size.height >= 4 ? 10 : 0);
        WaitUntil([&] { return saver->animation.spots().size() == spots; }, 5000);
        EXPECT_TRUE(DestroyWindow(saver->window));  // joins the render thread
        EXPECT_FALSE(saver->saverWindow().renderThread);
        EXPECT_EQ(spots, saver->animation.spots().size());
        ClosePreview();
    }
}

TEST_F(OrvalisPreviewTest, RunTakesItsSettingsFromTheRegistry) {
    const struct {
        std::int32_t speed;
        DWORD period;
    } cases[] = {{0, 220}, {5, 120}, {10, 20}, {-3, 220}, {12, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed));
        StoreSettings({20, 3, c.speed, 0, kStarBit});
        StartPreview(kWidth, kHeight);
        ASSERT_TRUE(WaitUntil([&] { return saver->framePeriod() != 0; }, 5000)) << "the frame timer never started";
        EXPECT_EQ(c.period, saver->framePeriod());
        DestroyWindow(saver->window);
        ASSERT_EQ(3u, saver->animation.spots().size());
        for (const Spot& spot : saver->animation.spots()) EXPECT_EQ(SpotShape::Star, spot.shape);
        // Size 20 scaled to the preview.
        EXPECT_EQ(std::max(2, 2 * (20 * kWidth / GetSystemMetrics(SM_CXSCREEN))), saver->animation.field().diameter);
        ClosePreview();
    }
}

TEST_F(OrvalisPreviewTest, DrawsTheShrunkDesktopInsideTheHost) {
    StartPreview(kWidth, kHeight);
    // Until the spots have moved over the buffer a while.
    const auto shownPixels = [&] {
        BufferDraw draw(*saver);
        const Pixels frame(draw.dc(), kWidth, kHeight);
        int shown = 0;
        for (const COLORREF pixel : frame.values()) shown += pixel != kBlack;
        return shown;
    };
    ASSERT_TRUE(WaitUntil([&] { return saver->backBuffer != nullptr && shownPixels() > 50; }, 10000));
    RECT client{};
    GetClientRect(saver->window, &client);
    EXPECT_EQ(kWidth, client.right);
    EXPECT_EQ(kHeight, client.bottom);
    const SpotField& field = saver->animation.field();
    // Default size 50, scaled by the preview's share of the screen.
    EXPECT_EQ(2 * (50 * kWidth / GetSystemMetrics(SM_CXSCREEN)), field.diameter);
    EXPECT_EQ(8, field.margin);

    // Every pixel of the frame is black or the captured desktop's pixel.
    Pixels buffer = [&] {
        BufferDraw draw(*saver);
        return Pixels(draw.dc(), kWidth, kHeight);
    }();
    const UniqueMemoryDC memory(CreateCompatibleDC(nullptr));
    Pixels desktop = [&] {
        const SelectionGuard selected(memory.get(), saver->desktopImage.get());
        return Pixels(memory.get(), kWidth, kHeight);
    }();
    int shown = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (buffer.at(x, y) == kBlack) continue;
            ++shown;
            ASSERT_EQ(desktop.at(x, y), buffer.at(x, y)) << Where(x, y);
        }
    EXPECT_GT(shown, 50) << "no spot shows the desktop";
}

}  // namespace
