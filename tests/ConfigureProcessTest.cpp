// The test saver started with "/a", as the display settings ask a saver to
// change its password, with stand-ins for the system's password service. The
// settings dialog and the message without a service are checked for the real
// programs in tests/acceptance.
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace testing_support;

constexpr DWORD kEndsWithin = 10000;

std::string TestSaverPath() { return ProgramDirectory() + "TestSaver.scr"; }
std::string StandInPath(const char* folder, const char* name) {
    return ProgramDirectory() + "standins\\" + folder + "\\" + name;
}

void ExpectEndsCleanly(const ChildProcess& process) {
    ASSERT_TRUE(process.WaitForExit(kEndsWithin)) << "still running";
    EXPECT_EQ(0u, process.ExitCode());
}

TEST(PasswordChangeProcessTest, HandsTheChangeToTheService) {
    if (const auto why = MprStandInClosed()) GTEST_SKIP() << *why;
    if (const auto why = SystemFolderClosed()) GTEST_SKIP() << *why;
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
    // Wine-only: Wine's own mpr.dll wins over one in the system folder unless
    // told otherwise, for this program only.
    const ScratchRegistryValue nativeMpr("Software\\Wine\\AppDefaults\\TestSaver.scr\\DllOverrides", "mpr");
    const char nativeFirst[] = "native,builtin";
    nativeMpr.Set(REG_SZ, nativeFirst, sizeof nativeFirst);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDirectory folder;
        const StandInReportFolder reports(folder.path());
        folder.Copy(TestSaverPath(), "TestSaver.scr");
        const SystemFolderFile service(StandInPath("answering", "password.cpl"), "password.cpl");
        const SystemFolderFile mpr(StandInPath(c.mprFolder, "mpr.dll"), "mpr.dll");
        const ChildProcess process(folder.path() + "TestSaver.scr", "/a " + WindowNumber(owner.get()));

        if (c.changes) {
            ExpectEndsCleanly(process);
            char expected[128] = {};
            std::snprintf(expected, sizeof expected, "SCRSAVE %s 0 %p\n", WindowNumber(owner.get()).c_str(),
                          static_cast<void*>(nullptr));
            EXPECT_EQ(expected, folder.Read("calls.txt"));
        } else {
            const HWND box = process.WaitForDialog(L"Screen Saver");
            ASSERT_NE(nullptr, box) << "no message about the missing service";
            PostMessageA(box, WM_COMMAND, IDOK, 0);
            ExpectEndsCleanly(process);
        }
    }
}

}  // namespace
