// The savers of further monitors as MonitorProcesses starts and ends them,
// in this process, over one screen. A stand-in plays the monitor's saver
// (tests/fixtures/Lingerer.cpp: a hidden window until it is closed), so that
// when it shows, and whether it ever does, is the test's to say.
#include "WinTestSupport.h"
#include "window/MonitorProcesses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace testing_support;

constexpr DWORD kEndsWithin = 10000;

struct StartedLingerer {
    HWND window = nullptr;
    UniqueHandle process;
};

// The stand-in's window and its process, once it runs.
StartedLingerer FindLingerer() {
    StartedLingerer found;
    WaitUntil([&] { return (found.window = FindWindowA("Lingerer", nullptr)) != nullptr; }, kShownWithin);
    DWORD processId = 0;
    if (found.window != nullptr && GetWindowThreadProcessId(found.window, &processId) != 0)
        found.process.reset(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, processId));
    return found;
}

TEST(MonitorProcessesEnd, WaitsOnlyForTheSaversThatShowedAndEndsTheOthersAtOnce) {
    const struct {
        const char* name;
        bool shown;
    } cases[] = {
        {"shown: asked to end and waited for", true},
        {"not shown yet: ended at once", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestWindow saverWindow(0, 0, 64, 48, WS_POPUP);
        std::vector<MonitorProcesses::Monitor> monitors;
        monitors.push_back({{100, 50, 420, 290},
                            UniqueWindow(CreateWindowExA(0, "STATIC", nullptr, WS_POPUP, 100, 50, 320, 240, nullptr,
                                                         nullptr, nullptr, nullptr))});
        auto processes = std::make_unique<MonitorProcesses>(WideFromAnsi(ProgramDirectory() + "Lingerer.exe"),
                                                            saverWindow.get(), std::move(monitors));
        std::vector<HANDLE> awaited;
        processes->awaitEnd = [&](const std::vector<HANDLE>& ended, DWORD ms) {
            awaited = ended;
            MonitorProcesses::AwaitAll(ended, ms);
        };
        const StartedLingerer lingerer = FindLingerer();
        ASSERT_TRUE(lingerer.process) << "the stand-in never ran";
        if (c.shown) processes->OnShown(lingerer.window);

        // As the saver window's end does: ask, then let the processes go.
        processes->Close();
        processes.reset();

        EXPECT_EQ(c.shown ? 1u : 0u, awaited.size()) << "savers waited for";
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(lingerer.process.get(), kEndsWithin)) << "still running";
        DWORD exitCode = STILL_ACTIVE;
        GetExitCodeProcess(lingerer.process.get(), &exitCode);
        EXPECT_EQ(0u, exitCode);
    }
}

TEST(MonitorProcessesStart, ASaverThatCannotJoinTheJobNeverRunsAndItsMonitorTurnsBlack) {
    const TestWindow saverWindow(0, 0, 64, 48, WS_POPUP);
    const HWND cover = CreateWindowExA(0, "STATIC", nullptr, WS_POPUP, 100, 50, 320, 240, nullptr, nullptr, nullptr,
                                       nullptr);
    std::vector<MonitorProcesses::Monitor> monitors;
    monitors.push_back({{100, 50, 420, 290}, UniqueWindow(cover)});
    UniqueHandle refused;
    const auto refuse = [&](HANDLE, HANDLE process) {
        HANDLE copy = nullptr;
        DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
        refused.reset(copy);
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    };
    const MonitorProcesses processes(WideFromAnsi(ProgramDirectory() + "Lingerer.exe"), saverWindow.get(),
                                     std::move(monitors), refuse);

    ASSERT_TRUE(refused) << "no saver was started";
    const bool ended = WaitForSingleObject(refused.get(), kEndsWithin) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(refused.get(), 1);  // the test's own output ends with its last process
    ASSERT_TRUE(ended) << "the saver outside the job runs";
    EXPECT_EQ(nullptr, FindWindowA("Lingerer", nullptr)) << "the saver ran";
    EXPECT_TRUE(IsWindowVisible(cover)) << "the monitor is not covered";
}

}  // namespace
