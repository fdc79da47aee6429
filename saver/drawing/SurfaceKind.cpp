// The plain drawing surface: a back buffer compatible with the screen and a
// screen capture scaled to the client size. A program that brings its own
// surface links its own module with these operations instead of this one.
#include "desktop/DesktopPicture.h"
#include "program/ScreenSaver.h"

void ScreenSaver::EnsureBackBuffer() {
    EnsureBackBufferOf([](int width, int height) { return std::make_unique<BackBuffer>(width, height); });
}

UniqueBitmap ScreenSaver::CaptureScreen() {
    const SIZE size = GetClientSize();

    WindowDC screen(nullptr);
    const DesktopSource desktop(screen.get(), desktopSystem(), DesktopArea());
    UniqueBitmap copy(CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
    const UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
    SelectionGuard select(memory.get(), copy.get());
    // Smooth the shrunk preview on displays without a palette.
    if (GetDeviceCaps(screen.get(), NUMCOLORS) == -1) SetStretchBltMode(memory.get(), HALFTONE);
    StretchBlt(memory.get(), 0, 0, size.cx, size.cy, desktop.dc(), desktop.left(), desktop.top(), desktop.width(),
               desktop.height(), SRCCOPY);
    return copy;
}
