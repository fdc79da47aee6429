#include "MorvexSaver.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "TileDialog.h"
#include "settings/SettingsStore.h"

namespace {

HBRUSH BlackBrush() { return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)); }

}  // namespace

void MorvexSaver::Run() {
    // The desktop is taken before the back buffer exists: once it does, a
    // repaint shows its black, and a capture after that would take the black.
    PlayPuzzle(CaptureScreen());
}

void MorvexSaver::LayOutPicture(HBITMAP desktop, SIZE size, const TileGrid& grid) {
    const BufferDraw buffer(*this);
    if (desktop != nullptr) {
        const UniqueMemoryDC memory(CreateCompatibleDC(nullptr));
        const SelectionGuard select(memory.get(), desktop);
        BitBlt(buffer.dc(), 0, 0, size.cx, size.cy, memory.get(), 0, 0, SRCCOPY);
    }
    const RECT right{grid.coveredWidth(), 0, size.cx, size.cy};
    const RECT bottom{0, grid.coveredHeight(), size.cx, size.cy};
    FillRect(buffer.dc(), &right, BlackBrush());
    FillRect(buffer.dc(), &bottom, BlackBrush());
}

void MorvexSaver::Slide(TileSlide slide, const TileGrid& grid) {
    StartFrameTimer(FineStepPeriodOfSpeed(settings.speed));
    while (!slide.Done()) {
        {
            const BufferDraw buffer(*this);
            BitBlt(buffer.dc(), slide.nextX(), slide.nextY(), grid.tileWidth, grid.tileHeight, buffer.dc(),
                   slide.tileX, slide.tileY, SRCCOPY);
            const RECT strip{slide.strip.left, slide.strip.top, slide.strip.right, slide.strip.bottom};
            FillRect(buffer.dc(), &strip, BlackBrush());
        }
        // What changed: the tile where it was and where it is now, one step apart.
        const bool sideways = SlideDirections[slide.direction].columnStep != 0;
        const int distance = slide.stepDistance();
        const int left = std::min(slide.tileX, slide.nextX()), top = std::min(slide.tileY, slide.nextY());
        slide.Advance();
        PresentChanged(left, top, grid.tileWidth + (sideways ? distance : 0),
                       grid.tileHeight + (sideways ? 0 : distance));
        WaitNextFrame();
    }
}

void MorvexSaver::PlayPuzzle(UniqueBitmap desktop) {
    EnsureBackBuffer();
    const SIZE size = GetClientSize();
    LoadSettings(settings);
    const DisplayScale scale = displayScale();
    const TileGrid grid = ComputeTileGrid(settings, size.cx, size.cy, mode, GetSystemMetrics(SM_CXSCREEN),
                                          GetSystemMetrics(SM_CYSCREEN), scale);
    LayOutPicture(desktop.get(), size, grid);
    desktop.reset();
    PresentAll(nullptr);

    CrtRandom random(GetTickCount());
    // The preview's slides keep their one pixel a step.
    SlidingPuzzle puzzle(grid, random, mode == SaverMode::Preview ? DisplayScale{} : scale);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    const DWORD pause = SlidePauseOfSpeed(settings.speed);
    SetMinPresentPeriod(kSlidePresentPeriodMs);

    if (!puzzle.CanMove()) {
        // Too few cells for a move that does not take back the last one: the
        // picture stays as it is.
        WaitUntilStopped();
    }
    for (;;) {
        Slide(*puzzle.BeginMove(random), grid);
        puzzle.FinishMove();
        PauseAfterSteps(pause);  // shows the tile's last step
    }
}

BOOL MorvexSaver::DialogProc(UINT message, WPARAM wParam, LPARAM) {
    return TileDialogProc(*this, settings, message, wParam);
}
