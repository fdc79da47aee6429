#include "ZephraneSaver.h"

#include <new>
#include <utility>

#include "TileDialog.h"
#include "settings/SettingsStore.h"

void ZephraneSaver::Run() {
    // Before the back buffer exists: a repaint of the black buffer would
    // otherwise be captured.
    Fly(CaptureScreen());
}

void ZephraneSaver::Fly(UniqueBitmap picture) {
    capturedBitmap = std::move(picture);
    const SIZE size = GetClientSize();
    // Frames are built in the back buffer's own pixels where it can be a DIB
    // section; otherwise EnsureBackBuffer makes the plain one.
    if (!backBuffer)
        if (std::unique_ptr<FrameBackBuffer> buffer = MakeFrameBackBuffer(size.cx, size.cy))
            PublishBackBuffer(std::move(buffer));
    EnsureBackBuffer();
    const bool frameBuffer = dynamic_cast<const FrameBackBuffer*>(backBuffer.get()) != nullptr;
    LoadSettings(settings);
    const DisplayScale scale = displayScale();
    const TileGrid grid = ComputeTileGrid(settings, size.cx, size.cy, mode, GetSystemMetrics(SM_CXSCREEN),
                                          GetSystemMetrics(SM_CYSCREEN), scale);
    CrtRandom random(GetTickCount());
    try {
        tiles.Start(grid, size.cx, size.cy, mode, random, scale);
    } catch (const std::bad_alloc&) {
        tiles = FlyingTiles{};  // no memory for the tiles: black frames
    }
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    FlyingTileComposer composer(capturedBitmap.get(), size.cx, size.cy);
    StartFrameTimer(FramePeriodOfSpeed(settings.speed));

    for (;;) {
        // A frame that no present would show (the next is due already) is not drawn.
        if (!NextStepDue()) {
            bool composed = false;
            if (frameBuffer) {
                const DirectPixels frame(*this);
                composed = composer.ComposeInto(frame.rows(), grid, tiles.tiles());
            }
            BufferDraw buffer(*this);
            if (!composed) composer.Compose(buffer.dc(), grid, tiles.tiles());
            const WindowDraw window(*this);
            BitBlt(window.dc(), 0, 0, size.cx, size.cy, buffer.dc(), 0, 0, SRCCOPY);
        }
        tiles.Advance();
        WaitNextFrame();
    }
}

BOOL ZephraneSaver::DialogProc(UINT message, WPARAM wParam, LPARAM) {
    return TileDialogProc(*this, settings, message, wParam);
}
