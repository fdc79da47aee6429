#pragma once
// A rectangle of pixels, right and bottom exclusive. Platform-free.

#include <cstdint>

struct PixelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const PixelRect&) const = default;
};
