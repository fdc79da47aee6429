#include "PresentBatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RefreshPeriod, IsOneRefreshRoundedUpAndSixtyHertzWhenUnknown) {
    const struct {
        std::uint32_t hertz, ms;
    } cases[] = {{0, 17}, {1, 17}, {60, 17}, {50, 20}, {75, 14}, {120, 9}, {144, 7}, {1000, 1}, {2000, 1}};
    for (const auto& c : cases) EXPECT_EQ(c.ms, RefreshPeriodMs(c.hertz)) << c.hertz << " Hz";
}

// Steps of a loop paced at periodMs, each changing one rectangle one pixel
// further right; returns the tick counts at which the batch says to present.
std::vector<std::uint32_t> PresentTimes(std::uint32_t periodMs, int steps, std::uint32_t refreshMs = 17) {
    PresentBatch batch(refreshMs);
    std::vector<std::uint32_t> times;
    std::uint32_t now = 0xFFFFFF00u;  // across the tick counter's wrap
    for (int i = 0; i < steps; ++i, now += periodMs) {
        if (batch.Add({i, 0, i + 16, 16}, now, periodMs)) {
            batch.Take(now);
            times.push_back(now - 0xFFFFFF00u);
        }
    }
    return times;
}

TEST(PresentBatch, PacedFasterThanTheDisplayPresentsOncePerRefresh) {
    const struct {
        const char* name;
        std::uint32_t period;
        std::vector<std::uint32_t> times;
    } cases[] = {
        {"5 ms steps", 5, {0, 20, 40, 60}},
        {"1 ms steps", 1, {0, 17, 34, 51, 68}},
        {"10 ms steps", 10, {0, 20, 40, 60}},
        {"16 ms steps", 16, {0, 32, 64}},
        {"a refresh or slower: every step", 17, {0, 17, 34, 51, 68}},
        {"slower still", 30, {0, 30, 60}},
        {"no wait: every step", 0, {0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = c.period == 0 ? 5 : static_cast<int>(70 / c.period + 1);
        EXPECT_EQ(c.times, PresentTimes(c.period, steps));
    }
}

TEST(PresentBatch, TakeGivesEveryRectangleSinceTheLastPresentAsOne) {
    PresentBatch batch(17);
    EXPECT_TRUE(batch.Add({10, 10, 20, 20}, 100, 5));  // the first present comes at once
    EXPECT_EQ((ChangedRect{10, 10, 20, 20}), batch.Take(100));
    EXPECT_FALSE(batch.Pending());

    EXPECT_FALSE(batch.Add({11, 10, 21, 20}, 105, 5));
    EXPECT_FALSE(batch.Add({12, 10, 22, 20}, 110, 5));
    EXPECT_FALSE(batch.Add({0, 30, 4, 31}, 115, 5));
    EXPECT_FALSE(batch.Add({5, 5, 5, 9}, 115, 5)) << "an empty rectangle changes nothing";
    EXPECT_TRUE(batch.Pending());
    // A flush takes it before the refresh has passed, as at the end of a move.
    EXPECT_EQ((ChangedRect{0, 10, 22, 31}), batch.Take(115));
    EXPECT_FALSE(batch.Pending());
    EXPECT_FALSE(batch.Add({1, 1, 2, 2}, 120, 5)) << "a refresh after the flush, not after the step before";
    EXPECT_TRUE(batch.Add({1, 1, 2, 2}, 132, 5));
}

}  // namespace
