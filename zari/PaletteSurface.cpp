#include "PaletteSurface.h"

#include "DesktopPicture.h"

#include <cstring>

namespace {

// True when the screen's format is palette-indexed.
bool IsPaletteDevice(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) <= 8; }

}  // namespace

UniqueBitmap CreateScreenDib(int width, int height) {
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    const bool indexed = IsPaletteDevice(dc.get());
    UniquePalette palette;
    HPALETTE previous = nullptr;
    if (indexed) {
        palette = CreateSystemPalette();
        previous = SelectPalette(dc.get(), palette.get(), FALSE);
    }

    // Rows top to bottom; with DIB_PAL_COLORS the colour table holds palette
    // indices 0 to 255, so an 8-bit DIB takes the palette's colours in order.
    struct {
        BITMAPINFOHEADER header;
        WORD indices[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = indexed ? 8 : 24;
    info.header.biCompression = BI_RGB;
    for (WORD i = 0; i < 256; ++i) info.indices[i] = i;

    void* bits = nullptr;
    UniqueBitmap dib(CreateDIBSection(dc.get(), reinterpret_cast<const BITMAPINFO*>(&info),
                                      indexed ? DIB_PAL_COLORS : DIB_RGB_COLORS, &bits, nullptr, 0));
    if (previous != nullptr) SelectPalette(dc.get(), previous, FALSE);
    return dib;
}

UniquePalette CreateSystemPalette() {
    struct {
        LOGPALETTE header;
        PALETTEENTRY more[255];
    } logical{};
    logical.header.palVersion = 0x300;
    logical.header.palNumEntries = 256;
    {
        const WindowDC screen(nullptr);
        // A display without a palette reads nothing (some systems still fill
        // in a default palette): its entries stay black.
        if (GetSystemPaletteEntries(screen.get(), 0, 256, logical.header.palPalEntry) == 0)
            std::memset(logical.header.palPalEntry, 0, sizeof(PALETTEENTRY) * 256);
    }
    return UniquePalette(CreatePalette(&logical.header));
}

PaletteBackBuffer::PaletteBackBuffer(int width, int height) {
    bitmap = CreateScreenDib(width, height);
    if (!bitmap) return;
    GetObjectA(bitmap.get(), sizeof description_, &description_);
    if (description_.dsBmih.biBitCount == 8) palette_ = CreateSystemPalette();
}

void PaletteBackBuffer::OnWindowDCAcquired(HDC dc) {
    if (!palette_) return;
    SelectPalette(dc, palette_.get(), FALSE);
    RealizePalette(dc);
}

void PaletteBackBuffer::OnWindowDCReleased(HDC dc) {
    if (palette_) SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
}

// --- The Zari forms of the surface operations of ScreenSaver ---

void ScreenSaver::EnsureBackBuffer() {
    EnsureBackBufferOf([](int width, int height) -> std::unique_ptr<BackBuffer> {
        return std::make_unique<PaletteBackBuffer>(width, height);
    });
}

UniqueBitmap ScreenSaver::CaptureScreen() {
    const SIZE size = GetClientSize();

    UniqueBitmap dib = CreateScreenDib(size.cx, size.cy);
    const UniquePalette palette = CreateSystemPalette();
    const WindowDC screen(nullptr);
    const DesktopSource desktop(screen.get(), desktopSystem(), DesktopArea());
    const UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
    SelectionGuard select(memory.get(), dib.get());
    // Smooth a shrunk copy on displays with more than 256 colours; keep exact
    // palette colours otherwise.
    SetStretchBltMode(memory.get(), GetDeviceCaps(screen.get(), NUMCOLORS) == -1 ? HALFTONE : COLORONCOLOR);
    SelectPalette(screen.get(), palette.get(), FALSE);
    RealizePalette(screen.get());
    StretchBlt(memory.get(), 0, 0, size.cx, size.cy, desktop.dc(), desktop.left(), desktop.top(), desktop.width(),
               desktop.height(), SRCCOPY);
    return dib;
}
