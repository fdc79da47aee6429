#pragma once
// Frame pacing and the stop check of the render thread. Platform-free: the
// clock and the sleep come through FrameClock, which the saver fills with
// QueryPerformanceCounter, GetTickCount and Sleep and tests replace with a
// scripted clock.
//
// The steps of a paced loop keep a schedule: step k is due one period after
// step k - 1, counted from the loop's start on the precise clock. A wake (the
// loop's return from a real wait) runs every step that is due by then, one
// after the other; the loop presents once, at the end of the wake, and the
// pacer waits once, until the next step is due and at least a display
// refresh (or the loop's longer present period) after the last present. So
// on a sleep that only ends at the system's timer tick (15.6 ms on Windows),
// steps shorter than a tick or a refresh still come as many to the second as
// the period asks, and no refresh sees two presents.
// A step more than kMaxLagMs late is not made up: the schedule starts again
// from now.
//
// Every wait is cut into slices of at most SliceMs with a stop check after
// each, so a stop request is noticed within one slice plus the steps being
// drawn, whatever the frame period.
//
// While the display is off (the flag given to the pacer), every stop check
// rests instead of returning: nobody would see the frames. It rests in slices
// with a stop check after each, and on the display's return the schedule
// starts afresh. A sleep in progress counts only the time the display was on.

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

// Thrown by CheckStop to unwind the effect's Run; caught only by the render
// thread's procedure.
struct XSaverTerm {};

// The periods of a speed setting (0 slowest to 10 fastest).
// A frame of the savers that animate frame by frame: 220 ms down to 20 ms.
constexpr std::uint32_t FramePeriodOfSpeed(std::int32_t speed) { return static_cast<std::uint32_t>(220 - 20 * speed); }
// A slide's pixel step or a maze's wall segment: 10 ms down to none.
constexpr std::uint32_t FineStepPeriodOfSpeed(std::int32_t speed) { return static_cast<std::uint32_t>(10 - speed); }
// A walker's step through a maze: 100 ms down to none.
constexpr std::uint32_t WalkerStepPeriodOfSpeed(std::int32_t speed) { return static_cast<std::uint32_t>(100 - 10 * speed); }
// The pause after a slide: 110 ms down to 10.
constexpr std::uint32_t SlidePauseOfSpeed(std::int32_t speed) { return static_cast<std::uint32_t>(110 - 10 * speed); }
// The shortest time between two presents of a slide: two of Windows' timer
// ticks (15.6 ms) less a margin, so a slide is shown about 32 times a second
// whether the timer ticks (Windows) or is exact (Wine), not at every refresh.
constexpr std::uint32_t kSlidePresentPeriodMs = 30;

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Milliseconds, wrapping at 2^32. On Windows it moves in timer ticks.
    virtual std::uint32_t TickCount() = 0;
    // On Windows it ends at a timer tick, so it may last up to a tick longer.
    virtual void Sleep(std::uint32_t ms) = 0;
    // Microseconds, wrapping at 2^32, on a clock that does not move in ticks.
    // The tick count's by default (1000 times it wraps with it).
    virtual std::uint32_t PreciseMicroseconds() { return TickCount() * 1000u; }
};

class FramePacer {
public:
    static constexpr std::uint32_t SliceMs = 100;
    static constexpr std::uint32_t kMaxLagMs = SliceMs;

    // endOfWake is called at the end of each wake, before the pacer waits:
    // what the loop's steps changed in the wake goes to the window there.
    FramePacer(FrameClock& clock, const std::atomic<bool>& stopRequested,
               const std::atomic<bool>* displayOff = nullptr, std::function<void()> endOfWake = {})
        : clock_(&clock), stopRequested_(&stopRequested), displayOff_(displayOff), endOfWake_(std::move(endOfWake)) {}

    void SetClock(FrameClock& clock) { clock_ = &clock; }
    // One display refresh in whole milliseconds (RefreshPeriodMs).
    void SetRefreshPeriod(std::uint32_t ms) { refreshPeriodMs_ = ms; }
    // The shortest time between two presents of a loop whose steps are
    // shorter than it, when longer than a refresh: each wake then runs more
    // steps, and the loop wakes less often.
    void SetMinPresentPeriod(std::uint32_t ms) { minPresentPeriodMs_ = ms; }

    // Sets the period; the first step is due now, or, straight after
    // PauseAfterSteps, when the pause ends.
    void StartFrameTimer(std::uint32_t periodMs);
    // Returns at once while the next step is due within this wake; otherwise
    // ends the wake and waits for the next. Checks for a stop either way.
    // With a period of 0 it only checks for a stop, and yields (sleeps for 0)
    // when the tick count has not moved since the last step.
    void WaitNextFrame();
    // Whether the step after the current one is due within this wake as well:
    // a loop that draws each frame whole need not draw this one, which no
    // present would show.
    bool NextStepDue() const;
    // Whether the loop's presents wait for the end of each wake, so that
    // the steps of a wake are presented once: in a paced loop. Unpaced, every
    // step is presented as it is drawn.
    bool PresentsAtEndOfWake() const { return framePeriod_ != 0; }
    // A pause of ms after a run of steps, on their schedule: ends the wake and
    // waits until ms after the last step's period has passed.
    void PauseAfterSteps(std::uint32_t ms);
    // Sleeps ms in slices, checking for a stop after each; 0 sleeps once for 0.
    void InterruptibleSleep(std::uint32_t ms);
    // Throws XSaverTerm when a stop has been requested; rests first while the
    // display is off.
    void CheckStop();

    std::uint32_t framePeriod() const { return framePeriod_; }

private:
    // Ends the wake, waits until the precise time due (and a refresh after the
    // last present) and begins the next wake, whose step is due then.
    void WaitForWake(std::uint32_t due);
    void Restart();  // the schedule from now: nothing to make up
    std::uint32_t PreciseNow() const { return clock_->PreciseMicroseconds(); }
    void ThrowIfStopRequested() const;
    bool DisplayOff() const { return displayOff_ != nullptr && displayOff_->load(std::memory_order_acquire); }

    FrameClock* clock_;
    const std::atomic<bool>* stopRequested_;
    const std::atomic<bool>* displayOff_;
    std::function<void()> endOfWake_;
    std::uint32_t refreshPeriodMs_ = 17;
    std::uint32_t minPresentPeriodMs_ = 0;
    std::uint32_t framePeriod_ = 0;
    std::uint32_t stepDue_ = 0;    // precise: when the current step was due
    std::uint32_t wakeStart_ = 0;  // precise: when the current wake began
    std::uint32_t lastTick_ = 0;   // the tick count at the last step (period 0)
    bool fromPause_ = false;       // PauseAfterSteps ended; stepDue_ is its end
};
