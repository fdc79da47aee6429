// The spot geometry on its own: start draws, steps, bounces and the outlines
// of the four shapes over their phases.
#include "SpotModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace {

// Builds a trace label for a field, e.g. "1024x768 d=100 R=32", so a failure inside a loop names
// the field it came from.
std::string Describe(const SpotField& field) {
    return std::to_string(field.width) + "x" + std::to_string(field.height) + " d=" + std::to_string(field.diameter) +
           " R=" + std::to_string(field.margin);
}

// The unit step is only a placeholder, since outline tests depend only on position, shape, phase
// and direction.
Spot SpotAt(std::int32_t x, std::int32_t y, SpotShape shape, std::int16_t phase = 0, std::int16_t direction = 0) {
    return Spot{x, y, 1, 1, shape, phase, direction};
}

// Size 50 gives diameter 100 on a full screen. A preview scales that by its share of the screen
// width and truncates: 100 * 152 / 1024 is 14.8, giving 14. Where the client is too small, the
// diameter becomes the smaller side less 2, made even, so 61 gives 58.
TEST(SpotFieldTest, DiameterFromSizeModeAndClientArea) {
    const struct {
        const char* name;
        std::int32_t size;
        bool preview;
        std::int32_t width, height, screenWidth;
        std::int32_t diameter, margin;
    } cases[] = {
        {"full screen default", 50, false, 1024, 768, 1024, 100, 32},
        {"full screen largest", 128, false, 1920, 1080, 1920, 256, 32},
        {"preview a fifth of the screen", 50, true, 200, 150, 1000, 20, 8},
        {"preview a fifth of a wider screen", 50, true, 256, 192, 1280, 20, 8},
        {"preview truncates towards zero", 50, true, 152, 112, 1024, 14, 8},
        {"preview scaled below one keeps 2", 4, true, 100, 75, 1024, 2, 8},
        {"preview with no screen width is not scaled", 10, true, 152, 112, 0, 20, 8},
        {"shrunk to leave two start positions", 50, false, 100, 60, 100, 58, 32},
        {"shrunk diameter stays even", 50, false, 300, 61, 300, 58, 32},
        {"smallest client with room", 50, false, 4, 4, 4, 2, 32},
        {"odd smallest client with room", 50, false, 5, 300, 5, 2, 32},
        {"too narrow for any spot", 50, false, 3, 300, 3, 0, 32},
        {"too low for any spot", 50, true, 300, 2, 1024, 0, 8},
        {"empty client", 50, false, 0, 0, 1024, 0, 32},
        {"one pixel client", 50, true, 1, 1, 1024, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpotField field = MakeSpotField(c.size, c.preview, c.width, c.height, c.screenWidth);
        EXPECT_EQ(c.width, field.width);
        EXPECT_EQ(c.height, field.height);
        EXPECT_EQ(c.diameter, field.diameter);
        EXPECT_EQ(c.margin, field.margin);
        // HasRoom must agree with the diameter: it is false exactly where these rows expect a
        // diameter of 0.
        EXPECT_EQ(c.diameter >= 2, field.HasRoom());
    }
}

// The margin scales with the dpi over 96: 32 becomes 40, 48, 56 and 64 from 125% to 200%, while a
// preview's margin stays 8.
TEST(SpotFieldTest, SizeAndStepsScaleWithTheDisplay) {
    // The same screen at 100% to 200%: the spots and their steps keep their
    // size on the glass. A preview shrinks the scaled size by its share of
    // the screen, so it keeps showing the spots as large as the full screen
    // does; its own margin stays.
    const struct {
        const char* name;
        int dpi;
        std::int32_t size;
        bool preview;
        std::int32_t width, height, screenWidth;
        std::int32_t diameter, margin;
    } cases[] = {
        {"100%", 96, 50, false, 1024, 768, 1024, 100, 32},
        {"125%", 120, 50, false, 1280, 960, 1280, 126, 40},  // a radius of 62.5 rounds to 63
        {"150%", 144, 50, false, 1536, 1152, 1536, 150, 48},
        {"175%", 168, 50, false, 1792, 1344, 1792, 176, 56},
        {"200%", 192, 50, false, 2048, 1536, 2048, 200, 64},
        {"200%, largest size", 192, 128, false, 3840, 2160, 3840, 512, 64},
        {"smallest size at 150%", 144, 4, false, 1536, 1152, 1536, 12, 48},
        {"still shrunk to fit", 192, 128, false, 300, 200, 300, 198, 64},
        {"preview at 100%", 96, 50, true, 152, 114, 1024, 14, 8},
        {"preview at 200%", 192, 50, true, 304, 228, 2048, 28, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SpotField field =
            MakeSpotField(c.size, c.preview, c.width, c.height, c.screenWidth, DisplayScale(c.dpi));
        EXPECT_EQ(c.diameter, field.diameter);
        EXPECT_EQ(c.margin, field.margin);
        // Steps run from -margin/2 to margin/2 - 1 and stay inside the margin
        // of the update rectangles.
        CrtRandom random(7);
        // Both extremes start at 0, since the steps take either sign and the lowest is negative
        // and the highest positive.
        std::int32_t lowest = 0, highest = 0;
        for (int i = 0; i < 400; ++i) {
            const Spot spot = MakeSpot(random, field, 15);
            lowest = std::min({lowest, spot.dx, spot.dy});
            highest = std::max({highest, spot.dx, spot.dy});
        }
        // With margin 32 the steps run from -16 to 15, which matches the draws "% 32 - 16" in the
        // next test.
        EXPECT_EQ(-c.margin / 2, lowest);
        EXPECT_EQ(c.margin / 2 - 1, highest);
    }
}

// 924 and 668 are the client's width and height less the diameter of 100.
TEST(SpotStartTest, DrawsInOrderFromTheGenerator) {
    // The runtime's sequence from seed 1 begins 41, 18467, 6334, 26500,
    // 19169, 15724, 11478, 29358, 26962, ...
    const SpotField field = MakeSpotField(50, false, 1024, 768, 1024);
    const struct {
        const char* name;
        std::int32_t shapeMask;
        Spot expected;
    } cases[] = {
        // x 41 % 924, y 18467 % 668, dx 6334 % 32 - 16, dy 26500 % 32 - 16,
        // shape 19169 % 4, phase 15724 % 10, direction 11478 & 1.
        {"any shape", 15, {41, 431, 14, -12, SpotShape::Ellipse, 4, 0}},
        // Shapes 1 and 0 are drawn again: 11478 % 4 gives the star; then
        // phase 29358 % 10, direction 26962 & 1.
        {"stars only", 4, {41, 431, 14, -12, SpotShape::Star, 8, 0}},
        {"empty mask counts as every shape", 0, {41, 431, 14, -12, SpotShape::Ellipse, 4, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CrtRandom random(1);
        const Spot spot = MakeSpot(random, field, c.shapeMask);
        EXPECT_EQ(c.expected.x, spot.x);
        EXPECT_EQ(c.expected.y, spot.y);
        EXPECT_EQ(c.expected.dx, spot.dx);
        EXPECT_EQ(c.expected.dy, spot.dy);
        EXPECT_EQ(c.expected.shape, spot.shape);
        EXPECT_EQ(c.expected.phase, spot.phase);
        EXPECT_EQ(c.expected.direction, spot.direction);
    }
}

TEST(SpotStartTest, StartsInsideAwayFromEveryEdgeWithNonZeroSteps) {
    const SpotField fields[] = {
        MakeSpotField(50, false, 1024, 768, 1024),
        MakeSpotField(128, false, 1024, 768, 1024),
        MakeSpotField(50, true, 200, 150, 1000),
        MakeSpotField(50, false, 4, 4, 4),     // one start position per axis
        MakeSpotField(50, false, 300, 61, 300),
    };
    for (const SpotField& field : fields) {
        SCOPED_TRACE(Describe(field));
        // A field without room would make the range checks below meaningless, so the whole field
        // stops here.
        ASSERT_TRUE(field.HasRoom());
        // h is half the margin, the bound the steps are drawn within.
        const std::int32_t h = field.margin / 2;
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            CrtRandom random(seed);
            SpotAnimation animation;
            animation.Start(random, field, 50, 15);
            // Start makes exactly the requested number of spots.
            ASSERT_EQ(50u, animation.spots().size());
            for (const Spot& spot : animation.spots()) {
                EXPECT_GE(spot.x, 1);
                EXPECT_LE(spot.x, field.width - field.diameter - 1);
                EXPECT_GE(spot.y, 1);
                EXPECT_LE(spot.y, field.height - field.diameter - 1);
                EXPECT_NE(0, spot.dx);
                EXPECT_NE(0, spot.dy);
                EXPECT_GE(spot.dx, -h);
                EXPECT_LE(spot.dx, h - 1);
                EXPECT_GE(spot.dy, -h);
                EXPECT_LE(spot.dy, h - 1);
                EXPECT_GE(spot.phase, 0);
                EXPECT_LE(spot.phase, 9);
                EXPECT_TRUE(spot.direction == 0 || spot.direction == 1);
            }
        }
    }
}

TEST(SpotStartTest, OnlyAllowedShapesAndEveryAllowedOneOccurs) {
    const SpotField field = MakeSpotField(50, false, 1024, 768, 1024);
    // Each mask gets its own seed, and 50 spots are enough to show every allowed shape. seen must
    // equal the mask exactly, so there is no shape outside it and each one in it appears.
    for (std::int32_t mask = 1; mask <= 15; ++mask) {
        SCOPED_TRACE("mask " + std::to_string(mask));
        CrtRandom random(static_cast<std::uint32_t>(mask) * 7919u);
        SpotAnimation animation;
        animation.Start(random, field, 50, mask);
        std::int32_t seen = 0;
        // Bit positions follow the shape's value: the "stars only" mask 4 is bit 2.
        for (const Spot& spot : animation.spots()) seen |= 1 << static_cast<int>(spot.shape);
        EXPECT_EQ(mask, seen);
    }
}

TEST(SpotStartTest, NoSpotsWhereNoneFits) {
    CrtRandom random(5);
    SpotAnimation animation;
    // A 3x3 client has diameter 0, so Start adds no spot; Advance must then accept an empty list.
    animation.Start(random, MakeSpotField(50, false, 3, 3, 1024), 10, 15);
    EXPECT_TRUE(animation.spots().empty());
    animation.Advance();  // nothing to move, nothing to divide
    EXPECT_TRUE(animation.spots().empty());
}

// MoveSpot adds the step first. It flips a step only when the new position lies past 0 or the
// field less the diameter, and it leaves that position as it is. For example, 178 + 5 = 183 is
// past 180, so dx becomes -5, while 177 + 3 = 180 stays put.
TEST(SpotMoveTest, StepsAndBouncesOffEachEdge) {
    // Field 200 by 150, d 20: x may run from 0 to 180, y from 0 to 130.
    const SpotField field{200, 150, 20, 32};
    const struct {
        const char* name;
        std::int32_t x, y, dx, dy;
        std::int32_t movedX, movedY, newDx, newDy;
    } cases[] = {
        {"inside", 50, 50, 3, -4, 53, 46, 3, -4},
        {"onto the right limit does not bounce", 177, 50, 3, 1, 180, 51, 3, 1},
        {"past the right edge", 178, 50, 5, 1, 183, 51, -5, 1},
        {"past the left edge", 2, 50, -4, 1, -2, 51, 4, 1},
        {"onto the left limit does not bounce", 4, 50, -4, 1, 0, 51, -4, 1},
        {"past the bottom edge", 50, 128, 1, 7, 51, 135, 1, -7},
        {"past the top edge", 50, 1, 1, -16, 51, -15, 1, 16},
        {"past a corner", 179, 129, 2, 2, 181, 131, -2, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Spot spot{c.x, c.y, c.dx, c.dy, SpotShape::Circle, 3, 0};
        MoveSpot(spot, field);
        EXPECT_EQ(c.movedX, spot.x);
        EXPECT_EQ(c.movedY, spot.y);
        EXPECT_EQ(c.newDx, spot.dx);
        EXPECT_EQ(c.newDy, spot.dy);
        // The phase rises by one on each move, bounce or not.
        EXPECT_EQ(4, spot.phase);
    }
}

TEST(SpotMoveTest, PassesTheEdgeForOneFrameThenComesBack) {
    const SpotField field{200, 150, 20, 32};
    Spot spot{178, 50, 5, 1, SpotShape::Circle, 0, 0};
    MoveSpot(spot, field);
    EXPECT_EQ(183, spot.x);  // drawn past the edge in this frame
    MoveSpot(spot, field);
    // The flipped step brings the spot back: 183 - 5 = 178.
    EXPECT_EQ(178, spot.x);
    EXPECT_EQ(-5, spot.dx);
}

TEST(SpotMoveTest, PhaseWrapsWithinSixteenBits) {
    const SpotField field{200, 150, 20, 32};
    Spot spot{50, 50, 1, 1, SpotShape::Ellipse, 32767, 0};
    MoveSpot(spot, field);
    // The phase is sixteen bits, so 32767 + 1 wraps to -32768.
    EXPECT_EQ(-32768, spot.phase);
}

// The rectangle repainted for the new position must also cover the old square, or the old drawing
// would stay on the screen. Checked over 300 frames on a full screen and on a preview.
TEST(SpotMoveTest, EachUpdateRectangleCoversTheShapeOfTheFrameBefore) {
    for (const SpotField& field : {MakeSpotField(50, false, 640, 480, 640), MakeSpotField(50, true, 200, 150, 1000)}) {
        SCOPED_TRACE(Describe(field));
        CrtRandom random(1234);
        SpotAnimation animation;
        animation.Start(random, field, 50, 15);
        std::vector<Spot> before = animation.spots();
        for (int frame = 0; frame < 300; ++frame) {
            animation.Advance();
            for (std::size_t i = 0; i < before.size(); ++i) {
                const SpotRect dirty = DirtyRect(animation.spots()[i], field);
                const Spot& old = before[i];
                ASSERT_LE(dirty.left, old.x);
                ASSERT_LE(dirty.top, old.y);
                ASSERT_GE(dirty.right, old.x + field.diameter);
                ASSERT_GE(dirty.bottom, old.y + field.diameter);
                // Never more than a step past the edges.
                const std::int32_t h = field.margin / 2;
                // A spot overshoots for at most one frame by at most one step, so it never goes
                // more than h past an edge.
                ASSERT_GE(animation.spots()[i].x, -h);
                ASSERT_LE(animation.spots()[i].x, field.width - field.diameter + h);
            }
            // The copy is taken after the checks so the next frame compares against this one.
            before = animation.spots();
        }
    }
}

TEST(SpotOutlineTest, CircleFillsTheSquare) {
    // Phase 7 is used to show the circle ignores its phase: the box is always the full d by d
    // square.
    const SpotOutline outline = OutlineOf(SpotAt(10, 20, SpotShape::Circle, 7), 100);
    EXPECT_TRUE(outline.isEllipse);
    EXPECT_EQ((SpotRect{10, 20, 110, 120}), outline.box);
}

TEST(SpotOutlineTest, EllipseRunsThroughItsTenShapes) {
    // d 100: a 0 is 100 wide and 60 high, a 2 a circle of 80, a 4 60 by 100.
    const SpotRect byA[] = {{0, 20, 100, 80}, {5, 15, 95, 85}, {10, 10, 90, 90}, {15, 5, 85, 95}, {20, 0, 80, 100}};
    // a rises 0 to 4 and falls back over ten phases. The box narrows by 5a on each side while its
    // height grows from 60 by 10a.
    const int aOfPhase[] = {0, 1, 2, 3, 4, 4, 3, 2, 1, 0};
    for (int phase = 0; phase < 20; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        // Phases 10 to 19 repeat 0 to 9.
        const SpotOutline outline = OutlineOf(SpotAt(0, 0, SpotShape::Ellipse, static_cast<std::int16_t>(phase)), 100);
        EXPECT_TRUE(outline.isEllipse);
        EXPECT_EQ(byA[aOfPhase[phase % 10]], outline.box);
    }
}

TEST(SpotOutlineTest, EllipseKeepsToItsShapesAcrossThePhaseWrap) {
    const SpotRect byA[] = {{0, 20, 100, 80}, {5, 15, 95, 85}, {10, 10, 90, 90}, {15, 5, 85, 95}, {20, 0, 80, 100}};
    const SpotField field{1000, 1000, 100, 32};
    // The run starts at 32700, so 200 moves pass 32767 after 67 frames and end at 32900 - 65536 =
    // -32636.
    Spot spot{400, 400, 1, 1, SpotShape::Ellipse, 32700, 0};
    int previousA = -1;
    for (int frame = 0; frame < 200; ++frame) {
        SCOPED_TRACE("phase " + std::to_string(spot.phase));
        const SpotOutline outline = OutlineOf(spot, 100);
        // The spot moves by (1, 1) each frame, so the box is taken relative to it before
        // comparing.
        const SpotRect box{outline.box.left - spot.x, outline.box.top - spot.y, outline.box.right - spot.x,
                           outline.box.bottom - spot.y};
        int a = -1;
        for (int i = 0; i < 5; ++i)
            if (byA[i] == box) a = i;
        ASSERT_NE(-1, a) << "not one of the ten shapes";
        // The counter runs on without a jump across 32767 -> -32768.
        if (previousA >= 0) {
            // a may change by at most one per frame; a jump would show the wrap breaking the shape
            // sequence.
            EXPECT_LE(std::abs(a - previousA), 1);
        }
        previousA = a;
        MoveSpot(spot, field);
    }
    EXPECT_LT(spot.phase, 0) << "the phase did not wrap";
}

double AngleOf(SpotPoint point, const Spot& spot, std::int32_t d) {
    // The angle is taken around the spot's centre. With y growing downwards, a positive angle
    // turns clockwise on the screen.
    return std::atan2(point.y - (spot.y + d / 2), point.x - (spot.x + d / 2));
}

// Signed angle from a to b in (-pi, pi].
double Turn(double a, double b) {
    // For example, from 170 to -170 degrees the raw difference is -340, which wraps to +20.
    double t = b - a;
    while (t <= -std::numbers::pi) t += 2 * std::numbers::pi;
    while (t > std::numbers::pi) t -= 2 * std::numbers::pi;
    return t;
}

// After twelve steps the star turns 12 * 6 = 72 degrees and the square 12 * 7.5 = 90, one symmetry
// of each, so phase + 12 gives the same points. Consecutive star vertices skip one point, 144
// degrees apart.
TEST(SpotOutlineTest, StarAndSquareTurnBySixOrSevenAndAHalfDegreesAndRepeatAfterTwelve) {
    const struct {
        SpotShape shape;
        int points;
        double stepDegrees;
        double vertexDegrees;
    } shapes[] = {{SpotShape::Star, 5, 6.0, 144.0}, {SpotShape::Square, 4, 7.5, 90.0}};
    constexpr std::int32_t d = 200;
    constexpr double kDegree = std::numbers::pi / 180;
    for (const auto& shape : shapes) {
        for (std::int16_t direction : {std::int16_t{0}, std::int16_t{1}}) {
            SCOPED_TRACE((shape.shape == SpotShape::Star ? "star, direction " : "square, direction ") +
                         std::to_string(direction));
            // Clockwise on the screen (angles grow with y downwards) for 0.
            const double sense = direction == 0 ? 1.0 : -1.0;
            // Phases 0 to 23 cover two full periods of twelve.
            for (std::int16_t phase = 0; phase < 24; ++phase) {
                SCOPED_TRACE("phase " + std::to_string(phase));
                const Spot spot = SpotAt(30, 40, shape.shape, phase, direction);
                const SpotOutline outline = OutlineOf(spot, d);
                ASSERT_FALSE(outline.isEllipse);
                ASSERT_EQ(shape.points, outline.pointCount);
                // Points must repeat exactly, not just within the tolerance.
                EXPECT_EQ(outline.points, OutlineOf(SpotAt(30, 40, shape.shape, phase + 12, direction), d).points);
                for (int k = 0; k < outline.pointCount; ++k) {
                    const SpotPoint p = outline.points[static_cast<std::size_t>(k)];
                    // On the circle inscribed in the spot's square.
                    EXPECT_NEAR(d / 2.0, std::hypot(p.x - (30 + d / 2), p.y - (40 + d / 2)), 1.5);
                    if (k > 0) {
                        const double between = Turn(AngleOf(outline.points[static_cast<std::size_t>(k - 1)], spot, d),
                                                    AngleOf(p, spot, d));
                        EXPECT_NEAR(std::remainder(shape.vertexDegrees, 360.0) * kDegree, between, 1.5 * kDegree);
                    }
                }
                // Phase 11 goes on to 12, which equals phase 0, so that turn is a jump back rather
                // than a step.
                if (phase % 12 != 11) {
                    const SpotOutline next = OutlineOf(SpotAt(30, 40, shape.shape, phase + 1, direction), d);
                    const double turn = Turn(AngleOf(outline.points[0], spot, d), AngleOf(next.points[0], spot, d));
                    EXPECT_NEAR(sense * shape.stepDegrees * kDegree, turn, 1.5 * kDegree);
                }
            }
        }
    }
}

TEST(SpotOutlineTest, FirstStarVertexPointsRightAtPhaseZero) {
    const SpotOutline outline = OutlineOf(SpotAt(10, 20, SpotShape::Star, 0, 0), 100);
    // With d 100 the centre is (60, 70) and the radius 50, so angle 0 gives (110, 70).
    EXPECT_EQ((SpotPoint{110, 70}), outline.points[0]);
    // With direction 1 the same phase stands at the end of the turn: 66 degrees.
    const SpotOutline reversed = OutlineOf(SpotAt(10, 20, SpotShape::Star, 0, 1), 100);
    // 11 steps of the star's 6-degree turn give the 66 degrees that the comment above names.
    EXPECT_EQ(PolygonVertex(SpotAt(10, 20, SpotShape::Star), 100, 11 * 0.10471975511965977), reversed.points[0]);
}

TEST(SpotOutlineTest, PolygonVertexTruncatesTowardsTheCentre) {
    const Spot spot = SpotAt(0, 0, SpotShape::Star);
    const double pi = std::numbers::pi;
    // d 10 puts the centre at (5, 5) with radius 5; y grows downwards, so pi/2 gives (5, 10).
    EXPECT_EQ((SpotPoint{10, 5}), PolygonVertex(spot, 10, 0));
    EXPECT_EQ((SpotPoint{5, 10}), PolygonVertex(spot, 10, pi / 2));
    EXPECT_EQ((SpotPoint{0, 5}), PolygonVertex(spot, 10, pi));
    // cos 45 degrees * 5 = 3.53: 3 either way from the centre.
    EXPECT_EQ((SpotPoint{8, 8}), PolygonVertex(spot, 10, pi / 4));
    // The offset is truncated rather than the coordinate floored: 5 - 3.53 would floor to 1, but
    // the expected value is 2.
    EXPECT_EQ((SpotPoint{2, 2}), PolygonVertex(spot, 10, 5 * pi / 4));
}

}  // namespace
