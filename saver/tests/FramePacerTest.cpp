#include "FramePacer.h"
#include "ScriptedClock.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(c.start, pacer.frameStart());
        EXPECT_EQ(c.period, pacer.framePeriod());
        clock.Advance(c.work);

        pacer.WaitNextFrame();

        EXPECT_EQ(c.slices, clock.sleeps);
        // The next frame begins at the end of the wait, late frames are not made up.
        EXPECT_EQ(clock.TickCount(), pacer.frameStart());
    }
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
            // After a rest the frame timer starts afresh: no frames to catch up.
            if (c.call == Call::CheckStop && c.offBefore) {
                EXPECT_EQ(clock.TickCount(), pacer.frameStart());
            }
        }
        EXPECT_EQ(c.slices, clock.sleeps);
        stop = false;
    }
}

}  // namespace
