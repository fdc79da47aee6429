/*
 * Turns a refresh rate into a period, and merges changed rectangles into their bounding rectangle
 * until Take hands it over and clears it.
 */
#include "drawing/PresentBatch.h"

#include <algorithm>
#include <utility>

std::uint32_t RefreshPeriodMs(std::uint32_t hertz) {
    if (hertz <= 1) hertz = 60;
    // Rounded up: 60 Hz gives (1000 + 59) / 60 = 17 ms.
    return (1000 + hertz - 1) / hertz;
}

void PresentBatch::Add(const ChangedRect& changed) {
    if (changed.Empty()) return;
    if (!pending_) {
        changed_ = changed;
        pending_ = true;
    } else {
        changed_ = {std::min(changed_.left, changed.left), std::min(changed_.top, changed.top),
                    std::max(changed_.right, changed.right), std::max(changed_.bottom, changed.bottom)};
    }
}

ChangedRect PresentBatch::Take() {
    pending_ = false;
    return std::exchange(changed_, ChangedRect{});
}
