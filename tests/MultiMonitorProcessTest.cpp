// The test saver started full screen on several monitors, as real processes:
// the heads of tools/with-monitors (two, or three with --three), the primary
// at 0,0-1024,768. The saver on the primary starts one saver per other
// monitor; their part is checked here through the test saver, which shows
// the top-left quarter of the desktop it captured in place and its colour
// elsewhere. The five savers on several monitors: tests/acceptance.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Handles.h"
#include "MonitorSupport.h"
#include "WinTestSupport.h"

namespace {

using namespace testing_support;

constexpr RECT kPrimary{0, 0, 1024, 768};
constexpr COLORREF kEffect = RGB(0, 255, 0);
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

// Whether lower lies anywhere beneath upper in the z-order.
bool Beneath(HWND lower, HWND upper) {
    for (HWND window = GetWindow(upper, GW_HWNDNEXT); window != nullptr; window = GetWindow(window, GW_HWNDNEXT))
        if (window == lower) return true;
    return false;
}

// A point of the monitor in its own window's client coordinates.
LPARAM ClientPoint(const RECT& monitor, int x, int y) { return MAKELPARAM(x - monitor.left, y - monitor.top); }

class MultiMonitorProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(monitors.size(), 2u) << "run through tools/with-monitors";
        ASSERT_TRUE(SameRect(kPrimary, monitors[0]));
        RestOn(monitors.back());
        folder.Copy(ProgramDirectory() + "TestSaver.scr", "TestSaver.scr");
        color.SetDword(kEffect);
    }

    // Puts the mouse at rest in the middle of the monitor.
    POINT RestOn(const RECT& monitor) {
        rest = {(monitor.left + monitor.right) / 2, (monitor.top + monitor.bottom) / 2};
        SetCursorPos(rest.x, rest.y);
        return rest;
    }

    void StartSaver() {
        saver = std::make_unique<SaverOnEveryMonitor>(folder.path() + "TestSaver.scr");
        ASSERT_TRUE(saver->WaitUntilShown()) << saver->failure();
    }

    void ExpectAllEnd() {
        ASSERT_TRUE(saver->AllEnded(kEndsWithin)) << "a saver process is still running";
        EXPECT_EQ(0u, saver->primary().ExitCode());
    }

    const std::vector<RECT> monitors = Monitors();
    TempDirectory folder;
    ScratchRegistryValue passwordSwitch{"Control Panel\\desktop", "ScreenSaveUsePassword"};
    ScratchRegistryValue color{"Software\\SaverTests\\TestSaver", "Color"};
    POINT rest{};
    std::unique_ptr<SaverOnEveryMonitor> saver;
};

TEST_F(MultiMonitorProcessTest, EveryMonitorShowsTheEffectOverItsOwnPieceOfTheDesktop) {
    {
        const PositionDesktop desktop;
        ASSERT_TRUE(desktop.Shown()) << "the desktop never showed";
        StartSaver();
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i];
        SCOPED_TRACE("monitor " + std::to_string(i + 1));
        const int width = m.right - m.left, height = m.bottom - m.top;
        EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(m.left + width * 3 / 4, m.top + height * 3 / 4) == kEffect; },
                              kShownWithin))
            << "the effect";
        // The top-left quarter: the monitor's own piece of the desktop, in place.
        for (const POINT at : {POINT{m.left + 3, m.top + 5}, POINT{m.left + width / 4, m.top + height / 3},
                               POINT{m.left + width / 2 - 1, m.top + height / 2 - 1}})
            EXPECT_EQ(PositionColor(at.x, at.y), ScreenPixel(at.x, at.y)) << "the desktop at " << at.x << ',' << at.y;
        EXPECT_EQ(kEffect, ScreenPixel(m.right - 1, m.bottom - 1));
    }

    // The saver window as on one monitor.
    const HWND saverWindow = saver->saverWindow();
    EXPECT_TRUE(SameRect(kPrimary, WindowRect(saverWindow)));
    EXPECT_EQ(static_cast<LONG>(WS_POPUP), GetWindowLongA(saverWindow, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS));
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, GetWindowLongA(saverWindow, GWL_EXSTYLE));
    EXPECT_EQ(saverWindow, GetForegroundWindow());
    // Each other monitor: a saver window of its own, over a black cover of the first process.
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        SCOPED_TRACE("monitor " + std::to_string(i + 1));
        const HWND window = saver->windowOn(i);
        EXPECT_TRUE(SameRect(monitors[i], WindowRect(window)));
        EXPECT_EQ(static_cast<LONG>(WS_POPUP), GetWindowLongA(window, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS));
        EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, GetWindowLongA(window, GWL_EXSTYLE));
        EXPECT_EQ(0, GetWindowTextLengthA(window));
        HWND cover = nullptr;
        for (const HWND shown : saver->primary().VisibleWindows())
            if (shown != saverWindow && SameRect(monitors[i], WindowRect(shown))) cover = shown;
        ASSERT_NE(nullptr, cover) << "no cover";
        EXPECT_TRUE(Beneath(cover, window)) << "the cover lies above the monitor's saver";
        EXPECT_EQ(nullptr, GetWindow(cover, GW_OWNER));
    }

    SendKey('A');
    ExpectAllEnd();
}

TEST_F(MultiMonitorProcessTest, MouseReportedAtItsRestingPlaceOnAnotherMonitorDoesNotEndIt) {
    const RECT& last = monitors.back();
    StartSaver();
    const HWND window = saver->windowOn(monitors.size() - 1);
    PostMessageA(window, WM_MOUSEMOVE, 0, ClientPoint(last, rest.x, rest.y));
    EXPECT_FALSE(saver->primary().WaitForExit(kStillRunningAfter)) << "the saver ended";
    EXPECT_TRUE(saver->AnyMonitorSaverRunning());
    PostMessageA(window, WM_MOUSEMOVE, 0, ClientPoint(last, rest.x, rest.y + 1));
    ExpectAllEnd();
}

TEST_F(MultiMonitorProcessTest, InputOnAnotherMonitorGoesThroughThePasswordCheckOnce) {
    if (const auto why = SystemFolderClosed()) GTEST_SKIP() << *why;
    const StandInReportFolder reports(folder.path());
    const SystemFolderFile service(ProgramDirectory() + "standins\\answering\\password.cpl", "password.cpl");
    folder.Write("answer.txt", "1");
    passwordSwitch.SetDword(1);
    const RECT& last = monitors.back();
    StartSaver();
    PostMessageA(saver->windowOn(monitors.size() - 1), WM_LBUTTONDOWN, MK_LBUTTON,
                 ClientPoint(last, rest.x, rest.y));
    ExpectAllEnd();
    const std::string expectedCall =
        "owner=" + std::to_string(reinterpret_cast<UINT_PTR>(saver->saverWindow())) + " cursor=1\n";
    EXPECT_EQ(expectedCall, folder.Read("calls.txt")) << "one check, owned by the saver window, cursor shown";
}

TEST_F(MultiMonitorProcessTest, AMonitorWhoseSaverEndsTurnsBlackAndStillEndsTheSaverOnInput) {
    const RECT& second = monitors[1];
    StartSaver();
    ASSERT_TRUE(TerminateProcess(saver->processOn(1), 1));
    const int width = second.right - second.left, height = second.bottom - second.top;
    EXPECT_TRUE(WaitUntil(
        [&] {
            return ScreenShows({{second.left + 3, second.top + 5, RGB(0, 0, 0)},
                                {second.left + width * 3 / 4, second.top + height * 3 / 4, RGB(0, 0, 0)}});
        },
        kShownWithin))
        << "the monitor is not black";
    EXPECT_TRUE(saver->primary().Running());
    EXPECT_EQ(monitors.size() > 2, saver->AnyMonitorSaverRunning()) << "the other monitors' savers";

    RestOn(second);
    SendMouseMove(3, 0);  // on the cover
    // Wine-only workaround: under Wine a first synthetic move now and then
    // goes unseen (as in the full-screen acceptance test): a second move,
    // which must end it too. On Windows the first move must end it.
    if (!saver->AllEnded(2000) && RunningUnderWine()) SendMouseMove(3, 0);
    ExpectAllEnd();
}

TEST_F(MultiMonitorProcessTest, KillingTheFirstProcessEndsEveryOther) {
    StartSaver();
    EXPECT_EQ(monitors.size() - 1, ProcessesStartedBy(saver->primary().id()).size()) << "one process per other monitor";
    // In a job that ends them with the first process (they would also end
    // with its window, a little later).
    for (std::size_t i = 1; i < monitors.size(); ++i) {
        BOOL inJob = FALSE;
        EXPECT_TRUE(IsProcessInJob(saver->processOn(i), nullptr, &inJob) && inJob) << "monitor " << i + 1;
    }
    ASSERT_TRUE(TerminateProcess(saver->primary().handle(), 1));
    EXPECT_TRUE(saver->AllEnded(kEndsWithin)) << "a monitor's saver outlived the first process";
}

}  // namespace
