#pragma once
// Reads back what a device context shows, pixel by pixel, through a DIB
// section: the frames of the draw tests and the screen of the process tests.

#include <windows.h>

#include <vector>

#include "Handles.h"

class Pixels {
public:
    Pixels(HDC dc, int width, int height) : width_(width), pixels_(static_cast<std::size_t>(width) * height) {
        const UniqueMemoryDC memory(CreateCompatibleDC(dc));
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const UniqueBitmap section(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (bits == nullptr) return;
        const SelectionGuard selected(memory.get(), section.get());
        BitBlt(memory.get(), 0, 0, width, height, dc, 0, 0, SRCCOPY);
        GdiFlush();
        const DWORD* source = static_cast<const DWORD*>(bits);
        for (std::size_t i = 0; i < pixels_.size(); ++i)
            pixels_[i] = RGB((source[i] >> 16) & 0xFF, (source[i] >> 8) & 0xFF, source[i] & 0xFF);
    }
    COLORREF at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

private:
    int width_;
    std::vector<COLORREF> pixels_;
};
