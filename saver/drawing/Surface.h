#pragma once
// The drawing part of the framework. The render thread runs the effect's Run
// (RenderThread.cpp) and waits, sleeps and checks for a stop through the
// frame pacer (FramePacer). Each drawing step goes into the back buffer and
// reaches the window by a present, no more often than the display refreshes
// (Drawing.cpp, PresentBatch); every step that touches the buffer or the
// window holds drawLock, and nothing waits while it is held; pixels written
// directly go through DirectPixels, which flushes GDI's batch. The plain
// surface (PlainSurface.cpp) is a library of its own that a program may
// replace with its own. Lengths scale with the display (DisplayScale).
// BackBuffer and the drawing operations are ScreenSaver's, in ScreenSaver.h.

#include <windows.h>

#include "drawing/DisplayScale.h"
#include "drawing/FramePacer.h"
#include "drawing/PresentBatch.h"

// The format of a top-down DIB section of 32 bits per pixel.
BITMAPINFO TopDown32BitFormat(int width, int height);

// The render thread: the effect's Run until a stop; black after a fault.
DWORD WINAPI RenderThreadProc(void* parameter);
