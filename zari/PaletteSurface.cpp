#include "PaletteSurface.h"

#include <cstring>

namespace {

// True when the screen's format is palette-indexed.
bool IsPaletteDevice(HDC dc) { return GetDeviceCaps(dc, BITSPIXEL) <= 8; }

}  // namespace

DibSection CreateScreenDib(int width, int height) {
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

    DibSection dib(dc.get(), reinterpret_cast<const BITMAPINFO*>(&info), indexed ? DIB_PAL_COLORS : DIB_RGB_COLORS);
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

namespace {

// The index of the first black entry of an 8-bit DIB's colour table, else
// of its darkest.
std::uint8_t BlackIndexOf(HBITMAP dib) {
    const UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    const SelectionGuard select(dc.get(), dib);
    RGBQUAD table[256] = {};
    const UINT entries = GetDIBColorTable(dc.get(), 0, 256, table);
    UINT darkest = 0;
    for (UINT i = 0; i < entries; ++i) {
        const auto brightness = [&](UINT e) { return table[e].rgbRed + table[e].rgbGreen + table[e].rgbBlue; };
        if (brightness(i) < brightness(darkest)) darkest = i;
        if (brightness(darkest) == 0) break;
    }
    return static_cast<std::uint8_t>(darkest);
}

}  // namespace

PaletteBackBuffer::PaletteBackBuffer(int width, int height) : DibBackBuffer(CreateScreenDib(width, height)) {
    if (format().bitsPerPixel != 8) return;
    palette_ = CreateSystemPalette();
    blackIndex_ = BlackIndexOf(bitmap.get());
}

void PaletteBackBuffer::OnWindowDCAcquired(HDC dc) {
    if (!palette_) return;
    SelectPalette(dc, palette_.get(), FALSE);
    RealizePalette(dc);
}

void PaletteBackBuffer::OnWindowDCReleased(HDC dc) {
    if (palette_) SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
}

std::unique_ptr<BackBuffer> PaletteSurfaceKind::MakeBackBuffer(int width, int height) const {
    return std::make_unique<PaletteBackBuffer>(width, height);
}

UniqueBitmap PaletteSurfaceKind::CopyScaled(HDC screen, const SourcePixels& source, SIZE size) const {
    DibSection dib = CreateScreenDib(size.cx, size.cy);
    const UniquePalette palette = CreateSystemPalette();
    const UniqueMemoryDC memory(CreateCompatibleDC(screen));
    SelectionGuard select(memory.get(), dib.get());
    // Smooth a shrunk copy on displays with more than 256 colours; keep exact
    // palette colours otherwise.
    SetStretchBltMode(memory.get(), GetDeviceCaps(screen, NUMCOLORS) == -1 ? HALFTONE : COLORONCOLOR);
    // The screen's context is the caller's: it gets its palette back before
    // this one is deleted.
    const HPALETTE previous = SelectPalette(screen, palette.get(), FALSE);
    RealizePalette(screen);
    StretchBlt(memory.get(), 0, 0, size.cx, size.cy, source.dc, source.left, source.top, source.width, source.height,
               SRCCOPY);
    if (previous != nullptr) SelectPalette(screen, previous, FALSE);
    return dib.ReleaseBitmap();
}

const SurfaceKind& PaletteSurface() {
    static const PaletteSurfaceKind palette;
    return palette;
}
