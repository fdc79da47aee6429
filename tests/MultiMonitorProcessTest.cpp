// The test saver started full screen on several monitors, as real processes:
// the heads of tools/with-monitors (two, or three with --three), the primary
// at 0,0-1024,768. The saver on the primary starts one saver per other
// monitor; their part is checked here through the test saver, which shows
// the top-left quarter of the desktop it captured in place and its colour
// elsewhere. The five savers on several monitors: tests/acceptance.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MonitorSupport.h"
#include "WinTestSupport.h"
#include "base/Handles.h"

namespace {

using namespace testing_support;

constexpr RECT kPrimary{0, 0, 1024, 768};
constexpr COLORREF kEffect = RGB(0, 255, 0);
// A generous bound for "ends": not a timing measurement.
constexpr DWORD kEndsWithin = 10000;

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

// Where the mouse rests counts against the stored position in the saver
// window (the table of the monitor input message in saver/tests): here the
// move of a pixel on another monitor reaches it and ends every process.
TEST_F(MultiMonitorProcessTest, MouseMovedOnAnotherMonitorEndsEveryProcess) {
    const RECT& last = monitors.back();
    StartSaver();
    PostMessageA(saver->windowOn(monitors.size() - 1), WM_MOUSEMOVE, 0, ClientPoint(last, rest.x, rest.y + 1));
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
    // Children of a process in a job start in that job: only a first process
    // in none makes its children's membership the saver's doing. A test that
    // itself runs in a job (the test kit's runner, a CI host) starts the first
    // process in it; there the kill below is the proof.
    BOOL testInJob = FALSE;
    ASSERT_TRUE(IsProcessInJob(GetCurrentProcess(), nullptr, &testInJob));
    if (!testInJob) {
        BOOL firstInJob = TRUE;
        ASSERT_TRUE(IsProcessInJob(saver->primary().handle(), nullptr, &firstInJob));
        ASSERT_FALSE(firstInJob) << "the first process is in a job";
        // In a job that ends them with the first process (they would also end
        // with its window, a little later).
        for (std::size_t i = 1; i < monitors.size(); ++i) {
            BOOL inJob = FALSE;
            EXPECT_TRUE(IsProcessInJob(saver->processOn(i), nullptr, &inJob) && inJob) << "monitor " << i + 1;
        }
    }
    ASSERT_TRUE(TerminateProcess(saver->primary().handle(), 1));
    EXPECT_TRUE(saver->AllEnded(kEndsWithin)) << "a monitor's saver outlived the first process";
}

TEST_F(MultiMonitorProcessTest, AProgramInAFolderOutsideTheCodePageShowsTheEffectOnEveryMonitor) {
    // "Downloads" in Greek, with accented letters that neither the English
    // nor the Japanese code page has.
    const std::wstring downloads = folder.MakeFolder(L"\u039b\u03ae\u03c8\u03b5\u03b9\u03c2");
    // Wine-only: Wine makes such a folder only in a UTF-8 locale that the
    // machine has; the run in C.UTF-8 (saver_monitor_tests.C) is that one.
    if (downloads.empty()) GTEST_SKIP() << "Wine cannot make the folder in this locale";
    BOOL lost = FALSE;
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, downloads.c_str(), -1, nullptr, 0, nullptr, &lost);
    // A Greek Windows has these letters in its code page: nothing to show there.
    if (!lost) GTEST_SKIP() << "this system's code page has the folder's name";
    const std::wstring program = downloads + L"TestSaver.scr";
    ASSERT_TRUE(CopyFileW(WideFromAnsi(ProgramDirectory() + "TestSaver.scr").c_str(), program.c_str(), FALSE));

    saver = std::make_unique<SaverOnEveryMonitor>(program);
    ASSERT_TRUE(saver->WaitUntilShown()) << saver->failure();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const RECT& m = monitors[i];
        SCOPED_TRACE("monitor " + std::to_string(i + 1));
        EXPECT_TRUE(WaitUntil([&] { return ScreenPixel(m.right - 2, m.bottom - 2) == kEffect; }, kShownWithin));
    }
    SendKey('A');
    ExpectAllEnd();
}

// A hidden window of this process that keeps every application message
// that reaches it (the messages a monitor's saver posts).
class MessageRecorder {
public:
    explicit MessageRecorder(const char* className) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className;
        RegisterClassA(&windowClass);  // fails harmlessly when already registered
        window_.reset(CreateWindowExA(0, className, nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      windowClass.hInstance, nullptr));
    }
    HWND get() const { return window_.get(); }
    static std::vector<UINT>& received() {
        static std::vector<UINT> messages;
        return messages;
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message >= WM_APP && message <= 0xBFFF) received().push_back(message);
        return DefWindowProcA(window, message, wParam, lParam);
    }
    UniqueWindow window_;
};

TEST_F(MultiMonitorProcessTest, AForgedMonitorLineShowsNothingSendsNothingAndEndsAtOnce) {
    StartSaver();
    const RECT& second = monitors[1];
    const TempDirectory otherCopy;
    otherCopy.Copy(ProgramDirectory() + "TestSaver.scr", "TestSaver.scr");
    const MessageRecorder saverClassHere(kFullScreenClass);
    const MessageRecorder plainHere("SaverTestPlainWindow");
    const HWND genuine = saver->saverWindow();
    constexpr LONG kMin = INT32_MIN, kMax = INT32_MAX;
    const struct {
        const char* name;
        const std::string& program;
        HWND window;
        RECT rect;
    } cases[] = {
        {"a saver window of another program", folder.path(), saverClassHere.get(), second},
        {"a window of another class", folder.path(), plainHere.get(), second},
        {"no window", folder.path(), reinterpret_cast<HWND>(1), second},
        {"the saver of another file of the program", otherCopy.path(), genuine, second},
        {"the primary monitor", folder.path(), genuine, monitors[0]},
        {"one pixel more than a monitor", folder.path(), genuine,
         {second.left, second.top, second.right + 1, second.bottom}},
        {"the widest rectangle", folder.path(), genuine, {kMin, kMin, kMax, kMax}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MessageRecorder::received().clear();
        const std::string line = "/s /monitor:" + std::to_string(c.rect.left) + ',' + std::to_string(c.rect.top) +
                                 ',' + std::to_string(c.rect.right) + ',' + std::to_string(c.rect.bottom) + ':' +
                                 WindowNumber(c.window);
        const ChildProcess forged(c.program + "TestSaver.scr", line);
        ASSERT_TRUE(forged.WaitForExit(kEndsWithin)) << "still running";
        EXPECT_EQ(0u, forged.ExitCode());
        PumpMessagesFor(0);
        EXPECT_TRUE(MessageRecorder::received().empty()) << "a message reached the window";
    }
    EXPECT_EQ(monitors.size(), saver->primary().VisibleWindows().size()) << "the saver's own windows";
    SendKey('A');
    ExpectAllEnd();
}

}  // namespace
