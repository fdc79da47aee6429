// Work per frame of the Orvalis drawing at full-screen sizes, with the
// heaviest settings: 50 spots of size 128 at speed 10 (a 20 ms frame period).
// Reports the render thread's CPU time per frame (median of several runs)
// and its share of the frame period. Not a test: the numbers depend on the
// machine and on the X server behind Wine, which does part of the work.
//   wine orvalis_bench.exe [frames]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "OrvalisSaver.h"

namespace {

LRESULT CALLBACK BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

double ThreadCpuMs() {
    FILETIME created, exited, kernel, user;
    GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user);
    const auto ticks = [](FILETIME t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;
}

double WallMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// A desktop picture with detail everywhere.
UniqueBitmap MakePicture(int width, int height) {
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<DWORD>(((x * 255 / width) << 16) | ((y * 255 / height) << 8) | ((x ^ y) & 0xFF));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    WindowDC screen(nullptr);
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    SetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    return bitmap;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Measure(int width, int height, int frames) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = BenchProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "OrvalisBench";
    RegisterClassA(&windowClass);
    const HWND window = CreateWindowExA(0, "OrvalisBench", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                                        nullptr, windowClass.hInstance, nullptr);
    OrvalisSaver saver;
    saver.window = window;
    saver.mode = FullScreen;
    saver.settings = {128, 50, 10, 0, 15};
    saver.desktopImage = MakePicture(width, height);
    saver.EnsureBackBuffer();
    CrtRandom random(1);
    saver.StartAnimation(random);
    for (int i = 0; i < 20; ++i) saver.DrawFrame();  // warm up

    std::vector<double> cpu, wall;
    for (int run = 0; run < 5; ++run) {
        const double cpuStart = ThreadCpuMs(), wallStart = WallMs();
        for (int i = 0; i < frames; ++i) saver.DrawFrame();
        cpu.push_back((ThreadCpuMs() - cpuStart) / frames);
        wall.push_back((WallMs() - wallStart) / frames);
    }
    const double period = saver.settings.FramePeriodMs();
    std::printf("%4d x %4d, %d spots of size %d: CPU %.2f ms/frame (%.0f%% of %.0f ms), wall %.2f ms/frame\n", width,
                height, static_cast<int>(saver.animation.spots().size()), saver.settings.size, Median(cpu),
                100.0 * Median(cpu) / period, period, Median(wall));
    saver.window = nullptr;
    DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    Measure(1024, 768, frames);
    Measure(1920, 1080, frames);
    return 0;
}
