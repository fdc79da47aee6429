#pragma once
// The desktop picture the drawing benchmarks start from: detail everywhere,
// so that no copy of it can be cheaper than a real desktop's.

#include <windows.h>

#include <cstddef>
#include <vector>

#include "base/Handles.h"
#include "drawing/BackBuffer.h"  // TopDown32BitFormat

namespace bench {

// A screen-compatible bitmap of width by height.
inline UniqueBitmap MakePicture(int width, int height) {
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<DWORD>(((x * 255 / width) << 16) | ((y * 255 / height) << 8) | ((x ^ y) & 0xFF));
    BITMAPINFO info = TopDown32BitFormat(width, height);
    const WindowDC screen(nullptr);
    UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), width, height));
    SetDIBits(screen.get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    return bitmap;
}

}  // namespace bench
