// An effect that fails with an exception other than the stop, at each place
// where the system calls into a saver: the render thread, the window procedure
// and the dialog procedure. The process must go on, show black or end the mode,
// and leave no state of the saver set.
#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ScriptedClock.h"
#include "TestSaverResources.h"
#include "WinTestSupport.h"
#include "program/ScreenSaver.h"
#include "window/MonitorProcesses.h"

// Allocation that fails on request, on the thread that asks for it only.
thread_local bool allocationFails = false;

void* operator new(std::size_t size) {
    if (!allocationFails)
        if (void* memory = HeapAlloc(GetProcessHeap(), 0, size != 0 ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept {
    if (memory != nullptr) HeapFree(GetProcessHeap(), 0, memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

using namespace testing_support;

enum class Failure { RunBeforeItsBuffer, RunAfterDrawing, Paint, Dialog };

class FailingSaver : public ScreenSaver {
public:
    explicit FailingSaver(Failure failure) : ScreenSaver(IDD_TEST_SAVER), failure_(failure) {}

    void Run() override {
        if (failure_ == Failure::RunBeforeItsBuffer) throw std::bad_alloc();
        EnsureBackBuffer();
        FillBackBuffer(RGB(255, 255, 255));
        PresentAll(nullptr);
        if (failure_ == Failure::RunAfterDrawing) throw std::runtime_error("the effect failed");
        StartFrameTimer(10);
        for (;;) WaitNextFrame();
    }
    void Paint(const PAINTSTRUCT& paint) override {
        if (failure_ == Failure::Paint && paintFails) throw std::bad_alloc();
        ScreenSaver::Paint(paint);
    }
    BOOL DialogProc(UINT message, WPARAM, LPARAM) override {
        if (failure_ == Failure::Dialog && message == WM_INITDIALOG) throw std::bad_alloc();
        return FALSE;
    }

    std::atomic<bool> paintFails{false};

private:
    Failure failure_;
};

bool WindowIsBlack(HWND window, int width, int height) {
    const WindowDC dc(window);
    for (int y = 0; y < height; y += 5)
        for (int x = 0; x < width; x += 5)
            if (GetPixel(dc.get(), x, y) != 0) return false;
    return true;
}

TEST(FailingRun, ShowsBlackAndStillAnswersTheStop) {
    for (const Failure failure : {Failure::RunBeforeItsBuffer, Failure::RunAfterDrawing}) {
        SCOPED_TRACE(failure == Failure::RunBeforeItsBuffer ? "before its buffer" : "after drawing");
        TestWindow host(10, 10, 120, 90, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        RecordingClock clock;
        FailingSaver saver(failure);
        saver.SetFrameClock(clock);
        saver.mode = SaverMode::Preview;
        saver.parent = host.get();
        saver.instance = GetModuleHandleA(nullptr);
        saver.RegisterSaverClass();
        const HWND window = saver.CreateSaverWindow();
        ASSERT_NE(nullptr, window);
        ShowWindow(window, SW_SHOW);
        RECT client{};
        GetClientRect(window, &client);

        // The render thread rests in its stop checks, alive, with the window black.
        ASSERT_TRUE(WaitUntil([&] { return !clock.slices().empty(); }, 5000));
        EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(saver.saverWindow().renderThread.get(), 0));
        EXPECT_TRUE(WaitUntil([&] { return WindowIsBlack(window, client.right, client.bottom); }, 5000));

        // A repaint over something else shows black again: the buffer is black.
        {
            const WindowDC dc(window);
            PatBlt(dc.get(), 0, 0, client.right, client.bottom, WHITENESS);
        }
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
        EXPECT_TRUE(WindowIsBlack(window, client.right, client.bottom));

        DestroyWindow(window);  // joins the render thread
        EXPECT_FALSE(saver.saverWindow().renderThread);
        for (const std::uint32_t slice : clock.slices()) EXPECT_LE(slice, 100u);
        DiscardQuitMessage();
    }
}

TEST(FailingWindowMessage, EndsTheFullScreenModeAndClearsTheRunningState) {
    FailingSaver saver(Failure::Paint);
    saver.mode = SaverMode::FullScreen;
    saver.instance = GetModuleHandleA(nullptr);
    UnregisterClassA("WindowsScreenSaverClass", saver.instance);
    std::atomic<bool> loopEnded{false};
    std::thread windowThread([&] {
        saver.RunSaverWindow();
        loopEnded = true;
    });
    ASSERT_TRUE(WaitUntil([&] { return saver.window != nullptr && IsWindowVisible(saver.window); }, 10000));
    BOOL running = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    EXPECT_TRUE(running);

    saver.paintFails = true;
    InvalidateRect(saver.window, nullptr, FALSE);

    EXPECT_TRUE(WaitUntil([&] { return loopEnded.load(); }, 10000));
    if (!loopEnded) PostMessageA(saver.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    windowThread.join();
    EXPECT_FALSE(IsWindow(saver.window));
    EXPECT_FALSE(saver.saverWindow().renderThread) << "the render thread was not joined";
    SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
    EXPECT_FALSE(running);
}

TEST(FailingDialogMessage, ClosesTheDialogWithoutSaving) {
    FailingSaver saver(Failure::Dialog);
    saver.instance = GetModuleHandleA(nullptr);
    saver.Configure();  // returns: the dialog ended instead of the process
    ASSERT_NE(nullptr, saver.window) << "the dialog never opened";
    EXPECT_FALSE(IsWindow(saver.window));
}

TEST(FailingAllocation, EndsTheMonitorEnumerationWithoutUnwindingThroughIt) {
    // The monitors are collected in a callback of the system's enumeration:
    // out of memory there must stay inside the callback.
    bool escaped = false;
    std::vector<MonitorArea> monitors;
    allocationFails = true;
    try {
        monitors = DisplayMonitors();
    } catch (...) {
        escaped = true;
    }
    allocationFails = false;
    EXPECT_FALSE(escaped) << "the failure unwound through the enumeration";
    EXPECT_TRUE(monitors.empty());
}

}  // namespace
