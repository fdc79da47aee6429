// Zari with the longest black pause answers a stop during any slice of it.
#include <gtest/gtest.h>

#include "StopLatency.h"
#include "ZariSaver.h"

namespace {

// One fall, the 60 s black pause and the next fall.
TEST(StopLatency, Zari) {
    testing_support::ExpectEveryWaitAnswersAStop(
        {[] { return std::unique_ptr<ScreenSaver>(std::make_unique<ZariSaver>()); },
         ZariSettings::kKey,
         {{"Rewind", 60}},
         40,
         30,
         610});
}

}  // namespace
