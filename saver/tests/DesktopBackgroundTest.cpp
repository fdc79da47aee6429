#include "DesktopBackground.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rects = std::vector<PlacedRect>;

std::string Describe(const Rects& rects) {
    std::string text;
    for (const PlacedRect& r : rects)
        text += "(" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                std::to_string(r.height) + ")";
    return text;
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
        Rects expected;
    } cases[] = {
        // Centre: as large as it is, in the middle, cut by the edges when larger.
        {S::Center, 200, 100, 1024, 768, {{412, 334, 200, 100}}},
        {S::Center, 2000, 1000, 1024, 768, {{-488, -116, 2000, 1000}}},
        {S::Center, 1024, 768, 1024, 768, {{0, 0, 1024, 768}}},
        // Stretch: the whole screen, proportions lost.
        {S::Stretch, 200, 100, 1024, 768, {{0, 0, 1024, 768}}},
        {S::Stretch, 3, 5000, 800, 600, {{0, 0, 800, 600}}},
        // Fit: the whole image, as large as the screen allows, centred.
        {S::Fit, 200, 100, 1024, 768, {{0, 128, 1024, 512}}},
        {S::Fit, 100, 200, 1024, 768, {{320, 0, 384, 768}}},
        {S::Fit, 1920, 1080, 1024, 768, {{0, 96, 1024, 576}}},
        {S::Fit, 400, 300, 1024, 768, {{0, 0, 1024, 768}}},
        {S::Fit, 3, 2, 1366, 768, {{107, 0, 1152, 768}}},
        // Fill: the whole screen covered, the image centred and cut.
        {S::Fill, 200, 100, 1024, 768, {{-256, 0, 1536, 768}}},
        {S::Fill, 100, 200, 1024, 768, {{0, -640, 1024, 2048}}},
        {S::Fill, 1920, 1080, 1024, 768, {{-170, 0, 1365, 768}}},
        {S::Fill, 1920, 1080, 1920, 1080, {{0, 0, 1920, 1080}}},
        {S::Fill, 3, 2, 1366, 768, {{0, -71, 1366, 911}}},
        // Span: on one screen, a fill.
        {S::Span, 200, 100, 1024, 768, {{-256, 0, 1536, 768}}},
        // Tile: from the top left, the last row and column cut by the edges.
        {S::Tile, 400, 300, 1024, 768,
         {{0, 0, 400, 300}, {400, 0, 400, 300}, {800, 0, 400, 300},
          {0, 300, 400, 300}, {400, 300, 400, 300}, {800, 300, 400, 300},
          {0, 600, 400, 300}, {400, 600, 400, 300}, {800, 600, 400, 300}}},
        {S::Tile, 512, 768, 1024, 768, {{0, 0, 512, 768}, {512, 0, 512, 768}}},
        {S::Tile, 2000, 1000, 800, 600, {{0, 0, 2000, 1000}}},
        // Nothing to place.
        {S::Fill, 0, 100, 1024, 768, {}},
        {S::Tile, 100, 0, 1024, 768, {}},
        {S::Center, 100, 100, 0, 0, {}},
    };
    for (const auto& c : cases) {
        const Rects placed = PlaceWallpaper(c.style, c.imageWidth, c.imageHeight, c.screenWidth, c.screenHeight);
        EXPECT_EQ(c.expected, placed) << "style " << static_cast<int>(c.style) << ", image " << c.imageWidth << "x"
                                      << c.imageHeight << " on " << c.screenWidth << "x" << c.screenHeight
                                      << ": got " << Describe(placed);
    }
}

TEST(DesktopBackgroundTest, PlacesTheImageOnEachMonitorOfSeveral) {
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
        Rects expected;
    } cases[] = {
        // Every style but the span: the monitor's own, in its own coordinates.
        {"centre on the right", S::Center, kRight, kTwoRight, {{300, 250, 200, 100}}},
        {"fill on the right", S::Fill, kRight, kTwoRight, {{-200, 0, 1200, 600}}},
        {"fill on the left", S::Fill, kLeft, kTwoLeft, {{-200, 0, 1200, 600}}},
        // Span: one fill of the virtual screen (1824 by 912, cut to 768 rows), each monitor its part.
        {"span on the primary", S::Span, kPrimary, kTwoRight, {{0, -72, 1824, 912}}},
        {"span on the right", S::Span, kRight, kTwoRight, {{-1024, -72, 1824, 912}}},
        {"span on the left", S::Span, kLeft, kTwoLeft, {{0, -240, 1824, 912}}},
        {"span on a single screen", S::Span, kPrimary, kPrimary, {{-256, 0, 1536, 768}}},
    };
    for (const auto& c : cases) {
        const Rects placed = PlaceWallpaperOn(c.style, 200, 100, c.monitor, c.virtualScreen);
        EXPECT_EQ(c.expected, placed) << c.name << ": got " << Describe(placed);
    }
}

}  // namespace
