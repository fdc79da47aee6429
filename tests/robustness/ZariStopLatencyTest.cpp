// Zari with the longest black pause answers a stop during any slice of it,
// and runs in previews too small for a fall.
#include <gtest/gtest.h>

#include "StopLatency.h"
#include "ZariSaver.h"

namespace {

using namespace testing_support;

// One fall, the 60 s black pause and the next fall.
const SlowestRun kZari{[] { return std::unique_ptr<ScreenSaver>(std::make_unique<ZariSaver>()); },
                       ZariSettings::kKey,
                       {{"Rewind", 60}},
                       40,
                       30,
                       610};

TEST(StopLatency, Zari) { ExpectEveryWaitAnswersAStop(kZari); }
TEST(TinyPreviews, Zari) { ExpectEveryTinyPreviewRunsUntilStopped(kZari, 620); }

}  // namespace
