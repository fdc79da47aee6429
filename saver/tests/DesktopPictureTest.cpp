// The desktop picture that captures fall back to: the wallpaper decoded,
// placed on screens of several sizes, and the choice between it and the
// screen, on real bitmaps and the real screen.
#include "Pixels.h"
#include "WinTestSupport.h"
#include "desktop/DesktopPicture.h"
#include "program/ScreenSaver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

// The pictures in wallpapers/ are 64 by 32, four quadrants of these colours:
// top left, top right, bottom left, bottom right.
constexpr int kImageWidth = 64, kImageHeight = 32;
// Indexed by quadrant number q, where q % 2 picks the column and q / 2 the row, the same numbering
// that ExpectedQuadrant returns and the sampling loops use.
constexpr COLORREF kImageQuadrants[4] = {RGB(220, 40, 40), RGB(40, 200, 40), RGB(40, 40, 220), RGB(230, 220, 40)};
// Differs from every quadrant colour, so a pixel shows whether the image covers it; FakeDesktop
// reports it as the desktop colour too.
constexpr COLORREF kBackground = RGB(10, 90, 60);

// The test's folders are named in ASCII, the same in every code page.
std::wstring WidePath(const std::string& path) { return Wide(path.c_str()); }
// The name is used as given, so "quadrants-jpeg" reaches the decoder with no extension at all.
std::wstring Wallpaper(const char* name) { return WidePath(ProgramDirectory() + "wallpapers\\" + name); }

// Compares each channel on its own: a tolerance of 0 asks for an exact match, and the JPEG cases
// pass 6 to allow for lossy compression.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// COLORREF keeps red in the low byte, so the six digits read blue, green, red.
std::string Hex(COLORREF color) {
    char text[16];
    wsprintfA(text, "%06lX", static_cast<unsigned long>(color));
    return text;
}

// The guard is declared after the DC, so it is destroyed first and the bitmap is deselected before
// the DC goes; the size comes from the bitmap's own BITMAP header.
Pixels ReadBitmap(HBITMAP bitmap) {
    BITMAP info{};
    GetObjectA(bitmap, sizeof info, &info);
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    const SelectionGuard selected(dc.get(), bitmap);
    return Pixels(dc.get(), info.bmWidth, info.bmHeight);
}

TEST(DesktopPictureTest, DecodesBmpPngAndAJpegWhoseNameHasNoExtension) {
    const struct {
        const char* file;
        int tolerance;
    } cases[] = {{"quadrants.bmp", 0}, {"quadrants.png", 0}, {"quadrants-jpeg", 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const WallpaperFile file(Wallpaper(c.file));
        ASSERT_TRUE(file.IsImage());
        EXPECT_EQ(kImageWidth, file.width());
        EXPECT_EQ(kImageHeight, file.height());
        // Centred on a screen of its own size: the whole image, unscaled.
        const auto whole = LayOutWallpaper(WallpaperStyle::Center, kImageWidth, kImageHeight, kImageWidth, kImageHeight);
        ASSERT_TRUE(whole);
        const UniqueBitmap image = file.Decode(*whole);
        ASSERT_TRUE(image);
        DIBSECTION d{};
        // GetObjectA fills and returns the size of a DIBSECTION only for a DIB section; for a
        // device-dependent bitmap it returns the smaller BITMAP size.
        ASSERT_EQ(static_cast<int>(sizeof d), GetObjectA(image.get(), sizeof d, &d)) << "not a DIB section";
        EXPECT_EQ(kImageWidth, d.dsBmih.biWidth);
        // A negative biHeight marks a top-down DIB, so only the magnitude is compared.
        EXPECT_EQ(kImageHeight, std::abs(d.dsBmih.biHeight));
        EXPECT_EQ(32, d.dsBm.bmBitsPixel);
        const Pixels pixels = ReadBitmap(image.get());
        for (int q = 0; q < 4; ++q) {
            // Samples the middle of each quadrant of the 64 by 32 image, away from the borders
            // where JPEG blocks blur: q = 3 gives x = 48, y = 24.
            const int x = (q % 2) * 32 + 16, y = (q / 2) * 16 + 8;
            EXPECT_TRUE(Near(kImageQuadrants[q], pixels.at(x, y), c.tolerance))
                << "quadrant " << q << ": " << Hex(pixels.at(x, y));
        }
    }
}

TEST(DesktopPictureTest, ReadsNothingButAnImage) {
    const TempDirectory folder;
    // The explicit length of 16 keeps the embedded zero bytes, which the string constructor would
    // otherwise stop at.
    folder.Write("cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));  // a PNG cut short
    folder.Write("empty.jpg", "");
    // An empty path, a missing file, a file that is no image, a truncated PNG, an empty file, a
    // folder and a drive that does not exist.
    const std::wstring cases[] = {
        L"",
        WidePath(folder.path() + "missing.png"),
        Wallpaper("not-an-image.png"),
        WidePath(folder.path() + "cut.png"),
        WidePath(folder.path() + "empty.jpg"),
        WidePath(folder.path()),
        L"Q:\\no\\such\\drive.bmp",
    };
    for (const std::wstring& path : cases) EXPECT_FALSE(WallpaperFile(path).IsImage()) << '"' << path << '"';
}

// Where the quadrant of the placed image is, for a pixel of the picture: the
// quadrant (0 to 3), -1 for the background, -2 near an edge, where smoothing
// may mix colours (within two pixels, or one scaled image pixel and one more).
int ExpectedQuadrant(const std::vector<PlacedRect>& placed, int x, int y) {
    for (const PlacedRect& p : placed) {
        const struct {
            int x, y, width, height;
        } r{static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.width), static_cast<int>(p.height)};
        // The margin is one scaled image pixel, rounded up, plus one more, and at least 2: an
        // image drawn 320 wide gives ceil(320 / 64) + 1 = 6.
        const int marginX = std::max(2, (r.width + kImageWidth - 1) / kImageWidth + 1);
        const int marginY = std::max(2, (r.height + kImageHeight - 1) / kImageHeight + 1);
        // A pixel outside this rectangle and its margin belongs to no part of it, so the next
        // rectangle (the next tile) is tried.
        if (x < r.x - marginX || x >= r.x + r.width + marginX || y < r.y - marginY || y >= r.y + r.height + marginY)
            continue;
        const int middleX = r.x + r.width / 2, middleY = r.y + r.height / 2;
        // Near the outer edges or the two midlines, where quadrants meet, smoothing may mix
        // colours, so the pixel is not checked.
        if (x < r.x + marginX || x >= r.x + r.width - marginX || y < r.y + marginY || y >= r.y + r.height - marginY ||
            std::abs(x - middleX) < marginX || std::abs(y - middleY) < marginY)
            return -2;
        // The right column adds 1 and the bottom row adds 2, matching the order of
        // kImageQuadrants.
        return (x >= middleX ? 1 : 0) + (y >= middleY ? 2 : 0);
    }
    return -1;
}

// Where the image lands on a screen: one rectangle, or for Tile one per tile.
std::vector<PlacedRect> PlacedImages(WallpaperStyle style, int screenWidth, int screenHeight) {
    // For every style but Tile the single placed rectangle is the whole answer.
    const PlacedRect first = PlaceWallpaper(style, kImageWidth, kImageHeight, screenWidth, screenHeight);
    if (style != WallpaperStyle::Tile) return {first};
    std::vector<PlacedRect> tiles;
    // Tiles start at the top left and step by the image size; the last row and column may run past
    // the screen's edge, which ExpectedQuadrant simply never reaches.
    for (std::int64_t y = 0; y < screenHeight; y += kImageHeight)
        for (std::int64_t x = 0; x < screenWidth; x += kImageWidth) tiles.push_back({x, y, kImageWidth, kImageHeight});
    return tiles;
}

TEST(DesktopPictureTest, PaintsTheBackgroundWithTheWallpaperInEveryStyleOnScreensOfSeveralShapes) {
    const WallpaperFile image(Wallpaper("quadrants.png"));
    ASSERT_TRUE(image.IsImage());
    const struct {
        const char* name;
        WallpaperStyle style;
    } styles[] = {{"centre", WallpaperStyle::Center}, {"tile", WallpaperStyle::Tile},
                  {"stretch", WallpaperStyle::Stretch}, {"fit", WallpaperStyle::Fit},
                  {"fill", WallpaperStyle::Fill}};
    // A wide screen, a short one, a tall one and one smaller than the 64 by 32 image, so centre
    // and fill are also cut by the edges.
    const SIZE screens[] = {{320, 240}, {400, 100}, {90, 300}, {50, 20}};
    for (const auto& s : styles) {
        for (const SIZE screen : screens) {
            SCOPED_TRACE(std::string(s.name) + " on " + std::to_string(screen.cx) + "x" + std::to_string(screen.cy));
            const UniqueBitmap picture = PaintDesktopBackground(screen.cx, screen.cy, kBackground, &image, s.style);
            ASSERT_TRUE(picture);
            const Pixels pixels = ReadBitmap(picture.get());
            ASSERT_EQ(screen.cx, pixels.width());
            ASSERT_EQ(screen.cy, pixels.height());
            const auto rects = PlacedImages(s.style, screen.cx, screen.cy);
            // checked counts compared pixels and wrong counts mismatches; first keeps only the
            // first mismatch, since wrong++ == 0 holds just once.
            int checked = 0, wrong = 0;
            std::string first;
            for (int y = 0; y < screen.cy; ++y)
                for (int x = 0; x < screen.cx; ++x) {
                    const int quadrant = ExpectedQuadrant(rects, x, y);
                    if (quadrant == -2) continue;
                    const COLORREF expected = quadrant < 0 ? kBackground : kImageQuadrants[quadrant];
                    ++checked;
                    // No tolerance here: the PNG decodes exactly, and the painted background is a
                    // solid fill.
                    if (pixels.at(x, y) != expected && wrong++ == 0)
                        first = "at " + std::to_string(x) + "," + std::to_string(y) + ": " + Hex(pixels.at(x, y)) +
                                ", expected " + Hex(expected);
                }
            EXPECT_EQ(0, wrong) << "of " << checked << " pixels; first " << first;
            // Guards against margins that would skip so many pixels that the test passes with
            // little checked: at least a third of the screen must be compared.
            EXPECT_GT(checked, screen.cx * screen.cy / 3);
        }
    }

    // Without a wallpaper: the colour alone.
    const UniqueBitmap plain = PaintDesktopBackground(30, 20, kBackground, nullptr, WallpaperStyle::Fill);
    const Pixels plainPixels = ReadBitmap(plain.get());
    for (const COLORREF pixel : plainPixels.values()) ASSERT_EQ(kBackground, pixel);
}

// Each layout's target alone is decoded, cut from the whole image scaled to
// its drawn size: a span's part of the virtual screen on each monitor, the
// screen's part of a fill of another aspect or of a larger centred image.
TEST(DesktopPictureTest, DecodesOnlyTheTargetOfEachLayout) {
    using S = WallpaperStyle;
    const struct {
        const char* name;
        S style;
        PixelRect monitor, virtualScreen;
        // The decoded size equals the monitor's size, since each of these layouts targets the
        // whole monitor.
        int width, height;  // of the decoded target
    } cases[] = {
        {"span on an 800x600 monitor right of a 1024x768 one", S::Span, {1024, 0, 1824, 600}, {0, 0, 1824, 768}, 800,
         600},
        {"span on the 1024x768 primary", S::Span, {0, 0, 1024, 768}, {0, 0, 1824, 768}, 1024, 768},
        {"fill of another aspect", S::Fill, {0, 0, 300, 300}, {0, 0, 300, 300}, 300, 300},
        {"centre, larger than the screen", S::Center, {0, 0, 40, 20}, {0, 0, 40, 20}, 40, 20},
        {"stretch", S::Stretch, {0, 0, 90, 300}, {0, 0, 90, 300}, 90, 300},
    };
    const struct {
        const char* file;
        int tolerance;
    } files[] = {{"quadrants.png", 0}, {"quadrants-jpeg", 6}};
    for (const auto& f : files) {
        const WallpaperFile image(Wallpaper(f.file));
        ASSERT_TRUE(image.IsImage()) << f.file;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.file) + ", " + c.name);
            const auto layout = LayOutWallpaperOn(c.style, kImageWidth, kImageHeight, c.monitor, c.virtualScreen);
            ASSERT_TRUE(layout);
            const UniqueBitmap decoded = image.Decode(*layout);
            ASSERT_TRUE(decoded);
            const Pixels pixels = ReadBitmap(decoded.get());
            ASSERT_EQ(c.width, pixels.width());
            ASSERT_EQ(c.height, pixels.height());
            // The whole image where it lies relative to the target.
            const PlacedRect& placed = layout->placed;
            // placed is in the monitor's coordinates and the decoded bitmap starts at the target's
            // top left, so the target's corner is subtracted: centring 64 by 32 on 40 by 20 places
            // it at -12, -6, and with the target at 0, 0 it stays there.
            const std::vector<PlacedRect> whole{
                {placed.x - layout->target.left, placed.y - layout->target.top, placed.width, placed.height}};
            int wrong = 0;
            std::string first;
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const int quadrant = ExpectedQuadrant(whole, x, y);
                    // Background and edge pixels are skipped; only pixels well inside a quadrant
                    // are compared.
                    if (quadrant < 0) continue;
                    if (!Near(kImageQuadrants[quadrant], pixels.at(x, y), f.tolerance) && wrong++ == 0)
                        first = "at " + std::to_string(x) + "," + std::to_string(y) + ": " + Hex(pixels.at(x, y)) +
                                ", quadrant " + std::to_string(quadrant);
                }
            EXPECT_EQ(0, wrong) << "first " << first;
        }
    }
}

// A desktop as a test describes it: its name and its background.
class FakeDesktop : public DesktopSystem {
public:
    FakeDesktop(std::string name, std::wstring wallpaper) : name_(std::move(name)), wallpaper_(std::move(wallpaper)) {}
    // The name decides whether the capture may copy the screen: the cases expect only "Default" to
    // do so.
    std::string ThreadDesktopName() override { return name_; }
    COLORREF BackgroundColor() override { return kBackground; }
    std::wstring WallpaperPath() override { return wallpaper_; }
    // Always Stretch, so the wallpaper covers the whole client and its quadrants lie where the
    // capture's quadrants are sampled.
    WallpaperStyle Style() override { return WallpaperStyle::Stretch; }

private:
    std::string name_;
    std::wstring wallpaper_;
};

// A saver that does nothing when run and handles no dialog, so the tests drive only its capture.
class IdleSaver : public ScreenSaver {
public:
    IdleSaver() : ScreenSaver(101) {}
    void Run() override {}
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }
};

// What the user's screen shows in the tests: quadrants in colours of their
// own, or one colour over everything.
constexpr COLORREF kScreenQuadrants[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
constexpr COLORREF kUniformScreen = RGB(200, 0, 200);

// Covers the screen with topmost popup windows, one of a single colour or four of the quadrant
// colours, owned by the returned vector; each spot is the middle of a quarter of the screen.
std::vector<std::unique_ptr<TestWindow>> ShowScreen(bool uniform) {
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<std::unique_ptr<TestWindow>> windows;
    std::vector<ScreenSpot> spots;
    if (uniform) {
        windows.push_back(std::make_unique<TestWindow>(0, 0, width, height, WS_POPUP | WS_VISIBLE, kUniformScreen,
                                                       WS_EX_TOPMOST));
        for (int i = 0; i < 4; ++i)
            spots.push_back({(i % 2) * width / 2 + width / 4, (i / 2) * height / 2 + height / 4, kUniformScreen});
    } else {
        for (int i = 0; i < 4; ++i) {
            windows.push_back(std::make_unique<TestWindow>((i % 2) * width / 2, (i / 2) * height / 2, width / 2,
                                                           height / 2, WS_POPUP | WS_VISIBLE, kScreenQuadrants[i],
                                                           WS_EX_TOPMOST));
            spots.push_back({(i % 2) * width / 2 + width / 4, (i / 2) * height / 2 + height / 4, kScreenQuadrants[i]});
        }
    }
    // Polls until the screen shows the windows; the check does not stop the test, so the cases
    // still run and report what they capture.
    EXPECT_TRUE(WaitUntil([&] { return ScreenShows(spots); }, kShownWithin)) << "the screen never showed the windows";
    return windows;
}

TEST(DesktopPictureTest, CaptureShowsTheScreenOnlyOnTheUsersDesktopWhenItHasMoreThanOneColour) {
    enum Shows { TheScreen, TheWallpaper, TheColour };
    const struct {
        const char* name;
        const char* desktop;
        bool uniformScreen;
        const char* wallpaper;
        Shows shows;
    } cases[] = {
        {"the user's desktop", "Default", false, "quadrants.png", TheScreen},
        {"a secure saver's desktop", "ScreenSaver", false, "quadrants.png", TheWallpaper},
        {"a uniform screen", "Default", true, "quadrants-jpeg", TheWallpaper},
        {"no wallpaper file", "ScreenSaver", false, "missing.bmp", TheColour},
        {"a wallpaper that is no image", "Default", true, "not-an-image.png", TheColour},
        {"no wallpaper", "Winlogon", true, nullptr, TheColour},
    };
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // A full-size client and a quarter-size one, so the capture must also be scaled to the saver's
    // window.
    const SIZE clients[] = {{screenWidth, screenHeight}, {screenWidth / 4, screenHeight / 4}};
    // Each screen is shown once and only the cases that expect it are run under it.
    for (const bool uniform : {false, true}) {
        const auto screen = ShowScreen(uniform);
        for (const auto& c : cases) {
            if (c.uniformScreen != uniform) continue;
            FakeDesktop desktop(c.desktop, c.wallpaper ? Wallpaper(c.wallpaper) : std::wstring());
            {
                // A DC for the whole screen: DesktopSource judges from it, and from the desktop's
                // name, whether the screen itself is copied.
                const WindowDC screenDC(nullptr);
                EXPECT_EQ(c.shows == TheScreen, DesktopSource(screenDC.get(), desktop).isScreen()) << c.name;
            }
            for (const SIZE client : clients) {
                SCOPED_TRACE(std::string(c.name) + ", client " + std::to_string(client.cx) + "x" +
                             std::to_string(client.cy));
                // Created without WS_VISIBLE, so the host window does not cover the screen that is
                // being captured.
                const TestWindow host(0, 0, client.cx, client.cy, WS_POPUP);
                IdleSaver saver;
                saver.window = host.get();
                saver.SetDesktopSystem(desktop);
                const UniqueBitmap capture = saver.CaptureScreen();
                ASSERT_TRUE(capture);
                const Pixels pixels = ReadBitmap(capture.get());
                ASSERT_EQ(client.cx, pixels.width());
                ASSERT_EQ(client.cy, pixels.height());
                for (int q = 0; q < 4; ++q) {
                    const int x = (q % 2) * client.cx / 2 + client.cx / 4, y = (q / 2) * client.cy / 2 + client.cy / 4;
                    // The expected colour of each sampled quarter: the screen's windows, the
                    // wallpaper's quadrants, or the plain background colour.
                    const COLORREF expected =
                        c.shows == TheScreen ? kScreenQuadrants[q] : c.shows == TheWallpaper ? kImageQuadrants[q] : kBackground;
                    EXPECT_TRUE(Near(expected, pixels.at(x, y), 6))
                        << "quadrant " << q << ": " << Hex(pixels.at(x, y)) << ", expected " << Hex(expected);
                }
            }
        }
    }
}

TEST(DesktopPictureTest, CaptureOfAFurtherMonitorCopiesItsOwnPieceOfTheDesktop) {
    // Monitors made up over parts of the one screen of quadrants: a capture
    // for one copies its piece, or where that piece is of one colour, the
    // desktop background placed on the monitor alone.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const auto screen = ShowScreen(false);
    FakeDesktop desktop("Default", Wallpaper("quadrants.png"));
    const struct {
        const char* name;
        PixelRect monitor;
        COLORREF expected[4];  // in the capture's quadrants
    } cases[] = {
        {"the lower half", {0, height / 2, width, height},
         {kScreenQuadrants[2], kScreenQuadrants[3], kScreenQuadrants[2], kScreenQuadrants[3]}},
        {"the right half", {width / 2, 0, width, height},
         {kScreenQuadrants[1], kScreenQuadrants[1], kScreenQuadrants[3], kScreenQuadrants[3]}},
        {"one quadrant of one colour", {width / 2, height / 2, width, height},
         {kImageQuadrants[0], kImageQuadrants[1], kImageQuadrants[2], kImageQuadrants[3]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The saver's client is the monitor's own size, so the capture holds the monitor's piece
        // unscaled.
        const int clientWidth = c.monitor.right - c.monitor.left, clientHeight = c.monitor.bottom - c.monitor.top;
        const TestWindow host(0, 0, clientWidth, clientHeight, WS_POPUP);
        IdleSaver saver;
        saver.window = host.get();
        // Full-screen mode with a monitor task makes the capture take only that monitor's
        // rectangle of the desktop.
        saver.mode = SaverMode::FullScreen;
        saver.monitorTask = MonitorTask{c.monitor, 1};
        saver.SetDesktopSystem(desktop);
        const UniqueBitmap capture = saver.CaptureScreen();
        ASSERT_TRUE(capture);
        const Pixels pixels = ReadBitmap(capture.get());
        ASSERT_EQ(clientWidth, pixels.width());
        ASSERT_EQ(clientHeight, pixels.height());
        // For the lower right quarter the piece is kScreenQuadrants[3] alone, a single colour, so
        // the capture falls back to the wallpaper stretched over that monitor and shows the
        // image's four quadrants.
        for (int q = 0; q < 4; ++q) {
            const int x = (q % 2) * clientWidth / 2 + clientWidth / 4, y = (q / 2) * clientHeight / 2 + clientHeight / 4;
            EXPECT_TRUE(Near(c.expected[q], pixels.at(x, y), 6))
                << "quadrant " << q << ": " << Hex(pixels.at(x, y)) << ", expected " << Hex(c.expected[q]);
        }
    }
}

}  // namespace
