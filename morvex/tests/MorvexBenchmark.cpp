// Morvex's work per pixel step on a buffer and window the size of the screen
// with 48 by 48 tiles, which at speed 10 has no wait of its own: copy the
// tile one pixel on within the buffer, black out the trailing strip, show the
// 3 by 3 cells around the hole. A program, not a test: prints the median CPU
// time per step of this thread over several runs.
//   morvex_benchmark.exe [runs]
#include <windows.h>

#include <optional>

#include "BenchReport.h"
#include "SlidingPuzzle.h"
#include "base/Handles.h"

int main(int argc, char** argv) {
    const int runs = bench::Runs(argc, argv, 3);
    const bench::ScreenWindow benchWindow;
    const int width = benchWindow.width, height = benchWindow.height;
    const WindowDC screen(nullptr);
    const UniqueBitmap buffer(CreateCompatibleBitmap(screen.get(), width, height));
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

    const TileGrid grid{48, 48, width / 48, height / 48};
    CrtRandom random(1);
    SlidingPuzzle puzzle(grid, random);
    std::optional<TileSlide> slide;
    const auto step = [&] {
        if (!slide) slide = *puzzle.BeginMove(random);
        {
            const UniqueMemoryDC bufferDC(CreateCompatibleDC(nullptr));
            const SelectionGuard select(bufferDC.get(), buffer.get());
            BitBlt(bufferDC.get(), slide->nextX(), slide->nextY(), grid.tileWidth, grid.tileHeight, bufferDC.get(),
                   slide->tileX, slide->tileY, SRCCOPY);
            const RECT strip{slide->strip.left, slide->strip.top, slide->strip.right, slide->strip.bottom};
            FillRect(bufferDC.get(), &strip, black);
            slide->Advance();
            const WindowDC target(benchWindow.get());
            BitBlt(target.get(), slide->holeX - grid.tileWidth, slide->holeY - grid.tileHeight, 3 * grid.tileWidth,
                   3 * grid.tileHeight, bufferDC.get(), slide->holeX - grid.tileWidth, slide->holeY - grid.tileHeight,
                   SRCCOPY);
            GdiFlush();
        }
        if (slide->Done()) {
            puzzle.FinishMove();
            slide.reset();
        }
    };
    const double cpuMs = bench::CpuMsPerUnit(step, runs, 500, 100);
    // Speed 10 waits 0 ms between steps, speed 9 waits 1 ms.
    bench::PrintResult("Morvex", width, height, "pixel step", cpuMs, 0, 1, "48x48 tiles");
    return 0;
}
