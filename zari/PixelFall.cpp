/*
 * Runs the fall's per-step model on raw pixel memory. The pickers choose columns, and ReleasePhase
 * turns each chosen column's lowest standing grain into a particle in that column's ring.
 * MovePhase then advances every particle, moving its pixels down and blacking out the cells it
 * leaves. The constructor sizes the per-column rings once, BeginFall resets head, tail and
 * standing for each fall, and the two phases share those arrays step after step. A size that
 * CanFall rejects leaves every vector empty, which BeginFall and MovePhase test so the fall ends
 * at once.
 */
#include "PixelFall.h"

#include <algorithm>
#include <cstring>

namespace {

// Sets count pixels from first to the surface's black.
void Blacken(const PixelSurface& surface, std::uint8_t* first, int count) {
    const auto bytes = static_cast<std::size_t>(count) * static_cast<std::size_t>(surface.bytesPerPixel);
    // A one-byte pixel is a palette index, so black is blackIndex; three bytes of 0 are black RGB.
    std::memset(first, surface.bytesPerPixel == 1 ? surface.blackIndex : 0, bytes);
}

}  // namespace

int PickUniform(ZariRandom& random, int n) { return random.NextRandom(n); }

// h - a + b spans 0 to 2h - 1 and is most likely near h; for n = 10, h = 5 and the result lies in
// 0 to 9.
int PickCentre(ZariRandom& random, int n) {
    const int h = n / 2;
    const int a = random.NextRandom(h + 1);
    const int b = random.NextRandom(h);
    return h - a + b;
}

// For n = 10 (h = 5), a = 1 and b = 4 give b - a = 3, so 10 - 3 = 7, near the right edge; a = 4
// and b = 1 give 3, near the left.
int PickEdges(ZariRandom& random, int n) {
    const int h = n / 2;
    const int a = random.NextRandom(h + 1);
    const int b = random.NextRandom(h);
    return b - a > 0 ? n - (b - a) : a - b;
}

// The distance between two even draws runs from 0 to n - 1, most likely 0 and least likely n - 1.
int PickLeft(ZariRandom& random, int n) {
    const int a = random.NextRandom(n);
    const int b = random.NextRandom(n);
    return a > b ? a - b : b - a;
}

int PickRight(ZariRandom& random, int n) { return n - PickLeft(random, n) - 1; }

const ColumnPicker kColumnPickers[kColumnPickerCount] = {PickUniform, PickCentre, PickEdges, PickLeft, PickRight};

bool PixelFall::CanFall(int width, int height) {
    return width >= 1 && width <= 65536 && height >= 4 && height <= 16384;
}

GrainLayout GrainLayout::ForScale(int width, int height, DisplayScale scale) {
    // A non-positive size has no grains; otherwise the count is held between one grain and one
    // grain per pixel.
    const auto grains = [&](int pixels) { return pixels <= 0 ? 0 : std::clamp(scale.Unscaled(pixels), 1, pixels); };
    return {width, height, grains(width), grains(height)};
}

PixelFall::PixelFall(int width, int height, std::int32_t gravity, ZariRandom& random)
    : PixelFall(GrainLayout::OnePixel(width, height), gravity, random) {}

PixelFall::PixelFall(const GrainLayout& layout, std::int32_t gravity, ZariRandom& random)
    : layout(layout), width(layout.columns), height(layout.rows), gravity(gravity), random(random) {
    // The vectors left empty here are what BeginFall and MovePhase check for a size that cannot
    // fall.
    if (!CanFall(width, height)) return;
    ringSize_ = height / 2;
    const auto columns = static_cast<std::size_t>(width);
    rings.resize(columns);
    head.resize(columns);
    tail.resize(columns);
    standing.resize(columns);
    // Ring i starts at (i * H) / 2: each ring has at least H / 2 slots and
    // none overlaps the next.
    block.resize(columns * static_cast<std::size_t>(height) / 2);
    // For H = 7 and three columns, block has 10 slots and the rings start at 0, 3 and 7, each
    // using only its first 3.
    for (std::size_t i = 0; i < columns; ++i) rings[i] = block.data() + i * static_cast<std::size_t>(height) / 2;
}

void PixelFall::BeginFall(ColumnPicker firstPicker) {
    picker = firstPicker;
    // With no rings, unfinishedColumns 0 makes Falling() false before the first step.
    if (rings.empty()) {
        activeColumns = unfinishedColumns = 0;
        minStanding = height;
        return;
    }
    // standing equal to height means nothing has been released; head equal to tail means an empty
    // ring.
    std::fill(standing.begin(), standing.end(), height);
    std::fill(head.begin(), head.end(), 0);
    std::fill(tail.begin(), tail.end(), 0);
    unfinishedColumns = width;
    activeColumns = width;
    minStanding = height;
}

void PixelFall::ReleasePhase() {
    // The bound is taken afresh before every pick, as columns empty.
    for (int k = 0; activeColumns != 0 && k < (activeColumns + 4) / 5; ++k) {
        // Only columns with standing rows are accepted; a pick on an emptied column is thrown away
        // and redrawn.
        int column;
        do {
            column = picker(random, width);
        } while (standing[static_cast<std::size_t>(column)] == 0);
        ReleasePixel(column);
    }
    // The picker changes only once some column has fallen below half height, and it stays uniform
    // until the next BeginFall.
    if (minStanding < height / 2) picker = PickUniform;
}

bool PixelFall::ReleasePixel(int column) {
    const auto c = static_cast<std::size_t>(column);
    int next = head[c] + 1;
    if (next == ringSize_) next = 0;
    // One slot is always left empty so that head == tail means an empty ring.
    if (next == tail[c]) return false;  // full: the pick is spent
    Particle& particle = rings[c][head[c]];
    // This is the lowest standing grain: with height 8 and all rows standing, row 7 and pos 7 <<
    // 16.
    particle.row = standing[c] - 1;
    particle.pos = particle.row << 16;
    particle.vel = 0;
    head[c] = next;
    if (--standing[c] == 0) --activeColumns;
    minStanding = std::min(minStanding, standing[c]);
    return true;
}

void PixelFall::MovePhase(const PixelSurface& surface, FallOffSink& sink) {
    if (rings.empty()) return;  // a size that cannot fall has no particles
    for (int column = 0; column < width; ++column) {
        const auto c = static_cast<std::size_t>(column);
        // Particles run from tail up to head, wrapping at ringSize_. Older ones were released
        // lower and have fallen longer, so they lie below younger ones and move first.
        int i = tail[c];
        if (head[c] < i) {  // the ring has wrapped
            for (; i < ringSize_; ++i) MoveParticle(surface, sink, column, i);
            i = 0;
        }
        for (; i < head[c]; ++i) MoveParticle(surface, sink, column, i);
    }
}

void PixelFall::MoveParticle(const PixelSurface& surface, FallOffSink& sink, int column, int index) {
    const auto c = static_cast<std::size_t>(column);
    Particle& particle = rings[c][index];
    const int oldRow = particle.pos >> 16;
    // Position moves by the old velocity before gravity is added, so a new particle stays put on
    // its first step. With gravity 1966 it has moved 1966 + 3932 = 5898 units, under one row,
    // after three steps.
    particle.pos += particle.vel;
    particle.vel += gravity;
    const int newRow = particle.pos >> 16;

    if (!layout.OnePixelGrains()) {
        MoveGrain(surface, column, oldRow, newRow);
        if (newRow >= height) {
            sink.PixelFellOff(column, oldRow);
            // Advancing tail drops the oldest particle, the one lowest in the column; a column is
            // finished once nothing stands and its ring is empty.
            if (++tail[c] == ringSize_) tail[c] = 0;
            if (standing[c] == 0 && head[c] == tail[c]) --unfinishedColumns;
        }
        return;
    }
    const int bytes = surface.bytesPerPixel;
    std::uint8_t* const from = surface.pixels + oldRow * surface.rowBytes + static_cast<std::ptrdiff_t>(column) * bytes;
    if (newRow >= height) {
        Blacken(surface, from, 1);
        sink.PixelFellOff(column, oldRow);
        if (++tail[c] == ringSize_) tail[c] = 0;
        if (standing[c] == 0 && head[c] == tail[c]) --unfinishedColumns;
        return;
    }
    if (newRow == oldRow) return;
    // Both rows lie inside the array here; the value is copied down before its old cell is set to
    // black.
    std::uint8_t* const to = from + (newRow - oldRow) * surface.rowBytes;
    if (bytes == 1) {
        *to = *from;
        *from = surface.blackIndex;
    } else {
        std::memcpy(to, from, 3);
        std::memset(from, 0, 3);
    }
}

void PixelFall::MoveGrain(const PixelSurface& surface, int column, int oldRow, int newRow) const {
    if (newRow == oldRow) return;
    const int bytes = surface.bytesPerPixel;
    // Block widths and heights come from differences of Left and Top, so neighbouring blocks can
    // differ by a pixel.
    const int blockWidth = layout.Left(column + 1) - layout.Left(column);
    const auto blockBytes = static_cast<std::size_t>(blockWidth) * bytes;
    std::uint8_t* const left = surface.pixels + static_cast<std::ptrdiff_t>(layout.Left(column)) * bytes;
    const auto row = [&](int y) { return left + y * surface.rowBytes; };
    const int fromTop = layout.Top(oldRow);
    const int fromHeight = layout.Top(oldRow + 1) - fromTop;
    if (newRow < height) {
        // Blocks of two rows apart never overlap. Where their heights differ,
        // the rows of the old block are spread over the new one.
        const int toTop = layout.Top(newRow);
        const int toHeight = layout.Top(newRow + 1) - toTop;
        // Each target row takes source row y * fromHeight / toHeight: going from 2 rows to 3, it
        // reads rows 0, 0 and 1.
        for (int y = 0; y < toHeight; ++y) std::memcpy(row(toTop + y), row(fromTop + y * fromHeight / toHeight), blockBytes);
    }
    // The old block is blacked out only after the copy has read it; when newRow is past the
    // bottom, this is the only pixel work.
    for (int y = 0; y < fromHeight; ++y) Blacken(surface, row(fromTop + y), blockWidth);
}
