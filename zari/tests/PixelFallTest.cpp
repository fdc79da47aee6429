// The falling-pixel model on plain memory: its generator, its column pickers
// and whole falls on small pixel arrays, checked after every step.
#include "PixelFall.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each seed is tried through the constructor and through SeedRandom on a generator built with seed
// 0, so both ways of seeding must give the same draws.
TEST(NextRandomTest, FirstDrawsMatchTheFormula) {
    // state = state * 1566083941 + 54321 (mod 2^32); a draw for 65536 is the
    // state's top 16 bits. Seed 1: 1566083941 + 54321 = 1566138262 = 23897 * 65536 + ...
    const struct {
        std::uint32_t seed;
        std::array<int, 4> draws65536;
        std::array<int, 4> draws10;
    } cases[] = {
        {0, {0, 12643, 15897, 4224}, {0, 1, 2, 0}},
        {1, {23897, 46265, 36112, 34543}, {3, 7, 5, 5}},
        {12345, {25306, 47057, 11377, 13962}, {3, 7, 1, 2}},
        {0xFFFFFFFFu, {41640, 44556, 61218, 39441}, {6, 6, 9, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        ZariRandom wide(c.seed), narrow(0);
        narrow.SeedRandom(c.seed);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(c.draws65536[i], wide.NextRandom(65536));
            EXPECT_EQ(c.draws10[i], narrow.NextRandom(10));
        }
    }
    ZariRandom one(1);
    one.NextRandom(7);
    // One draw advances the state by exactly one step of the formula, whatever n is.
    EXPECT_EQ(1566138262u, one.randomState);
}

// For each n, 5000 draws must all lie in [0, n). For n up to 7, the largest draw must reach n - 1.
TEST(NextRandomTest, StaysBelowNAndGivesZeroForOne) {
    ZariRandom random(20261212);
    for (const int n : {1, 2, 3, 7, 640, 1023, 65536, 1 << 20, 0x7FFFFFFF}) {
        SCOPED_TRACE(n);
        int largest = -1;
        for (int i = 0; i < 5000; ++i) {
            const int value = random.NextRandom(n);
            ASSERT_GE(value, 0);
            ASSERT_LT(value, n);
            largest = std::max(largest, value);
            if (n == 1) {
                ASSERT_EQ(0, value);
            }
        }
        if (n <= 7) {
            EXPECT_EQ(n - 1, largest);
        }
    }
}

struct PickerCase {
    const char* name;
    ColumnPicker picker;
};
// The order here must match kColumnPickers, which the next test checks entry by entry.
const PickerCase kPickers[] = {
    {"uniform", PickUniform}, {"centre", PickCentre}, {"edges", PickEdges}, {"left", PickLeft}, {"right", PickRight},
};

// The seed is fixed so counts repeat between runs. A column out of range fails the test and stops
// the count before it can index past the vector.
std::vector<int> CountPicks(ColumnPicker picker, int n, int draws, std::uint32_t seed = 77) {
    ZariRandom random(seed);
    std::vector<int> counts(static_cast<std::size_t>(n));
    for (int i = 0; i < draws; ++i) {
        const int column = picker(random, n);
        EXPECT_GE(column, 0);
        EXPECT_LT(column, n);
        if (column < 0 || column >= n) return counts;
        ++counts[static_cast<std::size_t>(column)];
    }
    return counts;
}

TEST(ColumnPickerTest, TableOrderIsUniformCentreEdgesLeftRight) {
    for (int i = 0; i < kColumnPickerCount; ++i) EXPECT_EQ(kPickers[i].picker, kColumnPickers[i]) << kPickers[i].name;
}

TEST(ColumnPickerTest, OneColumnAlwaysGivesZero) {
    for (const auto& p : kPickers) {
        SCOPED_TRACE(p.name);
        ZariRandom random(5);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(0, p.picker(random, 1));
    }
}

// At odd widths, PickCentre never gives n - 1 and PickEdges never gives h + 1, with h = n / 2. For
// n = 7 and h = 3, that is column 6 and column 4. Every other column must get at least one of the
// 40000 picks.
TEST(ColumnPickerTest, ReachEveryColumnButTheOneOddWidthsHide) {
    for (const int n : {2, 3, 7, 8, 9, 64, 65}) {
        const int h = n / 2;
        for (const auto& p : kPickers) {
            SCOPED_TRACE(std::string(p.name) + " n=" + std::to_string(n));
            const std::vector<int> counts = CountPicks(p.picker, n, 40000);
            for (int column = 0; column < n; ++column) {
                bool hidden = false;
                if (n % 2 == 1 && p.picker == PickCentre) hidden = column == n - 1;
                if (n % 2 == 1 && p.picker == PickEdges) hidden = column == h + 1;
                if (hidden)
                    EXPECT_EQ(0, counts[static_cast<std::size_t>(column)]) << "column " << column;
                else
                    EXPECT_GT(counts[static_cast<std::size_t>(column)], 0) << "column " << column;
            }
        }
    }
}

// With n = 21 and h = 10: centre's count at 10 must beat three times its counts at 1 and 19; edges
// at 0 and 20 must beat three times edges at 10; left at 0 must beat three times left at 18; right
// at 20 must beat three times right at 2.
TEST(ColumnPickerTest, PeakWhereTheirNamesSay) {
    const int n = 21, h = n / 2;
    const auto at = [](const std::vector<int>& counts, int column) { return counts[static_cast<std::size_t>(column)]; };
    const std::vector<int> centre = CountPicks(PickCentre, n, 50000);
    EXPECT_GT(at(centre, h), 3 * at(centre, 1));
    EXPECT_GT(at(centre, h), 3 * at(centre, n - 2));
    const std::vector<int> edges = CountPicks(PickEdges, n, 50000);
    EXPECT_GT(at(edges, 0), 3 * at(edges, h));
    EXPECT_GT(at(edges, n - 1), 3 * at(edges, h));
    const std::vector<int> left = CountPicks(PickLeft, n, 50000);
    EXPECT_GT(at(left, 0), 3 * at(left, n - 3));
    const std::vector<int> right = CountPicks(PickRight, n, 50000);
    EXPECT_GT(at(right, n - 1), 3 * at(right, 2));
}

// A pixel array with a few bytes of padding per row, which must never change.
// At one byte a pixel black is the palette index blackIndex.
class TestImage {
public:
    static constexpr std::uint8_t kPadding = 0xBD;

    // Five padding bytes follow each row, so the stride is never the packed width. Black is
    // blackIndex only at one byte a pixel and 0 at three.
    TestImage(int width, int height, int bytesPerPixel, std::uint8_t blackIndex = 0)
        : width(width), height(height), bytesPerPixel(bytesPerPixel),
          rowBytes(static_cast<std::ptrdiff_t>(width) * bytesPerPixel + 5),
          bytes(static_cast<std::size_t>(rowBytes * height), kPadding),
          black(bytesPerPixel == 1 ? blackIndex : 0) {
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column) Put(column, row, Original(column, row));
    }

    PixelSurface surface() { return {bytes.data(), rowBytes, bytesPerPixel, static_cast<std::uint8_t>(black)}; }

    // A value that no other pixel of its column has (below 254 rows at one
    // byte), never black.
    std::uint32_t Original(int column, int row) const {
        // The row number is taken modulo 254 and values from black upward are shifted by one. With
        // black 0xF0, row 239 gives 239 and row 240 gives 241, so 254 values skip black, and row
        // 254 repeats row 0.
        if (bytesPerPixel == 1) {
            const std::uint32_t index = static_cast<std::uint32_t>(row % 254);
            return index < black ? index : index + 1;
        }
        // row * width + column + 1 is unique in the image and never 0, which is black at three
        // bytes.
        return static_cast<std::uint32_t>(row * width + column + 1);
    }
    std::uint32_t At(int column, int row) const {
        const std::uint8_t* p = Address(column, row);
        // Byte 0 is the low byte, the same order Put writes.
        return bytesPerPixel == 1 ? p[0] : p[0] | p[1] << 8 | p[2] << 16;
    }
    void Put(int column, int row, std::uint32_t value) {
        // Address is const, so it can serve At, and Put casts the const away on its own non-const
        // bytes.
        std::uint8_t* p = const_cast<std::uint8_t*>(Address(column, row));
        for (int i = 0; i < bytesPerPixel; ++i) p[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    // Only the bytes past width * bytesPerPixel in each row are checked.
    bool PaddingIntact() const {
        for (int row = 0; row < height; ++row)
            for (std::ptrdiff_t i = static_cast<std::ptrdiff_t>(width) * bytesPerPixel; i < rowBytes; ++i)
                if (bytes[static_cast<std::size_t>(row * rowBytes + i)] != kPadding) return false;
        return true;
    }

    const int width, height, bytesPerPixel;
    const std::ptrdiff_t rowBytes;
    std::vector<std::uint8_t> bytes;
    const std::uint32_t black;

private:
    const std::uint8_t* Address(int column, int row) const {
        return bytes.data() + row * rowBytes + static_cast<std::ptrdiff_t>(column) * bytesPerPixel;
    }
};

// Records every pixel that drops off and checks it was blacked out first.
class RecordingSink : public FallOffSink {
public:
    // Without an image, it only counts. With one, each fall-off also requires the reported pixel
    // to be black already when the call is made.
    explicit RecordingSink(const TestImage* image = nullptr) : image_(image) {}
    void PixelFellOff(int column, int row) override {
        if (image_ != nullptr) {
            EXPECT_EQ(image_->black, image_->At(column, row)) << column << "," << row;
        }
        ++perColumn[column];
        ++calls;
    }
    std::map<int, int> perColumn;
    int calls = 0;

private:
    const TestImage* image_;
};

// A picker is called with only the generator and n, so the count lives in a global. Each test
// resets it just before the step it measures.
int pickCount = 0;
int CountingUniform(ZariRandom& random, int n) {
    ++pickCount;
    return PickUniform(random, n);
}
// Every pick lands on column 0, to fill that one column's ring.
int CountingFirstColumn(ZariRandom&, int) {
    ++pickCount;
    return 0;
}

// Compares the image with what the model says: standing rows in place, every
// particle's original pixel at its current row, everything else black.
void ExpectImageMatchesModel(const PixelFall& fall, const TestImage& image) {
    // For each column, the expected colours are built from the model and then compared with every
    // pixel of that column.
    for (int column = 0; column < image.width; ++column) {
        const auto c = static_cast<std::size_t>(column);
        std::vector<std::uint32_t> expected(static_cast<std::size_t>(image.height), image.black);
        for (int row = 0; row < fall.standing[c]; ++row)
            expected[static_cast<std::size_t>(row)] = image.Original(column, row);
        int previousRow = image.height;
        // From tail to head the rows must strictly fall, so the oldest particle is the lowest one.
        // Its row is the high 16 bits of pos, and particle.row is the row it came from.
        for (int i = fall.tail[c]; i != fall.head[c]; i = (i + 1) % fall.ringSize()) {
            const Particle& particle = fall.rings[c][i];
            const int row = particle.pos >> 16;
            ASSERT_LT(row, previousRow) << "column " << column << ": particles out of order or on one row";
            ASSERT_GE(row, fall.standing[c]);
            previousRow = row;
            expected[static_cast<std::size_t>(row)] = image.Original(column, particle.row);
        }
        for (int row = 0; row < image.height; ++row)
            ASSERT_EQ(expected[static_cast<std::size_t>(row)], image.At(column, row))
                << "column " << column << " row " << row;
    }
}

// At 768 rows with full-screen gravity, one released pixel takes 227 move phases to leave. At 100
// rows with preview gravity, it takes 142.
TEST(PixelFallTest, PixelReleasedAtTheTopLeavesAfterItsNumberOfSteps) {
    const struct {
        const char* name;
        int height;
        std::int32_t gravity;
        int steps;
    } cases[] = {
        {"full screen", 768, PixelFall::kFullScreenGravity, 227},
        {"preview", 100, PixelFall::kPreviewGravity, 142},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage image(1, c.height, 3);
        // Everything below the top pixel is blacked first, so the only colour in the column is the
        // one that falls.
        for (int row = 1; row < c.height; ++row) image.Put(0, row, 0);
        ZariRandom random(1);
        PixelFall fall(1, c.height, c.gravity, random);
        fall.BeginFall(PickUniform);
        // A pixel is released by hand, so no picker or release bound has a part in the count.
        fall.standing[0] = 1;  // only the top pixel still stands
        ASSERT_TRUE(fall.ReleasePixel(0));
        RecordingSink sink(&image);
        int steps = 0;
        int lastRow = 0;
        // The cap of 1000 steps ends the loop if the model never stops falling.
        while (fall.Falling() && steps < 1000) {
            fall.MovePhase(image.surface(), sink);  // the release step's move is the first
            ++steps;
            if (fall.Falling()) {
                const int row = fall.rings[0][0].pos >> 16;
                ASSERT_GE(row, lastRow);
                EXPECT_EQ(image.Original(0, 0), image.At(0, row)) << "step " << steps;
                lastRow = row;
            }
        }
        EXPECT_EQ(c.steps, steps);
        EXPECT_EQ(1, sink.calls);
        // After leaving, the pixel is black at every row, 0 at three bytes, and it fell off
        // exactly once.
        for (int row = 0; row < c.height; ++row) ASSERT_EQ(0u, image.At(0, row)) << row;
    }
}

// The first step makes (width + 4) / 5 picks, one fifth of the width rounded up: width 1, 4 and 5
// give 1, 6 and 7 give 2, and 1024 gives 205. Each pick releases a pixel, but no byte changes yet.
TEST(PixelFallTest, FirstStepReleasesAFifthOfTheColumnsAndChangesNoPixel) {
    for (const int width : {1, 4, 5, 6, 7, 1024}) {
        SCOPED_TRACE("width " + std::to_string(width));
        TestImage image(width, 64, 3);
        const std::vector<std::uint8_t> before = image.bytes;
        ZariRandom random(3);
        PixelFall fall(width, 64, PixelFall::kFullScreenGravity, random);
        fall.BeginFall(CountingUniform);
        pickCount = 0;
        RecordingSink sink;
        fall.Step(image.surface(), sink);
        EXPECT_EQ((width + 4) / 5, pickCount);
        int released = 0;
        for (const int standing : fall.standing) released += 64 - standing;
        EXPECT_EQ((width + 4) / 5, released);
        EXPECT_TRUE(image.bytes == before);
        EXPECT_EQ(0, sink.calls);
    }
}

TEST(PixelFallTest, ReleaseBoundShrinksAsColumnsEmpty) {
    // Six active columns allow two picks; the first one empties a column,
    // after which five active columns allow only the one already made.
    TestImage image(6, 8, 1);
    ZariRandom random(9);
    PixelFall fall(6, 8, PixelFall::kFullScreenGravity, random);
    fall.BeginFall(CountingUniform);
    // Each column gets one standing pixel, so each release empties a column.
    for (int& standing : fall.standing) standing = 1;
    fall.minStanding = 1;
    pickCount = 0;
    fall.ReleasePhase();
    EXPECT_EQ(1, pickCount);
    EXPECT_EQ(5, fall.activeColumns);
}

TEST(PixelFallTest, FullRingLosesNoPixelButThePickCounts) {
    // Ten columns: two picks a step, all of column 0. Its ring of 8 / 2 slots
    // holds three particles, so the second step's second pick is spent.
    TestImage image(10, 8, 3);
    ZariRandom random(4);
    PixelFall fall(10, 8, PixelFall::kFullScreenGravity, random);
    fall.BeginFall(CountingFirstColumn);
    RecordingSink sink;
    pickCount = 0;
    fall.Step(image.surface(), sink);
    EXPECT_EQ(2, pickCount);
    // The two picks of the first step both released from column 0, so 8 - 2 = 6 stand.
    EXPECT_EQ(6, fall.standing[0]);
    fall.Step(image.surface(), sink);
    EXPECT_EQ(4, pickCount);
    // In the second step only one of two picks found room, so standing drops to 5 while the pick
    // count reaches 4.
    EXPECT_EQ(5, fall.standing[0]);
    // A full ring refuses the release and leaves standing as it was.
    EXPECT_FALSE(fall.ReleasePixel(0));
    EXPECT_EQ(5, fall.standing[0]);
    for (int column = 1; column < 10; ++column) EXPECT_EQ(8, fall.standing[static_cast<std::size_t>(column)]);
    ExpectImageMatchesModel(fall, image);
}

// The pixel formats of the surface: a palette whose black is index 0 or
// another one, and three bytes.
const struct PixelFormatCase {
    int bytesPerPixel;
    std::uint8_t blackIndex;
} kPixelFormats[] = {{1, 0}, {1, 0xF0}, {3, 0}};

// Every picker, width, format and gravity runs a whole fall of 23 rows. After every step, the
// pixels must match the model, so no particle overwrote another.
TEST(PixelFallTest, EveryFallEndsBlackWithNoPixelOverwritten) {
    for (const auto& p : kPickers) {
        for (const int width : {1, 7, 8}) {
            for (const auto [bytesPerPixel, blackIndex] : kPixelFormats) {
                for (const std::int32_t gravity : {PixelFall::kFullScreenGravity, PixelFall::kPreviewGravity}) {
                    SCOPED_TRACE(std::string(p.name) + " width " + std::to_string(width) + " bytes " +
                                 std::to_string(bytesPerPixel) + " black " + std::to_string(blackIndex) +
                                 " gravity " + std::to_string(gravity));
                    const int height = 23;
                    TestImage image(width, height, bytesPerPixel, blackIndex);
                    // The seed depends on width and gravity, so the cases follow different falls
                    // that still repeat from run to run.
                    ZariRandom random(static_cast<std::uint32_t>(width * 131 + gravity));
                    PixelFall fall(width, height, gravity, random);
                    fall.BeginFall(p.picker);
                    RecordingSink sink(&image);
                    int steps = 0;
                    do {
                        const std::vector<std::uint8_t> before = image.bytes;
                        fall.Step(image.surface(), sink);
                        ++steps;
                        ASSERT_NO_FATAL_FAILURE(ExpectImageMatchesModel(fall, image)) << "step " << steps;
                        // Rows above the band keep the picture.
                        const int bandTop = fall.BandTop();
                        // BandTop is -1 once the fall ends, hence the max with 0.
                        for (int row = 0; row < std::max(bandTop, 0); ++row)
                            ASSERT_EQ(0, std::memcmp(&before[static_cast<std::size_t>(row * image.rowBytes)],
                                                     &image.bytes[static_cast<std::size_t>(row * image.rowBytes)],
                                                     static_cast<std::size_t>(image.rowBytes)))
                                << "row " << row << " above the band changed";
                        // Once the lowest standing column is under half the height, the picker
                        // must have become PickUniform, whichever picker the fall began with.
                        if (fall.minStanding < height / 2) {
                            ASSERT_EQ(PickUniform, fall.picker);
                        }
                        int active = 0;
                        for (const int standing : fall.standing) active += standing > 0;
                        // activeColumns must always equal the number of columns with a pixel still
                        // standing.
                        ASSERT_EQ(active, fall.activeColumns);
                    } while (fall.Falling() && steps < 100000);
                    EXPECT_FALSE(fall.Falling());
                    EXPECT_EQ(0, fall.activeColumns);
                    EXPECT_EQ(-1, fall.BandTop());
                    // Every pixel falls off exactly once: width * height in all, height per
                    // column.
                    EXPECT_EQ(width * height, sink.calls);
                    for (int column = 0; column < width; ++column) EXPECT_EQ(height, sink.perColumn[column]);
                    for (int row = 0; row < height; ++row)
                        for (int column = 0; column < width; ++column) ASSERT_EQ(image.black, image.At(column, row));
                    EXPECT_TRUE(image.PaddingIntact());
                }
            }
        }
    }
}

// A grain that falls off is blacked out in the pixels, in its turn: a
// younger grain of its column that moves into the block it left, later in the
// same move phase, keeps its pixels there (an erase drawn through GDI beside
// the pixels could land after that move).
TEST(PixelFallTest, GrainMovingIntoABlockLeftInTheSamePhaseKeepsItsPixels) {
    const struct {
        const char* name;
        int pixelWidth, pixelHeight, dpi;  // 3 by 8 grains
    } layouts[] = {{"one-pixel grains", 3, 8, 96}, {"grains of 2 by 2", 6, 16, 192}, {"grains of 1 and 2", 5, 12, 144}};
    for (const auto& l : layouts) {
        for (const auto [bytesPerPixel, blackIndex] : kPixelFormats) {
            SCOPED_TRACE(std::string(l.name) + " bytes " + std::to_string(bytesPerPixel) + " black " +
                         std::to_string(blackIndex));
            // Each layout is 3 by 8 grains: one pixel each at 96 dpi, 2 by 2 at 192, and a mix of
            // 1 and 2 pixels at 144.
            const GrainLayout layout = GrainLayout::ForScale(l.pixelWidth, l.pixelHeight, DisplayScale(l.dpi));
            ASSERT_EQ(3, layout.columns);
            ASSERT_EQ(8, layout.rows);
            TestImage image(l.pixelWidth, l.pixelHeight, bytesPerPixel, blackIndex);
            ZariRandom random(5);
            PixelFall fall(layout, PixelFall::kFullScreenGravity, random);
            fall.BeginFall(PickUniform);
            // Column 1: rows 0 to 3 stand, row 4 is empty; the grain on row 7
            // leaves the screen in this step, the one on row 5 moves two rows,
            // onto row 7.
            const auto block = [&](int row) {
                std::vector<std::uint32_t> pixels;
                for (int y = layout.Top(row); y < layout.Top(row + 1); ++y)
                    for (int x = layout.Left(1); x < layout.Left(2); ++x) pixels.push_back(image.At(x, y));
                return pixels;
            };
            const auto blacken = [&](int row) {
                for (int y = layout.Top(row); y < layout.Top(row + 1); ++y)
                    for (int x = layout.Left(1); x < layout.Left(2); ++x) image.Put(x, y, image.black);
            };
            blacken(4);
            blacken(6);
            fall.standing[1] = 4;
            // The ring holds the row-7 grain at the tail and the row-5 grain after it, with 16.16
            // positions; per the comment above, the second one moves two rows this phase.
            fall.rings[1][0] = {7, 7 << 16, 1 << 16};
            fall.rings[1][1] = {5, 5 << 16, 2 << 16};
            fall.tail[1] = 0;
            fall.head[1] = 2;
            const std::vector<std::uint32_t> standing = block(3), moving = block(5);
            const auto black = [&](int row) { return std::vector<std::uint32_t>(block(row).size(), image.black); };

            // This overload takes no sink, so only the pixels and the model can be checked.
            fall.MovePhase(image.surface());

            EXPECT_EQ(moving, block(7)) << "the grain that moved in";
            for (const int row : {4, 5, 6}) EXPECT_EQ(black(row), block(row)) << "row " << row;
            EXPECT_EQ(standing, block(3));
            // The lower grain's slot is dropped from the tail, and the other grain now sits on row
            // 7.
            EXPECT_EQ(1, fall.tail[1]) << "the lower grain has left";
            EXPECT_EQ(7, fall.rings[1][1].pos >> 16);
            EXPECT_TRUE(image.PaddingIntact());
        }
    }
}

// One PixelFall serves two rounds, so BeginFall must reset the picker and minStanding, which is
// 10, the height.
TEST(PixelFallTest, NextFallStartsFromAFullImageAgain) {
    TestImage image(5, 10, 3);
    ZariRandom random(11);
    PixelFall fall(5, 10, PixelFall::kFullScreenGravity, random);
    RecordingSink sink;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The image is refilled from a fresh TestImage, because the last round left it black.
        image.bytes = TestImage(5, 10, 3).bytes;
        fall.BeginFall(PickCentre);
        EXPECT_EQ(PickCentre, fall.picker);
        EXPECT_EQ(10, fall.minStanding);
        int steps = 0;
        do {
            fall.Step(image.surface(), sink);
        } while (fall.Falling() && ++steps < 10000);
        for (int row = 0; row < 10; ++row)
            for (int column = 0; column < 5; ++column) ASSERT_EQ(0u, image.At(column, row));
    }
}

// Heights below 4 cannot fall, nor can a zero width or height. Width can reach 65536 at height 4,
// and height can reach 16384 at width 2.
TEST(PixelFallTest, SizesTooSmallToFallEndAtOnceAndTouchNothing) {
    const struct {
        int width, height;
        bool canFall;
    } cases[] = {
        {0, 0, false}, {1, 1, false}, {5, 2, false}, {5, 3, false}, {0, 10, false}, {10, 0, false},
        {1, 4, true},  {65536, 4, true}, {65537, 4, false}, {2, 16384, true}, {2, 16385, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " by " + std::to_string(c.height));
        EXPECT_EQ(c.canFall, PixelFall::CanFall(c.width, c.height));
        if (c.canFall) continue;
        // Exactly the pixels of the image and no more, so a stray write shows under the sanitizers.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height) * 3,
                                         0x55);
        ZariRandom random(2);
        PixelFall fall(c.width, c.height, PixelFall::kFullScreenGravity, random);
        fall.BeginFall(PickCentre);
        EXPECT_FALSE(fall.Falling());
        RecordingSink sink;
        // The stride is width * 3 with no padding, to match the buffer exactly.
        fall.Step({pixels.data(), static_cast<std::ptrdiff_t>(c.width) * 3, 3}, sink);
        EXPECT_FALSE(fall.Falling());
        EXPECT_EQ(0, sink.calls);
        for (const std::uint8_t byte : pixels) ASSERT_EQ(0x55, byte);
    }
}

// At 4 rows the ring has 2 slots, one particle a column at a time. The 3 by 4 image still ends
// with 12 fall-offs.
TEST(PixelFallTest, FourRowsFallWithRingsOfOneParticle) {
    TestImage image(3, 4, 1);
    ZariRandom random(8);
    PixelFall fall(3, 4, PixelFall::kPreviewGravity, random);
    EXPECT_EQ(2, fall.ringSize());
    fall.BeginFall(PickRight);
    RecordingSink sink(&image);
    int steps = 0;
    do {
        fall.Step(image.surface(), sink);
        ASSERT_NO_FATAL_FAILURE(ExpectImageMatchesModel(fall, image));
    } while (fall.Falling() && ++steps < 10000);
    EXPECT_FALSE(fall.Falling());
    EXPECT_EQ(12, sink.calls);
}

// Each case gives the grain count and the first left edges. At 144 dpi grains alternate 1 and 2
// pixels, giving 0, 1, 3, 4, 6. At 120 dpi every fourth grain is 2 wide.
TEST(GrainLayoutTest, LaysTheImageAt100PercentOverTheScaledPixels) {
    const struct {
        int width, height, dpi;
        int columns, rows;
        std::vector<int> firstLefts;  // Left(0), Left(1), ...
    } cases[] = {
        {1024, 768, 96, 1024, 768, {0, 1, 2, 3}},
        {2048, 1536, 192, 1024, 768, {0, 2, 4, 6}},
        {1536, 1152, 144, 1024, 768, {0, 1, 3, 4, 6}},  // grains of 1 and 2 pixels in turn
        {1280, 960, 120, 1024, 768, {0, 1, 2, 3, 5}},
        {3, 2, 192, 2, 1, {0, 1, 3}},                   // never fewer than one grain
        {1, 1, 384, 1, 1, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.dpi));
        const GrainLayout layout = GrainLayout::ForScale(c.width, c.height, DisplayScale(c.dpi));
        EXPECT_EQ(c.columns, layout.columns);
        EXPECT_EQ(c.rows, layout.rows);
        EXPECT_EQ(c.columns == c.width && c.rows == c.height, layout.OnePixelGrains());
        for (std::size_t i = 0; i < c.firstLefts.size(); ++i) EXPECT_EQ(c.firstLefts[i], layout.Left(static_cast<int>(i)));
        // The last edges equal the pixel size, so the grains cover the whole image with nothing
        // left over.
        EXPECT_EQ(c.width, layout.Left(layout.columns));
        EXPECT_EQ(c.height, layout.Top(layout.rows));
    }
}

// The same fall on an image at 100% and on that image scaled up: at every
// step every pixel of the scaled image shows its grain's pixel of the small
// one, and both end after the same steps with the same grains fallen.
TEST(PixelFallTest, GrainsAtAScaleFallAsThePixelsOfTheImageAt100Percent) {
    for (const int dpi : {120, 144, 192}) {
        for (const auto [bytesPerPixel, blackIndex] : kPixelFormats) {
            SCOPED_TRACE("dpi " + std::to_string(dpi) + " bytes " + std::to_string(bytesPerPixel) + " black " +
                         std::to_string(blackIndex));
            const int width = 9, height = 14;
            const DisplayScale scale(dpi);
            TestImage small(width, height, bytesPerPixel, blackIndex);
            const GrainLayout layout =
                GrainLayout::ForScale(scale.Length(width), scale.Length(height), scale);
            ASSERT_EQ(width, layout.columns);
            ASSERT_EQ(height, layout.rows);
            TestImage large(layout.pixelWidth, layout.pixelHeight, bytesPerPixel, blackIndex);
            // grainAt scans for the last grain whose edge is at or before the pixel.
            const auto grainAt = [](int pixel, int grains, auto edge) {
                int grain = 0;
                while (grain + 1 < grains && edge(grain + 1) <= pixel) ++grain;
                return grain;
            };
            const auto columnOf = [&](int x) { return grainAt(x, width, [&](int c) { return layout.Left(c); }); };
            const auto rowOf = [&](int y) { return grainAt(y, height, [&](int r) { return layout.Top(r); }); };
            const auto expectSameLook = [&] {
                for (int y = 0; y < layout.pixelHeight; ++y)
                    for (int x = 0; x < layout.pixelWidth; ++x)
                        ASSERT_EQ(small.At(columnOf(x), rowOf(y)), large.At(x, y)) << x << "," << y;
            };
            // Each pixel of the large image gets its grain's pixel from the small image, so both
            // start with the same look.
            for (int y = 0; y < layout.pixelHeight; ++y)
                for (int x = 0; x < layout.pixelWidth; ++x) large.Put(x, y, small.At(columnOf(x), rowOf(y)));

            // Equal seeds make both falls pick the same columns in the same order.
            ZariRandom smallRandom(77), largeRandom(77);
            PixelFall smallFall(width, height, PixelFall::kFullScreenGravity, smallRandom);
            PixelFall largeFall(layout, PixelFall::kFullScreenGravity, largeRandom);
            smallFall.BeginFall(PickCentre);
            largeFall.BeginFall(PickCentre);
            RecordingSink smallSink, largeSink;
            int steps = 0;
            do {
                smallFall.Step(small.surface(), smallSink);
                largeFall.Step(large.surface(), largeSink);
                ++steps;
                ASSERT_NO_FATAL_FAILURE(expectSameLook()) << "step " << steps;
                // BandTop counts grain rows, so both falls must report the same value.
                ASSERT_EQ(smallFall.BandTop(), largeFall.BandTop());
            } while (smallFall.Falling() && steps < 100000);
            EXPECT_FALSE(largeFall.Falling());
            EXPECT_EQ(smallSink.perColumn, largeSink.perColumn);
            EXPECT_TRUE(large.PaddingIntact());
        }
    }
}

}  // namespace
