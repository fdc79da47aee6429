#pragma once
// The falling pixels of Zari, free of any platform: every column of the image
// loses its lowest standing pixel, one pick at a time, and each released
// pixel drops off the bottom edge with constant acceleration. The model works
// on a pixel array (rows top first, a row stride, one or three bytes a pixel)
// in which a released pixel's value travels; a particle stores no colour.
//
// One fall: BeginFall with a column picker, then Step (or ReleasePhase and
// MovePhase) while Falling(). The window side copies the band from BandTop()
// to the bottom edge after every step.
//
// What falls are grains: one pixel each at 100% of display scale; at a scale
// s, a grid as large as the image at 100% lies over the pixels, and each
// grain is a block of about s by s pixels (GrainLayout). Columns, rows,
// particles and BandTop() count grains; the fall takes as many steps at
// every scale and looks the same.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawing/DisplayScale.h"

// Zari's own generator: state = state * 1566083941 + 54321 (mod 2^32); a
// draw for n takes the top 16 bits as a fraction of 65536 of n.
class ZariRandom {
public:
    explicit ZariRandom(std::uint32_t seed = 0) : randomState(seed) {}
    void SeedRandom(std::uint32_t seed) { randomState = seed; }
    // 0 to n - 1 for n >= 1; 0 for n = 1 and for n = 0.
    int NextRandom(int n) {
        randomState = randomState * 1566083941u + 54321u;
        const std::uint32_t r = randomState >> 16;
        return static_cast<int>(static_cast<std::int64_t>(r) * n / 65536);
    }

    std::uint32_t randomState;
};

// Draws the column that loses its lowest standing pixel next, 0 to n - 1.
using ColumnPicker = int (*)(ZariRandom& random, int n);

int PickUniform(ZariRandom& random, int n);  // evenly over all columns
int PickCentre(ZariRandom& random, int n);   // peaked at n / 2; for odd n never n - 1
int PickEdges(ZariRandom& random, int n);    // peaked at both edges; for odd n never n / 2 + 1
int PickLeft(ZariRandom& random, int n);     // peaked at the left edge
int PickRight(ZariRandom& random, int n);    // peaked at the right edge

constexpr int kColumnPickerCount = 5;
extern const ColumnPicker kColumnPickers[kColumnPickerCount];

// One released pixel in flight.
struct Particle {
    std::int32_t row;  // the row it was released from
    std::int32_t pos;  // 16.16 fixed point; the current row is pos >> 16
    std::int32_t vel;  // 16.16 fixed point, rows per step
};

// Where the pixels live: row r, column c at pixels + r * rowBytes + c * bytesPerPixel.
// Black is all bytes 0 at three bytes a pixel, and the palette index
// blackIndex at one byte.
struct PixelSurface {
    std::uint8_t* pixels;
    std::ptrdiff_t rowBytes;
    int bytesPerPixel;  // 1 (palette index) or 3
    std::uint8_t blackIndex = 0;
};

// How the grains lie on the pixels: grain column c covers the pixel columns
// from Left(c) up to Left(c + 1), grain row r the pixel rows from Top(r) up to
// Top(r + 1). Blocks of one size where the scale divides the image, else of
// two sizes one pixel apart, spread evenly.
struct GrainLayout {
    int pixelWidth = 0;
    int pixelHeight = 0;
    int columns = 0;
    int rows = 0;

    // One grain a pixel.
    static GrainLayout OnePixel(int width, int height) { return {width, height, width, height}; }
    // A grid of the image's size at 100% (at least one grain each way, never
    // more grains than pixels) over width by height pixels.
    static GrainLayout ForScale(int width, int height, DisplayScale scale);

    bool OnePixelGrains() const { return columns == pixelWidth && rows == pixelHeight; }
    int Left(int column) const {
        return columns == 0 ? 0 : static_cast<int>(std::int64_t{column} * pixelWidth / columns);
    }
    int Top(int row) const { return rows == 0 ? 0 : static_cast<int>(std::int64_t{row} * pixelHeight / rows); }
};

// Told of every grain that drops off the bottom edge, after its pixels were
// blacked out in the array. Column and row count grains.
class FallOffSink {
public:
    virtual void PixelFellOff(int column, int row) = 0;

protected:
    ~FallOffSink() = default;
};

class PixelFall {
public:
    static constexpr std::int32_t kFullScreenGravity = 1966;  // about 0.03 rows per step per step
    static constexpr std::int32_t kPreviewGravity = 655;      // about 0.01

    // The sizes a fall works on: at least 4 rows, so that a ring of H / 2 slots
    // holds a particle; at most 65536 columns, all of which the generator can
    // draw; at most 16384 rows, which keeps the 16.16 positions in range.
    static bool CanFall(int width, int height);

    // Allocates the rings for a width by height image of one-pixel grains
    // (nothing when CanFall says no: every fall on such a size is over before
    // it begins).
    PixelFall(int width, int height, std::int32_t gravity, ZariRandom& random);
    // The same for the grid of grains of layout (CanFall on its columns and rows).
    PixelFall(const GrainLayout& layout, std::int32_t gravity, ZariRandom& random);
    PixelFall(const PixelFall&) = delete;
    PixelFall& operator=(const PixelFall&) = delete;

    // Every column standing in full, no particle in flight.
    void BeginFall(ColumnPicker firstPicker);
    bool Falling() const { return unfinishedColumns > 0; }

    void Step(const PixelSurface& surface, FallOffSink& sink) {
        ReleasePhase();
        MovePhase(surface, sink);
    }
    // Releases up to a fifth (rounded up) of the active columns' lowest pixels,
    // then turns to PickUniform once a column has lost more than half its rows.
    void ReleasePhase();
    // Moves every particle in flight one step, each column oldest first. The
    // pixels change in the array alone, a grain that falls off blacked out
    // there too: a drawing surface draws nothing of its own meanwhile.
    void MovePhase(const PixelSurface& surface, FallOffSink& sink);
    void MovePhase(const PixelSurface& surface) { MovePhase(surface, ignoreFallOff_); }

    // One pick's work on its column: false, releasing nothing, when the ring is full.
    bool ReleasePixel(int column);
    void MoveParticle(const PixelSurface& surface, FallOffSink& sink, int column, int index);

    // The first row of the band that changed in this fall: one above the lowest
    // standing top, -1 once a column is empty.
    int BandTop() const { return minStanding - 1; }
    int ringSize() const { return ringSize_; }

    const GrainLayout layout;
    const int width;   // grain columns
    const int height;  // grain rows
    const std::int32_t gravity;
    ZariRandom& random;
    ColumnPicker picker = PickUniform;

    std::vector<Particle> block;   // all rings, one after another
    std::vector<Particle*> rings;  // per column: its ring's first slot in block
    std::vector<int> head;         // per column: the slot to fill next
    std::vector<int> tail;         // per column: the oldest particle in flight
    std::vector<int> standing;     // per column: rows from the top still in place
    int activeColumns = 0;         // columns with standing rows
    int unfinishedColumns = 0;     // columns with standing rows or particles in flight
    int minStanding = 0;           // the smallest standing of this fall

private:
    // MoveParticle's pixel work for grains larger than a pixel.
    void MoveGrain(const PixelSurface& surface, int column, int oldRow, int newRow) const;

    struct IgnoreFallOff : FallOffSink {
        void PixelFellOff(int, int) override {}
    };
    IgnoreFallOff ignoreFallOff_;

    int ringSize_ = 0;  // N = H / 2 slots a ring, holding up to N - 1 particles
};
