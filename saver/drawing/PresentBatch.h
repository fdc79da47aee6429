#pragma once
// The rectangles a render loop changed since its last present, taken
// together. A paced loop presents them once per wake of its frame pacer, as
// one rectangle (FramePacer::PresentsAtEndOfWake); a loop that does not wait
// presents each as soon as it is added. Platform-free.

#include <cstdint>

#include "base/PixelRect.h"

// A changed rectangle in client pixels.
using ChangedRect = PixelRect;

// One display refresh in whole milliseconds, rounded up so that presents one
// period apart never come twice within a refresh; 60 Hz where the system
// gives no rate (0 and 1 stand for the hardware's default).
std::uint32_t RefreshPeriodMs(std::uint32_t hertz);

class PresentBatch {
public:
    // Adds a changed rectangle; an empty one changes nothing.
    void Add(const ChangedRect& changed);
    bool Pending() const { return pending_; }
    // What is pending, as one rectangle; nothing is pending after.
    ChangedRect Take();

private:
    ChangedRect changed_;
    bool pending_ = false;
};
