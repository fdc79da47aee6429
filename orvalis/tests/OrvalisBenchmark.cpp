// Work per frame of the Orvalis drawing on a window the size of the screen,
// with the heaviest settings: 50 spots of size 128 at speed 10 (a 20 ms frame
// period). Reports the render thread's CPU time per frame (median of several
// runs) and its share of the frame period. Not a test: the numbers depend on
// the machine and on the X server behind Wine, which does part of the work.
//   wine orvalis_benchmark.exe [runs]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchPicture.h"
#include "BenchReport.h"
#include "OrvalisSaver.h"

namespace {

LRESULT CALLBACK BenchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

double WallMs() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void Measure(int width, int height, int runs) {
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
    // The largest spots, the most of them, every shape, at the fastest speed.
    saver.settings.size = 128;
    saver.settings.numSpots = 50;
    saver.settings.speed = 10;
    saver.desktopImage = bench::MakePicture(width, height);
    saver.EnsureBackBuffer();
    CrtRandom random(1);
    saver.StartAnimation(random);
    for (int i = 0; i < 20; ++i) saver.DrawFrame();  // warm up

    const double wallStart = WallMs();
    int frames = 0;
    const double cpuMs = bench::CpuMsPerUnit(
        [&] {
            saver.DrawFrame();
            ++frames;
        },
        runs, 500, 20);
    const double wallMs = (WallMs() - wallStart) / frames;
    const double period = FramePeriodOfSpeed(saver.settings.speed);
    char what[160];
    std::snprintf(what, sizeof what, "%d spots of size %d; wall %.2f ms per frame",
                  static_cast<int>(saver.animation.spots().size()), saver.settings.size, wallMs);
    bench::PrintResult("Orvalis", width, height, "frame", cpuMs, period, period, what);
    saver.window = nullptr;
    DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    Measure(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), bench::Runs(argc, argv, 5));
    return 0;
}
