// Zephrane's work per frame at 1920 by 1080 at speed 10 (a 20 ms period):
// compose the frame in a buffer (fill, one block copy per tile), move the
// tiles and copy the buffer to a window. A program, not a test: prints the
// median and the slowest of a run of frames for each tile size.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "WinTestSupport.h"
#include "ZephraneSaver.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFrames = 60;

}  // namespace

int main() {
    const testing_support::TestWindow benchWindow(0, 0, kWidth, kHeight, WS_POPUP | WS_VISIBLE);
    const HWND window = benchWindow.get();
    const WindowDC screen(nullptr);
    const UniqueBitmap picture(CreateCompatibleBitmap(screen.get(), kWidth, kHeight));
    const UniqueBitmap buffer(CreateCompatibleBitmap(screen.get(), kWidth, kHeight));

    for (const int tileSize : {48, 8}) {
        TileSettings settings;
        settings.cx = settings.cy = tileSize;
        const TileGrid grid = ComputeTileGrid(settings, kWidth, kHeight, FullScreen, kWidth, kHeight);
        CrtRandom random(GetTickCount());
        FlyingTiles tiles;
        tiles.Start(grid, kWidth, kHeight, FullScreen, random);

        std::vector<double> times;
        for (int frame = 0; frame < kFrames; ++frame) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            {
                const UniqueMemoryDC bufferDC(CreateCompatibleDC(nullptr));
                const SelectionGuard selectBuffer(bufferDC.get(), buffer.get());
                {
                    const UniqueMemoryDC pictureDC(CreateCompatibleDC(nullptr));
                    const SelectionGuard selectPicture(pictureDC.get(), picture.get());
                    ComposeFlyingTiles(bufferDC.get(), pictureDC.get(), kWidth, kHeight, grid, tiles.tiles());
                }
                tiles.Advance();
                const WindowDC target(window);
                BitBlt(target.get(), 0, 0, kWidth, kHeight, bufferDC.get(), 0, 0, SRCCOPY);
                GdiFlush();
            }
            QueryPerformanceCounter(&end);
            times.push_back(testing_support::ElapsedMilliseconds(start, end));
        }
        std::sort(times.begin(), times.end());
        std::printf("%dx%d tiles (%d tiles): median %.2f ms, slowest %.2f ms per frame, against a 20 ms period\n",
                    tileSize, tileSize, grid.cellCount(), times[times.size() / 2], times.back());
    }
    DestroyWindow(window);
    return 0;
}
