#include "FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A clock whose time moves only by the sleeps asked of it and by work the
// test declares; it may request a stop while one of its sleeps runs.
class ScriptedClock : public FrameClock {
public:
    explicit ScriptedClock(std::atomic<bool>& stop) : stop_(stop) {}

    std::uint32_t TickCount() override { return now; }
    void Sleep(std::uint32_t ms) override {
        sleeps.push_back(ms);
        now += ms;
        if (sleeps.size() == stopDuringSleep) stop_ = true;
    }

    std::uint32_t now = 1000;
    std::vector<std::uint32_t> sleeps;
    std::size_t stopDuringSleep = 0;  // 1-based index of the sleep; 0: never

private:
    std::atomic<bool>& stop_;
};

class FramePacerTest : public ::testing::Test {
protected:
    std::atomic<bool> stop{false};
    ScriptedClock clock{stop};
    FramePacer pacer{clock, stop};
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
    clock.stopDuringSleep = 3;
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
        clock.now = c.start;
        pacer.StartFrameTimer(c.period);
        EXPECT_EQ(c.start, pacer.frameStart());
        EXPECT_EQ(c.period, pacer.framePeriod());
        clock.now += c.work;

        pacer.WaitNextFrame();

        EXPECT_EQ(c.slices, clock.sleeps);
        // The next frame begins at the end of the wait, late frames are not made up.
        EXPECT_EQ(clock.now, pacer.frameStart());
    }
}

TEST_F(FramePacerTest, OverlongFrameStillChecksForStop) {
    pacer.StartFrameTimer(50);
    clock.now += 80;
    stop = true;
    EXPECT_THROW(pacer.WaitNextFrame(), XSaverTerm);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(FramePacerTest, CheckStopThrowsOnlyAfterARequest) {
    EXPECT_NO_THROW(pacer.CheckStop());
    stop = true;
    EXPECT_THROW(pacer.CheckStop(), XSaverTerm);
}

}  // namespace
