// Each saver at its slowest settings answers a stop during any of its waits
// within one slice of 100 ms, without waiting again; and runs, pacing itself,
// in previews too small for its effect.
#include <gtest/gtest.h>

#include "MorvexSaver.h"
#include "OrvalisSaver.h"
#include "StopLatency.h"
#include "VadiSaver.h"
#include "ZephraneSaver.h"

namespace {

using namespace testing_support;

template <typename Saver>
std::unique_ptr<ScreenSaver> Make() {
    return std::make_unique<Saver>();
}

// Frames of 220 ms.
const SlowestRun kOrvalis{Make<OrvalisSaver>, OrvalisSettings::kKey, {{"Speed", 0}}, 160, 120, 30};

// The black pause, segments of 10 ms, the pause, steps of 100 ms, the pause
// and the next maze.
const SlowestRun kVadi{Make<VadiSaver>,
                       VadiSettings::kKey,
                       {{"Width", 8}, {"Wall Color Type", 1}, {"Corridor Color Type", 1}, {"Speed", 0}},
                       40,
                       40,
                       120};

// Frames of 220 ms.
const SlowestRun kZephrane{Make<ZephraneSaver>, kZephraneSettingsKey, {{"speed", 0}, {"cx", 8}, {"cy", 8}}, 64, 48, 30};

// Pixel steps of 10 ms and pauses of 110 ms between moves.
const SlowestRun kMorvex{Make<MorvexSaver>, kMorvexSettingsKey, {{"speed", 0}, {"cx", 16}, {"cy", 16}}, 64, 48, 60};

TEST(StopLatency, Orvalis) { ExpectEveryWaitAnswersAStop(kOrvalis); }
TEST(StopLatency, Vadi) { ExpectEveryWaitAnswersAStop(kVadi); }
TEST(StopLatency, Zephrane) { ExpectEveryWaitAnswersAStop(kZephrane); }
TEST(StopLatency, Morvex) { ExpectEveryWaitAnswersAStop(kMorvex); }

TEST(TinyPreviews, Orvalis) { ExpectEveryTinyPreviewRunsUntilStopped(kOrvalis, 40); }
TEST(TinyPreviews, Vadi) { ExpectEveryTinyPreviewRunsUntilStopped(kVadi, 120); }
TEST(TinyPreviews, Zephrane) { ExpectEveryTinyPreviewRunsUntilStopped(kZephrane, 40); }
TEST(TinyPreviews, Morvex) { ExpectEveryTinyPreviewRunsUntilStopped(kMorvex, 80); }

}  // namespace
