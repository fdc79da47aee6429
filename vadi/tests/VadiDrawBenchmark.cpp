// Speed of generation and walk with their drawing, at speed 10 on a window
// the size of the screen with width 4 (the largest maze): CPU time of this
// process per wall segment and per walker step, the median over several
// mazes. Run by hand under Wine; not a test.
//   vadi_draw_benchmark.exe [mazes]
#include "BenchReport.h"
#include "VadiSaver.h"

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

}  // namespace

int main(int argc, char** argv) {
    const int mazes = bench::Runs(argc, argv, 3);
    const bench::ScreenWindow benchWindow;
    const int width = benchWindow.width, height = benchWindow.height;

    VadiSaver saver;
    saver.window = benchWindow.get();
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
    std::printf("generation: median %.2f us CPU per segment (%.3g segments/s)\n", bench::Median(perSegment) * 1e6,
                1.0 / bench::Median(perSegment));
    std::printf("walk: median %.2f us CPU per step (%.3g steps/s)\n", bench::Median(perStep) * 1e6,
                1.0 / bench::Median(perStep));
    // Speed 10 waits 0 ms between units; speed 9 waits 1 ms between
    // segments and 10 ms between steps.
    bench::PrintResult("Vadi", width, height, "wall segment", bench::Median(perSegment) * 1e3, 0, 1,
                       "width 4, generation with drawing");
    bench::PrintResult("Vadi", width, height, "walker step", bench::Median(perStep) * 1e3, 0, 10,
                       "width 4, walk with drawing");
    return 0;
}
