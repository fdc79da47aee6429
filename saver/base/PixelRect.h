#pragma once
// A rectangle of pixels, right and bottom exclusive. Platform-free.

#include <cstdint>

struct PixelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    // In 64 bits: any two 32-bit edges give a size without overflow.
    std::int64_t Width() const { return std::int64_t{right} - left; }
    std::int64_t Height() const { return std::int64_t{bottom} - top; }
    bool operator==(const PixelRect&) const = default;
};
