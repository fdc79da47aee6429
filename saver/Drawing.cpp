/*
 * Composes frames in an off-screen bitmap and copies them to the saver window. Each Begin call
 * takes drawLock and its End call gives it back, so drawing on the render thread and the window
 * thread's WM_PAINT never use the buffer at the same time. Each copy of the buffer into a window
 * context is bracketed by the back buffer's acquired and released hooks.
 */
#include "ScreenSaver.h"

#include "DesktopPicture.h"

BackBuffer::BackBuffer(int width, int height) {
    WindowDC screen(nullptr);
    bitmap.reset(CreateCompatibleBitmap(screen.get(), width, height));
}

HDC BackBuffer::GetDC() {
    // Each call makes a new memory context, so no two draws share one; ReleaseDC deletes it again.
    const HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap.get());
    return dc;
}

void BackBuffer::ReleaseDC(HDC dc) { DeleteDC(dc); }

HDC ScreenSaver::BeginBufferDraw() {
    Lock();
    return backBuffer->GetDC();
}

void ScreenSaver::EndBufferDraw(HDC dc) {
    backBuffer->ReleaseDC(dc);
    Unlock();
}

HDC ScreenSaver::BeginWindowDraw() {
    Lock();
    const HDC dc = GetDC(window);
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
    // The client rectangle's left and top are 0, so its right and bottom give the width and
    // height.
    return {client.right, client.bottom};
}

void ScreenSaver::FillBackBuffer(COLORREF color) {
    const UniqueBrush brush(CreateSolidBrush(color));
    RECT client{};
    GetClientRect(window, &client);
    BufferDraw buffer(*this);
    FillRect(buffer.dc(), &client, brush.get());
}

void ScreenSaver::PresentRect(int x, int y, int width, int height, HDC target) {
    const bool ownTarget = target == nullptr;
    if (ownTarget) target = BeginWindowDraw();
    {
        BufferDraw source(*this);
        // A caller-supplied target, such as WM_PAINT's context, skips BeginWindowDraw, so the
        // hooks are called here.
        if (!ownTarget && backBuffer) backBuffer->OnWindowDCAcquired(target);
        BitBlt(target, x, y, width, height, source.dc(), x, y, SRCCOPY);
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

void ScreenSaver::Paint(const PAINTSTRUCT& paint) {
    // Until the render thread has made its buffer nothing is copied, and the window keeps showing
    // what lay under it.
    if (backBuffer) PresentAll(paint.hdc);
}
