#pragma once
// Presents no more often than the display shows them. A render loop paced at
// a frame period shorter than one display refresh would copy to the window
// several times per refresh, of which the screen shows only the last. The
// loop adds each rectangle it changed; they reach the window together, as one
// rectangle, once a refresh period has passed since the last present, and
// at the latest a refresh after the last present when the loop pauses.
// In a loop that does not wait (period 0) or is paced at a refresh period or
// slower, each rectangle reaches the window as soon as it is added: every
// frame is presented. Platform-free.

#include <cstdint>

#include "PixelRect.h"

// A changed rectangle in client pixels.
using ChangedRect = PixelRect;

// One display refresh in whole milliseconds, rounded up so that presents one
// period apart never come twice within a refresh; 60 Hz where the system
// gives no rate (0 and 1 stand for the hardware's default).
std::uint32_t RefreshPeriodMs(std::uint32_t hertz);

class PresentBatch {
public:
    explicit PresentBatch(std::uint32_t refreshPeriodMs = RefreshPeriodMs(0)) : refreshPeriodMs_(refreshPeriodMs) {}

    void SetRefreshPeriod(std::uint32_t ms) { refreshPeriodMs_ = ms; }
    std::uint32_t refreshPeriod() const { return refreshPeriodMs_; }

    // Adds a changed rectangle at tick count now, in a loop paced at
    // framePeriodMs; true when what is pending should reach the window now.
    bool Add(const ChangedRect& changed, std::uint32_t now, std::uint32_t framePeriodMs);
    bool Pending() const { return pending_; }
    // Whether the loop that added the last rectangle is paced faster than a
    // refresh, so that its presents are held back and most of its steps are
    // never shown by themselves.
    bool HoldsBack() const { return holdsBack_; }
    // How long from now until a refresh has passed since the last present.
    std::uint32_t TimeUntilDue(std::uint32_t now) const;
    // What is pending, as one rectangle, presented at now; nothing is pending after.
    ChangedRect Take(std::uint32_t now);

private:
    std::uint32_t refreshPeriodMs_;
    ChangedRect changed_;
    bool pending_ = false;
    bool holdsBack_ = false;
    bool presentedBefore_ = false;
    std::uint32_t lastPresent_ = 0;
};
