// Speed of generation and walk with their drawing, at speed 10 on a 1920 by
// 1080 window with width 4 (the largest maze): CPU time of this process per
// wall segment and per walker step, the median over several mazes. Run by
// hand under Wine on a display of that size; not a test.
//   vadi_draw_benchmark.exe [mazes]
#include "VadiSaver.h"
#include "WinTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// No waits: the time never moves, and each frame's sleep is only counted.
class CountingClock : public FrameClock {
public:
    std::uint32_t TickCount() override { return 0; }
    void Sleep(std::uint32_t) override { ++frames; }
    long long frames = 0;
};

double ProcessCpuSeconds() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto seconds = [](const FILETIME& t) {
        return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int mazes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const testing_support::TestWindow benchWindow(0, 0, 1920, 1080, WS_POPUP | WS_VISIBLE);
    const HWND window = benchWindow.get();

    VadiSaver saver;
    saver.window = window;
    CountingClock clock;
    saver.SetFrameClock(clock);
    saver.settings = {4, 0, 0, 0xFFFFFF, 0x0000FF, 10};
    saver.EnsureBackBuffer();
    saver.SizeGrid();
    saver.CreateTiles();
    saver.BuildWallTiles(saver.settings.wallColor);
    saver.BuildTrailTiles(saver.settings.corridorColor);

    std::vector<double> perSegment, perStep;
    for (int i = 0; i < mazes; ++i) {
        saver.random.Seed(static_cast<std::uint32_t>(1000 + i));
        saver.FillBackBuffer(RGB(0, 0, 0));
        saver.maze.Clear();
        clock.frames = 0;
        double start = ProcessCpuSeconds();
        saver.GenerateVadi();
        const long long segments = clock.frames;
        perSegment.push_back((ProcessCpuSeconds() - start) / static_cast<double>(segments));

        clock.frames = 0;
        start = ProcessCpuSeconds();
        saver.WalkVadi();
        const long long steps = clock.frames;
        perStep.push_back((ProcessCpuSeconds() - start) / static_cast<double>(std::max(steps, 1LL)));
        std::printf("maze %d: %lld segments, %lld steps\n", i + 1, segments, steps);
    }
    std::printf("maze %d by %d cells (width %d), %d mazes, drawing included\n", saver.maze.columns(),
                saver.maze.rows(), saver.settings.width, mazes);
    std::printf("generation: median %.2f us CPU per segment (%.3g segments/s)\n", Median(perSegment) * 1e6,
                1.0 / Median(perSegment));
    std::printf("walk: median %.2f us CPU per step (%.3g steps/s)\n", Median(perStep) * 1e6, 1.0 / Median(perStep));
    DestroyWindow(window);
    return 0;
}
