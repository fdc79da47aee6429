#include "desktop/DesktopBackground.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

std::string Describe(const PlacedRect& r) {
    return "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height) + ")";
}

std::string Describe(const PixelRect& r) {
    return "[" + std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

std::string Describe(const std::optional<WallpaperLayout>& layout) {
    if (!layout) return "nothing";
    return "source " + Describe(layout->source) + " scaled " + std::to_string(layout->scaledWidth) + "x" +
           std::to_string(layout->scaledHeight) + " cut at " + std::to_string(layout->cutX) + "," +
           std::to_string(layout->cutY) + " to " + Describe(layout->target) + (layout->repeats ? " repeated" : "") +
           " placed " + Describe(layout->placed);
}

std::string Describe(const WallpaperDecode& plan) {
    return (plan.clip ? "clip " + Describe(*plan.clip) + ", " : std::string("whole, ")) + "scale to " +
           std::to_string(plan.scaledWidth) + "x" + std::to_string(plan.scaledHeight) + ", cut at " +
           std::to_string(plan.cutX) + "," + std::to_string(plan.cutY) + " " + std::to_string(plan.width) + "x" +
           std::to_string(plan.height);
}

TEST(DesktopBackgroundTest, OnlyTheDefaultDesktopShowsTheUsersScreen) {
    const struct {
        const char* name;
        bool normal;
    } cases[] = {
        {"Default", true},   {"default", true}, {"DEFAULT", true},  {"ScreenSaver", false},
        {"Winlogon", false}, {"", false},       {"Default2", false}, {"Defaul", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.normal, IsNormalDesktop(c.name)) << '"' << c.name << '"';
}

TEST(DesktopBackgroundTest, UniformIgnoresTheTopByteAndTheRowPadding) {
    // Three rows of two pixels, four apart; the padding holds other values.
    std::uint32_t pixels[12] = {0x00102030, 0xFF102030, 0xAA, 0xBB, 0x00102030, 0x00102030,
                                0xCC,       0xDD,       0x00102030, 0x00102030, 0xEE, 0xFF};
    EXPECT_TRUE(IsUniform(pixels, 2, 3, 4));
    EXPECT_TRUE(IsUniform(pixels, 0, 3, 4)) << "nothing to differ";
    pixels[9] = 0x00102031;  // last pixel of the last row
    EXPECT_FALSE(IsUniform(pixels, 2, 3, 4));
    EXPECT_TRUE(IsUniform(pixels, 2, 2, 4)) << "the last row not read";
    pixels[0] = 0x00000000;
    EXPECT_FALSE(IsUniform(pixels, 2, 2, 4)) << "the first pixel differs from the rest";
}

TEST(DesktopBackgroundTest, StyleFromTheRegistryStrings) {
    const struct {
        const char* style;
        const char* tile;
        WallpaperStyle expected;
    } cases[] = {
        {"0", "0", WallpaperStyle::Center},   {"0", "1", WallpaperStyle::Tile},
        {"0", "", WallpaperStyle::Center},    {"", "1", WallpaperStyle::Tile},
        {"2", "0", WallpaperStyle::Stretch},  {"2", "1", WallpaperStyle::Stretch},
        {"6", "0", WallpaperStyle::Fit},      {"10", "0", WallpaperStyle::Fill},
        {"10", "1", WallpaperStyle::Fill},    {"22", "0", WallpaperStyle::Span},
        {"", "", WallpaperStyle::Center},     {"3", "0", WallpaperStyle::Center},
        {"x", "1", WallpaperStyle::Tile},     {" 6", "0", WallpaperStyle::Fit},
        {"100", "0", WallpaperStyle::Center}, {"99999999999999999999", "0", WallpaperStyle::Center},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, WallpaperStyleFrom(c.style, c.tile)) << "WallpaperStyle \"" << c.style
                                                                   << "\", TileWallpaper \"" << c.tile << '"';
}

TEST(DesktopBackgroundTest, PlacesTheImageForEachStyleOnEachScreen) {
    using S = WallpaperStyle;
    const struct {
        S style;
        int imageWidth, imageHeight, screenWidth, screenHeight;
        PlacedRect expected;
    } cases[] = {
        // Centre: as large as it is, in the middle, cut by the edges when larger.
        {S::Center, 200, 100, 1024, 768, {412, 334, 200, 100}},
        {S::Center, 2000, 1000, 1024, 768, {-488, -116, 2000, 1000}},
        {S::Center, 1024, 768, 1024, 768, {0, 0, 1024, 768}},
        // Stretch: the whole screen, proportions lost.
        {S::Stretch, 200, 100, 1024, 768, {0, 0, 1024, 768}},
        {S::Stretch, 3, 5000, 800, 600, {0, 0, 800, 600}},
        // Fit: the whole image, as large as the screen allows, centred.
        {S::Fit, 200, 100, 1024, 768, {0, 128, 1024, 512}},
        {S::Fit, 100, 200, 1024, 768, {320, 0, 384, 768}},
        {S::Fit, 1920, 1080, 1024, 768, {0, 96, 1024, 576}},
        {S::Fit, 400, 300, 1024, 768, {0, 0, 1024, 768}},
        {S::Fit, 3, 2, 1366, 768, {107, 0, 1152, 768}},
        // Fill: the whole screen covered, the image centred and cut.
        {S::Fill, 200, 100, 1024, 768, {-256, 0, 1536, 768}},
        {S::Fill, 100, 200, 1024, 768, {0, -640, 1024, 2048}},
        {S::Fill, 1920, 1080, 1024, 768, {-170, 0, 1365, 768}},
        {S::Fill, 1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
        {S::Fill, 3, 2, 1366, 768, {0, -71, 1366, 911}},
        // Span: on one screen, a fill.
        {S::Span, 200, 100, 1024, 768, {-256, 0, 1536, 768}},
        // Tile: the first tile at the top left, whatever its size.
        {S::Tile, 400, 300, 1024, 768, {0, 0, 400, 300}},
        {S::Tile, 2000, 1000, 800, 600, {0, 0, 2000, 1000}},
        // Extreme shapes that the decoder accepts: filled, they reach far
        // past 32-bit coordinates; fitted, they shrink to a line.
        {S::Fill, 16777216, 4, 3840, 2160, {-4529846400, 0, 9059696640, 2160}},
        {S::Fill, 4, 16777216, 3840, 2160, {0, -8053063680 + 1080, 3840, 16106127360}},
        {S::Fill, 536870911, 1, 7680, 4320, {-1159641163920, 0, 2319282335520, 4320}},
        {S::Fit, 16777216, 4, 3840, 2160, {0, 1080, 3840, 0}},
        {S::Fill, 1, 1, 2147483647, 2147483647, {0, 0, 2147483647, 2147483647}},
        {S::Center, 2147483647, 2147483647, 1, 1, {-1073741823, -1073741823, 2147483647, 2147483647}},
        // Nothing to place.
        {S::Fill, 0, 100, 1024, 768, {0, 0, 0, 0}},
        {S::Tile, 100, 0, 1024, 768, {0, 0, 0, 0}},
        {S::Center, 100, 100, 0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const PlacedRect placed = PlaceWallpaper(c.style, c.imageWidth, c.imageHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(c.expected, placed) << "style " << static_cast<int>(c.style) << ", image " << c.imageWidth << "x"
                                      << c.imageHeight << " on " << c.screenWidth << "x" << c.screenHeight
                                      << ": got " << Describe(placed);
    }
}

TEST(DesktopBackgroundTest, LaysOutOnlyThePartThatShowsAtTheSizeItIsDrawn) {
    using S = WallpaperStyle;
    const struct {
        S style;
        int imageWidth, imageHeight, screenWidth, screenHeight;
        std::optional<WallpaperLayout> expected;
    } cases[] = {
        // Centre: no scaling; a larger image is cut to the screen.
        {S::Center, 200, 100, 1024, 768,
         WallpaperLayout{{0, 0, 200, 100}, 200, 100, 0, 0, {412, 334, 612, 434}, false, {412, 334, 200, 100}}},
        {S::Center, 2001, 1000, 1024, 768,
         WallpaperLayout{{488, 116, 1512, 884}, 1024, 768, 0, 0, {0, 0, 1024, 768}, false, {-488, -116, 2001, 1000}}},
        // Stretch and fit: the whole image at the size it is drawn.
        {S::Stretch, 7680, 4320, 3840, 2160,
         WallpaperLayout{{0, 0, 7680, 4320}, 3840, 2160, 0, 0, {0, 0, 3840, 2160}, false, {0, 0, 3840, 2160}}},
        {S::Fit, 200, 100, 1024, 768,
         WallpaperLayout{{0, 0, 200, 100}, 1024, 512, 0, 0, {0, 128, 1024, 640}, false, {0, 128, 1024, 512}}},
        // Fill: the whole pixels under the screen, scaled, and the screen's part of them.
        {S::Fill, 200, 100, 1024, 768,
         WallpaperLayout{{33, 0, 167, 100}, 1030, 768, 3, 0, {0, 0, 1024, 768}, false, {-256, 0, 1536, 768}}},
        {S::Fill, 7680, 4320, 3840, 2160,
         WallpaperLayout{{0, 0, 7680, 4320}, 3840, 2160, 0, 0, {0, 0, 3840, 2160}, false, {0, 0, 3840, 2160}}},
        {S::Fill, 16777216, 4, 3840, 2160,
         WallpaperLayout{{8388604, 0, 8388612, 4}, 4320, 2160, 240, 0, {0, 0, 3840, 2160}, false,
                         {-4529846400, 0, 9059696640, 2160}}},
        // Tile: one tile, no larger than the screen, repeated.
        {S::Tile, 1, 1, 3840, 2160, WallpaperLayout{{0, 0, 1, 1}, 1, 1, 0, 0, {0, 0, 1, 1}, true, {0, 0, 1, 1}}},
        {S::Tile, 7680, 100, 3840, 2160,
         WallpaperLayout{{0, 0, 3840, 100}, 3840, 100, 0, 0, {0, 0, 3840, 100}, true, {0, 0, 7680, 100}}},
        // Nothing shows: a line that fits to no height, or nothing to place.
        {S::Fit, 16777216, 4, 3840, 2160, std::nullopt},
        {S::Fill, 0, 100, 1024, 768, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto layout = LayOutWallpaper(c.style, c.imageWidth, c.imageHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(c.expected, layout) << "style " << static_cast<int>(c.style) << ", image " << c.imageWidth << "x"
                                      << c.imageHeight << " on " << c.screenWidth << "x" << c.screenHeight
                                      << ": got " << Describe(layout);
    }
}

TEST(DesktopBackgroundTest, LayoutStaysWithinTheImageAndTheScreenForEveryShape) {
    const int sizes[] = {1, 2, 3, 97, 1080, 3840, 65535, 16777216, 536870911, 2147483647};
    struct Screen {
        int cx, cy;
    };
    const Screen screens[] = {{1, 1}, {1024, 768}, {3840, 2160}, {7680, 4320}, {1, 4320}};
    for (const WallpaperStyle style : {WallpaperStyle::Center, WallpaperStyle::Tile, WallpaperStyle::Stretch,
                                       WallpaperStyle::Fit, WallpaperStyle::Fill})
        for (const int width : sizes)
            for (const int height : sizes)
                for (const Screen screen : screens) {
                    const auto layout = LayOutWallpaper(style, width, height, screen.cx, screen.cy);
                    const std::string where = "style " + std::to_string(static_cast<int>(style)) + ", image " +
                                              std::to_string(width) + "x" + std::to_string(height) + " on " +
                                              std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + ": " +
                                              Describe(layout);
                    if (!layout) {
                        EXPECT_EQ(WallpaperStyle::Fit, style) << where;  // only a fitted line vanishes
                        continue;
                    }
                    const PixelRect& source = layout->source;
                    const PixelRect& target = layout->target;
                    EXPECT_TRUE(source.left >= 0 && source.top >= 0 && source.right <= width &&
                                source.bottom <= height && !source.Empty())
                        << where;
                    EXPECT_TRUE(target.left >= 0 && target.top >= 0 && target.right <= screen.cx &&
                                target.bottom <= screen.cy && !target.Empty())
                        << where;
                    EXPECT_TRUE(layout->cutX >= 0 && layout->cutX + (target.right - target.left) <= layout->scaledWidth &&
                                layout->cutY >= 0 && layout->cutY + (target.bottom - target.top) <= layout->scaledHeight)
                        << where;
                    // Only the target's part of the scaled pixels is made. The
                    // scaled size is the part that shows and at most one scaled
                    // image pixel on each side, no larger than a screen side.
                    const long long pixel = std::max(screen.cx, screen.cy);
                    EXPECT_LE(layout->scaledWidth, screen.cx + 2 * pixel) << where;
                    EXPECT_LE(layout->scaledHeight, screen.cy + 2 * pixel) << where;
                    // The decoder makes the target from scaled pixels that hold it.
                    const WallpaperDecode plan = PlanWallpaperDecode(*layout);
                    EXPECT_EQ(target.right - target.left, plan.width) << where;
                    EXPECT_EQ(target.bottom - target.top, plan.height) << where;
                    EXPECT_TRUE(plan.cutX >= 0 && plan.cutX + plan.width <= plan.scaledWidth && plan.cutY >= 0 &&
                                plan.cutY + plan.height <= plan.scaledHeight)
                        << where << "; " << Describe(plan);
                    if (!plan.clip) {
                        EXPECT_LE(static_cast<long long>(plan.scaledWidth) * plan.scaledHeight, kMaxDrawnPixels)
                            << where;
                    }
                }
}

// Which decoder chain each layout gets: the scaler on the whole frame, the
// target cut from its result, wherever the drawn image is of a sane size.
// (On Windows this is what lets the JPEG decoder decode at 1/2, 1/4 or 1/8
// of the image's size: stretch, fit, fill and span whenever the image is at
// least twice the drawn size, a fill or span of another aspect included.)
TEST(DesktopBackgroundTest, ScalesTheWholeImageBeforeCuttingWhereverItCan) {
    using S = WallpaperStyle;
    const struct {
        const char* name;
        S style;
        int imageWidth, imageHeight;
        PixelRect monitor, virtualScreen;
        WallpaperDecode expected;
    } cases[] = {
        {"centre, larger than the screen", S::Center, 2001, 1000, {0, 0, 1024, 768}, {0, 0, 1024, 768},
         {std::nullopt, 2001, 1000, 488, 116, 1024, 768}},
        {"tile, wider than the screen", S::Tile, 7680, 100, {0, 0, 3840, 2160}, {0, 0, 3840, 2160},
         {std::nullopt, 7680, 100, 0, 0, 3840, 100}},
        {"stretch", S::Stretch, 7680, 4320, {0, 0, 1024, 768}, {0, 0, 1024, 768},
         {std::nullopt, 1024, 768, 0, 0, 1024, 768}},
        {"fit", S::Fit, 200, 100, {0, 0, 1024, 768}, {0, 0, 1024, 768}, {std::nullopt, 1024, 512, 0, 0, 1024, 512}},
        {"fill of another aspect", S::Fill, 200, 100, {0, 0, 1024, 768}, {0, 0, 1024, 768},
         {std::nullopt, 1536, 768, 256, 0, 1024, 768}},
        {"fill of an 8K image on 4:3", S::Fill, 7680, 4320, {0, 0, 1024, 768}, {0, 0, 1024, 768},
         {std::nullopt, 1365, 768, 170, 0, 1024, 768}},
        // A span: the monitor's part of the virtual screen's fill alone.
        {"span on an 800x600 monitor", S::Span, 200, 100, {1024, 0, 1824, 600}, {0, 0, 1824, 768},
         {std::nullopt, 1824, 912, 1024, 72, 800, 600}},
        {"span on the primary", S::Span, 200, 100, {0, 0, 1024, 768}, {0, 0, 1824, 768},
         {std::nullopt, 1824, 912, 0, 72, 1024, 768}},
        {"span on a monitor left of the primary", S::Span, 200, 100, {-800, 168, 0, 768}, {-800, 0, 1024, 768},
         {std::nullopt, 1824, 912, 0, 240, 800, 600}},
        // Filled, an extreme shape would be billions of pixels wide: only the
        // part that shows is scaled.
        {"fill of a line", S::Fill, 16777216, 4, {0, 0, 3840, 2160}, {0, 0, 3840, 2160},
         {PixelRect{8388604, 0, 8388612, 4}, 4320, 2160, 240, 0, 3840, 2160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = LayOutWallpaperOn(c.style, c.imageWidth, c.imageHeight, c.monitor, c.virtualScreen);
        ASSERT_TRUE(layout.has_value());
        const WallpaperDecode plan = PlanWallpaperDecode(*layout);
        EXPECT_EQ(c.expected, plan) << Describe(plan);
    }
}

TEST(DesktopBackgroundTest, LaysOutTheImageOnEachMonitorOfSeveral) {
    using S = WallpaperStyle;
    constexpr PixelRect kPrimary{0, 0, 1024, 768};
    constexpr PixelRect kRight{1024, 0, 1824, 600};
    constexpr PixelRect kLeft{-800, 168, 0, 768};
    constexpr PixelRect kTwoRight{0, 0, 1824, 768};
    constexpr PixelRect kTwoLeft{-800, 0, 1024, 768};
    const struct {
        const char* name;
        S style;
        PixelRect monitor, virtualScreen;
        PixelRect source, target;  // of a 200 by 100 image, the target in the monitor's coordinates
        PlacedRect placed;
    } cases[] = {
        // Every style but the span: on the monitor alone.
        {"centre on the right", S::Center, kRight, kTwoRight, {0, 0, 200, 100}, {300, 250, 500, 350},
         {300, 250, 200, 100}},
        {"fill on the right", S::Fill, kRight, kTwoRight, {33, 0, 167, 100}, {0, 0, 800, 600}, {-200, 0, 1200, 600}},
        {"fill on the left", S::Fill, kLeft, kTwoLeft, {33, 0, 167, 100}, {0, 0, 800, 600}, {-200, 0, 1200, 600}},
        // Span: one fill of the virtual screen (1824 by 912 from 72 rows
        // above it), of which each monitor shows and makes its own part.
        {"span on the primary", S::Span, kPrimary, kTwoRight, {0, 7, 200, 93}, {0, 0, 1024, 768},
         {0, -72, 1824, 912}},
        {"span on the right", S::Span, kRight, kTwoRight, {0, 7, 200, 93}, {0, 0, 800, 600}, {-1024, -72, 1824, 912}},
        {"span on the left", S::Span, kLeft, kTwoLeft, {0, 7, 200, 93}, {0, 0, 800, 600}, {0, -240, 1824, 912}},
        {"span on a single screen", S::Span, kPrimary, kPrimary, {33, 0, 167, 100}, {0, 0, 1024, 768},
         {-256, 0, 1536, 768}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto layout = LayOutWallpaperOn(c.style, 200, 100, c.monitor, c.virtualScreen);
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(c.source, layout->source) << Describe(layout);
        EXPECT_EQ(c.target, layout->target) << Describe(layout);
        EXPECT_EQ(c.placed, layout->placed) << Describe(layout);
    }
}

}  // namespace
