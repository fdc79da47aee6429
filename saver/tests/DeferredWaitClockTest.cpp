#include "DeferredWaitClock.h"
#include "ScriptedClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::ScriptedClock;
using Sleeps = std::vector<std::uint32_t>;

// What a render loop does to its clock, in order: sleep, work for a time
// without sleeping, catch up before drawing to the window, and start or stop
// holding its presents back.
enum class Do { Sleep, Work, CatchUp, HoldBack, ShowEveryStep };
struct Step {
    Do what;
    std::uint32_t ms = 0;
};

TEST(DeferredWaitClockTest, WaitsForRealOnlyBeforeAHeldBackPresent) {
    const Step holdBack{Do::HoldBack}, catchUp{Do::CatchUp}, showEveryStep{Do::ShowEveryStep};
    const auto sleep = [](std::uint32_t ms) { return Step{Do::Sleep, ms}; };
    const auto work = [](std::uint32_t ms) { return Step{Do::Work, ms}; };
    const struct {
        const char* name;
        std::uint32_t start;
        std::vector<Step> steps;
        Sleeps realSleeps;
        std::uint32_t loopTime;  // TickCount at the end, from the start
        std::uint32_t realTime;  // the real tick count at the end, from the start
    } cases[] = {
        {"steps whose presents are held back wake once, at the present", 1000,
         {holdBack, sleep(5), sleep(5), sleep(5), sleep(5), catchUp}, {20}, 20, 20},
        {"the loop's own work is part of the wait", 1000, {holdBack, sleep(5), work(3), sleep(5), catchUp}, {7}, 10, 10},
        {"a step slower than the lead ends it", 1000, {holdBack, sleep(5), work(8), sleep(5), catchUp}, {5}, 13, 13},
        {"a loop that shows every step sleeps for real", 1000, {sleep(5), sleep(5)}, {5, 5}, 10, 10},
        {"never more than a slice ahead", 1000, {holdBack, sleep(100), sleep(100), sleep(100)}, {100, 100}, 300, 200},
        {"a sleep of 0 yields and leaves the lead", 1000, {holdBack, sleep(5), sleep(0)}, {0}, 5, 0},
        {"once every step is shown, sleeps are real, after the lead", 1000,
         {holdBack, sleep(5), showEveryStep, sleep(60)}, {5, 60}, 65, 65},
        {"catching up when not ahead does nothing", 1000, {catchUp}, {}, 0, 0},
        {"tick count wraps", 0xFFFFFFF0u, {holdBack, sleep(10), sleep(10), sleep(10), catchUp}, {30}, 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> stop{false};
        ScriptedClock real(stop, ScriptedClock::Never(), c.start);
        bool heldBack = false;
        DeferredWaitClock clock(real, [&] { return heldBack; });
        for (const Step& step : c.steps) {
            switch (step.what) {
            case Do::Sleep: clock.Sleep(step.ms); break;
            case Do::Work: real.Advance(step.ms); break;
            case Do::CatchUp: clock.CatchUp(); break;
            case Do::HoldBack: heldBack = true; break;
            case Do::ShowEveryStep: heldBack = false; break;
            }
        }
        EXPECT_EQ(c.realSleeps, real.sleeps);
        EXPECT_EQ(c.start + c.loopTime, clock.TickCount());
        EXPECT_EQ(c.start + c.realTime, real.TickCount());
    }
}

// The frame pacer over the clock: a loop of 5 ms steps whose presents are
// held back, presented every fourth step, draws each step at its own time
// and wakes once per present, at the present's time.
TEST(DeferredWaitClockTest, PacedStepsKeepTheirTimesAndWakeOncePerPresent) {
    std::atomic<bool> stop{false};
    ScriptedClock real(stop, ScriptedClock::Never());
    DeferredWaitClock clock(real, [] { return true; });
    FramePacer pacer(clock, stop);
    std::vector<std::uint32_t> stepTimes, presentTimes;
    pacer.StartFrameTimer(5);
    for (int step = 1; step <= 12; ++step) {
        stepTimes.push_back(pacer.Now() - 1000);
        real.Advance(1);  // the step's own work
        if (step % 4 == 0) {
            pacer.CatchUp();
            presentTimes.push_back(real.TickCount() - 1000);
        }
        pacer.WaitNextFrame();
    }
    EXPECT_EQ(std::vector<std::uint32_t>({0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55}), stepTimes);
    EXPECT_EQ(std::vector<std::uint32_t>({15, 35, 55}), presentTimes);
    EXPECT_EQ(Sleeps({11, 16, 16}), real.sleeps);
}

}  // namespace
