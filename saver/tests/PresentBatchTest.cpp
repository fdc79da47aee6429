/*
 * Checks RefreshPeriodMs, which turns a refresh rate into a frame period in whole milliseconds,
 * and PresentBatch, which gathers changed rectangles until Take hands back their bounding union.
 */
#include "drawing/PresentBatch.h"

#include <gtest/gtest.h>

namespace {

TEST(RefreshPeriod, IsOneRefreshRoundedUpAndSixtyHertzWhenUnknown) {
    const struct {
        std::uint32_t hertz, ms;
    } cases[] = {{0, 17}, {1, 17}, {60, 17}, {50, 20}, {75, 14}, {120, 9}, {144, 7}, {1000, 1}, {2000, 1}};
    for (const auto& c : cases) EXPECT_EQ(c.ms, RefreshPeriodMs(c.hertz)) << c.hertz << " Hz";
}

TEST(PresentBatch, TakeGivesEveryRectangleSinceTheLastPresentAsOne) {
    PresentBatch batch;
    EXPECT_FALSE(batch.Pending());
    batch.Add({10, 10, 20, 20});
    EXPECT_TRUE(batch.Pending());
    EXPECT_EQ((ChangedRect{10, 10, 20, 20}), batch.Take());
    EXPECT_FALSE(batch.Pending());

    batch.Add({11, 10, 21, 20});
    batch.Add({12, 10, 22, 20});
    batch.Add({0, 30, 4, 31});
    batch.Add({5, 5, 5, 9});  // empty: changes nothing
    // Bounds of the three non-empty rectangles: left 0, top 10, right 22, bottom 31.
    EXPECT_EQ((ChangedRect{0, 10, 22, 31}), batch.Take());
    EXPECT_FALSE(batch.Pending());
    batch.Add({5, 5, 5, 9});
    EXPECT_FALSE(batch.Pending()) << "an empty rectangle is nothing to present";
}

}  // namespace
