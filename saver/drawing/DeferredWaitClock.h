#pragma once
// The render thread's clock: the system's tick count and sleep, with the
// sleeps of a loop whose presents are held back taken together.
//
// A loop paced faster than the display refreshes (Morvex's pixel steps of
// 5 ms) has its presents held back by PresentBatch and shown once per
// refresh: only every few steps reach the screen. With a real sleep per step
// it would still wake for every step, and waking up costs far more than such
// a step draws (on a virtual machine a timer wake costs tens of
// microseconds; a step moves a few thousand pixels). So in such a loop a
// sleep moves the loop's time on and returns: the loop draws its next steps
// at once, each at its own time of the loop, and the real wait comes in one
// piece in CatchUp, which the framework calls before anything is drawn to the
// window. A present is then made at the real time it would have had after a
// real sleep per step, and shows the same step: the screen shows the same
// thing at the same time, and the loop wakes once per present. A repaint of
// the window in between shows the buffer as the loop left it, a few steps
// early, never half a step.
//
// In any other loop every sleep is a real one. TickCount is the loop's time:
// the real one, or later while the loop is ahead. The loop runs at most
// kMaxLeadMs ahead (it may rest, the display off, or pause between moves); a
// sleep that would take it further waits for the difference, so that no real
// wait is longer than a slice of the frame pacer and a stop is answered as
// quickly as with real sleeps. Platform-free: the real clock is given
// (GetTickCount and Sleep in the saver).

#include <cstdint>
#include <functional>
#include <utility>

#include "FramePacer.h"

class DeferredWaitClock : public FrameClock {
public:
    static constexpr std::uint32_t kMaxLeadMs = FramePacer::SliceMs;

    // presentsHeldBack: whether the loop's presents are held back now
    // (PresentBatch::HoldsBack), so that its sleeps may wait for the next one.
    DeferredWaitClock(FrameClock& real, std::function<bool()> presentsHeldBack)
        : real_(&real), presentsHeldBack_(std::move(presentsHeldBack)) {}

    void SetRealClock(FrameClock& real) { real_ = &real; }

    std::uint32_t TickCount() override;
    // A sleep of 0 is always a real one: it yields, as it always did.
    void Sleep(std::uint32_t ms) override;
    void CatchUp() override;

private:
    // How far the loop's time is ahead of the real one now; 0 when it is not.
    std::uint32_t Lead();

    FrameClock* real_;
    std::function<bool()> presentsHeldBack_;
    std::uint32_t loopTime_ = 0;  // meaningful while ahead_
    bool ahead_ = false;
};
