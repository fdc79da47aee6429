#pragma once
// The drawing part of the framework: the surface an effect draws on. The
// render thread draws each step into the back buffer and the steps reach the
// window by presents, no more often than the display refreshes
// (PresentBatch); it waits, sleeps and checks for a stop through the frame
// pacer (FramePacer). Every step that touches the buffer or the window holds
// drawLock, and nothing waits while it is held; pixels written directly go
// through DirectPixels, which flushes GDI's batch. What the buffer is made of
// is the program's SurfaceKind. Lengths scale with the display (DisplayScale).

#include <windows.h>

#include <memory>

#include "base/Handles.h"
#include "base/SaverSession.h"
#include "drawing/BackBuffer.h"
#include "drawing/FramePacer.h"
#include "drawing/PresentBatch.h"
#include "drawing/SurfaceKind.h"
#include "drawing/SystemClock.h"

class Surface {
public:
    Surface(SaverSession& session, const SurfaceKind& kind);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    const SurfaceKind& kind() const { return kind_; }
    FramePacer& pacer() { return pacer_; }
    const FramePacer& pacer() const { return pacer_; }
    // Seam for tests: the clock of the frame timer, in place of the system's.
    void SetFrameClock(FrameClock& clock) { pacer_.SetClock(clock); }

    // --- Render thread; Paint and what it calls on the window thread ---
    HDC BeginBufferDraw();
    void EndBufferDraw(HDC dc);
    HDC BeginWindowDraw();
    void EndWindowDraw(HDC dc);
    SIZE GetClientSize() const;
    // Unless there is one, a buffer of the client size of the program's
    // kind, published; then the buffer black and the window free to show.
    void EnsureBackBuffer();
    // Fills a new buffer black, then hands it to backBuffer under drawLock, so
    // that WM_PAINT never sees it half made.
    void PublishBackBuffer(std::unique_ptr<BackBuffer> buffer);
    void FillBackBuffer(COLORREF color);
    void PresentRect(int x, int y, int width, int height, HDC target);
    void PresentAll(HDC target);
    // Presents a rectangle that the render loop changed in the back buffer.
    // In a paced loop the changes of a wake of the frame pacer reach the
    // window together, once, at the wake's end; in a loop that does not wait,
    // each at once.
    void PresentChanged(int x, int y, int width, int height);
    // The window turns black, and the render thread answers a stop and nothing else.
    [[noreturn]] void ShowBlackUntilStopped();
    // The window keeps what it shows, and the render thread answers a stop
    // and nothing else.
    [[noreturn]] void WaitUntilStopped();
    // What the render thread does after the effect failed with anything but
    // a stop: black, through the back buffer when one can be had, until the stop.
    void RestAfterFault() noexcept;

    // Set once the render thread has its back buffer, or has ended. The
    // full-screen window is shown only then: under Wine a shown window turns
    // black at once, and a capture taken after that sees no desktop.
    // BeginReadySignal makes it anew, unset, for a new window.
    void BeginReadySignal();
    void SignalReady() const;
    HANDLE readySignal() const { return ready_.get(); }

    std::unique_ptr<BackBuffer> backBuffer;
    CriticalSection drawLock;

private:
    void FlushPresents();
    // BeginWindowDraw for a copy of the buffer alone (EndWindowDraw ends it):
    // the context is not reset on release.
    HDC BeginWindowCopy();
    HDC BeginWindowContext(bool copyOnly);

    SaverSession& session_;
    const SurfaceKind& kind_;
    UniqueHandle ready_;
    SystemClock systemClock_;
    PresentBatch presentBatch_;
    FramePacer pacer_{systemClock_, session_.stopRequested, &session_.displayOff, [this] { FlushPresents(); }};
};

// Draw scopes: BeginBufferDraw/EndBufferDraw and BeginWindowDraw/EndWindowDraw
// as owners, so a drawing step always gives back its context and the lock.
class BufferDraw {
public:
    explicit BufferDraw(Surface& surface) : surface_(surface), dc_(surface.BeginBufferDraw()) {}
    ~BufferDraw() { surface_.EndBufferDraw(dc_); }
    BufferDraw(const BufferDraw&) = delete;
    BufferDraw& operator=(const BufferDraw&) = delete;
    HDC dc() const { return dc_; }

private:
    Surface& surface_;
    HDC dc_;
};

class WindowDraw {
public:
    explicit WindowDraw(Surface& surface) : surface_(surface), dc_(surface.BeginWindowDraw()) {}
    ~WindowDraw() { surface_.EndWindowDraw(dc_); }
    WindowDraw(const WindowDraw&) = delete;
    WindowDraw& operator=(const WindowDraw&) = delete;
    HDC dc() const { return dc_; }

private:
    Surface& surface_;
    HDC dc_;
};
