#include "ScriptedClock.h"
#include "drawing/FramePacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::ScriptedClock;

class FramePacerTest : public ::testing::Test {
protected:
    // The 1-based number of the sleep during which the stop is requested or
    // the display goes off or on; 0: never.
    std::size_t stopDuringSleep = 0;
    std::size_t displayOffDuringSleep = 0;
    std::size_t displayOnDuringSleep = 0;
    std::atomic<bool> stop{false};
    std::atomic<bool> displayOff{false};
    ScriptedClock clock{stop, [this](const ScriptedClock::Sleeps& sleeps) {
                            if (sleeps.size() == displayOffDuringSleep) displayOff = true;
                            if (sleeps.size() == displayOnDuringSleep) displayOff = false;
                            return sleeps.size() == stopDuringSleep;
                        }};
    FramePacer pacer{clock, stop, &displayOff};
};

using Sleeps = std::vector<std::uint32_t>;

TEST_F(FramePacerTest, InterruptibleSleepCutsIntoSlices) {
    const struct {
        std::uint32_t ms;
        Sleeps slices;
    } cases[] = {
        {0, {0}},
        {1, {1}},
        {100, {100}},
        {101, {100, 1}},
        {250, {100, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        clock.sleeps.clear();
        pacer.InterruptibleSleep(c.ms);
        EXPECT_EQ(c.slices, clock.sleeps);
    }
}

TEST_F(FramePacerTest, StopEndsSleepAfterTheSliceItCameIn) {
    stopDuringSleep = 3;
    EXPECT_THROW(pacer.InterruptibleSleep(5000), XSaverTerm);
    EXPECT_EQ(Sleeps({100, 100, 100}), clock.sleeps);
}

TEST_F(FramePacerTest, ZeroSleepStillChecksForStop) {
    stop = true;
    EXPECT_THROW(pacer.InterruptibleSleep(0), XSaverTerm);
    EXPECT_EQ(Sleeps({0}), clock.sleeps);
}

TEST_F(FramePacerTest, WaitNextFrameSleepsTheRestOfThePeriod) {
    const struct {
        const char* name;
        std::uint32_t start;
        std::uint32_t period;
        std::uint32_t work;  // time the frame took before the wait
        Sleeps slices;
    } cases[] = {
        {"short frame", 1000, 50, 20, {30}},
        {"long period", 1000, 250, 10, {100, 100, 40}},
        {"frame exactly one period", 1000, 50, 50, {0}},
        {"overlong frame", 1000, 50, 80, {}},
        {"period 0, clock still", 1000, 0, 0, {0}},
        {"period 0, clock moved", 1000, 0, 1, {}},
        {"tick count wraps", 0xFFFFFFF0u, 50, 32, {18}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.sleeps.clear();
        clock.SetTickCount(c.start);
        pacer.StartFrameTimer(c.period);
        EXPECT_EQ(c.period, pacer.framePeriod());
        clock.Advance(c.work);

        pacer.WaitNextFrame();

        EXPECT_EQ(c.slices, clock.sleeps);
    }
}

// A loop of steps on the frame pacer: what each WaitNextFrame slept ("." when
// it returned at once, the next step being due in the same wake; "-" when it
// ended the wake without a sleep, the next step being late already), and how
// often the wake ended (where the loop presents).
struct PacedRun {
    std::string waits;
    int wakesEnded = 0;
};

PacedRun RunSteps(ScriptedClock& clock, FramePacer& pacer, int& wakesEnded, std::uint32_t period,
                  const std::vector<std::uint32_t>& workMs) {
    wakesEnded = 0;
    PacedRun run;
    pacer.StartFrameTimer(period);
    for (std::uint32_t work : workMs) {
        clock.Advance(work);
        const std::size_t before = clock.sleeps.size();
        const int wakesBefore = wakesEnded;
        pacer.WaitNextFrame();
        std::uint32_t slept = 0;
        for (std::size_t i = before; i < clock.sleeps.size(); ++i) slept += clock.sleeps[i];
        if (!run.waits.empty()) run.waits += ' ';
        if (clock.sleeps.size() != before)
            run.waits += std::to_string(slept);
        else
            run.waits += wakesEnded == wakesBefore ? "." : "-";
    }
    run.wakesEnded = wakesEnded;
    return run;
}

TEST(FramePacerSchedule, StepsKeepTheirScheduleAndEachWakeWaitsOnce) {
    const struct {
        const char* name;
        std::uint32_t period;
        std::vector<std::uint32_t> work;  // each step's own time, in ms
        const char* waits;
        int wakesEnded;
    } cases[] = {
        {"a step slower than the period: the next wait is the shorter", 50, {80, 0, 0}, "- 20 50", 3},
        {"more than the lag behind: the schedule starts again", 50, {180, 0}, "- 50", 2},
        {"a refresh or longer: a wait per step", 20, {1, 1, 1}, "19 19 19", 3},
        {"shorter than a refresh: the steps due run in one wake", 5, {0, 0, 0, 0, 0, 0, 0}, "17 . . 17 . . 17", 3},
        // The presents at the end of a wake, a refresh apart however long its steps took.
        {"shorter than a refresh, with work", 5, {2, 2, 2, 2, 2, 2}, "17 . . 17 . .", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> stop{false};
        ScriptedClock clock(stop, ScriptedClock::Never());
        int wakesEnded = 0;
        FramePacer pacer(clock, stop, nullptr, [&] { ++wakesEnded; });
        const PacedRun run = RunSteps(clock, pacer, wakesEnded, c.period, c.work);
        EXPECT_EQ(c.waits, run.waits);
        EXPECT_EQ(c.wakesEnded, run.wakesEnded);
    }
}

TEST(FramePacerSchedule, OnlyTheLastStepDueInAWakeIsShownAndAPauseKeepsTheSchedule) {
    std::atomic<bool> stop{false};
    ScriptedClock clock(stop, ScriptedClock::Never());
    FramePacer pacer(clock, stop);
    pacer.StartFrameTimer(5);
    EXPECT_FALSE(pacer.NextStepDue());
    pacer.WaitNextFrame();  // to the refresh, 17 ms on: steps 1 to 3 are due
    std::vector<bool> nextDue;
    for (int step = 1; step <= 3; ++step) {
        nextDue.push_back(pacer.NextStepDue());
        pacer.WaitNextFrame();
    }
    EXPECT_EQ(std::vector<bool>({true, true, false}), nextDue);
    EXPECT_EQ(Sleeps({17, 17}), clock.sleeps);  // at 17 ms, then to 34 for step 4 (due at 20)

    // Steps 4 to 6 are due at the wake of 34 ms; after the last, the next
    // period ends at 35 (the wake of 51), and a pause of 60 from there at 95.
    for (int step = 4; step <= 6; ++step) pacer.WaitNextFrame();
    pacer.PauseAfterSteps(60);
    pacer.StartFrameTimer(5);
    EXPECT_FALSE(pacer.NextStepDue());
    EXPECT_EQ(1095u, clock.TickCount());
    EXPECT_EQ(Sleeps({17, 17, 17, 44}), clock.sleeps);
    // The next slide's steps are due from the pause's end; its first present
    // is made at 98, the next a refresh later.
    clock.Advance(3);
    pacer.WaitNextFrame();
    EXPECT_EQ(Sleeps({17, 17, 17, 44, 17}), clock.sleeps);
}

TEST_F(FramePacerTest, OverlongFrameStillChecksForStop) {
    pacer.StartFrameTimer(50);
    clock.Advance(80);
    stop = true;
    EXPECT_THROW(pacer.WaitNextFrame(), XSaverTerm);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(FramePacerTest, CheckStopThrowsOnlyAfterARequest) {
    EXPECT_NO_THROW(pacer.CheckStop());
    stop = true;
    EXPECT_THROW(pacer.CheckStop(), XSaverTerm);
}

TEST_F(FramePacerTest, DisplayOffRestsInSlicesAtTheStopChecks) {
    enum class Call { CheckStop, Sleep250, WaitNextFrame };
    const struct {
        const char* name;
        Call call;
        bool offBefore;
        std::size_t offDuring, onDuring, stopDuring;  // 1-based sleeps; 0: never
        Sleeps slices;
        bool stops;
    } cases[] = {
        {"check while off", Call::CheckStop, true, 0, 3, 0, {100, 100, 100}, false},
        {"check while on", Call::CheckStop, false, 0, 0, 0, {}, false},
        // The sleep counts only the time the display was on: 100, then 150.
        {"sleep with the display off between", Call::Sleep250, false, 1, 3, 0, {100, 100, 100, 100, 50}, false},
        {"dimmed is not off", Call::Sleep250, false, 0, 0, 0, {100, 100, 50}, false},
        {"frame wait while off", Call::WaitNextFrame, true, 0, 3, 0, {30, 100, 100}, false},
        {"stop while resting", Call::CheckStop, true, 0, 0, 2, {100, 100}, true},
        {"stop before the rest", Call::CheckStop, true, 0, 0, 0, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clock.sleeps.clear();
        clock.SetTickCount(1000);
        stop = c.stops && c.stopDuring == 0;
        displayOff = c.offBefore;
        displayOffDuringSleep = c.offDuring;
        displayOnDuringSleep = c.onDuring;
        stopDuringSleep = c.stopDuring;
        pacer.StartFrameTimer(50);
        clock.Advance(20);  // the frame's own work

        const auto call = [&] {
            switch (c.call) {
            case Call::CheckStop: pacer.CheckStop(); break;
            case Call::Sleep250: pacer.InterruptibleSleep(250); break;
            case Call::WaitNextFrame: pacer.WaitNextFrame(); break;
            }
        };
        if (c.stops) {
            EXPECT_THROW(call(), XSaverTerm);
        } else {
            EXPECT_NO_THROW(call());
        }
        EXPECT_EQ(c.slices, clock.sleeps);
        // After a rest the schedule starts afresh: no frames to catch up.
        if (!c.stops && c.call == Call::CheckStop && c.offBefore) {
            clock.sleeps.clear();
            pacer.WaitNextFrame();
            EXPECT_EQ(Sleeps({50}), clock.sleeps);
        }
        stop = false;
    }
}

}  // namespace
