/*
 * Builds the on-screen fixtures of the Zari tests: a topmost full-screen popup painted in four
 * horizontal stripes, and a topmost host popup at the screen's lower right. Each constructor
 * creates its window and then waits until the screen really shows it, so tests read pixels only
 * after the drawing has landed. StripeAt maps a row to its colour with the same quarter split the
 * paint handler uses.
 */
#include "ZariTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace zari_testing {

namespace {

LRESULT CALLBACK StripesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        for (int i = 0; i < 4; ++i) {
            // Band i spans client.bottom * i / 4 to client.bottom * (i + 1) / 4, so the integer
            // bands tile without gaps; at a height of 120 they span 0-30, 30-60, 60-90 and 90-120.
            RECT stripe{0, client.bottom * i / 4, client.right, client.bottom * (i + 1) / 4};
            const HBRUSH brush = CreateSolidBrush(kStripeColors[i]);
            FillRect(dc, &stripe, brush);
            DeleteObject(brush);
        }
        EndPaint(window, &paint);
        return 0;
    }
    // Reporting the background as erased keeps the default erase from painting over the stripes
    // before WM_PAINT.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterOnce(const char* name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = name;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&windowClass);  // fails harmlessly when already registered
}

}  // namespace

// y must lie in [0, height) to index one of the four colours; at a height of 120, row 29 gives
// stripe 0 and row 30 gives stripe 1.
COLORREF StripeAt(int y, int height) { return kStripeColors[y * 4 / height]; }

StripedScreen::StripedScreen() {
    RegisterOnce("ZariTestStripes", StripesProc);
    // A tool window stays off the taskbar.
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ZariTestStripes", nullptr, WS_POPUP | WS_VISIBLE, 0, 0,
                              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    // UpdateWindow paints the stripes at once instead of waiting for a queued WM_PAINT.
    UpdateWindow(window_);
    // Until the screen shows the middle of every stripe, left, centre and right.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    std::vector<testing_support::ScreenSpot> stripes;
    for (int i = 0; i < 4; ++i)
        for (const int x : {5, width / 2, width - 5})
            stripes.push_back({x, height * (2 * i + 1) / 8, kStripeColors[i]});
    // EXPECT rather than ASSERT lets construction finish, so the destructor still destroys the
    // window when the wait times out.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return testing_support::ScreenShows(stripes); },
                                           testing_support::kShownWithin))
        << "the stripes never reached the screen";
}

StripedScreen::~StripedScreen() { DestroyWindow(window_); }

// A popup has no frame: its window is its client area.
HostWindow::HostWindow(int width, int height)
    : TestWindow(GetSystemMetrics(SM_CXSCREEN) - width, GetSystemMetrics(SM_CYSCREEN) - height, width, height,
                 WS_POPUP | WS_VISIBLE, std::nullopt, WS_EX_TOPMOST | WS_EX_TOOLWINDOW) {
    // Placed at SM_CXSCREEN - width and SM_CYSCREEN - height, the host ends at the screen's lower
    // right corner.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return testing_support::Painted(get()); },
                                           testing_support::kShownWithin));
}

}  // namespace zari_testing
