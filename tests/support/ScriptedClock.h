#pragma once
// Virtual time for a render loop under test: the tick count moves only when
// the loop sleeps, every sleep is recorded, and once stopWhen holds for the
// sleeps so far the stop flag is raised, so the loop throws XSaverTerm at its
// next check.

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "FramePacer.h"

namespace testing_support {

class ScriptedClock : public FrameClock {
public:
    using Sleeps = std::vector<std::uint32_t>;
    using StopWhen = std::function<bool(const Sleeps&)>;

    ScriptedClock(std::atomic<bool>& stopFlag, StopWhen stopWhen, std::uint32_t startTick = 1000)
        : stop_(stopFlag), stopWhen_(std::move(stopWhen)), now_(startTick) {}

    // Holds from the count-th sleep on; with onlyMs, counts only sleeps of
    // that length.
    static StopWhen AfterSleeps(int count, int onlyMs = -1) {
        return [count, onlyMs, counted = 0](const Sleeps& sleeps) mutable {
            if (onlyMs < 0 || static_cast<std::uint32_t>(onlyMs) == sleeps.back()) ++counted;
            return counted >= count;
        };
    }

    std::uint32_t TickCount() override { return now_; }
    void Sleep(std::uint32_t ms) override {
        now_ += ms;
        sleeps.push_back(ms);
        if (stopWhen_(sleeps)) stop_ = true;
    }

    Sleeps sleeps;

private:
    std::atomic<bool>& stop_;
    StopWhen stopWhen_;
    std::uint32_t now_;
};

}  // namespace testing_support
