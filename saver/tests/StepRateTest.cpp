// Every saver's paced loop at every speed, on a timer exact to the
// millisecond (Wine's) and on one that moves in ticks of 15.6 ms (Windows'
// own): by the end of each second of loop time the steps shown on the screen
// are the steps the speed asks for, and no two presents come within one
// display refresh (60 Hz), or within the loop's longer present period.
//
// Each loop is the shape of the saver's Run on the frame pacer, with its
// presents as the surface makes them (PresentChanged and the end of a wake,
// or a frame drawn to the window only when no later one is due), a step
// costing 50 us and a present 300 us.
#include "ScriptedClock.h"
#include "drawing/FramePacer.h"
#include "drawing/PresentBatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using testing_support::ScriptedClock;
using Timer = ScriptedClock::Timer;

constexpr std::uint32_t kStepCostUs = 50;
constexpr std::uint32_t kPresentCostUs = 300;
constexpr std::uint32_t kRefreshHz = 60;
constexpr std::uint32_t kSeconds = 8;  // of loop time, each checked

// How a saver's Run paces its steps at one speed.
struct LoopShape {
    std::uint32_t periodMs;
    // Steps in a run before a pause on the steps' schedule; 0: one endless run.
    std::uint32_t stepsPerRun;
    std::uint32_t pauseMs;
    // Each step draws the whole frame to the window (Orvalis, Zephrane); else
    // each changes a rectangle of the back buffer and presents it with
    // PresentChanged (Morvex, Vadi).
    bool wholeFrames;
    // The loop's shortest time between presents, when longer than a refresh.
    std::uint32_t minPresentPeriodMs = 0;
};

struct Present {
    std::uint32_t atUs;  // from the loop's start
    std::uint32_t shownSteps;
};

// The loop on a scripted clock until kSeconds of loop time have passed.
class LoopRun {
public:
    LoopRun(const LoopShape& shape, Timer timer)
        // The loop starts 7.3 ms into a tick of the ticking timer.
        : clock_(stop_, [this](const ScriptedClock::Sleeps&) { return LoopTimeUs() >= kSeconds * 1000000u; }, 1000,
                 0, timer),
          shape_(shape) {
        clock_.AdvanceMicroseconds(7300);
        start_ = clock_.PreciseMicroseconds();
        pacer_.SetRefreshPeriod(RefreshPeriodMs(kRefreshHz));
        pacer_.SetMinPresentPeriod(shape.minPresentPeriodMs);
        try {
            shape.wholeFrames ? RunFrames() : RunChangedSteps();
        } catch (const XSaverTerm&) {
        }
    }

    const std::vector<Present>& presents() const { return presents_; }

private:
    std::uint32_t LoopTimeUs() { return clock_.PreciseMicroseconds() - start_; }

    void PresentNow(std::uint32_t shownSteps) {
        clock_.AdvanceMicroseconds(kPresentCostUs);
        presents_.push_back({LoopTimeUs(), shownSteps});
    }

    // Orvalis and Zephrane: a frame per step, drawn only when no later one
    // is due in the same wake.
    void RunFrames() {
        pacer_.StartFrameTimer(shape_.periodMs);
        for (;;) {
            ++steps_;
            if (!pacer_.NextStepDue()) {
                clock_.AdvanceMicroseconds(kStepCostUs);
                PresentNow(steps_);
            }
            pacer_.WaitNextFrame();
        }
    }

    // Morvex (slides and the pauses between them) and Vadi (wall segments;
    // walker steps and the pauses between walks).
    void RunChangedSteps() {
        for (;;) {
            pacer_.StartFrameTimer(shape_.periodMs);
            for (std::uint32_t i = 0; shape_.stepsPerRun == 0 || i < shape_.stepsPerRun; ++i) {
                ++steps_;
                clock_.AdvanceMicroseconds(kStepCostUs);
                // ScreenSaver::PresentChanged.
                batch_.Add({0, 0, 1, 1});
                if (!pacer_.PresentsAtEndOfWake()) PresentPending();
                pacer_.WaitNextFrame();
            }
            pacer_.PauseAfterSteps(shape_.pauseMs);
        }
    }

    void PresentPending() {
        if (!batch_.Pending()) return;
        batch_.Take();
        PresentNow(steps_);
    }

    std::atomic<bool> stop_{false};
    ScriptedClock clock_;
    FramePacer pacer_{clock_, stop_, nullptr, [this] { PresentPending(); }};
    PresentBatch batch_;
    LoopShape shape_;
    std::uint32_t start_ = 0;
    std::uint32_t steps_ = 0;
    std::vector<Present> presents_;
};

// The steps the shape asks for by t, the first at 0: each run's steps one
// period apart, the pause after the last step's period.
std::uint32_t AskedSteps(const LoopShape& shape, std::uint64_t tUs) {
    const std::uint64_t period = std::uint64_t{shape.periodMs} * 1000;
    if (shape.stepsPerRun == 0) return static_cast<std::uint32_t>(tUs / period + 1);
    const std::uint64_t cycle = shape.stepsPerRun * period + std::uint64_t{shape.pauseMs} * 1000;
    const std::uint64_t inCycle = std::min<std::uint64_t>(shape.stepsPerRun, tUs % cycle / period + 1);
    return static_cast<std::uint32_t>(tUs / cycle * shape.stepsPerRun + inCycle);
}

struct Case {
    std::string name;
    LoopShape shape;
};

// Every saver's paced loops at every speed. At speed 10 Morvex's and Vadi's
// steps have no wait: they are not paced, and each is presented as drawn.
std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (std::int32_t speed = 0; speed <= 10; ++speed) {
        const std::string at = " at speed " + std::to_string(speed);
        const std::uint32_t framePeriod = FramePeriodOfSpeed(speed);
        cases.push_back({"Orvalis frames" + at, {framePeriod, 0, 0, true}});
        cases.push_back({"Zephrane frames" + at, {framePeriod, 0, 0, true}});
        if (FineStepPeriodOfSpeed(speed) == 0) continue;
        // Morvex: a slide of 48 pixel steps (tiles of 48 at 100%), then its pause.
        cases.push_back({"Morvex slides and pauses" + at,
                         {FineStepPeriodOfSpeed(speed), 48, SlidePauseOfSpeed(speed), false, kSlidePresentPeriodMs}});
        cases.push_back({"Vadi wall segments" + at, {FineStepPeriodOfSpeed(speed), 0, 0, false}});
        // A walk of 300 steps, then the second's pause after it.
        cases.push_back({"Vadi walker steps and pauses" + at, {WalkerStepPeriodOfSpeed(speed), 300, 1000, false}});
    }
    return cases;
}

TEST(StepRate, TheStepsShownAreTheStepsTheSpeedAsksForOnEitherTimer) {
    const std::uint32_t refreshUs = 1000000 / kRefreshHz;
    for (const Timer timer : {Timer::Exact, Timer::Ticking}) {
        for (const Case& c : AllCases()) {
            SCOPED_TRACE(c.name + (timer == Timer::Exact ? ", exact timer" : ", ticking timer"));
            const LoopRun run(c.shape, timer);
            const std::vector<Present>& presents = run.presents();
            ASSERT_FALSE(presents.empty());

            const std::uint32_t apartUs = std::max(refreshUs, c.shape.minPresentPeriodMs * 1000);
            for (std::size_t i = 1; i < presents.size(); ++i)
                ASSERT_GE(presents[i].atUs - presents[i - 1].atUs, apartUs)
                    << "two presents too close, at " << presents[i].atUs << " us";

            std::size_t next = 0;
            std::uint32_t shown = 0;
            for (std::uint32_t second = 1; second <= kSeconds; ++second) {
                while (next < presents.size() && presents[next].atUs <= second * 1000000u)
                    shown = presents[next++].shownSteps;
                const std::uint32_t asked = AskedSteps(c.shape, std::uint64_t{second} * 1000000);
                // Within 5%; at the slowest speeds a step due on the second
                // may come up to a tick later, and a count is whole.
                const double tolerance = std::max(0.05 * asked, 1.0);
                EXPECT_NEAR(asked, shown, tolerance) << "by the end of second " << second;
            }
        }
    }
}

}  // namespace
