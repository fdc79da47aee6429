#include "drawing/Surface.h"

Surface::Surface(SaverSession& session, const SurfaceKind& kind) : session_(session), kind_(kind) {}

HDC Surface::BeginBufferDraw() {
    drawLock.Enter();
    return backBuffer->GetDC();
}

void Surface::EndBufferDraw(HDC dc) {
    backBuffer->ReleaseDC(dc);
    // What this thread queued on the buffer lands before another thread can
    // copy it or the bits are written directly (DirectPixels.h).
    GdiFlush();
    drawLock.Leave();
}

HDC Surface::BeginWindowDraw() { return BeginWindowContext(false); }

HDC Surface::BeginWindowCopy() { return BeginWindowContext(true); }

HDC Surface::BeginWindowContext(bool copyOnly) {
    drawLock.Enter();
    // A copy from the buffer sets nothing in the context (the buffer's hooks
    // take back what they set), so it need not be reset on release: under
    // Wine the reset selects the system font again, which costs more than
    // the copy of a step.
    const HWND window = session_.window;
    const HDC dc = copyOnly ? GetDCEx(window, nullptr, DCX_CACHE | DCX_NORESETATTRS) : GetDC(window);
    if (backBuffer) backBuffer->OnWindowDCAcquired(dc);
    return dc;
}

void Surface::EndWindowDraw(HDC dc) {
    if (backBuffer) backBuffer->OnWindowDCReleased(dc);
    ReleaseDC(session_.window, dc);
    drawLock.Leave();
}

void Surface::BeginReadySignal() { ready_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr)); }

void Surface::SignalReady() const {
    if (ready_) SetEvent(ready_.get());
}

SIZE Surface::GetClientSize() const {
    RECT client{};
    GetClientRect(session_.window, &client);
    return {client.right, client.bottom};
}

void Surface::FillBackBuffer(COLORREF color) {
    const UniqueBrush brush(CreateSolidBrush(color));
    RECT client{};
    GetClientRect(session_.window, &client);
    BufferDraw buffer(*this);
    FillRect(buffer.dc(), &client, brush.get());
}

void Surface::EnsureBackBuffer() {
    if (!backBuffer) {
        const SIZE size = GetClientSize();
        PublishBackBuffer(kind_.MakeBackBuffer(size.cx, size.cy));
    }
    FillBackBuffer(RGB(0, 0, 0));
    // The desktop has been captured (effects capture before they make the
    // buffer), so the window may be shown.
    SignalReady();
}

void Surface::PublishBackBuffer(std::unique_ptr<BackBuffer> buffer) {
    // A new bitmap's content is undefined: black before anyone can paint it.
    if (buffer->HasPixels()) {
        const HDC dc = buffer->GetDC();
        RECT client{};
        GetClientRect(session_.window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        buffer->ReleaseDC(dc);
        GdiFlush();  // black before the window thread can copy it
    }
    ScopedLock<CriticalSection> lock(drawLock);
    backBuffer = std::move(buffer);
}

void Surface::PresentRect(int x, int y, int width, int height, HDC target) {
    const bool ownTarget = target == nullptr;
    if (ownTarget) target = BeginWindowCopy();
    {
        BufferDraw source(*this);
        if (!ownTarget && backBuffer) backBuffer->OnWindowDCAcquired(target);
        // A buffer the system gave no bitmap has nothing to copy: it shows black.
        if (backBuffer->HasPixels())
            BitBlt(target, x, y, width, height, source.dc(), x, y, SRCCOPY);
        else
            PatBlt(target, x, y, width, height, BLACKNESS);
    }
    if (ownTarget)
        EndWindowDraw(target);
    else if (backBuffer)
        backBuffer->OnWindowDCReleased(target);
}

void Surface::PresentAll(HDC target) {
    const SIZE size = GetClientSize();
    PresentRect(0, 0, size.cx, size.cy, target);
}

void Surface::PresentChanged(int x, int y, int width, int height) {
    presentBatch_.Add({x, y, x + width, y + height});
    if (!pacer_.PresentsAtEndOfWake()) FlushPresents();
}

void Surface::FlushPresents() {
    if (!presentBatch_.Pending()) return;
    const ChangedRect changed = presentBatch_.Take();
    PresentRect(changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top, nullptr);
}

void Surface::ShowBlackUntilStopped() {
    {
        WindowDraw target(*this);
        const SIZE size = GetClientSize();
        PatBlt(target.dc(), 0, 0, size.cx, size.cy, BLACKNESS);
    }
    WaitUntilStopped();
}

void Surface::WaitUntilStopped() {
    for (;;) pacer_.InterruptibleSleep(FramePacer::SliceMs);
}

void Surface::RestAfterFault() noexcept {
    try {
        // Repaints show the buffer: make it black too, if it can be had. A
        // plain buffer does for black, whatever kind the program's surface is.
        try {
            if (backBuffer) {
                FillBackBuffer(RGB(0, 0, 0));
            } else {
                const SIZE size = GetClientSize();
                PublishBackBuffer(PlainSurface().MakeBackBuffer(size.cx, size.cy));
            }
        } catch (...) {
        }
        SignalReady();
        ShowBlackUntilStopped();
    } catch (...) {
        // The stop, or a second failure: either way the thread ends.
    }
}
