#pragma once
// Which monitors the full-screen saver covers with a black window of their own.
// Platform-free: no windows.h, so it is tested natively.

#include <vector>

#include "base/PixelRect.h"

// A rectangle in screen coordinates. Monitors left of or above the primary
// one have negative coordinates.
using ScreenRect = PixelRect;

struct MonitorArea {
    ScreenRect rect;
    bool primary = false;
};

// The monitors to cover, in the order given: every one but the primary, which
// the saver window itself covers (saverWindow). Left out as well: empty
// rectangles, monitors lying wholly inside the saver window (a mirror of the
// primary) and repeats of a rectangle already listed.
std::vector<ScreenRect> MonitorsToCover(const std::vector<MonitorArea>& monitors, const ScreenRect& saverWindow);

// Whether rect is one of the monitors that the saver window saverWindow
// leaves to a saver of their own: what a monitor's saver may be told to serve.
bool IsMonitorToCover(const ScreenRect& rect, const std::vector<MonitorArea>& monitors, const ScreenRect& saverWindow);
