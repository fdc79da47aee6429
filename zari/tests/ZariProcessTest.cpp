// Zari.scr started as a real process, the way the display settings start it.
#include "WinTestSupport.h"
#include "ZariTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace testing_support;

// Milliseconds a saver gets to exit once a key is sent, its host is destroyed or its dialog is
// cancelled.
constexpr DWORD kEndsWithin = 5000;
// Milliseconds the saver must keep running on its own; WaitForExit returning false within this
// time shows it did not end unprompted.
constexpr DWORD kStillRunningAfter = 700;
constexpr char kZariKey[] = "Software\\Vostik\\ssaver\\Zari";

// The saver is looked up one directory above the test program's own directory.
std::string ZariPath() { return ProgramDirectory() + "..\\Zari.scr"; }

TEST(ZariProcessTest, FullScreenCoversTheScreenUntilAKey) {
    SetCursorPos(100, 100);
    // The scratch key holds the settings the child process reads; 1 is the lowest Rewind value the
    // clamp keeps.
    const ScratchRegistryKey settings(kZariKey);
    settings.SetDword("Rewind", 1);
    // /s is the standard screen saver argument for running full screen.
    const ChildProcess process(ZariPath(), "/s");
    const HWND window = process.WaitForWindow("WindowsScreenSaverClass");
    ASSERT_NE(nullptr, window);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), rect.right - rect.left);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), rect.bottom - rect.top);
    // Waits up to 3 seconds for the saver window to take the foreground so the key reaches it; a
    // timeout here fails nothing by itself.
    WaitUntil([&] { return GetForegroundWindow() == window; }, 3000);
    EXPECT_FALSE(process.WaitForExit(kStillRunningAfter)) << "the saver ended by itself";
    SendKey('A');
    ASSERT_TRUE(process.WaitForExit(kEndsWithin));
    EXPECT_EQ(0u, process.ExitCode());
}

TEST(ZariProcessTest, PreviewFillsTheHostAndEndsWithIt) {
    const zari_testing::HostWindow host(152, 112);
    // The host's window handle goes on the command line after /p as a decimal number.
    const ChildProcess process(ZariPath(),
                               "/p " + std::to_string(static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(host.get()))));
    // The preview window is looked for with the host passed as well, not anywhere on the desktop.
    const HWND preview = process.WaitForWindow("WindowsScreenSaverSmallPlayClass", host.get());
    ASSERT_NE(nullptr, preview);
    RECT client{};
    GetClientRect(preview, &client);
    EXPECT_EQ(152, client.right);
    EXPECT_EQ(112, client.bottom);
    EXPECT_FALSE(process.WaitForExit(kStillRunningAfter)) << "the preview ended by itself";
    DestroyWindow(host.get());
    ASSERT_TRUE(process.WaitForExit(kEndsWithin)) << "the preview outlived its host";
    EXPECT_EQ(0u, process.ExitCode());
}

TEST(ZariProcessTest, ConfigureOpensTheSettingsDialog) {
    const ScratchRegistryKey settings(kZariKey);
    settings.SetDword("Rewind", 17);
    // Both /c and an empty command line must open the same dialog.
    for (const char* arguments : {"/c", ""}) {
        SCOPED_TRACE(std::string("arguments '") + arguments + "'");
        const ChildProcess process(ZariPath(), arguments);
        // #32770 is the class of standard dialog boxes.
        const HWND dialog = process.WaitForWindow("#32770");
        ASSERT_NE(nullptr, dialog);
        wchar_t caption[32] = {};
        GetWindowTextW(dialog, caption, 32);
        EXPECT_STREQ(L"Zari", caption);
        // The dialog may be found before its initialisation has filled the edit.
        char shown[16] = {};
        WaitUntil([&] { return GetDlgItemTextA(dialog, 1001, shown, sizeof shown) > 0; }, 5000);
        EXPECT_STREQ("17", shown);
        // Posting a Cancel click closes the dialog as a user would, after which the process must
        // end with code 0.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        ASSERT_TRUE(process.WaitForExit(kEndsWithin));
        EXPECT_EQ(0u, process.ExitCode());
    }
}

}  // namespace
