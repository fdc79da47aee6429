// Speed of the maze model on the largest maze (1920 by 1080 at width 4, that
// is 479 by 269 cells): time per wall segment and per walker step, the median
// over several mazes, by std::clock (process CPU time natively; the Windows
// runtime's clock counts elapsed time instead). Run by hand; not a test.
//   vadi_model_benchmark [mazes]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "VadiMaze.h"

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int mazes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const VadiGridSize size = FitVadiGrid(1920, 1080, 4);
    std::vector<double> perSegment, perStep;
    long long segmentsTotal = 0, stepsTotal = 0;
    VadiMaze maze;
    maze.Resize(size.columns, size.rows);
    for (int i = 0; i < mazes; ++i) {
        CrtRandom random(static_cast<std::uint32_t>(1000 + i));
        maze.Clear();
        std::clock_t start = std::clock();
        maze.StartGeneration();
        VadiSegment segment{};
        long long segments = 0;
        while (maze.GrowSegment(random, segment)) ++segments;
        const double generation = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;

        start = std::clock();
        VadiWalker walker(maze);
        long long steps = 0;
        while (!walker.Finished()) {
            walker.Step();
            ++steps;
        }
        const double walk = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        perSegment.push_back(generation / static_cast<double>(segments));
        perStep.push_back(walk / static_cast<double>(std::max(steps, 1LL)));
        segmentsTotal += segments;
        stepsTotal += steps;
    }
    std::printf("maze %d by %d cells (width %d), %d mazes\n", size.columns, size.rows, size.width, mazes);
    std::printf("generation: %lld segments per maze, median %.1f ns CPU per segment (%.3g segments/s)\n",
                segmentsTotal / mazes, Median(perSegment) * 1e9, 1.0 / Median(perSegment));
    std::printf("walk: %lld steps per maze, median %.1f ns CPU per step (%.3g steps/s)\n", stepsTotal / mazes,
                Median(perStep) * 1e9, 1.0 / Median(perStep));
    return 0;
}
