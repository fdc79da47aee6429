// The test saver started as a real process, the way the display settings
// start a saver: full screen with "/s", as a preview inside a host window
// with "/p <hwnd>".
#include "Handles.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testing_support;

constexpr char kFullScreenClass[] = "WindowsScreenSaverClass";
constexpr char kPreviewClass[] = "WindowsScreenSaverSmallPlayClass";
// Generous bounds for "ends" and "keeps running": the machines are shared
// and noisy, and these are not timing measurements.
constexpr DWORD kEndsWithin = 10000;
constexpr DWORD kStillRunningAfter = 700;

std::string TestSaverPath() { return ProgramDirectory() + "TestSaver.scr"; }
std::string StandInPath(const char* folder) { return ProgramDirectory() + "standins\\" + folder + "\\password.cpl"; }

void SendClick() {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void SendMouseMove(int dx, int dy) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &input, sizeof(INPUT));
}

class FullScreenProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A known resting place for the mouse before the saver takes it.
        SetCursorPos(200, 150);
        folder.Copy(TestSaverPath(), "TestSaver.scr");
    }

    // Starts the saver from the scratch folder and waits for its window to
    // come up and take the foreground.
    HWND StartSaver() {
        process = std::make_unique<ChildProcess>(folder.path() + "TestSaver.scr", "/s");
        const HWND window = process->WaitForWindow(kFullScreenClass);
        if (window != nullptr) {
            const DWORD start = GetTickCount();
            while (GetForegroundWindow() != window && GetTickCount() - start < 3000) PumpMessagesFor(20);
        }
        return window;
    }

    void ExpectEndsCleanly() {
        ASSERT_TRUE(process->WaitForExit(kEndsWithin)) << "the saver is still running";
        EXPECT_EQ(0u, process->ExitCode());
    }

    void ExpectKeepsRunning() { EXPECT_FALSE(process->WaitForExit(kStillRunningAfter)) << "the saver ended"; }

    TempDirectory folder;
    ScratchRegistryValue passwordSwitch{"Control Panel\\desktop", "ScreenSaveUsePassword"};
    std::unique_ptr<ChildProcess> process;
};

TEST_F(FullScreenProcessTest, CoversTheScreenWithATopmostToolPopup) {
    const HWND window = StartSaver();
    ASSERT_NE(nullptr, window);
    // Shown after creation; the system adds WS_CLIPSIBLINGS to every top-level window.
    EXPECT_EQ(static_cast<LONG>(WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS), GetWindowLongA(window, GWL_STYLE));
    EXPECT_EQ(0x88, GetWindowLongA(window, GWL_EXSTYLE));
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(0, rect.left);
    EXPECT_EQ(0, rect.top);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), rect.right);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), rect.bottom);
}

COLORREF ScreenPixel(int x, int y) {
    const HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return color;
}

TEST_F(FullScreenProcessTest, ShowsTheCapturedDesktopAndItsColour) {
    // A known desktop: one colour over the whole screen.
    constexpr COLORREF kDesktop = RGB(200, 0, 200);
    const TestWindow desktop(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                             WS_POPUP | WS_VISIBLE, kDesktop, WS_EX_TOPMOST);
    PumpMessagesFor(100);
    const ScratchRegistryValue color("Software\\SaverTests\\TestSaver", "Color");
    color.SetDword(RGB(0, 255, 0));

    ASSERT_NE(nullptr, StartSaver());
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    for (const DWORD start = GetTickCount();
         ScreenPixel(width * 3 / 4, height * 3 / 4) != RGB(0, 255, 0) && GetTickCount() - start < 20000;)
        PumpMessagesFor(20);
    EXPECT_EQ(RGB(0, 255, 0), ScreenPixel(width * 3 / 4, height * 3 / 4)) << "the stored colour";
    EXPECT_EQ(RGB(0, 255, 0), ScreenPixel(width - 1, height - 1));
    EXPECT_EQ(kDesktop, ScreenPixel(width / 4, height / 4)) << "the captured desktop";
}

TEST_F(FullScreenProcessTest, KeyClickOrOnePixelMoveEndsIt) {
    const struct {
        const char* name;
        void (*send)();
    } inputs[] = {
        {"key", [] { SendKey('A'); }},
        {"click", [] { SendClick(); }},
        {"one pixel right", [] { SendMouseMove(1, 0); }},
        {"one pixel down", [] { SendMouseMove(0, 1); }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        SetCursorPos(200, 150);
        ASSERT_NE(nullptr, StartSaver());
        input.send();
        ExpectEndsCleanly();
    }
}

TEST_F(FullScreenProcessTest, MouseReportedAtItsRestingPlaceDoesNotEndIt) {
    const HWND window = StartSaver();
    ASSERT_NE(nullptr, window);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    ExpectKeepsRunning();
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(201, 150));
    ExpectEndsCleanly();
}

TEST_F(FullScreenProcessTest, PasswordSwitchWithoutServiceIgnoresInput) {
    passwordSwitch.SetDword(1);
    ASSERT_NE(nullptr, StartSaver());
    SendKey('A');
    SendClick();
    ExpectKeepsRunning();
    // The switch is read anew: once it is off, the next key ends the saver.
    passwordSwitch.SetDword(0);
    SendKey('A');
    ExpectEndsCleanly();
}

TEST_F(FullScreenProcessTest, PasswordServiceWithoutTheExportIsNotCalled) {
    folder.Copy(StandInPath("without-export"), "password.cpl");
    passwordSwitch.SetDword(1);
    ASSERT_NE(nullptr, StartSaver());
    SendKey('A');
    ExpectKeepsRunning();
}

TEST_F(FullScreenProcessTest, PasswordServiceDecidesWhetherItEnds) {
    folder.Copy(StandInPath("answering"), "password.cpl");
    folder.Write("answer.txt", "0");
    passwordSwitch.SetDword(1);
    const HWND window = StartSaver();
    ASSERT_NE(nullptr, window);

    SendKey('A');
    ExpectKeepsRunning();
    const std::string expectedCall = "owner=" + std::to_string(reinterpret_cast<UINT_PTR>(window)) + " cursor=1\n";
    EXPECT_EQ(expectedCall, folder.Read("calls.txt")) << "one refused check, owned by the saver, cursor shown";

    folder.Write("answer.txt", "1");
    SendKey('A');
    ExpectEndsCleanly();
    EXPECT_EQ(expectedCall + expectedCall, folder.Read("calls.txt"));
}

TEST_F(FullScreenProcessTest, PasswordSwitchOfAnotherTypeCountsAsOff) {
    folder.Copy(StandInPath("answering"), "password.cpl");
    folder.Write("answer.txt", "0");
    const char text[] = "1";
    passwordSwitch.Set(REG_SZ, text, sizeof text);
    ASSERT_NE(nullptr, StartSaver());
    SendKey('A');
    ExpectEndsCleanly();
    EXPECT_EQ("", folder.Read("calls.txt")) << "the password service was asked";
}

TEST(PreviewProcessTest, FillsTheHostIgnoresInputAndEndsWithTheHost) {
    const struct {
        int width, height;
    } sizes[] = {{152, 112}, {320, 240}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " by " + std::to_string(size.height));
        const TestWindow hostWindow(20, 20, size.width, size.height, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    RGB(255, 255, 255));
        const HWND host = hostWindow.get();
        ASSERT_NE(nullptr, host);
        const ChildProcess process(TestSaverPath(),
                                   "/p " + std::to_string(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host))));

        const HWND preview = process.WaitForWindow(kPreviewClass, host);
        ASSERT_NE(nullptr, preview);
        for (const DWORD start = GetTickCount(); !IsWindowVisible(preview) && GetTickCount() - start < 5000;)
            PumpMessagesFor(20);
        EXPECT_EQ(host, GetParent(preview));
        EXPECT_EQ(static_cast<LONG>(WS_CHILD | WS_VISIBLE), GetWindowLongA(preview, GWL_STYLE));
        RECT client{};
        GetClientRect(preview, &client);
        EXPECT_EQ(size.width, client.right);
        EXPECT_EQ(size.height, client.bottom);

        PostMessageA(preview, WM_KEYDOWN, 'A', 0);
        PostMessageA(preview, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        PostMessageA(preview, WM_MOUSEMOVE, 0, MAKELPARAM(7, 9));
        EXPECT_FALSE(process.WaitForExit(kStillRunningAfter)) << "input ended the preview";

        DestroyWindow(host);
        ASSERT_TRUE(process.WaitForExit(kEndsWithin)) << "the preview outlived its host";
        EXPECT_EQ(0u, process.ExitCode());
    }
}

}  // namespace
