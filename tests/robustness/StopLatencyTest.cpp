// Each saver at its slowest settings answers a stop during any of its waits
// within one slice of 100 ms, without waiting again.
#include <gtest/gtest.h>

#include "MorvexSaver.h"
#include "OrvalisSaver.h"
#include "StopLatency.h"
#include "VadiSaver.h"
#include "ZephraneSaver.h"

namespace {

using testing_support::ExpectEveryWaitAnswersAStop;
using testing_support::SlowestRun;

template <typename Saver>
std::unique_ptr<ScreenSaver> Make() {
    return std::make_unique<Saver>();
}

// Frames of 220 ms.
TEST(StopLatency, Orvalis) {
    ExpectEveryWaitAnswersAStop({Make<OrvalisSaver>, OrvalisSettings::kKey, {{"Speed", 0}}, 160, 120, 30});
}

// The black pause, segments of 10 ms, the pause, steps of 100 ms, the pause
// and the next maze.
TEST(StopLatency, Vadi) {
    ExpectEveryWaitAnswersAStop({Make<VadiSaver>,
                                 VadiSettings::kKey,
                                 {{"Width", 8}, {"Wall Color Type", 1}, {"Corridor Color Type", 1}, {"Speed", 0}},
                                 40,
                                 40,
                                 120});
}

// Frames of 220 ms.
TEST(StopLatency, Zephrane) {
    ExpectEveryWaitAnswersAStop(
        {Make<ZephraneSaver>, kZephraneSettingsKey, {{"speed", 0}, {"cx", 8}, {"cy", 8}}, 64, 48, 30});
}

// Pixel steps of 10 ms and pauses of 110 ms between moves.
TEST(StopLatency, Morvex) {
    ExpectEveryWaitAnswersAStop(
        {Make<MorvexSaver>, kMorvexSettingsKey, {{"speed", 0}, {"cx", 16}, {"cy", 16}}, 64, 48, 60});
}

}  // namespace
