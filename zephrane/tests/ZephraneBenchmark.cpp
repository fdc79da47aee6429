// Zephrane's work per frame on a window the size of the screen at speed 10
// (a 20 ms period): compose the frame in the back buffer, move the tiles and
// copy the buffer to the window, as the render loop does. Measured for the
// default 48 by 48 tiles and the smallest, 8 by 8, once as the saver composes
// (row copies where they are exact) and once with one BitBlt per tile, for
// comparison. A program, not a test: prints the median CPU time per frame of
// the rendering thread over several runs.
//   zephrane_benchmark.exe [runs]
#include <windows.h>

#include "BenchPicture.h"
#include "BenchReport.h"
#include "ZephraneSaver.h"

namespace {

constexpr double kPeriodMs = 20;  // speed 10

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::Runs(argc, argv, 3);
    const bench::ScreenWindow benchWindow;
    const int width = benchWindow.width, height = benchWindow.height;
    const UniqueBitmap picture = bench::MakePicture(width, height);
    // The back buffer as the saver makes it: a DIB section on a 32-bit screen.
    std::unique_ptr<FrameBackBuffer> frameBuffer = MakeFrameBackBuffer(width, height);
    FrameBackBuffer* const inPlace = frameBuffer.get();
    FlyingTileComposer composer(picture.get(), width, height);
    std::unique_ptr<BackBuffer> buffer = std::move(frameBuffer);
    if (!buffer) buffer = std::make_unique<BackBuffer>(width, height);

    for (const int tileSize : {48, 8}) {
        TileSettings settings;
        settings.cx = settings.cy = tileSize;
        const TileGrid grid = ComputeTileGrid(settings, width, height, SaverMode::FullScreen, width, height);
        CrtRandom random(1);
        FlyingTiles tiles;
        tiles.Start(grid, width, height, SaverMode::FullScreen, random);

        for (const bool rowCopies : {true, false}) {
            const auto frame = [&] {
                bool composed = false;
                if (rowCopies && inPlace != nullptr) {
                    const DirectPixels pixels(*inPlace);
                    composed = composer.ComposeInto(pixels.rows(), grid, tiles.tiles());
                }
                {
                    const HDC bufferDC = buffer->GetDC();
                    if (rowCopies) {
                        if (!composed) composer.Compose(bufferDC, grid, tiles.tiles());
                    } else {
                        const UniqueMemoryDC pictureDC(CreateCompatibleDC(nullptr));
                        const SelectionGuard selectPicture(pictureDC.get(), picture.get());
                        ComposeFlyingTiles(bufferDC, pictureDC.get(), width, height, grid, tiles.tiles());
                    }
                    tiles.Advance();
                    {
                        const WindowDC target(benchWindow.get());
                        BitBlt(target.get(), 0, 0, width, height, bufferDC, 0, 0, SRCCOPY);
                    }
                    buffer->ReleaseDC(bufferDC);
                }
                GdiFlush();
            };
            for (int i = 0; i < 3; ++i) frame();  // warm up
            // The tile-by-tile form is slow: fewer frames are enough.
            const double cpuMs = bench::CpuMsPerUnit(frame, runs, rowCopies ? 500 : 300, rowCopies ? 20 : 3);
            char what[160];
            std::snprintf(what, sizeof what, "%dx%d tiles (%d), %s", tileSize, tileSize, grid.cellCount(),
                          rowCopies ? "as the saver draws" : "one BitBlt per tile, for comparison");
            bench::PrintResult("Zephrane", width, height, "frame", cpuMs, kPeriodMs, kPeriodMs, what);
        }
    }
    return 0;
}
