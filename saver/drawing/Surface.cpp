#include "program/ScreenSaver.h"

#include "desktop/DesktopPicture.h"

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
        if (context_ && bitmap) selection_.emplace(context_.get(), bitmap.get());
    }
    return context_.get();
}

void BackBuffer::ReleaseDC(HDC) {}

HDC ScreenSaver::BeginBufferDraw() {
    Lock();
    return backBuffer->GetDC();
}

void ScreenSaver::EndBufferDraw(HDC dc) {
    backBuffer->ReleaseDC(dc);
    // What this thread queued on the buffer lands before another thread can
    // copy it or the bits are written directly (DirectPixels.h).
    GdiFlush();
    Unlock();
}

HDC ScreenSaver::BeginWindowDraw() { return BeginWindowContext(false); }

HDC ScreenSaver::BeginWindowCopy() { return BeginWindowContext(true); }

HDC ScreenSaver::BeginWindowContext(bool copyOnly) {
    Lock();
    // A copy from the buffer sets nothing in the context (the buffer's hooks
    // take back what they set), so it need not be reset on release: under
    // Wine the reset selects the system font again, which costs more than
    // the copy of a step.
    const HDC dc = copyOnly ? GetDCEx(window, nullptr, DCX_CACHE | DCX_NORESETATTRS) : GetDC(window);
    if (backBuffer) backBuffer->OnWindowDCAcquired(dc);
    return dc;
}

void ScreenSaver::EndWindowDraw(HDC dc) {
    if (backBuffer) backBuffer->OnWindowDCReleased(dc);
    ReleaseDC(window, dc);
    Unlock();
}

void ScreenSaver::SignalSurfaceReady() const {
    if (surfaceReady) SetEvent(surfaceReady.get());
}

DesktopSystem& ScreenSaver::desktopSystem() const {
    return desktopSystem_ != nullptr ? *desktopSystem_ : SystemDesktop();
}

SIZE ScreenSaver::GetClientSize() const {
    RECT client{};
    GetClientRect(window, &client);
    return {client.right, client.bottom};
}

void ScreenSaver::FillBackBuffer(COLORREF color) {
    const UniqueBrush brush(CreateSolidBrush(color));
    RECT client{};
    GetClientRect(window, &client);
    BufferDraw buffer(*this);
    FillRect(buffer.dc(), &client, brush.get());
}

void ScreenSaver::EnsureBackBufferOf(MakeBackBuffer make) {
    if (!backBuffer) {
        const SIZE size = GetClientSize();
        PublishBackBuffer(make(size.cx, size.cy));
    }
    FillBackBuffer(RGB(0, 0, 0));
    SignalSurfaceReady();
}

void ScreenSaver::PublishBackBuffer(std::unique_ptr<BackBuffer> buffer) {
    // A new bitmap's content is undefined: black before anyone can paint it.
    if (buffer->HasPixels()) {
        const HDC dc = buffer->GetDC();
        RECT client{};
        GetClientRect(window, &client);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        buffer->ReleaseDC(dc);
        GdiFlush();  // black before the window thread can copy it
    }
    ScopedLock<CriticalSection> lock(drawLock);
    backBuffer = std::move(buffer);
}

void ScreenSaver::PresentRect(int x, int y, int width, int height, HDC target) {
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

void ScreenSaver::PresentAll(HDC target) {
    const SIZE size = GetClientSize();
    PresentRect(0, 0, size.cx, size.cy, target);
}

void ScreenSaver::PresentChanged(int x, int y, int width, int height) {
    presentBatch_.Add({x, y, x + width, y + height});
    if (!pacer_.PresentsAtEndOfWake()) FlushPresents();
}

void ScreenSaver::FlushPresents() {
    if (!presentBatch_.Pending()) return;
    const ChangedRect changed = presentBatch_.Take();
    PresentRect(changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top, nullptr);
}

void ScreenSaver::Paint(const PAINTSTRUCT& paint) {
    if (backBuffer) PresentAll(paint.hdc);
}

void ScreenSaver::ShowBlackUntilStopped() {
    {
        WindowDraw target(*this);
        const SIZE size = GetClientSize();
        PatBlt(target.dc(), 0, 0, size.cx, size.cy, BLACKNESS);
    }
    WaitUntilStopped();
}

void ScreenSaver::WaitUntilStopped() {
    for (;;) InterruptibleSleep(FramePacer::SliceMs);
}

void ScreenSaver::RestAfterFault() noexcept {
    try {
        // Repaints show the buffer: make it black too, if it can be had. A
        // plain buffer does for black, whatever surface the program has.
        try {
            if (backBuffer) {
                FillBackBuffer(RGB(0, 0, 0));
            } else {
                const SIZE size = GetClientSize();
                PublishBackBuffer(std::make_unique<BackBuffer>(size.cx, size.cy));
            }
        } catch (...) {
        }
        SignalSurfaceReady();
        ShowBlackUntilStopped();
    } catch (...) {
        // The stop, or a second failure: either way the thread ends.
    }
}
