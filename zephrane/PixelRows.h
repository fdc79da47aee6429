#pragma once
// The two moves of pixels that Zephrane's frames are built from: rows of a
// tile copied into the frame, and rows of the frame made black. A frame at
// 1920x1080 is tens of thousands of tile rows of a few hundred bytes and
// eight megabytes of black: with 16-byte moves inline these cost the pixels
// alone, where msvcrt's memcpy costs a call and its checks per row and its
// memset stores four bytes at a time. The 16-byte moves need SSE2, which
// every 64-bit processor has and the 32-bit program asks for first; without
// it the plain forms do the same. Platform-free; pixels are 32-bit.

#include <cstddef>
#include <cstdint>

// rows rows of count pixels from source, whose rows lie sourceStride pixels
// apart, to destination, whose rows lie destinationStride apart. The two
// must not overlap.
void CopyPixelRows(std::uint32_t* destination, std::size_t destinationStride, const std::uint32_t* source,
                   std::size_t sourceStride, std::size_t count, std::size_t rows);

// count pixels from pixels on black (0).
void FillBlack(std::uint32_t* pixels, std::size_t count);

// The two forms of each, for tests: the plain one and the one with 16-byte
// moves (call it only where HasSse2()).
namespace pixel_rows {
bool HasSse2();
void CopyPlain(std::uint32_t* destination, std::size_t destinationStride, const std::uint32_t* source,
               std::size_t sourceStride, std::size_t count, std::size_t rows);
void CopySse2(std::uint32_t* destination, std::size_t destinationStride, const std::uint32_t* source,
              std::size_t sourceStride, std::size_t count, std::size_t rows);
void FillBlackPlain(std::uint32_t* pixels, std::size_t count);
void FillBlackSse2(std::uint32_t* pixels, std::size_t count);
}  // namespace pixel_rows
