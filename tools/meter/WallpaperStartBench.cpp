// What a capture of the desktop costs before a saver's first frame, on a
// desktop whose screen cannot be read (the desktop background is painted
// instead), against a plain capture of a readable screen:
//   wallpaper_start_bench RESULT-FILE screen
//   wallpaper_start_bench RESULT-FILE wallpaper PATH STYLE   (STYLE: center tile stretch fit fill)
// Appends one line to RESULT-FILE:
//   START|case|WIDTHxHEIGHT|first capture ms|median of the next captures ms|peak working set MB
// Under Wine the peak working set is Linux's peak resident set (VmHWM) of the
// process. Each case runs in a process of its own, so the peak is its own.
#include <windows.h>
#include <shellapi.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "desktop/DesktopPicture.h"
#include "program/ScreenSaver.h"

namespace {

class IdleSaver : public ScreenSaver {
public:
    IdleSaver() : ScreenSaver(101) {}
    void Run() override {}
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }
};

// The system's desktop, with the screen taken as readable ("Default") or
// the wallpaper of the command line.
class BenchDesktop : public DesktopSystem {
public:
    BenchDesktop(bool readable, std::wstring path, WallpaperStyle style)
        : readable_(readable), path_(std::move(path)), style_(style) {}
    std::string ThreadDesktopName() override {
        return readable_ ? std::string(kNormalDesktopName) : DesktopSystem::ThreadDesktopName();
    }
    std::wstring WallpaperPath() override { return path_; }
    WallpaperStyle Style() override { return style_; }

private:
    bool readable_;
    std::wstring path_;
    WallpaperStyle style_;
};

WallpaperStyle StyleNamed(const char* name) {
    const struct {
        const char* name;
        WallpaperStyle style;
    } styles[] = {{"center", WallpaperStyle::Center}, {"tile", WallpaperStyle::Tile},
                  {"stretch", WallpaperStyle::Stretch}, {"fit", WallpaperStyle::Fit}, {"fill", WallpaperStyle::Fill}};
    for (const auto& s : styles)
        if (std::strcmp(s.name, name) == 0) return s.style;
    return WallpaperStyle::Center;
}

double CaptureMs(IdleSaver& saver) {
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    const UniqueBitmap capture = saver.CaptureScreen();
    QueryPerformanceCounter(&to);
    return testing_support::ElapsedMilliseconds(from, to);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const bool screen = std::strcmp(argv[2], "screen") == 0;
    if (!screen && argc < 5) return 2;
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);

    // A readable screen shows more than one colour: four windows of their own.
    std::vector<std::unique_ptr<testing_support::TestWindow>> quadrants;
    if (screen) {
        const COLORREF colors[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
        for (int i = 0; i < 4; ++i)
            quadrants.push_back(std::make_unique<testing_support::TestWindow>(
                (i % 2) * width / 2, (i / 2) * height / 2, width / 2, height / 2, WS_POPUP | WS_VISIBLE, colors[i],
                WS_EX_TOPMOST));
        testing_support::PumpMessagesFor(500);
    }
    const testing_support::TestWindow window(0, 0, width, height, WS_POPUP);
    // The path as the wide command line holds it.
    int count = 0;
    LPWSTR* const wide = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring path = !screen && wide != nullptr && count > 3 ? wide[3] : L"";
    LocalFree(wide);
    BenchDesktop desktop(screen, path, screen ? WallpaperStyle::Center : StyleNamed(argv[4]));
    IdleSaver saver;
    saver.window = window.get();
    saver.SetDesktopSystem(desktop);

    const double first = CaptureMs(saver);
    std::vector<double> next;
    for (int i = 0; i < 5; ++i) next.push_back(CaptureMs(saver));

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    const std::string name = screen ? "screen" : std::string(argv[4]) + " " + argv[3];
    if (FILE* out = std::fopen(argv[1], "a")) {
        std::fprintf(out, "START|%s|%dx%d|%.1f|%.1f|%.1f\n", name.c_str(), width, height, first, bench::Median(next),
                     memory.PeakWorkingSetSize / 1048576.0);
        std::fclose(out);
    }
    return 0;
}
