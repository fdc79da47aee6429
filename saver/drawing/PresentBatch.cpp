#include "PresentBatch.h"

#include <algorithm>
#include <utility>

std::uint32_t RefreshPeriodMs(std::uint32_t hertz) {
    if (hertz <= 1) hertz = 60;
    return (1000 + hertz - 1) / hertz;
}

bool PresentBatch::Add(const ChangedRect& changed, std::uint32_t now, std::uint32_t framePeriodMs) {
    if (changed.Empty()) return false;
    if (!pending_) {
        changed_ = changed;
        pending_ = true;
    } else {
        changed_ = {std::min(changed_.left, changed.left), std::min(changed_.top, changed.top),
                    std::max(changed_.right, changed.right), std::max(changed_.bottom, changed.bottom)};
    }
    holdsBack_ = framePeriodMs != 0 && framePeriodMs < refreshPeriodMs_;
    // Unsigned difference: a wrap of the tick counter does no harm.
    return !holdsBack_ || !presentedBefore_ || now - lastPresent_ >= refreshPeriodMs_;
}

std::uint32_t PresentBatch::TimeUntilDue(std::uint32_t now) const {
    const std::uint32_t since = now - lastPresent_;
    return presentedBefore_ && since < refreshPeriodMs_ ? refreshPeriodMs_ - since : 0;
}

ChangedRect PresentBatch::Take(std::uint32_t now) {
    pending_ = false;
    presentedBefore_ = true;
    lastPresent_ = now;
    return std::exchange(changed_, ChangedRect{});
}
