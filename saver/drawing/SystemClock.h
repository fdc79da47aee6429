#pragma once
// The system's clocks for the frame pacer: the tick count and sleep, which
// move in timer ticks, and the performance counter, which does not.

#include <windows.h>

#include "drawing/FramePacer.h"

class SystemClock : public FrameClock {
public:
    SystemClock() {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        countsPerSecond_ = frequency.QuadPart;
    }
    std::uint32_t TickCount() override { return GetTickCount(); }
    void Sleep(std::uint32_t ms) override { ::Sleep(ms); }
    std::uint32_t PreciseMicroseconds() override {
        LARGE_INTEGER counter{};
        QueryPerformanceCounter(&counter);
        const LONGLONG counts = counter.QuadPart;
        return static_cast<std::uint32_t>(counts / countsPerSecond_ * 1000000 +
                                          counts % countsPerSecond_ * 1000000 / countsPerSecond_);
    }

private:
    LONGLONG countsPerSecond_ = 1;
};
