#pragma once
// Helpers for the in-process tests of the tile savers: a scripted frame clock
// that ends the render loop, a window of a chosen size, a picture whose every
// pixel tells where it came from, reading a bitmap's pixels back, and a
// settings key that the test owns.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "FramePacer.h"
#include "Handles.h"

namespace tile_testing {

// Virtual time: a sleep advances the tick count by its length and is
// recorded. After stopAfter sleeps that satisfy countIf (all by default) the
// stop flag is raised, so the render loop throws XSaverTerm at its next check.
class ScriptedClock : public FrameClock {
public:
    ScriptedClock(std::atomic<bool>& stopFlag, int stopAfter, int countOnlyMs = -1)
        : stop_(stopFlag), stopAfter_(stopAfter), countOnlyMs_(countOnlyMs) {}
    std::uint32_t TickCount() override { return now_; }
    void Sleep(std::uint32_t ms) override {
        now_ += ms;
        sleeps.push_back(ms);
        if (countOnlyMs_ < 0 || static_cast<std::uint32_t>(countOnlyMs_) == ms) {
            if (++counted_ >= stopAfter_) stop_ = true;
        }
    }
    std::vector<std::uint32_t> sleeps;

private:
    std::atomic<bool>& stop_;
    int stopAfter_;
    int countOnlyMs_;
    int counted_ = 0;
    std::uint32_t now_ = 1000;
};

// A hidden popup window whose client area is width by height.
class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The colour of the test picture at (x, y), for x and y below 256: never
// black, and different for every pixel.
inline COLORREF PatternColor(int x, int y) { return RGB(x, y, 0x80); }

// A bitmap of width by height (at most 256 each) painted with PatternColor.
UniqueBitmap MakePatternPicture(int width, int height);

// The width by height pixels at the top-left of dc, row by row, as COLORREF.
std::vector<COLORREF> ReadPixels(HDC dc, int width, int height);

// A settings key of HKCU that is deleted when the test starts and ends.
class ScratchKey {
public:
    explicit ScratchKey(const char* path);
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;
    void SetDword(const char* name, DWORD value) const;
    void SetString(const char* name, const char* value) const;
    bool Exists() const;
    // The stored DWORD, or 0xDEADBEEF when it is missing or of another type.
    DWORD ReadDword(const char* name) const;

private:
    const char* path_;
};

// True when another thread can take the lock now.
bool LockIsFree(CriticalSection& lock);

}  // namespace tile_testing
