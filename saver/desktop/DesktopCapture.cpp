/*
 * Copies a screen area through a DesktopSource, which reads a whole-screen window context, and
 * lets the surface kind scale it.
 */
#include "desktop/DesktopCapture.h"

UniqueBitmap DesktopCapture::Capture(const PixelRect& area, SIZE size, const SurfaceKind& kind) const {
    // Declared first so the context outlives the source that reads it.
    const WindowDC screen(nullptr);
    const DesktopSource desktop(screen.get(), desktopSystem(), area);
    const SourcePixels source{desktop.dc(), desktop.left(), desktop.top(), desktop.width(), desktop.height()};
    return kind.CopyScaled(screen.get(), source, size);
}
