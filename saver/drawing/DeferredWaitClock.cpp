#include "DeferredWaitClock.h"

std::uint32_t DeferredWaitClock::Lead() {
    if (!ahead_) return 0;
    // Signed difference: a wrap of the tick count does no harm, and a real
    // time already past the loop's (a slow step) ends the lead.
    const std::int32_t lead = static_cast<std::int32_t>(loopTime_ - real_->TickCount());
    if (lead > 0) return static_cast<std::uint32_t>(lead);
    ahead_ = false;
    return 0;
}

std::uint32_t DeferredWaitClock::TickCount() { return Lead() != 0 ? loopTime_ : real_->TickCount(); }

void DeferredWaitClock::Sleep(std::uint32_t ms) {
    if (ms == 0) return real_->Sleep(0);
    if (!presentsHeldBack_()) {
        CatchUp();
        return real_->Sleep(ms);
    }
    loopTime_ = TickCount() + ms;
    ahead_ = true;
    const std::uint32_t lead = Lead();
    if (lead > kMaxLeadMs) real_->Sleep(lead - kMaxLeadMs);
}

void DeferredWaitClock::CatchUp() {
    const std::uint32_t lead = Lead();
    if (lead != 0) real_->Sleep(lead);
    ahead_ = false;
}
