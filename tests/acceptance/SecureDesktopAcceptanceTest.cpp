// The savers that show the desktop, run as Windows runs a secure saver: on a
// desktop of its own, named "ScreenSaver", whose screen holds nothing of the
// user's. They show the user's desktop background there: the wallpaper as
// set, or the background colour alone when the wallpaper file is missing.
// A test program cannot read another desktop's screen, so a probe started
// inside that desktop covers it with stripes, runs the saver and saves what
// the screen shows: the stripes must not come through. On the user's own
// desktop the same savers still show the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Pixels.h"
#include "Programs.h"
#include "WinTestSupport.h"
#include "base/Handles.h"

namespace {

using namespace acceptance;
using namespace testing_support;

// What the probe shows on the saver's desktop before the saver starts.
constexpr COLORREF kProbeStripes[2] = {RGB(255, 0, 255), RGB(0, 255, 255)};
// The wallpapers in wallpapers/: 64 by 32, four quadrants of these colours.
constexpr COLORREF kImageQuadrants[4] = {RGB(220, 40, 40), RGB(40, 200, 40), RGB(40, 40, 220), RGB(230, 220, 40)};

const Program& ProgramNamed(const char* name) {
    for (const Program& program : Programs())
        if (std::string(program.name) == name) return program;
    throw std::runtime_error(std::string("no program ") + name);
}

bool Near(COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 && std::abs(GetGValue(a) - GetGValue(b)) <= 8 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

// Shares of a screen, in tenths of a percent, of colours near the given one.
int PermilleNear(const std::vector<COLORREF>& pixels, COLORREF color) {
    if (pixels.empty()) return 0;
    long long count = 0;
    for (const COLORREF pixel : pixels)
        if (Near(pixel, color)) ++count;
    return static_cast<int>(count * 1000 / static_cast<long long>(pixels.size()));
}

// The user's wallpaper settings for the length of a test.
class WallpaperSetting {
public:
    WallpaperSetting(const std::string& path, const char* style) {
        Set(wallpaper_, path.c_str());
        Set(style_, style);
        Set(tile_, "0");
    }

private:
    static void Set(const ScratchRegistryValue& value, const char* text) {
        value.Set(REG_SZ, text, static_cast<DWORD>(std::string(text).size() + 1));
    }
    ScratchRegistryValue wallpaper_{"Control Panel\\Desktop", "Wallpaper"};
    ScratchRegistryValue style_{"Control Panel\\Desktop", "WallpaperStyle"};
    ScratchRegistryValue tile_{"Control Panel\\Desktop", "TileWallpaper"};
};

// Wine-only: `explorer /desktop=NAME,WxH` makes a desktop of its own and shows
// it in a window of the screen, where the probe can read it. On Windows a
// secure saver's desktop is Winlogon's, and a desktop that a test makes
// (CreateDesktop, STARTUPINFO's lpDesktop) reaches the screen only once
// SwitchDesktop hands it the user's screen and input; there the saver is
// to show the same wallpaper and colour as here.
std::optional<std::string> OwnDesktopClosed() {
    if (RunningUnderWine()) return {};
    return "needs a desktop of its own that shows on the screen, which Wine's explorer /desktop= gives and "
           "Windows does not without taking the user's screen";
}

// Runs the saver full screen through the probe inside a new desktop named
// "ScreenSaver" and returns what its screen showed.
std::vector<COLORREF> RunOnOwnDesktop(const Program& program, const TempDirectory& folder) {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string result = folder.path() + "probe";
    ChildProcess desktop(std::string(windows) + "\\explorer.exe",
                         "/desktop=ScreenSaver,1024x768 \"" + ProgramDirectory() + "desktop_probe.exe\" \"" + result +
                             "\" \"" + PathOf(program) + "\" /s");
    if (!WaitUntil([&] { return GetFileAttributesA(result.c_str()) != INVALID_FILE_ATTRIBUTES; }, 40000)) {
        ADD_FAILURE() << "the probe gave no result";
        return {};
    }
    EXPECT_EQ("window 1 exit 0\n", folder.Read("probe")) << "the saver's window and its end on a key";
    // The probe's BMP: the two headers, then 0x00RRGGBB pixels, rows top to bottom.
    const std::string bytes = folder.Read("probe.bmp");
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    if (bytes.size() < sizeof file + sizeof info) {
        ADD_FAILURE() << "no screen saved";
        return {};
    }
    std::memcpy(&file, bytes.data(), sizeof file);
    std::memcpy(&info, bytes.data() + sizeof file, sizeof info);
    EXPECT_EQ(1024, info.biWidth);
    EXPECT_EQ(-768, info.biHeight);
    const std::size_t count = static_cast<std::size_t>(info.biWidth) * static_cast<std::size_t>(std::abs(info.biHeight));
    if (bytes.size() < file.bfOffBits + count * 4) {
        ADD_FAILURE() << "the saved screen is cut short";
        return {};
    }
    std::vector<COLORREF> pixels(count);
    for (std::size_t i = 0; i < count; ++i) {
        DWORD quad = 0;
        std::memcpy(&quad, bytes.data() + file.bfOffBits + i * 4, 4);
        pixels[i] = RGB((quad >> 16) & 0xFF, (quad >> 8) & 0xFF, quad & 0xFF);
    }
    return pixels;
}

// Zari on its palette surface and Zephrane on the plain one.
TEST(SecureDesktopAcceptanceTest, ShowsTheWallpaperOnADesktopOfItsOwn) {
    if (const auto why = OwnDesktopClosed()) GTEST_SKIP() << *why;
    const struct {
        const char* saver;
        const char* wallpaper;
        const char* style;
    } cases[] = {{"Zari", "quadrants-jpeg", "10"}, {"Zephrane", "quadrants.png", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.saver) + " with " + c.wallpaper);
        const Program& program = ProgramNamed(c.saver);
        const ScratchRegistryKey key(program.key);
        const TempDirectory folder;
        const WallpaperSetting wallpaper(ProgramDirectory() + "wallpapers\\" + c.wallpaper, c.style);
        const auto screen = RunOnOwnDesktop(program, folder);
        ASSERT_FALSE(screen.empty());
        for (int q = 0; q < 4; ++q)
            EXPECT_GE(PermilleNear(screen, kImageQuadrants[q]), 20) << "the wallpaper's quadrant " << q;
        EXPECT_GE(PermilleNear(screen, RGB(0, 0, 0)), 10) << "the effect's black";
        for (const COLORREF stripe : kProbeStripes) EXPECT_EQ(0, PermilleNear(screen, stripe)) << "the screen copied";
        EXPECT_FALSE(key.Exists()) << "running wrote settings";
    }
}

// A file and its folder whose names the ANSI code page cannot spell (Polish
// and Greek letters, in neither code page 1252 nor 932), made in folder with
// the wide functions, and removed with them at the end.
class WallpaperOutsideTheCodePage {
public:
    WallpaperOutsideTheCodePage(const TempDirectory& folder, const std::string& source)
        : folder_(Wide(folder.path().c_str()) + L"\u0142\u0105ka-\u03c4\u03b1\u03c0\u03b5\u03c4\u03c3\u03b1\u03c1\u03af\u03b1"),
          path_(folder_ + L"\\tapeta-\u0119\u0142.jpg") {
        CreateDirectoryW(folder_.c_str(), nullptr);
        CopyFileW(Wide(source.c_str()).c_str(), path_.c_str(), FALSE);
    }
    ~WallpaperOutsideTheCodePage() {
        DeleteFileW(path_.c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    WallpaperOutsideTheCodePage(const WallpaperOutsideTheCodePage&) = delete;
    WallpaperOutsideTheCodePage& operator=(const WallpaperOutsideTheCodePage&) = delete;

    bool Exists() const { return GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The user's wallpaper value, stored in wide characters (WallpaperSetting
    // removes it at the end).
    void SetAsWallpaper() const {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, KEY_SET_VALUE, &key));
        const UniqueRegKey owned(key);
        EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, L"Wallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(path_.c_str()),
                                                static_cast<DWORD>((path_.size() + 1) * sizeof(wchar_t))));
    }

private:
    std::wstring folder_, path_;
};

TEST(SecureDesktopAcceptanceTest, ShowsAWallpaperWhoseNameIsOutsideTheCodePage) {
    if (const auto why = OwnDesktopClosed()) GTEST_SKIP() << *why;
    const Program& program = ProgramNamed("Zari");
    const TempDirectory folder;
    const WallpaperSetting setting(folder.path() + "placeholder.jpg", "10");
    const WallpaperOutsideTheCodePage wallpaper(folder, ProgramDirectory() + "wallpapers\\quadrants-jpeg");
    // Wine-only: in a locale that is not generated on the machine (the
    // Japanese one of the other runs) Wine cannot make or open such a path at
    // all; the run in C.UTF-8 (code page 1252) is the one that tests this.
    if (!wallpaper.Exists()) GTEST_SKIP() << "this Wine cannot name such a file in its locale";
    wallpaper.SetAsWallpaper();
    const auto screen = RunOnOwnDesktop(program, folder);
    ASSERT_FALSE(screen.empty());
    for (int q = 0; q < 4; ++q)
        EXPECT_GE(PermilleNear(screen, kImageQuadrants[q]), 20) << "the wallpaper's quadrant " << q;
    for (const COLORREF stripe : kProbeStripes) EXPECT_EQ(0, PermilleNear(screen, stripe)) << "the screen copied";
}

TEST(SecureDesktopAcceptanceTest, ShowsTheBackgroundColourWhenTheWallpaperFileIsMissing) {
    if (const auto why = OwnDesktopClosed()) GTEST_SKIP() << *why;
    const Program& program = ProgramNamed("Zari");
    const TempDirectory folder;
    const WallpaperSetting wallpaper(folder.path() + "missing.jpg", "10");
    const auto screen = RunOnOwnDesktop(program, folder);
    ASSERT_FALSE(screen.empty());
    EXPECT_GE(PermilleNear(screen, GetSysColor(COLOR_BACKGROUND)), 100) << "the background colour";
    EXPECT_GE(PermilleNear(screen, RGB(0, 0, 0)), 10) << "the effect's black";
    for (int q = 0; q < 4; ++q) EXPECT_EQ(0, PermilleNear(screen, kImageQuadrants[q])) << "quadrant " << q;
    for (const COLORREF stripe : kProbeStripes) EXPECT_EQ(0, PermilleNear(screen, stripe)) << "the screen copied";
}

TEST(SecureDesktopAcceptanceTest, ShowsTheScreenOnTheUsersDesktopWhateverTheWallpaper) {
    const WallpaperSetting wallpaper(ProgramDirectory() + "wallpapers\\quadrants.png", "2");
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    constexpr COLORREF kLeft = RGB(0, 128, 255), kRight = RGB(255, 128, 0);
    const TestWindow left(0, 0, width / 2, height, WS_POPUP | WS_VISIBLE, kLeft, WS_EX_TOPMOST);
    const TestWindow right(width / 2, 0, width - width / 2, height, WS_POPUP | WS_VISIBLE, kRight, WS_EX_TOPMOST);
    const std::vector<ScreenSpot> halves{{width / 4, height / 2, kLeft}, {width * 3 / 4, height / 2, kRight}};
    ASSERT_TRUE(WaitUntil([&] { return ScreenShows(halves); }, kShownWithin)) << "the two halves never showed";

    const ChildProcess process(PathOf(ProgramNamed("Zephrane")), "/s");
    ASSERT_NE(nullptr, process.WaitForWindow("WindowsScreenSaverClass"));
    // The window first shows its black buffer whole; then the tiles move.
    const auto tilesMoving = [&] {
        const WindowDC screen(nullptr);
        const int black = PermilleNear(Pixels(screen.get(), width, height).values(), RGB(0, 0, 0));
        return black >= 10 && black <= 800;
    };
    ASSERT_TRUE(WaitUntil(tilesMoving, kEndsWithin)) << "the effect never started";
    const WindowDC screen(nullptr);
    const std::vector<COLORREF> pixels = Pixels(screen.get(), width, height).values();
    EXPECT_GE(PermilleNear(pixels, kLeft), 100);
    EXPECT_GE(PermilleNear(pixels, kRight), 100);
    for (int q = 0; q < 4; ++q) EXPECT_EQ(0, PermilleNear(pixels, kImageQuadrants[q])) << "quadrant " << q;
    SendKey('A');
    EXPECT_TRUE(process.WaitForExit(kEndsWithin));
}

}  // namespace
