/*
 * Checks every form of the pixel moves against the same expectations: the plain forms, the forms
 * CopyPixelRows and FillBlack choose, and the SSE2 forms where the processor has SSE2. Every
 * target starts full of a marker value, so a write outside the asked pixels, or a missing write,
 * shows as a mismatch at a named pixel.
 */
#include "PixelRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using CopyForm = void (*)(std::uint32_t*, std::size_t, const std::uint32_t*, std::size_t, std::size_t, std::size_t);
using FillForm = void (*)(std::uint32_t*, std::size_t);

struct Forms {
    const char* name;
    CopyForm copy;
    FillForm fill;
};

std::vector<Forms> FormsHere() {
    std::vector<Forms> forms = {{"plain", pixel_rows::CopyPlain, pixel_rows::FillBlackPlain},
                                {"chosen", CopyPixelRows, FillBlack}};
    // The SSE2 forms may run only where HasSse2 holds, so elsewhere only the plain and chosen
    // forms are checked.
    if (pixel_rows::HasSse2()) forms.push_back({"SSE2", pixel_rows::CopySse2, pixel_rows::FillBlackSse2});
    return forms;
}

// Marks pixels no call should write. Neither black nor the source's values, which run from 1 to
// 167, equal it.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// Rows of every length around the 16-byte moves, from and to every alignment
// of a pixel in 16 bytes: exactly the pixels asked for change, nothing around them.
TEST(PixelRowsTest, CopyMovesExactlyTheRowsAskedFor) {
    // The two strides differ, so a form that stepped both by one stride would copy wrong rows.
    // Counts 0 to 21 cover whole 4-pixel moves and every remainder.
    const std::size_t sourceStride = 53, destinationStride = 61, rows = 3;
    for (const Forms& form : FormsHere()) {
        for (std::size_t count = 0; count <= 21; ++count) {
            for (std::size_t skew = 0; skew < 4; ++skew) {
                SCOPED_TRACE(testing::Message() << form.name << ", " << count << " pixels, skew " << skew);
                std::vector<std::uint32_t> source(sourceStride * rows + 8);
                for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint32_t>(i + 1);
                std::vector<std::uint32_t> destination(destinationStride * rows + 8, kUntouched);
                // The destination is shifted by skew and the source by 3 - skew, so the two start
                // at different alignments.
                form.copy(destination.data() + skew, destinationStride, source.data() + 3 - skew % 4, sourceStride,
                          count, rows);
                for (std::size_t i = 0; i < destination.size(); ++i) {
                    // The i >= skew check below comes first, so the wrapped value never counts.
                    const std::size_t at = i - skew;  // wraps below skew: outside every row
                    const bool inRow = i >= skew && at % destinationStride < count && at / destinationStride < rows;
                    const std::uint32_t expected =
                        inRow ? source[3 - skew % 4 + at / destinationStride * sourceStride + at % destinationStride]
                              : kUntouched;
                    ASSERT_EQ(expected, destination[i]) << "pixel " << i;
                }
            }
        }
    }
}

TEST(PixelRowsTest, FillBlackSetsExactlyThePixelsAskedFor) {
    for (const Forms& form : FormsHere()) {
        // The counts sit around multiples of 4 and 16 pixels, so whole 16-byte stores and each
        // possible tail are exercised.
        for (std::size_t count : {0u, 1u, 3u, 4u, 15u, 16u, 17u, 35u, 64u, 67u}) {
            for (std::size_t skew = 0; skew < 4; ++skew) {
                SCOPED_TRACE(testing::Message() << form.name << ", " << count << " pixels, skew " << skew);
                std::vector<std::uint32_t> pixels(count + 8, kUntouched);
                form.fill(pixels.data() + skew, count);
                for (std::size_t i = 0; i < pixels.size(); ++i)
                    ASSERT_EQ(i >= skew && i < skew + count ? 0u : kUntouched, pixels[i]) << "pixel " << i;
            }
        }
    }
}

}  // namespace
