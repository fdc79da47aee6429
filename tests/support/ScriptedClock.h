#pragma once
// The clocks that tests give a render loop (ScreenSaver::SetFrameClock).
//
// ScriptedClock: virtual time for a render loop under test. Time moves only
// when the loop sleeps (and when the test says the loop worked), every sleep
// is recorded, and once stopWhen holds for the sleeps so far the
// stop flag is raised, so the loop throws XSaverTerm at its next check.
// stopWhen runs on the loop's thread at every sleep: it may also look at or
// change what the test watches. With a real pause, each sleep also lasts that
// many real milliseconds, so a render thread that waits does not spin.
// Its timer is exact to the microsecond by default (as Wine's tick count and
// sleep are to the millisecond); with Timer::Ticking it keeps Windows' own:
// the tick count moves in ticks of 15.625 ms (by 15 and 16), a sleep of n > 0
// ms ends at the first tick at or after n ms (a sleep of 1 lasts up to a
// tick), a sleep of 0 only yields. The precise time (the performance
// counter) is exact with either timer.
//
// RecordingClock: the real tick count and sleep, with every slice recorded.
//
// Both may be read from the test's thread while a render thread sleeps.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "drawing/FramePacer.h"

namespace testing_support {

using Sleeps = std::vector<std::uint32_t>;

class ScriptedClock : public FrameClock {
public:
    using Sleeps = testing_support::Sleeps;
    using StopWhen = std::function<bool(const Sleeps&)>;
    enum class Timer { Exact, Ticking };
    static constexpr std::uint64_t kTickMicroseconds = 15625;

    ScriptedClock(std::atomic<bool>& stopFlag, StopWhen stopWhen, std::uint32_t startTick = 1000,
                  std::uint32_t realPauseMs = 0, Timer timer = Timer::Exact)
        : stop_(stopFlag), stopWhen_(std::move(stopWhen)), nowUs_(std::uint64_t{startTick} * 1000),
          realPauseMs_(realPauseMs), timer_(timer) {}

    // Holds from the count-th sleep on; with onlyMs, counts only sleeps of
    // that length.
    static StopWhen AfterSleeps(int count, int onlyMs = -1) {
        return [count, onlyMs, counted = 0](const Sleeps& sleeps) mutable {
            if (onlyMs < 0 || static_cast<std::uint32_t>(onlyMs) == sleeps.back()) ++counted;
            return counted >= count;
        };
    }
    static StopWhen Never() {
        return [](const Sleeps&) { return false; };
    }

    std::uint32_t TickCount() override {
        const std::uint64_t now = nowUs_;
        return static_cast<std::uint32_t>((timer_ == Timer::Ticking ? now / kTickMicroseconds * kTickMicroseconds : now) /
                                          1000);
    }
    std::uint32_t PreciseMicroseconds() override { return static_cast<std::uint32_t>(nowUs_.load()); }
    void Sleep(std::uint32_t ms) override {
        std::uint64_t wake = nowUs_ + std::uint64_t{ms} * 1000;
        if (timer_ == Timer::Ticking && ms != 0) wake = (wake + kTickMicroseconds - 1) / kTickMicroseconds * kTickMicroseconds;
        nowUs_ = wake;
        bool stopNow = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            sleeps.push_back(ms);
            if (stop_) ++sleepsAfterStop_;
            stopNow = stopWhen_(sleeps);
        }
        if (stopNow) stop_ = true;
        if (realPauseMs_ != 0) std::this_thread::sleep_for(std::chrono::milliseconds(realPauseMs_));
    }

    // Time passing without a sleep: the loop's own work, or a new start.
    void Advance(std::uint32_t ms) { nowUs_ += std::uint64_t{ms} * 1000; }
    void AdvanceMicroseconds(std::uint32_t us) { nowUs_ += us; }
    void SetTickCount(std::uint32_t tick) { nowUs_ = std::uint64_t{tick} * 1000; }

    // A copy of the sleeps so far, safe while the loop runs.
    Sleeps SleepsSoFar() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sleeps;
    }
    // Sleeps begun after the stop flag was raised.
    int SleepsAfterStop() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return sleepsAfterStop_;
    }

    Sleeps sleeps;  // read it directly only while no loop runs

private:
    std::atomic<bool>& stop_;
    StopWhen stopWhen_;
    std::atomic<std::uint64_t> nowUs_;
    std::uint32_t realPauseMs_;
    Timer timer_;
    mutable std::mutex mutex_;
    int sleepsAfterStop_ = 0;
};

class RecordingClock : public FrameClock {
public:
    std::uint32_t TickCount() override {
        return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
    void Sleep(std::uint32_t ms) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            slices_.push_back(ms);
        }
        sleeping = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
    Sleeps slices() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return slices_;
    }
    std::atomic<bool> sleeping{false};  // true once the first slice began

private:
    mutable std::mutex mutex_;
    Sleeps slices_;
};

}  // namespace testing_support
