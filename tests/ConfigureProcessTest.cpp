// The test saver started in its dialog modes, as the display settings start a
// saver: no switch or "/c" for the settings dialog, "/a" for the password change.
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace testing_support;

constexpr char kSettingsKey[] = "Software\\SaverTests\\TestSaver";
constexpr DWORD kEndsWithin = 10000;

std::string TestSaverPath() { return ProgramDirectory() + "TestSaver.scr"; }
std::string StandInPath(const char* folder, const char* name) {
    return ProgramDirectory() + "standins\\" + folder + "\\" + name;
}
std::string NumberOf(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

// A dialog box (class "#32770") of the process with the given caption.
HWND WaitForDialog(const ChildProcess& process, const char* caption) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < 10000 && process.Running()) {
        const HWND dialog = process.WaitForWindow("#32770", nullptr, 100);
        // Shown only once WM_INITDIALOG has filled it.
        if (dialog != nullptr && IsWindowVisible(dialog) && ReadMessageBox(dialog).caption == caption) return dialog;
    }
    return nullptr;
}

void ExpectEndsCleanly(const ChildProcess& process) {
    ASSERT_TRUE(process.WaitForExit(kEndsWithin)) << "still running";
    EXPECT_EQ(0u, process.ExitCode());
}

class ConfigureProcessTest : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey); }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kSettingsKey); }
};

TEST_F(ConfigureProcessTest, OkWritesTheSettingsCancelWritesNothing) {
    // A window of this process that the command line names as owner.
    const TestWindow owner(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const struct {
        const char* name;
        std::string arguments;
        HWND expectedOwner;
        WORD button;
    } cases[] = {
        {"no switch, cancel", "", nullptr, IDCANCEL},
        {"slash c, cancel", "/c", nullptr, IDCANCEL},
        {"slash c with a window, ok", "/c " + NumberOf(owner.get()), owner.get(), IDOK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ChildProcess process(TestSaverPath(), c.arguments);
        const HWND dialog = WaitForDialog(process, "Test Saver");
        ASSERT_NE(nullptr, dialog);
        if (c.expectedOwner != nullptr) {
            EXPECT_EQ(c.expectedOwner, GetWindow(dialog, GW_OWNER));
        }
        char text[32] = {};
        GetDlgItemTextA(dialog, 1001, text, sizeof text);
        EXPECT_STREQ("16744448", text) << "the default colour 0xFF8000";

        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        ExpectEndsCleanly(process);
        DWORD stored = 0, size = sizeof stored;
        const bool written = RegGetValueA(HKEY_CURRENT_USER, kSettingsKey, "Color", RRF_RT_REG_DWORD, nullptr,
                                          &stored, &size) == ERROR_SUCCESS;
        EXPECT_EQ(c.button == IDOK, written);
        if (written) {
            EXPECT_EQ(0xFF8000u, stored);
        }
    }
}

TEST(PasswordChangeProcessTest, WithoutTheServiceTellsTheUser) {
    // A window of this process that the command line names as owner.
    const TestWindow owner(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const TempDirectory folder;
    folder.Copy(TestSaverPath(), "TestSaver.scr");
    const ChildProcess process(folder.path() + "TestSaver.scr", "/a " + NumberOf(owner.get()));

    const HWND box = WaitForDialog(process, "Screen Saver");
    ASSERT_NE(nullptr, box);
    const ShownMessageBox shown = ReadMessageBox(box);
    EXPECT_EQ("This cannot change screen saver password.\nNeither PASSWORD.CPL nor MPR.DLL are found.", shown.text);
    EXPECT_EQ(owner.get(), shown.owner);
    EXPECT_NE(nullptr, shown.icon);  // icon handles differ between processes
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    ExpectEndsCleanly(process);
}

TEST(PasswordChangeProcessTest, HandsTheChangeToTheService) {
    const struct {
        const char* name;
        const char* mprFolder;
        bool changes;
    } cases[] = {
        {"service present", "answering", true},
        {"mpr.dll without the export", "without-export", false},
    };
    // A window of this process that the command line names as owner.
    const TestWindow owner(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Wine's own mpr.dll wins unless told otherwise, for this program only.
    const ScratchRegistryValue nativeMpr("Software\\Wine\\AppDefaults\\TestSaver.scr\\DllOverrides", "mpr");
    const char nativeFirst[] = "native,builtin";
    nativeMpr.Set(REG_SZ, nativeFirst, sizeof nativeFirst);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDirectory folder;
        folder.Copy(TestSaverPath(), "TestSaver.scr");
        folder.Copy(StandInPath("answering", "password.cpl"), "password.cpl");
        folder.Copy(StandInPath(c.mprFolder, "mpr.dll"), "mpr.dll");
        const ChildProcess process(folder.path() + "TestSaver.scr", "/a " + NumberOf(owner.get()));

        if (c.changes) {
            ExpectEndsCleanly(process);
            char expected[128] = {};
            std::snprintf(expected, sizeof expected, "SCRSAVE %s 0 %p\n", NumberOf(owner.get()).c_str(),
                          static_cast<void*>(nullptr));
            EXPECT_EQ(expected, folder.Read("calls.txt"));
        } else {
            const HWND box = WaitForDialog(process, "Screen Saver");
            ASSERT_NE(nullptr, box) << "no message about the missing service";
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            ExpectEndsCleanly(process);
        }
    }
}

}  // namespace
