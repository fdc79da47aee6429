/*
 * Copies and black-fills runs of 32-bit pixels, choosing per call between SSE2 loops and plain
 * ones. Strides count pixels, not bytes.
 */
#include "PixelRows.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

namespace pixel_rows {

bool HasSse2() {
#if defined(__SSE2__)
    return true;
#else
    // The CPU is queried once, on the first call, and the answer is kept.
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
#endif
}

void CopyPlain(std::uint32_t* destination, std::size_t destinationStride, const std::uint32_t* source,
               std::size_t sourceStride, std::size_t count, std::size_t rows) {
    // One memcpy of count pixels per row.
    for (std::size_t y = 0; y < rows; ++y, source += sourceStride, destination += destinationStride)
        std::memcpy(destination, source, count * sizeof *source);
}

__attribute__((target("sse2"))) void CopySse2(std::uint32_t* destination, std::size_t destinationStride,
                                              const std::uint32_t* source, std::size_t sourceStride,
                                              std::size_t count, std::size_t rows) {
    for (std::size_t y = 0; y < rows; ++y, source += sourceStride, destination += destinationStride) {
        std::size_t x = 0;
        // Unaligned 16-byte moves, four pixels each, then the last 0 to 3 one at a time: count 10
        // gives two moves and two single pixels.
        for (; x + 4 <= count; x += 4)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)));
        for (; x < count; ++x) destination[x] = source[x];
    }
}

void FillBlackPlain(std::uint32_t* pixels, std::size_t count) { std::fill(pixels, pixels + count, 0u); }

__attribute__((target("sse2"))) void FillBlackSse2(std::uint32_t* pixels, std::size_t count) {
    const __m128i black = _mm_setzero_si128();
    std::size_t x = 0;
    // Single pixels until the address is 16-byte aligned, which _mm_store_si128 requires.
    for (; x < count && reinterpret_cast<std::uintptr_t>(pixels + x) % 16 != 0; ++x) pixels[x] = 0;
    // 64 bytes per pass.
    for (; x + 16 <= count; x += 16) {
        _mm_store_si128(reinterpret_cast<__m128i*>(pixels + x), black);
        _mm_store_si128(reinterpret_cast<__m128i*>(pixels + x + 4), black);
        _mm_store_si128(reinterpret_cast<__m128i*>(pixels + x + 8), black);
        _mm_store_si128(reinterpret_cast<__m128i*>(pixels + x + 12), black);
    }
    // The rest, fewer than 16 pixels.
    for (; x < count; ++x) pixels[x] = 0;
}

}  // namespace pixel_rows

void CopyPixelRows(std::uint32_t* destination, std::size_t destinationStride, const std::uint32_t* source,
                   std::size_t sourceStride, std::size_t count, std::size_t rows) {
    if (pixel_rows::HasSse2())
        pixel_rows::CopySse2(destination, destinationStride, source, sourceStride, count, rows);
    else
        pixel_rows::CopyPlain(destination, destinationStride, source, sourceStride, count, rows);
}

void FillBlack(std::uint32_t* pixels, std::size_t count) {
    if (pixel_rows::HasSse2())
        pixel_rows::FillBlackSse2(pixels, count);
    else
        pixel_rows::FillBlackPlain(pixels, count);
}
