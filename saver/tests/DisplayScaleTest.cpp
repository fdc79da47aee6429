// The arithmetic of the display scale: lengths at 100% to whole pixels at a
// monitor's DPI and back.
#include "drawing/DisplayScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(DisplayScaleTest, RoundsLengthsToTheNearestWholePixel) {
    const struct {
        int dpi;
        std::int32_t length;
        std::int32_t pixels;
    } cases[] = {
        {96, 50, 50},   {96, 1, 1},     {96, -16, -16}, {96, 0, 0},
        {120, 50, 63},  // 62.5: halves go away from zero
        {120, 48, 60},  {120, 16, 20},  {120, 1, 1},    {120, -16, -20}, {120, -3, -4},  // -3.75
        {144, 50, 75},  {144, 7, 11},   {144, 1, 2},    {144, -1, -2},
        {168, 48, 84},  {168, 1, 2},    {168, 8, 14},
        {192, 50, 100}, {192, 128, 256}, {192, -16, -32},
        {72, 1, 1},     // 0.75: a length never vanishes
        {72, 2, 2},     {72, 48, 36},   {48, 1, 1},     {48, 0, 0},
        {0, 50, 50},    // the system did not say: 100%
        {-5, 50, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " at " + std::to_string(c.dpi));
        EXPECT_EQ(c.pixels, DisplayScale(c.dpi).Length(c.length));
    }
}

TEST(DisplayScaleTest, KeepsEveryLengthWithinHalfAPixelAndFindsItBack) {
    for (const int dpi : {96, 110, 120, 144, 168, 192, 240, 288}) {
        const DisplayScale scale(dpi);
        for (std::int32_t length = 1; length <= 512; ++length) {
            SCOPED_TRACE(std::to_string(length) + " at " + std::to_string(dpi));
            const double exact = length * dpi / 96.0;
            ASSERT_LE(std::abs(scale.Length(length) - exact), 0.5);
            ASSERT_EQ(length, scale.Unscaled(scale.Length(length)));
            ASSERT_EQ(-scale.Length(length), scale.Length(-length));
        }
    }
}

TEST(DisplayScaleTest, ScalesStepSpansByTheirHalves) {
    // Steps from -span/2 to span/2 - 1: the range stays symmetric and its
    // width within a pixel of the exact one.
    const struct {
        int dpi;
        std::int32_t span;
        std::int32_t scaled;
    } cases[] = {
        {96, 32, 32}, {120, 32, 40}, {144, 32, 48}, {168, 32, 56}, {192, 32, 64},
        {110, 32, 36},  // 18.33 a half
        {96, 8, 8},   {120, 8, 10}, {192, 8, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.span) + " at " + std::to_string(c.dpi));
        EXPECT_EQ(c.scaled, DisplayScale(c.dpi).Span(c.span));
    }
}

TEST(DisplayScaleTest, UnscalesPixelsToLengthsAt100Percent) {
    EXPECT_EQ(48, DisplayScale(192).Unscaled(96));
    EXPECT_EQ(48, DisplayScale(120).Unscaled(60));
    EXPECT_EQ(50, DisplayScale(120).Unscaled(63));  // 50.4
    EXPECT_EQ(1024, DisplayScale(144).Unscaled(1536));
    EXPECT_EQ(1, DisplayScale(192).Unscaled(1));    // 0.5, and never 0
    EXPECT_EQ(0, DisplayScale(192).Unscaled(0));
    EXPECT_TRUE(DisplayScale().IsUnscaled());
    EXPECT_TRUE(DisplayScale(0).IsUnscaled());
    EXPECT_FALSE(DisplayScale(120).IsUnscaled());
    EXPECT_EQ(DisplayScale(96), DisplayScale());
}

}  // namespace
