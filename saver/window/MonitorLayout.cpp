/*
 * Filters a monitor list against the saver window's rectangle to pick the monitors needing their
 * own cover. IsMonitorToCover reruns that filter, so a rect counts only if it would be listed.
 */
#include "window/MonitorLayout.h"

#include <algorithm>

namespace {

// Edges are inclusive, so a monitor exactly equal to the saver window counts as inside.
bool Contains(const ScreenRect& outer, const ScreenRect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

std::vector<ScreenRect> MonitorsToCover(const std::vector<MonitorArea>& monitors, const ScreenRect& saverWindow) {
    std::vector<ScreenRect> covers;
    for (const MonitorArea& monitor : monitors) {
        const ScreenRect& rect = monitor.rect;
        if (monitor.primary || rect.Empty() || Contains(saverWindow, rect)) continue;
        // A linear search keeps the first of any repeated rectangle and preserves input order.
        if (std::find(covers.begin(), covers.end(), rect) != covers.end()) continue;
        covers.push_back(rect);
    }
    return covers;
}

bool IsMonitorToCover(const ScreenRect& rect, const std::vector<MonitorArea>& monitors, const ScreenRect& saverWindow) {
    const std::vector<ScreenRect> covers = MonitorsToCover(monitors, saverWindow);
    return std::find(covers.begin(), covers.end(), rect) != covers.end();
}
