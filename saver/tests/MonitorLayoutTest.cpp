/*
 * Checks MonitorsToCover, which takes the reported monitor areas and the saver window's rectangle
 * and returns, in the order reported, the monitors that need a black window of their own. It also
 * checks IsMonitorToCover, which answers for one rectangle whether it is exactly such a monitor.
 * The cases cover ordering, negative coordinates, mirrors, duplicates and empty rectangles.
 */
#include "window/MonitorLayout.h"

#include <gtest/gtest.h>

#include <ostream>

std::ostream& operator<<(std::ostream& out, const ScreenRect& r) {
    // Lets gtest print rectangles in failure messages, for example 1024,0-1824,600.
    return out << r.left << ',' << r.top << '-' << r.right << ',' << r.bottom;
}

namespace {

constexpr ScreenRect kPrimary{0, 0, 1024, 768};

TEST(MonitorLayoutTest, CoversEveryMonitorButThePrimary) {
    const struct {
        const char* name;
        std::vector<MonitorArea> monitors;
        std::vector<ScreenRect> covered;
    } cases[] = {
        {"one monitor", {{kPrimary, true}}, {}},
        {"none reported", {}, {}},
        {"second to the right", {{kPrimary, true}, {{1024, 0, 1824, 600}, false}}, {{1024, 0, 1824, 600}}},
        {"primary listed last", {{{1024, 0, 1824, 600}, false}, {kPrimary, true}}, {{1024, 0, 1824, 600}}},
        {"left of and above the primary",
         {{{-1280, -200, 0, 824}, false}, {kPrimary, true}, {{0, -600, 800, 0}, false}},
         {{-1280, -200, 0, 824}, {0, -600, 800, 0}}},
        {"three in a row",
         {{{-800, 0, 0, 600}, false}, {kPrimary, true}, {{1024, 0, 2048, 768}, false}},
         {{-800, 0, 0, 600}, {1024, 0, 2048, 768}}},
        {"a mirror of the primary", {{kPrimary, true}, {kPrimary, false}, {{0, 0, 800, 600}, false}}, {}},
        {"the same monitor twice",
         {{kPrimary, true}, {{1024, 0, 1824, 600}, false}, {{1024, 0, 1824, 600}, false}},
         {{1024, 0, 1824, 600}}},
        {"empty rectangles",
         {{kPrimary, true}, {{1024, 0, 1024, 600}, false}, {{1024, 600, 1824, 0}, false}},
         {}},
        {"overlapping the primary only in part", {{kPrimary, true}, {{900, 0, 1700, 600}, false}},
         {{900, 0, 1700, 600}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.covered, MonitorsToCover(c.monitors, kPrimary));
    }
}

TEST(MonitorLayoutTest, ThePrimaryFlagDecidesWhateverTheSaverWindowCovers) {
    // A primary monitor outside the saver window is still never covered; a
    // monitor inside it needs no window of its own either way.
    const std::vector<MonitorArea> monitors{{{1024, 0, 1824, 600}, true}, {kPrimary, false}};
    // The monitor flagged primary is left out even though it lies outside the saver window, and
    // the unflagged one equals the saver window.
    EXPECT_EQ(std::vector<ScreenRect>{}, MonitorsToCover(monitors, kPrimary));
    // With a 640 by 480 saver window the unflagged 1024 by 768 monitor is no longer inside it, so
    // it is covered.
    EXPECT_EQ(std::vector<ScreenRect>{kPrimary}, MonitorsToCover(monitors, ScreenRect{0, 0, 640, 480}));
}

}  // namespace

namespace {

TEST(MonitorLayoutTest, AMonitorsSaverServesOnlyAMonitorThatIsLeftToIt) {
    const ScreenRect second{1024, 0, 1824, 600};
    const std::vector<MonitorArea> monitors{{kPrimary, true}, {second, false}, {{0, 0, 800, 600}, false}};
    const struct {
        const char* name;
        ScreenRect rect;
        bool served;
    } cases[] = {
        {"the second monitor", second, true},
        {"the primary", kPrimary, false},
        {"a mirror inside the primary", {0, 0, 800, 600}, false},
        {"one pixel short of the second", {1024, 0, 1823, 600}, false},
        {"one pixel beyond the second", {1024, 0, 1825, 600}, false},
        {"no monitor", {3000, 0, 3800, 600}, false},
        {"the widest rectangle", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.served, IsMonitorToCover(c.rect, monitors, kPrimary));
    }
}

}  // namespace
