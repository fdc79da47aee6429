#include "drawing/FramePacer.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kMicrosecondsPerMs = 1000;
constexpr std::int32_t kMaxLagUs = FramePacer::kMaxLagMs * kMicrosecondsPerMs;

// later - earlier on a wrapping clock: negative when later is in fact earlier.
std::int32_t Since(std::uint32_t later, std::uint32_t earlier) { return static_cast<std::int32_t>(later - earlier); }

}  // namespace

void FramePacer::StartFrameTimer(std::uint32_t periodMs) {
    framePeriod_ = periodMs;
    lastTick_ = clock_->TickCount();
    // After a pause the pause's wake is this step's, and its end is when the
    // step was due; else the step is due now.
    const bool keepSchedule = fromPause_ && Since(PreciseNow(), stepDue_) <= kMaxLagUs;
    if (!keepSchedule) Restart();
    fromPause_ = false;
}

void FramePacer::WaitNextFrame() {
    if (framePeriod_ == 0) {
        if (clock_->TickCount() == lastTick_) clock_->Sleep(0);
        CheckStop();
        lastTick_ = clock_->TickCount();
        return;
    }
    const std::uint32_t nextDue = stepDue_ + framePeriod_ * kMicrosecondsPerMs;
    if (Since(wakeStart_, nextDue) >= 0) {
        stepDue_ = nextDue;
        CheckStop();
        return;
    }
    WaitForWake(nextDue);
}

bool FramePacer::NextStepDue() const {
    return framePeriod_ != 0 && Since(wakeStart_, stepDue_ + framePeriod_ * kMicrosecondsPerMs) >= 0;
}

void FramePacer::PauseAfterSteps(std::uint32_t ms) {
    if (framePeriod_ == 0) {
        // Unpaced steps have no schedule to keep: a plain sleep.
        if (endOfWake_) endOfWake_();
        InterruptibleSleep(ms);
        return;
    }
    WaitForWake(stepDue_ + ms * kMicrosecondsPerMs);
    fromPause_ = true;
}

void FramePacer::WaitForWake(std::uint32_t due) {
    if (endOfWake_) endOfWake_();
    // The next present a present period after the last at the earliest.
    // Steps shorter than that run several to a wake, presented just now; a
    // longer step runs alone (but in a late wake) and was presented early in it.
    const std::uint32_t presentPeriodMs = std::max(refreshPeriodMs_, minPresentPeriodMs_);
    const std::uint32_t lastPresent = framePeriod_ < presentPeriodMs ? PreciseNow() : wakeStart_;
    const std::uint32_t earliest = lastPresent + presentPeriodMs * kMicrosecondsPerMs;
    const std::uint32_t wake = Since(earliest, due) > 0 ? earliest : due;
    const std::int32_t left = Since(wake, PreciseNow());
    fromPause_ = false;
    if (left >= 0) {
        // Whole milliseconds, rounded up: the wake is never early.
        const auto ms = (static_cast<std::uint32_t>(left) + kMicrosecondsPerMs - 1) / kMicrosecondsPerMs;
        InterruptibleSleep(ms);
    } else {
        CheckStop();
    }
    wakeStart_ = PreciseNow();
    stepDue_ = due;
    if (Since(wakeStart_, stepDue_) > kMaxLagUs) Restart();
}

void FramePacer::Restart() {
    wakeStart_ = PreciseNow();
    stepDue_ = wakeStart_;
}

void FramePacer::InterruptibleSleep(std::uint32_t ms) {
    fromPause_ = false;
    do {
        const std::uint32_t slice = std::min(ms, SliceMs);
        clock_->Sleep(slice);
        ms -= slice;
        CheckStop();
    } while (ms != 0);
}

void FramePacer::CheckStop() {
    ThrowIfStopRequested();
    if (!DisplayOff()) return;
    do {
        clock_->Sleep(SliceMs);
        ThrowIfStopRequested();
    } while (DisplayOff());
    // No catch-up after the rest: the schedule begins now.
    Restart();
    fromPause_ = false;
    lastTick_ = clock_->TickCount();
}

void FramePacer::ThrowIfStopRequested() const {
    if (stopRequested_->load(std::memory_order_acquire)) throw XSaverTerm{};
}
