#include "ZephraneSaver.h"

#include <new>
#include <utility>

#include "SettingsStore.h"
#include "TileDialog.h"

void ComposeFlyingTiles(HDC target, HDC picture, int width, int height, const TileGrid& grid,
                        const std::vector<FlyingTile>& tiles) {
    const RECT all{0, 0, width, height};
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (picture == nullptr) return;
    for (const FlyingTile& tile : tiles)
        BitBlt(target, tile.x, tile.y, grid.tileWidth, grid.tileHeight, picture, tile.srcX, tile.srcY, SRCCOPY);
}

void ZephraneSaver::Run() {
    // Before the back buffer exists: a repaint of the black buffer would
    // otherwise be captured.
    Fly(CaptureScreen());
}

void ZephraneSaver::Fly(UniqueBitmap picture) {
    capturedBitmap = std::move(picture);
    EnsureBackBuffer();
    const SIZE size = GetClientSize();
    LoadSettings(settings);
    const TileGrid grid = ComputeTileGrid(settings, size.cx, size.cy, mode, GetSystemMetrics(SM_CXSCREEN),
                                          GetSystemMetrics(SM_CYSCREEN));
    CrtRandom random(GetTickCount());
    try {
        tiles.Start(grid, size.cx, size.cy, mode, random);
    } catch (const std::bad_alloc&) {
        tiles = FlyingTiles{};  // no memory for the tiles: black frames
    }
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    StartFrameTimer(220 - 20 * settings.speed);

    for (;;) {
        {
            BufferDraw buffer(*this);
            {
                const UniqueMemoryDC memory(capturedBitmap ? CreateCompatibleDC(nullptr) : nullptr);
                const SelectionGuard select(memory.get(), capturedBitmap.get());
                ComposeFlyingTiles(buffer.dc(), memory.get(), size.cx, size.cy, grid, tiles.tiles());
            }
            tiles.Advance();
            const WindowDraw window(*this);
            BitBlt(window.dc(), 0, 0, size.cx, size.cy, buffer.dc(), 0, 0, SRCCOPY);
        }
        WaitNextFrame();
    }
}

BOOL ZephraneSaver::DialogProc(UINT message, WPARAM wParam, LPARAM) {
    return TileDialogProc(*this, settings, message, wParam);
}
