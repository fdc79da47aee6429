/*
 * Computes the Orvalis spots without touching any window. MakeSpotField sizes the field once from
 * the settings and the client area, and MakeSpot draws each spot's start, step, shape and phase.
 * SpotAnimation keeps the spots and moves them all by one frame per Advance. MoveSpot bounces a
 * spot by reversing its step once it passes an edge, and the phase it advances drives OutlineOf,
 * giving a turning ellipse or a rotating star or square. DirtyRect widens a spot's square by the
 * field margin, which also bounds every step.
 */
#include "SpotModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kStarStep = 0.10471975511965977;    // 6 degrees
constexpr double kSquareStep = 0.1308996938995747;   // 7.5 degrees
constexpr int kPhasesPerTurn = 12;                    // one symmetry period of star and square
constexpr int kEllipsePhases = 10;

// A value from 0 to modulus-1, drawn again while it is 0.
std::int32_t NonZeroDraw(CrtRandom& random, std::int32_t modulus) {
    std::int32_t value;
    do value = random.Next() % modulus;
    while (value == 0);
    return value;
}

// A step from -margin/2 to margin/2 - 1, never 0.
std::int32_t StepDraw(CrtRandom& random, std::int32_t margin) {
    std::int32_t value;
    // With margin 32 the draw spans -16 .. 15 without 0; with the preview margin 8 it spans -4 ..
    // 3.
    do value = random.Next() % margin - margin / 2;
    while (value == 0);
    return value;
}

}  // namespace

SpotField MakeSpotField(std::int32_t size, bool preview, std::int32_t clientWidth, std::int32_t clientHeight,
                        std::int32_t screenWidth, DisplayScale scale) {
    SpotField field;
    // Negative client sizes count as 0, which then leaves no room for a spot.
    field.width = std::max(clientWidth, 0);
    field.height = std::max(clientHeight, 0);
    // The margin bounds the steps, so the steps scale with it.
    field.margin = preview ? kPreviewMargin : scale.Span(kFullScreenMargin);

    // 64 bits keep the preview's product below from overflowing. A scaled radius of 50 in a
    // 152-wide preview of a 1920 screen gives 50 * 152 / 1920 = 3, so diameter 6.
    std::int64_t radius = scale.Length(size);
    if (preview && screenWidth > 0) radius = radius * field.width / screenWidth;
    std::int64_t diameter = std::max<std::int64_t>(2 * radius, 2);

    // Every start position is drawn from 1 .. extent - diameter - 1.
    const std::int64_t largest = (std::int64_t{std::min(field.width, field.height)} - 2) & ~std::int64_t{1};
    // largest is the smaller side less 2, rounded down to even: a 10 by 8 area allows 6, and a
    // 3-pixel side allows 0.
    diameter = std::min(diameter, largest);
    // Below 2 only when the area is too small; diameter 0 then marks that.
    field.diameter = diameter >= 2 ? static_cast<std::int32_t>(diameter) : 0;
    return field;
}

Spot MakeSpot(CrtRandom& random, const SpotField& field, std::int32_t shapeMask) {
    // Only the four shape bits count, and an empty mask means all four, so the loop below has a
    // shape to find.
    shapeMask &= 15;
    if (shapeMask == 0) shapeMask = 15;
    Spot spot{};
    spot.x = NonZeroDraw(random, field.width - field.diameter);
    spot.y = NonZeroDraw(random, field.height - field.diameter);
    spot.dx = StepDraw(random, field.margin);
    spot.dy = StepDraw(random, field.margin);
    int shape;
    // Drawn again until the shape's bit is set: with mask 4 only a star comes out.
    do shape = random.Next() % 4;
    while ((shapeMask & (1 << shape)) == 0);
    spot.shape = static_cast<SpotShape>(shape);
    // The start phase lies within 0 .. 9; later phases just count up.
    spot.phase = static_cast<std::int16_t>(random.Next() % kEllipsePhases);
    spot.direction = static_cast<std::int16_t>(random.Next() & 1);
    return spot;
}

void MoveSpot(Spot& spot, const SpotField& field) {
    spot.x += spot.dx;
    spot.y += spot.dy;
    // A spot may pass 0 .. width - diameter by up to one step, and the reversed step brings it
    // back. With width 100, diameter 20, x 78 and dx 5, x becomes 83, beyond 80, so dx turns to -5
    // and the next frame returns to 78.
    if (spot.x < 0 || spot.x > field.width - field.diameter) spot.dx = -spot.dx;
    if (spot.y < 0 || spot.y > field.height - field.diameter) spot.dy = -spot.dy;
    spot.phase = static_cast<std::int16_t>(spot.phase + 1);
}

SpotRect DirtyRect(const Spot& spot, const SpotField& field) {
    const std::int32_t r = field.margin;
    // With x 100, diameter 40 and margin 32, the rectangle spans 68 .. 172.
    return {spot.x - r, spot.y - r, spot.x + field.diameter + r, spot.y + field.diameter + r};
}

// The unsigned read keeps wrapped phases in range: phase -1 reads as 65535, and 65535 % 10 is 5.
int PhaseStep(std::int16_t phase, int modulus) { return static_cast<std::uint16_t>(phase) % modulus; }

SpotPoint PolygonVertex(const Spot& spot, std::int32_t diameter, double angle) {
    const double radius = diameter * 0.5;
    const std::int32_t centre = diameter / 2;
    return {spot.x + centre + static_cast<std::int32_t>(std::cos(angle) * radius),
            spot.y + centre + static_cast<std::int32_t>(std::sin(angle) * radius)};
}

SpotOutline OutlineOf(const Spot& spot, std::int32_t d) {
    SpotOutline outline;
    switch (spot.shape) {
    case SpotShape::Circle:
        outline.isEllipse = true;
        outline.box = {spot.x, spot.y, spot.x + d, spot.y + d};
        break;
    case SpotShape::Ellipse: {
        // 0, 1, 2, 3, 4, 4, 3, 2, 1, 0: the ellipse seems to turn.
        int a = PhaseStep(spot.phase, kEllipsePhases);
        // Phases 5 .. 9 fold back to 4 .. 0.
        if (a > 4) a = 9 - a;
        // With d 100, a 0 gives a 100 by 60 box, a 4 gives 60 by 100 and a 2 a circle of 80, so
        // the ellipse goes from lying to standing.
        const std::int32_t v = (4 - a) * d / 20;
        const std::int32_t u = a * d / 20;
        outline.isEllipse = true;
        outline.box = {spot.x + u, spot.y + v, spot.x + d - u, spot.y + d - v};
        break;
    }
    case SpotShape::Star:
    case SpotShape::Square: {
        int s = PhaseStep(spot.phase, kPhasesPerTurn);
        // Direction 1 runs the phases backwards, turning the shape the other way.
        if (spot.direction != 0) s = kPhasesPerTurn - 1 - s;
        const bool star = spot.shape == SpotShape::Star;
        // A star's outline jumps 144 degrees per vertex, so it visits the
        // pentagram's points in star order; a square's 90 degrees.
        outline.pointCount = star ? 5 : 4;
        // 12 phase steps turn a star 72 degrees and a square 90, which brings each back to the
        // same look.
        const int stride = star ? 24 : 12;
        const double step = star ? kStarStep : kSquareStep;
        for (int k = 0; k < outline.pointCount; ++k)
            outline.points[static_cast<std::size_t>(k)] = PolygonVertex(spot, d, (s + stride * k) * step);
        break;
    }
    }
    return outline;
}

void SpotAnimation::Start(CrtRandom& random, const SpotField& field, std::int32_t count, std::int32_t shapeMask) {
    field_ = field;
    spots_.clear();
    // A field without room, such as the empty one after a failed start, gets no spots and draws
    // nothing from random.
    if (!field.HasRoom()) return;
    // A negative count reserves nothing, and the loop below then makes no spot.
    spots_.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t i = 0; i < count; ++i) spots_.push_back(MakeSpot(random, field, shapeMask));
}

void SpotAnimation::Advance() {
    for (Spot& spot : spots_) MoveSpot(spot, field_);
}
