// The test saver started full screen on two monitors, as a real process: the
// primary, 0,0-1024,768, and a second one, 1024,0-1824,600, to its right.
// Runs through tools/with-monitors, which provides them.
#include "Handles.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

constexpr char kFullScreenClass[] = "WindowsScreenSaverClass";
constexpr RECT kPrimary{0, 0, 1024, 768};
constexpr RECT kSecond{1024, 0, 1824, 600};
// Where the mouse rests on the second monitor, also in the cover's client coordinates.
constexpr POINT kRest{1400, 300};
constexpr POINT kRestOnCover{kRest.x - kSecond.left, kRest.y - kSecond.top};
// Generous bounds for "ends" and "keeps running": not timing measurements.
constexpr DWORD kEndsWithin = 10000;
constexpr DWORD kStillRunningAfter = 700;

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

::testing::AssertionResult SameRect(const RECT& expected, const RECT& actual) {
    if (EqualRect(&expected, &actual)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.left << ',' << actual.top << '-' << actual.right << ','
                                         << actual.bottom << " instead of " << expected.left << ',' << expected.top
                                         << '-' << expected.right << ',' << expected.bottom;
}

class MultiMonitorProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(2, GetSystemMetrics(SM_CMONITORS)) << "run through tools/with-monitors";
        SetCursorPos(kRest.x, kRest.y);
        folder.Copy(ProgramDirectory() + "TestSaver.scr", "TestSaver.scr");
    }

    // Starts the saver, waits for its window to take the foreground and for
    // the one other window it shows, the cover of the second monitor.
    void StartSaver() {
        process = std::make_unique<ChildProcess>(folder.path() + "TestSaver.scr", "/s");
        saverWindow = process->WaitForWindow(kFullScreenClass);
        ASSERT_NE(nullptr, saverWindow);
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == saverWindow; }, 3000));
        ASSERT_TRUE(WaitUntil([&] { return process->VisibleWindows().size() == 2; }, 3000))
            << process->VisibleWindows().size() << " windows shown";
        for (const HWND window : process->VisibleWindows())
            if (window != saverWindow) cover = window;
    }

    void ExpectEndsCleanly() {
        ASSERT_TRUE(process->WaitForExit(kEndsWithin)) << "the saver is still running";
        EXPECT_EQ(0u, process->ExitCode());
    }

    TempDirectory folder;
    ScratchRegistryValue passwordSwitch{"Control Panel\\desktop", "ScreenSaveUsePassword"};
    std::unique_ptr<ChildProcess> process;
    HWND saverWindow = nullptr;
    HWND cover = nullptr;
};

TEST_F(MultiMonitorProcessTest, SecondMonitorTurnsBlackWhileTheEffectRunsOnThePrimary) {
    // Known desktops on both monitors.
    constexpr COLORREF kDesktop = RGB(200, 0, 200);
    const TestWindow primaryDesktop(0, 0, 1024, 768, WS_POPUP | WS_VISIBLE, kDesktop, WS_EX_TOPMOST);
    const TestWindow secondDesktop(kSecond.left, kSecond.top, 800, 600, WS_POPUP | WS_VISIBLE, kDesktop,
                                   WS_EX_TOPMOST);
    // A screen of one colour counts as unreadable, and the capture takes the
    // desktop background instead: a mark keeps the primary one readable.
    const TestWindow mark(0, 0, 8, 8, WS_POPUP | WS_VISIBLE, RGB(255, 255, 255), WS_EX_TOPMOST);
    ASSERT_TRUE(WaitUntil(
        [] { return ScreenShows({{2, 2, RGB(255, 255, 255)}, {256, 192, kDesktop}, {kRest.x, kRest.y, kDesktop}}); },
        kShownWithin))
        << "the desktops never showed";
    ASSERT_EQ(kDesktop, ScreenPixel(kRest.x, kRest.y));
    const ScratchRegistryValue color("Software\\SaverTests\\TestSaver", "Color");
    color.SetDword(RGB(0, 255, 0));

    StartSaver();
    ASSERT_NE(nullptr, cover);
    ASSERT_TRUE(WaitUntil([] { return ScreenPixel(768, 576) == RGB(0, 255, 0); }, 20000)) << "the effect";
    EXPECT_EQ(kDesktop, ScreenPixel(256, 192)) << "the captured desktop";
    EXPECT_EQ(RGB(0, 255, 0), ScreenPixel(1023, 767));
    for (const POINT at : {POINT{kSecond.left, 0}, kRest, POINT{kSecond.right - 1, kSecond.bottom - 1}})
        EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(at.x, at.y)) << "second monitor at " << at.x << ',' << at.y;

    // The saver window as on one monitor.
    char className[64] = {};
    GetClassNameA(saverWindow, className, sizeof className);
    EXPECT_STREQ(kFullScreenClass, className);
    EXPECT_TRUE(SameRect(kPrimary, WindowRect(saverWindow)));
    EXPECT_EQ(static_cast<LONG>(WS_POPUP), GetWindowLongA(saverWindow, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS));
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, GetWindowLongA(saverWindow, GWL_EXSTYLE));
    // The cover: the second monitor's rectangle, topmost, no title, owned by the saver window.
    EXPECT_TRUE(SameRect(kSecond, WindowRect(cover)));
    EXPECT_EQ(static_cast<LONG>(WS_POPUP), GetWindowLongA(cover, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS));
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, GetWindowLongA(cover, GWL_EXSTYLE));
    EXPECT_EQ(saverWindow, GetWindow(cover, GW_OWNER));
    EXPECT_EQ(0, GetWindowTextLengthA(cover));

    PostMessageA(saverWindow, WM_KEYDOWN, 'A', 0);
    ExpectEndsCleanly();
}

TEST_F(MultiMonitorProcessTest, InputOnTheSecondMonitorEndsIt) {
    const struct {
        const char* name;
        std::function<void(HWND cover)> input;
    } cases[] = {
        {"click", [](HWND) { SendClick(); }},
        {"key", [](HWND window) { PostMessageA(window, WM_KEYDOWN, 'A', 0); }},
        {"mouse move", [](HWND) { SendMouseMove(5, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetCursorPos(kRest.x, kRest.y);
        StartSaver();
        ASSERT_NE(nullptr, cover);
        c.input(cover);
        ExpectEndsCleanly();
    }
}

TEST_F(MultiMonitorProcessTest, MouseReportedAtItsRestingPlaceDoesNotEndIt) {
    StartSaver();
    ASSERT_NE(nullptr, cover);
    PostMessageA(cover, WM_MOUSEMOVE, 0, MAKELPARAM(kRestOnCover.x, kRestOnCover.y));
    EXPECT_FALSE(process->WaitForExit(kStillRunningAfter)) << "the saver ended";
    PostMessageA(cover, WM_MOUSEMOVE, 0, MAKELPARAM(kRestOnCover.x, kRestOnCover.y + 1));
    ExpectEndsCleanly();
}

TEST_F(MultiMonitorProcessTest, InputOnTheSecondMonitorGoesThroughThePasswordCheck) {
    const StandInReportFolder reports(folder.path());
    const SystemFolderFile service(ProgramDirectory() + "standins\\answering\\password.cpl", "password.cpl");
    folder.Write("answer.txt", "1");
    passwordSwitch.SetDword(1);
    StartSaver();
    ASSERT_NE(nullptr, cover);
    PostMessageA(cover, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kRestOnCover.x, kRestOnCover.y));
    ExpectEndsCleanly();
    const std::string expectedCall = "owner=" + std::to_string(reinterpret_cast<UINT_PTR>(saverWindow)) + " cursor=1\n";
    EXPECT_EQ(expectedCall, folder.Read("calls.txt")) << "one check, owned by the saver window, cursor shown";
}

}  // namespace
