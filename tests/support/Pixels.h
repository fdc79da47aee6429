#pragma once
// Reads back what a device context shows, pixel by pixel, through a DIB
// section: frames of back buffers, windows and the screen.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "base/Handles.h"
#include "drawing/BackBuffer.h"  // TopDown32BitFormat

namespace testing_support {

// A copy of the width by height pixels of dc from (x, y), as colour values
// (red in the low byte).
class Pixels {
public:
    Pixels(HDC dc, int width, int height) : Pixels(dc, 0, 0, width, height) {}
    Pixels(HDC dc, int x, int y, int width, int height)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0xDEADBEEF) {
        if (pixels_.empty()) return;
        BITMAPINFO info = TopDown32BitFormat(width, height);
        void* bits = nullptr;
        const UniqueBitmap section(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (!section || bits == nullptr) {
            ADD_FAILURE() << "no DIB section of " << width << " by " << height;
            return;
        }
        std::memset(bits, 0xBD, pixels_.size() * 4);
        const UniqueMemoryDC memory(CreateCompatibleDC(dc));
        {
            const SelectionGuard selected(memory.get(), section.get());
            BitBlt(memory.get(), 0, 0, width, height, dc, x, y, SRCCOPY);
            GdiFlush();
        }
        const auto* quads = static_cast<const DWORD*>(bits);  // 0x00RRGGBB
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = RGB((quads[i] >> 16) & 0xFF, (quads[i] >> 8) & 0xFF, quads[i] & 0xFF);
    }

    COLORREF at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }
    int width() const { return width_; }
    int height() const { return height_; }
    // Row by row from the top.
    const std::vector<COLORREF>& values() const { return pixels_; }

private:
    int width_;
    int height_;
    std::vector<COLORREF> pixels_;
};

}  // namespace testing_support
