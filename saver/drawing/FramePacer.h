#pragma once
// Frame pacing and the stop check of the render thread. Platform-free: the
// tick count and the sleep come through FrameClock, which the saver fills with
// GetTickCount and Sleep and tests replace with a scripted clock.
//
// Every wait is cut into slices of at most SliceMs with a stop check after
// each, so a stop request is noticed within one slice plus the frame being
// drawn, whatever the frame period.
//
// While the display is off (the flag given to the pacer), every stop check
// rests instead of returning: nobody would see the frames. It rests in slices
// with a stop check after each, and on the display's return the frame timer
// starts afresh. A sleep in progress counts only the time the display was on.

#include <atomic>
#include <cstdint>

// Thrown by CheckStop to unwind the effect's Run; caught only by the render
// thread's procedure.
struct XSaverTerm {};

// The frame period of a speed setting (0 slowest to 10 fastest) of the
// savers that animate frame by frame: 220 ms down to 20 ms.
constexpr std::uint32_t FramePeriodOfSpeed(std::int32_t speed) { return static_cast<std::uint32_t>(220 - 20 * speed); }

class FrameClock {
public:
    virtual ~FrameClock() = default;
    virtual std::uint32_t TickCount() = 0;  // milliseconds, wraps at 2^32
    virtual void Sleep(std::uint32_t ms) = 0;
    // Called before anything is drawn to the window. A clock whose sleeps
    // only moved the loop's time on (DeferredWaitClock) waits here until the
    // real time has reached it; a plain one has nothing to do.
    virtual void CatchUp() {}
};

class FramePacer {
public:
    static constexpr std::uint32_t SliceMs = 100;

    FramePacer(FrameClock& clock, const std::atomic<bool>& stopRequested,
               const std::atomic<bool>* displayOff = nullptr)
        : clock_(&clock), stopRequested_(&stopRequested), displayOff_(displayOff) {}

    void SetClock(FrameClock& clock) { clock_ = &clock; }

    // Sets the period and starts the first frame now.
    void StartFrameTimer(std::uint32_t periodMs);
    // Waits until the period has passed since the frame began, checks for a
    // stop and starts the next frame. A frame that overran is not made up for.
    void WaitNextFrame();
    // Sleeps ms in slices, checking for a stop after each; 0 sleeps once for 0.
    void InterruptibleSleep(std::uint32_t ms);
    // Throws XSaverTerm when a stop has been requested; rests first while the
    // display is off.
    void CheckStop();

    // Before drawing to the window: see FrameClock::CatchUp.
    void CatchUp() { clock_->CatchUp(); }

    std::uint32_t Now() const { return clock_->TickCount(); }
    std::uint32_t frameStart() const { return frameStart_; }
    std::uint32_t framePeriod() const { return framePeriod_; }

private:
    void ThrowIfStopRequested() const;
    bool DisplayOff() const { return displayOff_ != nullptr && displayOff_->load(std::memory_order_acquire); }

    FrameClock* clock_;
    const std::atomic<bool>* stopRequested_;
    const std::atomic<bool>* displayOff_;
    std::uint32_t frameStart_ = 0;
    std::uint32_t framePeriod_ = 0;
};
