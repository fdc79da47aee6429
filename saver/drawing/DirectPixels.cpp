/*
 * Makes DIB sections and lends out their raw pixels. A section records where its top row lies and
 * the signed step between rows. DibBackBuffer takes a section's bitmap and rows. DirectPixels
 * flushes the GDI batch, then lends the rows and marks the buffer lent, so GetDC returns null and
 * a second DirectPixels gets empty rows.
 */
#include "drawing/DirectPixels.h"

#include "drawing/Surface.h"

#include <cstdlib>
#include <utility>

DibSection::DibSection(HDC dc, const BITMAPINFO* info, UINT usage) {
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(dc, info, usage, &bits, nullptr, 0));
    DIBSECTION made{};
    // On any failure the section stays empty and the local owner deletes a bitmap already made.
    if (!bitmap || bits == nullptr || GetObject(bitmap.get(), sizeof made, &made) != sizeof made) return;
    // GetObject gives a positive height either way: the order of the rows is
    // the one asked for.
    const int height = std::abs(info->bmiHeader.biHeight);
    const std::ptrdiff_t stride = made.dsBm.bmWidthBytes;
    const bool fromTop = info->bmiHeader.biHeight < 0;
    // Bottom-up, height 3, stride 16: top = bits + 32, rowBytes = -16.
    rows_.top = static_cast<std::uint8_t*>(bits) + (fromTop ? 0 : (height - 1) * stride);
    rows_.rowBytes = fromTop ? stride : -stride;
    rows_.width = made.dsBm.bmWidth;
    rows_.height = height;
    rows_.bitsPerPixel = made.dsBm.bmBitsPixel;
    bitmap_ = std::move(bitmap);
}

UniqueBitmap DibSection::ReleaseBitmap() {
    // Cleared, so a later DirectPixels gets no pointers into a bitmap the section no longer owns.
    rows_ = {};
    return std::move(bitmap_);
}

DibBackBuffer::DibBackBuffer(DibSection section) : rows_(section.rows_) {
    bitmap = std::move(section.bitmap_);
}

HDC DibBackBuffer::GetDC() { return pixelsOut_ ? nullptr : BackBuffer::GetDC(); }

DirectPixels::DirectPixels(Surface& surface) : surface_(&surface) {
    surface.drawLock.Enter();
    // A null cast leaves the rows empty, but the lock stays held until the destructor.
    TakeFrom(dynamic_cast<DibBackBuffer*>(surface.backBuffer.get()));
}

DirectPixels::DirectPixels(DibBackBuffer& buffer) { TakeFrom(&buffer); }

DirectPixels::DirectPixels(const DibSection& section) {
    GdiFlush();
    rows_ = section.rows_;
}

void DirectPixels::TakeFrom(DibBackBuffer* buffer) {
    GdiFlush();
    if (buffer == nullptr || buffer->pixelsOut_) return;  // one scope at a time holds them
    buffer_ = buffer;
    buffer_->pixelsOut_ = true;
    rows_ = buffer_->rows_;
}

DirectPixels::~DirectPixels() {
    if (buffer_ != nullptr) buffer_->pixelsOut_ = false;
    if (surface_ != nullptr) surface_->drawLock.Leave();
}
