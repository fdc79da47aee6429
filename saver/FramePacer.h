#pragma once
// Frame pacing and the stop check of the render thread. Platform-free: the
// tick count and the sleep come through FrameClock, which the saver fills with
// GetTickCount and Sleep and tests replace with a scripted clock.
//
// Every wait is cut into slices of at most SliceMs with a stop check after
// each, so a stop request is noticed within one slice plus the frame being
// drawn, whatever the frame period.

#include <atomic>
#include <cstdint>

// Thrown by CheckStop to unwind the effect's Run; caught only by the render
// thread's procedure.
struct XSaverTerm {};

class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual std::uint32_t TickCount() = 0;  // milliseconds, wraps at 2^32
    virtual void Sleep(std::uint32_t ms) = 0;
};

class FramePacer {
public:
    static constexpr std::uint32_t SliceMs = 100;

    FramePacer(FrameClock& clock, const std::atomic<bool>& stopRequested)
        : clock_(&clock), stopRequested_(&stopRequested) {}

    void SetClock(FrameClock& clock) { clock_ = &clock; }

    // Sets the period and starts the first frame now.
    void StartFrameTimer(std::uint32_t periodMs);
    // Waits until the period has passed since the frame began, checks for a
    // stop and starts the next frame. A frame that overran is not made up for.
    void WaitNextFrame();
    // Sleeps ms in slices, checking for a stop after each; 0 sleeps once for 0.
    void InterruptibleSleep(std::uint32_t ms);
    // Throws XSaverTerm when a stop has been requested.
    void CheckStop() const;

    std::uint32_t frameStart() const { return frameStart_; }
    std::uint32_t framePeriod() const { return framePeriod_; }

private:
    FrameClock* clock_;
    const std::atomic<bool>* stopRequested_;
    std::uint32_t frameStart_ = 0;
    std::uint32_t framePeriod_ = 0;
};
