#include "ZariSaver.h"

#include <new>

#include "resource.h"
#include "settings/LinkLabel.h"
#include "settings/SettingControls.h"

const char kZariAuthorUrl[] = "mailto:zr@vostik.test";

ZariSaver::ZariSaver() : ScreenSaver(IDD_ZARI_SETTINGS, PaletteSurface()) {}

void ZariSaver::Run() {
    LoadSettings(settings);
    const SIZE size = GetClientSize();
    width = size.cx;
    height = size.cy;
    desktopImage = CaptureScreen();
    EnsureBackBuffer();
    if (const auto* surface = dynamic_cast<const PaletteBackBuffer*>(backBuffer.get()))
        blackIndex = surface->blackIndex();

    // Nothing can fall on a client area too small for a ring to hold a
    // particle, without a DIB to write to, on a DIB smaller than the area the
    // fall writes, or without memory for the rings.
    // At a display scale above 100% grains of about that scale squared fall
    // (the preview keeps its pixels).
    const GrainLayout layout = mode == SaverMode::Preview ? GrainLayout::OnePixel(width, height)
                                               : GrainLayout::ForScale(width, height, displayScale());
    if (!desktopImage || !PixelFall::CanFall(layout.columns, layout.rows) || !SurfaceHolds(width, height))
        ShowBlackUntilStopped();
    gravity = mode == SaverMode::Preview ? PixelFall::kPreviewGravity : PixelFall::kFullScreenGravity;
    std::unique_ptr<PixelFall> rings;
    try {
        rings = std::make_unique<PixelFall>(layout, gravity, random);
    } catch (const std::bad_alloc&) {
        ShowBlackUntilStopped();
    }
    {
        // Handed over under the lock. Of the later changes only the moves
        // (MovePhase, inside a draw step) are made under it; BeginFall and
        // ReleasePhase run without it on this thread, the only writer. A
        // reader on another thread (a test between two steps) takes the lock
        // and may see a fall whose release phase has run but not its moves.
        ScopedLock<CriticalSection> lock(drawLock);
        fall = std::move(rings);
    }
    random.SeedRandom(GetTickCount());

    for (;;) {
        RestoreImage();
        fall->BeginFall(kColumnPickers[random.NextRandom(kColumnPickerCount)]);
        do {
            Step();
        } while (fall->Falling());
        InterruptibleSleep(static_cast<DWORD>(settings.rewind) * 1000);
    }
}

void ZariSaver::RestoreImage() {
    {
        BufferDraw buffer(*this);
        const UniqueMemoryDC source(CreateCompatibleDC(nullptr));
        SelectionGuard select(source.get(), desktopImage.get());
        BitBlt(buffer.dc(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY);
    }
    PresentAll(nullptr);
}

void ZariSaver::Step() {
    fall->ReleasePhase();
    {
        // Every change of the move phase is made in the pixels, fallen
        // grains blacked out there too: nothing goes through the buffer's
        // context meanwhile, so nothing GDI queued can land over them.
        const DirectPixels buffer(*this);
        const PixelRows& rows = buffer.rows();
        if (rows) fall->MovePhase({rows.top, rows.rowBytes, rows.bitsPerPixel / 8, blackIndex});
    }
    const int bandRow = fall->BandTop();
    const int bandTop = bandRow < 0 ? bandRow : fall->layout.Top(bandRow);
    PresentRect(0, bandTop, width, height - bandTop, nullptr);
    CheckStop();
}

bool ZariSaver::SurfaceHolds(int columns, int rows) const {
    // The buffer and the client size are asked for apart: the fall writes the
    // DIB's bytes directly, so it takes nothing larger than the DIB as made.
    const auto* surface = dynamic_cast<const DibBackBuffer*>(backBuffer.get());
    if (surface == nullptr) return false;
    const PixelFormat format = surface->format();
    return (format.bitsPerPixel == 8 || format.bitsPerPixel == 24) && format.width >= columns &&
           format.height >= rows;
}

BOOL ZariSaver::DialogProc(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        LoadSettings(settings);
        ShowInUpDown(window, IDC_REWIND_SPIN, RangeOf(&ZariSettings::rewind), settings.rewind);
        AttachAuthorLink(window, instance, kZariAuthorUrl);
        return TRUE;
    }
    case WM_COMMAND:
        return EndSettingsDialog(window, LOWORD(wParam), settings,
                                 [this] { settings.rewind = ReadUpDown(window, IDC_REWIND_SPIN); });
    default:
        return FALSE;
    }
}
