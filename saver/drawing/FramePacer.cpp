#include "FramePacer.h"

#include <algorithm>

void FramePacer::StartFrameTimer(std::uint32_t periodMs) {
    framePeriod_ = periodMs;
    frameStart_ = clock_->TickCount();
}

void FramePacer::WaitNextFrame() {
    // Unsigned difference: a wrap of the tick counter does no harm.
    const std::uint32_t elapsed = clock_->TickCount() - frameStart_;
    if (elapsed <= framePeriod_) InterruptibleSleep(framePeriod_ - elapsed);
    CheckStop();
    frameStart_ = clock_->TickCount();
}

void FramePacer::InterruptibleSleep(std::uint32_t ms) {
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
    // No catch-up after the rest: the frame in progress begins now.
    frameStart_ = clock_->TickCount();
}

void FramePacer::ThrowIfStopRequested() const {
    if (stopRequested_->load(std::memory_order_acquire)) throw XSaverTerm{};
}
