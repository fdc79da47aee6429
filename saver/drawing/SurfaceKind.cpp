/*
 * Makes the plain surface's back buffer and scaled desktop copies, and keeps one shared plain
 * kind.
 */
#include "drawing/SurfaceKind.h"

std::unique_ptr<BackBuffer> SurfaceKind::MakeBackBuffer(int width, int height) const {
    return std::make_unique<BackBuffer>(width, height);
}

UniqueBitmap SurfaceKind::CopyScaled(HDC screen, const SourcePixels& source, SIZE size) const {
    UniqueBitmap copy(CreateCompatibleBitmap(screen, size.cx, size.cy));
    const UniqueMemoryDC memory(CreateCompatibleDC(screen));
    SelectionGuard select(memory.get(), copy.get());
    // Smooth the shrunk preview on displays without a palette.
    if (GetDeviceCaps(screen, NUMCOLORS) == -1) SetStretchBltMode(memory.get(), HALFTONE);
    // Stretches the source's width by height onto the whole of size.
    StretchBlt(memory.get(), 0, 0, size.cx, size.cy, source.dc, source.left, source.top, source.width, source.height,
               SRCCOPY);
    return copy;
}

const SurfaceKind& PlainSurface() {
    // Built on the first call, then the same object for every caller.
    static const SurfaceKind plain;
    return plain;
}
