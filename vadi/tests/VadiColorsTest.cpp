// Random wall and trail colours, natively.
#include <gtest/gtest.h>

#include "VadiMaze.h"

namespace {

// Channels are kept as ints so that squares and dot products of values up to 255 fit without
// narrowing.
struct Rgb {
    int r, g, b;
};
// Unpacks a colour with red in the low byte, green in the next and blue in the third, ignoring any
// higher bits; 0x804020 gives r 0x20, g 0x40, b 0x80.
Rgb Split(std::uint32_t color) {
    return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF)};
}
// Squared distance from black: (192, 0, 0) gives 36864, the value the first table row treats as
// the boundary.
int Length2(Rgb c) { return c.r * c.r + c.g * c.g + c.b * c.b; }

// Value-initialises the settings before SetDefaults, so every test starts from the same record.
VadiSettings Defaults() {
    VadiSettings settings{};
    SetDefaults(settings);
    return settings;
}

// The wall rule judges the colour alone, while the trail rule also receives the wall it will be
// drawn against.
TEST(RandomColorsTest, AcceptanceRules) {
    const struct {
        Rgb color;
        std::uint32_t wall;
        bool wallAccepted, trailAccepted;
    } cases[] = {
        {{192, 0, 0}, 0xFFFFFF, true, true},      // exactly 192 long
        {{0, 0, 192}, 0xFFFFFF, true, true},
        {{191, 0, 0}, 0xFFFFFF, false, true},     // dark, but far from white
        {{110, 110, 110}, 0xFFFFFF, false, true},
        {{0, 0, 0}, 0x000000, false, true},       // the measure's constant is that of white
        {{255, 255, 255}, 0xFFFFFF, true, true},
    };
    for (const auto& c : cases) {
        // Prints the triple on any failure, so the failing row can be identified.
        SCOPED_TRACE(testing::Message() << c.color.r << "," << c.color.g << "," << c.color.b);
        EXPECT_EQ(c.wallAccepted, AcceptableWallColor(c.color.r, c.color.g, c.color.b));
        EXPECT_EQ(c.trailAccepted, AcceptableTrailColor(c.color.r, c.color.g, c.color.b, c.wall));
    }
}

// Over 2000 seeds per wall mode, the output of PickRandomColors must satisfy the rules rather than
// match exact values.
TEST(RandomColorsTest, RandomColoursMeetTheirRulesForWhiteAndRandomWalls) {
    for (const bool randomWalls : {false, true}) {
        for (std::uint32_t seed = 0; seed < 2000; ++seed) {
            SCOPED_TRACE(testing::Message() << (randomWalls ? "random" : "white") << " walls, seed " << seed);
            VadiSettings settings = Defaults();
            // Type 1 asks for a random wall; type 0 keeps the default wall, which the else branch
            // expects to be white.
            settings.wallColorType = randomWalls ? 1 : 0;
            CrtRandom random(seed);
            PickRandomColors(settings, random);
            const Rgb wall = Split(settings.wallColor);
            const Rgb trail = Split(settings.corridorColor);
            // Both colours must fit in 24 bits, with no stray high byte.
            ASSERT_LE(settings.wallColor, 0xFFFFFFu);
            ASSERT_LE(settings.corridorColor, 0xFFFFFFu);
            if (randomWalls)
                EXPECT_GE(Length2(wall), kMinBrightness);
            else
                EXPECT_EQ(0xFFFFFFu, settings.wallColor);
            // A trail passes if it is bright enough on its own, or if this measure reaches the
            // same bound; the measure is built from the trail's length, its dot product with the
            // wall, and kWhiteLength.
            const int measure =
                Length2(trail) - 2 * (trail.r * wall.r + trail.g * wall.g + trail.b * wall.b) + kWhiteLength;
            EXPECT_TRUE(Length2(trail) >= kMinBrightness || measure >= kMinBrightness);
            // With white walls, the distance from white is also computed explicitly.
            if (!randomWalls) {
                const int fromWhite = (255 - trail.r) * (255 - trail.r) + (255 - trail.g) * (255 - trail.g) +
                                      (255 - trail.b) * (255 - trail.b);
                EXPECT_TRUE(Length2(trail) >= kMinBrightness || fromWhite >= kMinBrightness);
            }
        }
    }
}

// The wall colour is the first accepted triple of draws red, green, blue,
// with red in the low byte; the trail is drawn after it.
TEST(RandomColorsTest, DrawsRedGreenBlueUntilAccepted) {
    // Counts seeds whose first triple is rejected, proving that the retry loop is exercised.
    int rejectedFirst = 0;
    for (std::uint32_t seed = 0; seed < 300; ++seed) {
        SCOPED_TRACE(seed);
        // A second generator with the same seed replays the draws that PickRandomColors makes.
        CrtRandom replay(seed);
        Rgb first{};
        Rgb accepted{};
        for (int triple = 0;; ++triple) {
            // Each channel is the low byte of one draw; the loop has no bound and stops at the
            // first accepted triple.
            const int r = replay.Next() & 0xFF, g = replay.Next() & 0xFF, b = replay.Next() & 0xFF;
            if (triple == 0) first = {r, g, b};
            if (AcceptableWallColor(r, g, b)) {
                accepted = {r, g, b};
                break;
            }
        }
        if (!AcceptableWallColor(first.r, first.g, first.b)) ++rejectedFirst;
        // The expected trail is simply the next three draws, with no retry modelled.
        const Rgb trail{replay.Next() & 0xFF, replay.Next() & 0xFF, replay.Next() & 0xFF};

        VadiSettings settings = Defaults();
        settings.wallColorType = 1;
        CrtRandom random(seed);
        PickRandomColors(settings, random);
        // Packs the expected wall as r | g << 8 | b << 16, the layout that Split reverses.
        EXPECT_EQ(static_cast<std::uint32_t>(accepted.r | accepted.g << 8 | accepted.b << 16), settings.wallColor);
        EXPECT_EQ(static_cast<std::uint32_t>(trail.r | trail.g << 8 | trail.b << 16), settings.corridorColor);
    }
    EXPECT_GT(rejectedFirst, 0) << "some seeds must reject a dark first wall colour";
}

// With both types fixed, even a black corridor that the brightness test would reject is kept
// unchanged.
TEST(RandomColorsTest, FixedColoursStayAndDrawNothing) {
    VadiSettings settings = Defaults();
    settings.corridorColorType = 0;
    settings.wallColor = 0x123456;
    settings.corridorColor = 0x000000;
    CrtRandom random(99);
    PickRandomColors(settings, random);
    EXPECT_EQ(0x123456u, settings.wallColor);
    EXPECT_EQ(0x000000u, settings.corridorColor);
    // A fresh generator on the same seed yields the same next number, so PickRandomColors consumed
    // no draws.
    CrtRandom untouched(99);
    EXPECT_EQ(untouched.Next(), random.Next());
}

}  // namespace
