#pragma once
// What a program's drawing surface is made of: the back buffer its frames
// are composed in, and the form a copy of the desktop takes. SurfaceKind
// itself is the plain surface, a bitmap compatible with the screen; a
// program with a surface of its own (Zari's palette surface) hands a kind
// derived from it to its ScreenSaver.

#include <windows.h>

#include <memory>

#include "base/Handles.h"
#include "drawing/BackBuffer.h"

// Pixels to copy from: width by height of dc from (left, top).
struct SourcePixels {
    HDC dc = nullptr;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

class SurfaceKind {
public:
    virtual ~SurfaceKind() = default;

    // A back buffer of width by height pixels; one without pixels when the
    // system refuses the bitmap.
    virtual std::unique_ptr<BackBuffer> MakeBackBuffer(int width, int height) const;
    // The source scaled to size, in a bitmap of this surface's format;
    // screen is the screen's context.
    virtual UniqueBitmap CopyScaled(HDC screen, const SourcePixels& source, SIZE size) const;
};

// The plain surface, shared by every program that brings none of its own.
const SurfaceKind& PlainSurface();
