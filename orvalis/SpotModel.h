#pragma once
// The geometry of the Orvalis spots, free of any window system: where the
// spots start, how they move and bounce, and the outline of each shape at its
// position and phase. The drawing code only turns outlines into regions.

#include <array>
#include <cstdint>
#include <vector>

#include "base/Random.h"
#include "drawing/DisplayScale.h"

enum class SpotShape : std::int16_t { Circle = 0, Ellipse = 1, Star = 2, Square = 3 };

struct Spot {
    std::int32_t x;            // left edge of the spot's bounding square
    std::int32_t y;            // top edge
    std::int32_t dx;           // step per frame, never 0
    std::int32_t dy;           // never 0
    SpotShape shape;
    std::int16_t phase;        // grows by one per frame, wrapping within 16 bits
    std::int16_t direction;    // rotation sense of a star or square: 0 or 1
};

struct SpotPoint {
    std::int32_t x;
    std::int32_t y;
    bool operator==(const SpotPoint&) const = default;
};

// Right and bottom exclusive.
struct SpotRect {
    std::int32_t left;
    std::int32_t top;
    std::int32_t right;
    std::int32_t bottom;
    bool operator==(const SpotRect&) const = default;
};

// What the spots move in, fixed when the animation starts.
struct SpotField {
    std::int32_t width = 0;     // client width
    std::int32_t height = 0;    // client height
    std::int32_t diameter = 0;  // of every spot; 0 when no spot fits
    std::int32_t margin = 0;    // of the update rectangles, and the range of the steps

    bool HasRoom() const { return diameter >= 2; }
};

constexpr std::int32_t kFullScreenMargin = 32;
constexpr std::int32_t kPreviewMargin = 8;

// The field for a client area. The size (a radius at 100%) and the full
// screen's margin scale with the display; in a preview the scaled size is
// then shrunk by the preview's share of the screen width, and the preview's
// margin stays. The diameter is twice the (scaled) size and at least 2; where the client area is too small for that diameter
// to leave at least two start positions per axis, it shrinks (staying even)
// until it does. A client area narrower or lower than 4 pixels has room for
// no spot at all: diameter 0.
SpotField MakeSpotField(std::int32_t size, bool preview, std::int32_t clientWidth, std::int32_t clientHeight,
                        std::int32_t screenWidth, DisplayScale scale = DisplayScale{});

// A new spot, drawing its values from random in this order: x, y, dx, dy,
// shape, phase, direction. Only shapes whose bit is set in shapeMask are
// chosen (an empty mask counts as all four). Requires field.HasRoom().
Spot MakeSpot(CrtRandom& random, const SpotField& field, std::int32_t shapeMask);

// One frame's move: step, bounce off the edges, advance the phase. A spot
// that passes an edge is left there for this frame; its step is reversed.
void MoveSpot(Spot& spot, const SpotField& field);

// The area that one frame's update of the window covers for a spot.
SpotRect DirtyRect(const Spot& spot, const SpotField& field);

// The phase reduced to 0 .. modulus-1, the 16-bit counter read as unsigned.
int PhaseStep(std::int16_t phase, int modulus);

// A point on the circle inscribed in the spot's square; angle 0 points right,
// angles grow clockwise on the screen.
SpotPoint PolygonVertex(const Spot& spot, std::int32_t diameter, double angle);

// The outline of a spot: an ellipse inscribed in box, or a polygon of
// pointCount points (filled with the winding rule).
struct SpotOutline {
    bool isEllipse = false;
    SpotRect box{};
    std::array<SpotPoint, 5> points{};
    int pointCount = 0;
};

SpotOutline OutlineOf(const Spot& spot, std::int32_t diameter);

// The spots of one animation.
class SpotAnimation {
public:
    // Draws count spots in order. With no room in the field there are none.
    void Start(CrtRandom& random, const SpotField& field, std::int32_t count, std::int32_t shapeMask);
    // Moves every spot by one frame.
    void Advance();

    const SpotField& field() const { return field_; }
    const std::vector<Spot>& spots() const { return spots_; }
    std::vector<Spot>& spots() { return spots_; }

private:
    SpotField field_{};
    std::vector<Spot> spots_;
};
