// Morvex's work per pixel step at 1920 by 1080 with 48 by 48 tiles, which at
// speed 10 has no wait of its own: copy the tile one pixel on within the
// buffer, black out the trailing strip, show the 3 by 3 cells around the
// hole. A program, not a test: prints the median and the slowest step.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Handles.h"
#include "SlidingPuzzle.h"
#include "WinTestSupport.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kMoves = 40;

}  // namespace

int main() {
    const testing_support::TestWindow benchWindow(0, 0, kWidth, kHeight, WS_POPUP | WS_VISIBLE);
    const HWND window = benchWindow.get();
    const WindowDC screen(nullptr);
    const UniqueBitmap buffer(CreateCompatibleBitmap(screen.get(), kWidth, kHeight));
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));

    const TileGrid grid{48, 48, kWidth / 48, kHeight / 48};
    CrtRandom random(GetTickCount());
    SlidingPuzzle puzzle(grid, random);
    std::vector<double> times;
    for (int move = 0; move < kMoves; ++move) {
        TileSlide slide = *puzzle.BeginMove(random);
        while (!slide.Done()) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            {
                const UniqueMemoryDC bufferDC(CreateCompatibleDC(nullptr));
                const SelectionGuard select(bufferDC.get(), buffer.get());
                BitBlt(bufferDC.get(), slide.nextX(), slide.nextY(), grid.tileWidth, grid.tileHeight, bufferDC.get(),
                       slide.tileX, slide.tileY, SRCCOPY);
                const RECT strip{slide.strip.left, slide.strip.top, slide.strip.right, slide.strip.bottom};
                FillRect(bufferDC.get(), &strip, black);
                slide.Advance();
                const WindowDC target(window);
                BitBlt(target.get(), slide.holeX - grid.tileWidth, slide.holeY - grid.tileHeight, 3 * grid.tileWidth,
                       3 * grid.tileHeight, bufferDC.get(), slide.holeX - grid.tileWidth,
                       slide.holeY - grid.tileHeight, SRCCOPY);
                GdiFlush();
            }
            QueryPerformanceCounter(&end);
            times.push_back(testing_support::ElapsedMilliseconds(start, end));
        }
        puzzle.FinishMove();
    }
    std::sort(times.begin(), times.end());
    std::printf("48x48 tiles, %zu pixel steps: median %.3f ms, slowest %.3f ms per step (speed 10: no wait of its own)\n",
                times.size(), times[times.size() / 2], times.back());
    DestroyWindow(window);
    return 0;
}
