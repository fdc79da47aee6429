#pragma once
// Helpers for the in-process tests of the tile savers: a window of a chosen
// size, a picture whose every pixel tells where it came from, a check that
// the draw lock is free, and a render loop run to its stop. The scripted
// clock, pixel read-back and settings keys come from the shared test support.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Pixels.h"
#include "ScriptedClock.h"
#include "WinTestSupport.h"
#include "base/Handles.h"
#include "program/ScreenSaver.h"

namespace tile_testing {

using testing_support::LockIsFree;
using testing_support::Pixels;
using testing_support::ScratchRegistryKey;
using testing_support::ScriptedClock;

// A hidden popup window whose client area is width by height.
class TestWindow : public testing_support::TestWindow {
public:
    TestWindow(int width, int height);
};

// The colour of the test picture at (x, y), for x and y below 256: never
// black, and different for every pixel.
inline COLORREF PatternColor(int x, int y) { return RGB(x, y, 0x80); }

// A bitmap of width by height (at most 256 each) painted with PatternColor.
UniqueBitmap MakePatternPicture(int width, int height);

// Whether a bitmap of the screen's format keeps every colour of the test
// picture: only on a screen of 24 bits or more do its pixels still tell
// where they came from and compare exactly between buffer and window.
bool ScreenKeepsThePattern();
// Skips a test that reads positions or exact colours from the picture on a
// screen that cannot keep them.
#define SKIP_UNLESS_SCREEN_KEEPS_THE_PATTERN() \
    if (!::tile_testing::ScreenKeepsThePattern()) GTEST_SKIP() << "the test picture needs a screen of 24 bits or more"

// Stores the three tile settings under the key.
void StoreTileSettings(const ScratchRegistryKey& key, DWORD speed, DWORD cx, DWORD cy);

// Runs a render loop of the saver on a hidden width by height window with a
// scripted clock until stopWhen holds, and expects the loop to end with
// XSaverTerm and the draw lock free. Returns the back buffer's pixels; the
// clock's sleeps go to sleeps.
std::vector<COLORREF> RunUntilStopped(ScreenSaver& saver, int width, int height, SaverMode mode,
                                      ScriptedClock::StopWhen stopWhen, const std::function<void()>& loop,
                                      std::vector<std::uint32_t>& sleeps);

}  // namespace tile_testing
