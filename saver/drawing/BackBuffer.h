#pragma once
// The off-screen bitmap that frames are composed in, and the pixel formats
// the surfaces use.

#include <windows.h>

#include <optional>

#include "base/Handles.h"

// The format of a top-down DIB section of 32 bits per pixel.
BITMAPINFO TopDown32BitFormat(int width, int height);

// The off-screen surface that frames are composed in. The plain form holds a
// bitmap compatible with the screen; a program's own surface (SurfaceKind)
// may make another form.
class BackBuffer {
public:
    BackBuffer(int width, int height);
    virtual ~BackBuffer() = default;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // The buffer's memory context, with the buffer selected; give it back
    // with ReleaseDC. It is made on first use and lives as long as the
    // buffer: a drawing step then costs what it draws, not the making and
    // unmaking of a context (under Wine two server round trips each).
    // Callers hold drawLock while they use it, so one thread at a time
    // draws in it, and they leave it in the state they found it.
    virtual HDC GetDC();
    virtual void ReleaseDC(HDC dc);
    // Hooks around every window context the buffer is copied to.
    virtual void OnWindowDCAcquired(HDC) {}
    virtual void OnWindowDCReleased(HDC) {}

    // False when the system refused the bitmap: the buffer then shows black.
    bool HasPixels() const { return static_cast<bool>(bitmap); }

protected:
    BackBuffer() = default;
    UniqueBitmap bitmap;

private:
    // Declared after the bitmap: destroyed first, the context gives the
    // bitmap back before the bitmap is deleted.
    UniqueMemoryDC context_;
    std::optional<SelectionGuard> selection_;
};
