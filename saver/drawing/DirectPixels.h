#pragma once
// Writing a DIB section's pixels directly, beside GDI. Windows may hold a
// thread's drawing calls (PatBlt, SetPixelV, FillRect, BitBlt...) in a batch
// and carry them out later, at the batch's limit, at a call that returns
// data or at GdiFlush (Wine carries out every call at once). So a program
// that writes a section's bits itself must let its queued calls land before
// it touches the bits, and must not draw through a context while it writes,
// or the queued call lands after its own writes.
//
// DirectPixels is the one way to a section's bits: it flushes the calling
// thread's batch when it is made and hands out pixels, never a context. The
// bits of a DibSection and of a DibBackBuffer are private to it. On the back
// buffer it also holds drawLock, and the buffer gives out no context while
// the pixels are out. (The drawing operations flush before they leave the
// lock, so what one thread queued has landed before another takes it.)

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/Handles.h"
#include "drawing/BackBuffer.h"

class Surface;

// A section's pixels as its memory holds them: from the top row down,
// rowBytes from one row to the next (negative for a section whose rows run
// from the bottom), bitsPerPixel each.
struct PixelRows {
    std::uint8_t* top = nullptr;
    std::ptrdiff_t rowBytes = 0;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    explicit operator bool() const { return top != nullptr; }
};

// The format of a section, without its bits.
struct PixelFormat {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// A DIB section whose bits only a DirectPixels reaches.
class DibSection {
public:
    DibSection() = default;
    // CreateDIBSection of info on dc (null for the screen) with usage
    // DIB_RGB_COLORS or DIB_PAL_COLORS; empty when the system refuses it.
    DibSection(HDC dc, const BITMAPINFO* info, UINT usage);
    // A section of an RGB format (TopDown32BitFormat, say).
    explicit DibSection(const BITMAPINFO& format) : DibSection(nullptr, &format, DIB_RGB_COLORS) {}

    HBITMAP get() const { return bitmap_.get(); }
    explicit operator bool() const { return static_cast<bool>(bitmap_); }
    PixelFormat format() const { return {rows_.width, rows_.height, rows_.bitsPerPixel}; }
    // The bitmap alone, for a section that is not written directly (a
    // capture, say); the section is empty afterwards.
    UniqueBitmap ReleaseBitmap();

private:
    friend class DirectPixels;
    friend class DibBackBuffer;
    UniqueBitmap bitmap_;
    PixelRows rows_;
};

// A back buffer that is a DIB section, written directly through DirectPixels.
class DibBackBuffer : public BackBuffer {
public:
    // Without a section the buffer has no pixels (and shows black).
    explicit DibBackBuffer(DibSection section);

    // No context while a DirectPixels holds the pixels: nothing can be drawn
    // through GDI then, so nothing can land after the direct writes.
    HDC GetDC() override;
    PixelFormat format() const { return {rows_.width, rows_.height, rows_.bitsPerPixel}; }

private:
    friend class DirectPixels;
    PixelRows rows_;
    bool pixelsOut_ = false;
};

// The pixels of a section for the scope's life, after the calling thread's
// GDI batch has been flushed. Empty rows where there are none (no section,
// a buffer that is no DibBackBuffer).
class DirectPixels {
public:
    // The surface's back buffer, with drawLock held until the scope ends.
    explicit DirectPixels(Surface& surface);
    // A buffer no other thread can reach yet (not published to a surface).
    explicit DirectPixels(DibBackBuffer& buffer);
    // A section of the caller's own, used on one thread.
    explicit DirectPixels(const DibSection& section);
    ~DirectPixels();
    DirectPixels(const DirectPixels&) = delete;
    DirectPixels& operator=(const DirectPixels&) = delete;

    const PixelRows& rows() const { return rows_; }

private:
    void TakeFrom(DibBackBuffer* buffer);

    Surface* surface_ = nullptr;  // whose lock is held
    DibBackBuffer* buffer_ = nullptr;
    PixelRows rows_;
};
