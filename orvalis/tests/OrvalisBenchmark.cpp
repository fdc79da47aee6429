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

void Measure(int runs) {
    const bench::ScreenWindow benchWindow;
    const int width = benchWindow.width, height = benchWindow.height;
    OrvalisSaver saver;
    saver.window = benchWindow.get();
    saver.mode = SaverMode::FullScreen;
    // The largest spots, the most of them, every shape, at the fastest speed.
    saver.settings.size = 128;
    saver.settings.numSpots = 50;
    saver.settings.speed = 10;
    saver.desktopImage = bench::MakePicture(width, height);
    saver.EnsureBackBuffer();
    CrtRandom random(1);
    saver.StartAnimation(random);
    for (int i = 0; i < 20; ++i) saver.DrawFrame();  // warm up

    LARGE_INTEGER wallStart, wallEnd;
    QueryPerformanceCounter(&wallStart);
    int frames = 0;
    const double cpuMs = bench::CpuMsPerUnit(
        [&] {
            saver.DrawFrame();
            ++frames;
        },
        runs, 500, 20);
    QueryPerformanceCounter(&wallEnd);
    const double wallMs = testing_support::ElapsedMilliseconds(wallStart, wallEnd) / frames;
    const double period = FramePeriodOfSpeed(saver.settings.speed);
    char what[160];
    std::snprintf(what, sizeof what, "%d spots of size %d; wall %.2f ms per frame",
                  static_cast<int>(saver.animation.spots().size()), saver.settings.size, wallMs);
    bench::PrintResult("Orvalis", width, height, "frame", cpuMs, period, period, what);
    saver.window = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    Measure(bench::Runs(argc, argv, 5));
    return 0;
}
