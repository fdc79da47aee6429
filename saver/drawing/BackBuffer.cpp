/*
 * Gives the top-down 32-bit DIB format and the plain back buffer: a screen-compatible bitmap whose
 * memory context is made on first GetDC and keeps the bitmap selected for the buffer's life.
 */
#include "drawing/BackBuffer.h"

BITMAPINFO TopDown32BitFormat(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

BackBuffer::BackBuffer(int width, int height) {
    WindowDC screen(nullptr);
    bitmap.reset(CreateCompatibleBitmap(screen.get(), width, height));
}

HDC BackBuffer::GetDC() {
    if (!context_) {
        context_.reset(CreateCompatibleDC(nullptr));
        // Without a bitmap the context is still returned, with nothing selected.
        if (context_ && bitmap) selection_.emplace(context_.get(), bitmap.get());
    }
    return context_.get();
}

// Nothing to release: the context stays with the buffer.
void BackBuffer::ReleaseDC(HDC) {}
