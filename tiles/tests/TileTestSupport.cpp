/*
 * Implements the tile test helpers on real Windows objects. RunUntilStopped ties them together: it
 * gives the saver a fresh hidden window and mode and swaps in a scripted clock tied to the saver's
 * stop request. It then runs the loop until it throws XSaverTerm and reads the back buffer before
 * detaching the window.
 */
#include "TileTestSupport.h"

#include <gtest/gtest.h>


namespace tile_testing {

TestWindow::TestWindow(int width, int height) : testing_support::TestWindow(0, 0, width, height, WS_POPUP) {
    EXPECT_NE(nullptr, get());
    RECT client{};
    GetClientRect(get(), &client);
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
}

UniqueBitmap MakePatternPicture(int width, int height) {
    const WindowDC screen(nullptr);
    UniqueBitmap picture(CreateCompatibleBitmap(screen.get(), width, height));
    const UniqueMemoryDC memory(CreateCompatibleDC(screen.get()));
    // Declared after the memory DC, the guard is destroyed first, so the picture is deselected
    // before that DC goes and before it is returned.
    const SelectionGuard select(memory.get(), picture.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixelV(memory.get(), x, y, PatternColor(x, y));
    return picture;
}

bool ScreenKeepsThePattern() {
    const WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), BITSPIXEL) >= 24;
}

void StoreTileSettings(const ScratchRegistryKey& key, DWORD speed, DWORD cx, DWORD cy) {
    key.SetDword("speed", speed);
    key.SetDword("cx", cx);
    key.SetDword("cy", cy);
}

std::vector<COLORREF> RunUntilStopped(ScreenSaver& saver, int width, int height, SaverMode mode,
                                      ScriptedClock::StopWhen stopWhen, const std::function<void()>& loop,
                                      std::vector<std::uint32_t>& sleeps) {
    TestWindow window(width, height);
    saver.window = window.get();
    saver.mode = mode;
    ScriptedClock clock(saver.stopRequested, std::move(stopWhen));
    saver.SetFrameClock(clock);
    bool stopped = false;
    try {
        loop();
    } catch (const XSaverTerm&) {
        stopped = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(LockIsFree(saver.drawLock));
    sleeps = clock.sleeps;
    const HDC buffer = saver.backBuffer->GetDC();
    std::vector<COLORREF> pixels = Pixels(buffer, width, height).values();
    saver.backBuffer->ReleaseDC(buffer);
    // The window is destroyed when this function returns, so the saver must not keep its handle.
    saver.window = nullptr;
    return pixels;
}

}  // namespace tile_testing
