/*
 * Runs one saver's Run on a scripted clock that raises the stop during a chosen wait, then checks
 * the waits it recorded. Each check first stores the slowest settings under the saver's key. Each
 * run builds a fresh saver, so nothing carries over from one stop to the next. A first run over
 * the whole cycle gives the list of waits. Later runs stop at positions picked from that list.
 */
#include "StopLatency.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ScriptedClock.h"
#include "WinTestSupport.h"

namespace testing_support {
namespace {

struct StoppedRun {
    bool stopped = false;                // Run ended by XSaverTerm
    std::vector<std::uint32_t> sleeps;   // every wait, in ms of virtual time
};

// Runs a fresh saver until the stop request raised during wait number stopAt.
StoppedRun RunUntilStoppedAt(const SlowestRun& run, std::size_t stopAt, SIZE client, SaverMode mode) {
    const TestWindow window(0, 0, client.cx, client.cy, WS_POPUP);
    std::unique_ptr<ScreenSaver> saver = run.makeSaver();
    saver->window = window.get();
    saver->mode = mode;
    // The clock sets stopRequested during wait number stopAt, so Run should leave by XSaverTerm
    // inside that wait.
    ScriptedClock clock(saver->stopRequested, ScriptedClock::AfterSleeps(static_cast<int>(stopAt)));
    saver->SetFrameClock(clock);
    StoppedRun result;
    try {
        saver->Run();
    } catch (const XSaverTerm&) {
        result.stopped = true;
    }
    // The saver is destroyed while the window it draws into, declared earlier, still exists.
    saver.reset();
    result.sleeps = clock.sleeps;
    return result;
}

StoppedRun RunUntilStoppedAt(const SlowestRun& run, std::size_t stopAt) {
    return RunUntilStoppedAt(run, stopAt, SIZE{run.width, run.height}, SaverMode::FullScreen);
}

}  // namespace

void ExpectEveryTinyPreviewRunsUntilStopped(const SlowestRun& run, std::size_t waits) {
    const ScratchRegistryKey key(run.key);
    for (const auto& [name, value] : run.slowest) key.SetDword(name, value);
    const SIZE sizes[] = {{0, 0}, {1, 1}, {3, 3}, {4, 4}, {7, 7}, {8, 8}, {15, 15}, {16, 16}, {1, 300}, {300, 1}};
    for (const SIZE size : sizes) {
        SCOPED_TRACE(testing::Message() << "preview of " << size.cx << " by " << size.cy);
        const StoppedRun stopped = RunUntilStoppedAt(run, waits, size, SaverMode::Preview);
        ASSERT_TRUE(stopped.stopped);
        // Exactly `waits` sleeps means no further wait followed the stop.
        ASSERT_EQ(waits, stopped.sleeps.size()) << "the saver waited again after the stop";
        for (const std::uint32_t ms : stopped.sleeps) ASSERT_LE(ms, 100u);
    }
}

void ExpectEveryWaitAnswersAStop(const SlowestRun& run) {
    const ScratchRegistryKey key(run.key);
    for (const auto& [name, value] : run.slowest) key.SetDword(name, value);

    const StoppedRun cycle = RunUntilStoppedAt(run, run.cycleWaits);
    ASSERT_TRUE(cycle.stopped);
    ASSERT_EQ(run.cycleWaits, cycle.sleeps.size());
    for (std::size_t i = 0; i < cycle.sleeps.size(); ++i)
        ASSERT_LE(cycle.sleeps[i], 100u) << "wait " << i + 1 << " is not cut into slices";

    const auto& waits = cycle.sleeps;
    // For example, 610 waits give a spread of 15, sampling about 40 plain waits besides every
    // change, and 30 waits give 1, so every wait is tried.
    const std::size_t spread = std::max<std::size_t>(1, run.cycleWaits / 40);
    for (std::size_t stopAt = 1; stopAt <= run.cycleWaits; ++stopAt) {
        // The first two tests keep the indices in range: stop 1 never reads waits[-1], and the
        // last stop never reads past the end.
        const bool kindChanges = stopAt == 1 || stopAt == run.cycleWaits || waits[stopAt - 1] != waits[stopAt - 2] ||
                                 waits[stopAt - 1] != waits[stopAt];
        if (!kindChanges && stopAt % spread != 0) continue;
        SCOPED_TRACE(testing::Message() << "stop during wait " << stopAt << " of " << waits[stopAt - 1] << " ms");
        const StoppedRun stopped = RunUntilStoppedAt(run, stopAt);
        ASSERT_TRUE(stopped.stopped);
        ASSERT_EQ(stopAt, stopped.sleeps.size()) << "the saver waited again after the stop";
    }
}

}  // namespace testing_support
