#pragma once
// The desktop part of the framework: what an effect that works on the
// desktop starts from. A capture copies an area of the desktop, from the
// source DesktopSource chooses (the screen, or a picture of the desktop
// background), scaled to the size asked for, in the format of the program's
// surface.

#include <windows.h>

#include "base/Handles.h"
#include "base/PixelRect.h"
#include "desktop/DesktopPicture.h"
#include "drawing/SurfaceKind.h"

class DesktopCapture {
public:
    // The area (screen coordinates) scaled to size, in kind's format.
    UniqueBitmap Capture(const PixelRect& area, SIZE size, const SurfaceKind& kind) const;

    // Seam for tests: what the capture asks the system about the desktop.
    void SetDesktopSystem(DesktopSystem& system) { system_ = &system; }
    DesktopSystem& desktopSystem() const { return system_ != nullptr ? *system_ : SystemDesktop(); }

private:
    DesktopSystem* system_ = nullptr;  // null: the system's answers
};
