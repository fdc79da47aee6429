// The test saver started full screen as a real process, the way the system
// starts a saver with "/s": the framework's own rules for input, the stored
// colour and the password check. What every saver shares in this mode is
// checked for the real programs in tests/acceptance.
#include "WinTestSupport.h"
#include "base/Handles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

constexpr char kFullScreenClass[] = "WindowsScreenSaverClass";
// Generous bounds for "ends" and "keeps running": the machines are shared
// and noisy, and these are not timing measurements.
constexpr DWORD kEndsWithin = 10000;
constexpr DWORD kStillRunningAfter = 700;

std::string TestSaverPath() { return ProgramDirectory() + "TestSaver.scr"; }
std::string StandInPath(const char* folder) { return ProgramDirectory() + "standins\\" + folder + "\\password.cpl"; }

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
        if (window != nullptr) WaitUntil([&] { return GetForegroundWindow() == window; }, 3000);
        return window;
    }

    void ExpectEndsCleanly() {
        ASSERT_TRUE(process->WaitForExit(kEndsWithin)) << "the saver is still running";
        EXPECT_EQ(0u, process->ExitCode());
    }

    void ExpectKeepsRunning() { EXPECT_FALSE(process->WaitForExit(kStillRunningAfter)) << "the saver ended"; }

    TempDirectory folder;
    // The stand-ins of the password service read their answer from and
    // report to the saver's folder; they are put into the system folder.
    StandInReportFolder reports{folder.path()};
    ScratchRegistryValue passwordSwitch{"Control Panel\\desktop", "ScreenSaveUsePassword"};
    std::unique_ptr<ChildProcess> process;
};

TEST_F(FullScreenProcessTest, ShowsTheCapturedDesktopAndItsColour) {
    // A known desktop: one colour over the whole screen, with a small mark in
    // its corner (a screen of one colour alone is taken for one that cannot
    // be read, and the desktop background shown instead).
    constexpr COLORREF kDesktop = RGB(200, 0, 200);
    const TestWindow desktop(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                             WS_POPUP | WS_VISIBLE, kDesktop, WS_EX_TOPMOST);
    const TestWindow mark(0, 0, 8, 8, WS_POPUP | WS_VISIBLE, RGB(0, 0, 255), WS_EX_TOPMOST);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    const std::vector<ScreenSpot> shown{
        {2, 2, RGB(0, 0, 255)}, {width / 4, height / 4, kDesktop}, {width - 1, height - 1, kDesktop}};
    ASSERT_TRUE(WaitUntil([&] { return ScreenShows(shown); }, kShownWithin)) << "the desktop never showed";
    const ScratchRegistryValue color("Software\\SaverTests\\TestSaver", "Color");
    color.SetDword(RGB(0, 255, 0));

    ASSERT_NE(nullptr, StartSaver());
    WaitUntil([&] { return ScreenPixel(width * 3 / 4, height * 3 / 4) == RGB(0, 255, 0); }, 20000);
    EXPECT_EQ(RGB(0, 255, 0), ScreenPixel(width * 3 / 4, height * 3 / 4)) << "the stored colour";
    EXPECT_EQ(RGB(0, 255, 0), ScreenPixel(width - 1, height - 1));
    EXPECT_EQ(kDesktop, ScreenPixel(width / 4, height / 4)) << "the captured desktop";
}

TEST_F(FullScreenProcessTest, OneMonitorGetsNoWindowButTheSaverWindowAndNoOtherProcess) {
    // The CTest harness always gives one screen; a Windows desktop may have more.
    if (!RunningUnderWine() && GetSystemMetrics(SM_CMONITORS) != 1)
        GTEST_SKIP() << "a test of one monitor; this desktop has " << GetSystemMetrics(SM_CMONITORS);
    ASSERT_EQ(1, GetSystemMetrics(SM_CMONITORS));
    const HWND window = StartSaver();
    ASSERT_NE(nullptr, window);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(window) != FALSE; }, kEndsWithin));
    // A settle: no other window may come up in this time.
    PumpMessagesFor(200);
    EXPECT_EQ(std::vector<HWND>{window}, process->VisibleWindows());
    EXPECT_TRUE(ProcessesStartedBy(process->id()).empty()) << "started a process on a single monitor";
}

TEST_F(FullScreenProcessTest, MouseReportedAtItsRestingPlaceDoesNotEndIt) {
    const HWND window = StartSaver();
    ASSERT_NE(nullptr, window);
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    ExpectKeepsRunning();
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(201, 150));
    ExpectEndsCleanly();
}

TEST_F(FullScreenProcessTest, PasswordSwitchWithoutServiceLetsInputEndIt) {
    // No password.cpl in the system folder, or one without the check: no
    // password can be asked, and the user is not held behind the saver.
    const struct {
        const char* name;
        const char* standIn;  // put into the system folder, or none
        DWORD input;
    } cases[] = {
        {"no service, a key", nullptr, WM_KEYDOWN},
        {"no service, a click", nullptr, WM_LBUTTONDOWN},
        {"service without the export, a key", "without-export", WM_KEYDOWN},
    };
    // The case with a service in the system folder needs an administrator on Windows.
    const std::optional<std::string> systemFolderClosed = SystemFolderClosed();
    passwordSwitch.SetDword(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.standIn != nullptr && systemFolderClosed) {
            std::printf("[  SKIP    ] the case \"%s\": %s\n", c.name, systemFolderClosed->c_str());
            continue;
        }
        std::optional<SystemFolderFile> service;
        if (c.standIn != nullptr) service.emplace(StandInPath(c.standIn), "password.cpl");
        const HWND window = StartSaver();
        ASSERT_NE(nullptr, window);
        PostMessageA(window, c.input, 0, 0);
        ExpectEndsCleanly();
    }
    if (!systemFolderClosed) {
        EXPECT_NE("", folder.Read("loaded.txt")) << "the service without the export was never looked at";
    }
}

TEST_F(FullScreenProcessTest, PasswordServiceDecidesWhetherItEnds) {
    if (const auto why = SystemFolderClosed()) GTEST_SKIP() << *why;
    const SystemFolderFile service(StandInPath("answering"), "password.cpl");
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
    if (const auto why = SystemFolderClosed()) GTEST_SKIP() << *why;
    const SystemFolderFile service(StandInPath("answering"), "password.cpl");
    folder.Write("answer.txt", "0");
    const char text[] = "1";
    passwordSwitch.Set(REG_SZ, text, sizeof text);
    ASSERT_NE(nullptr, StartSaver());
    SendKey('A');
    ExpectEndsCleanly();
    EXPECT_EQ("", folder.Read("calls.txt")) << "the password service was asked";
}

// A saver run from a download folder that also holds a library under the
// name a component of the system loads by name alone: the process searches
// the system folder only, from its start, and never loads the planted one.
TEST(LibrarySearchProcessTest, ALibraryLoadedByNameAloneNeverComesFromTheProgramsFolder) {
    const TempDirectory folder;
    folder.Copy(ProgramDirectory() + "LibraryByName.scr", "LibraryByName.scr");
    folder.Copy(StandInPath("answering"), "library-by-name.dll");
    const StandInReportFolder reports(folder.path());

    const ChildProcess program(folder.path() + "LibraryByName.scr", "");
    ASSERT_TRUE(program.WaitForExit(kEndsWithin)) << "the program is still running";
    EXPECT_EQ("", folder.Read("loaded.txt")) << "the library beside the program was loaded";

    // The planted library does report when it is loaded.
    const UniqueLibrary planted(LoadLibraryA((folder.path() + "library-by-name.dll").c_str()));
    ASSERT_TRUE(planted);
    EXPECT_NE("", folder.Read("loaded.txt"));
}

}  // namespace
