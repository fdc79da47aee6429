#include "MonitorProcesses.h"

#include <algorithm>
#include <string>

#include "CommandLine.h"

namespace {

// How long the end waits for the savers that were asked to end: they answer
// as the saver window does, within a frame and a 100 ms sleep.
constexpr DWORD kEndWithinMs = 1000;

// A job whose processes end when its last handle closes: when this process
// ends, however it ends.
UniqueHandle CreateKillOnCloseJob() {
    UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
    if (!job) return job;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits)) job.reset();
    return job;
}

}  // namespace

MonitorProcesses::MonitorProcesses(const char* program, HWND saverWindow, std::vector<Monitor> monitors)
    : job_(CreateKillOnCloseJob()), startTick_(GetTickCount()) {
    // Window handles are 32-bit values, also on 64-bit Windows.
    const auto windowNumber = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(saverWindow));
    for (Monitor& monitor : monitors) {
        Started& started = started_.emplace_back();
        started.monitor = std::move(monitor);
        // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict
        // inside std::string's operator+ on a chain that starts with a literal.
        std::string commandLine = "\"";
        commandLine.append(program).append("\" ").append(MonitorCommandLine({started.monitor.rect, windowNumber}));
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        // Suspended until it is in the job, so that nothing of it runs outside.
        if (!CreateProcessA(program, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            nullptr, &startup, &info)) {
            ShowCover(started, HWND_TOPMOST);
            continue;
        }
        const UniqueHandle thread(info.hThread);
        started.process.reset(info.hProcess);
        started.processId = info.dwProcessId;
        // Without the job the saver still ends with this one's window.
        if (job_) AssignProcessToJobObject(job_.get(), info.hProcess);
        ResumeThread(info.hThread);
    }
}

MonitorProcesses::~MonitorProcesses() {
    std::vector<HANDLE> running;
    for (const Started& started : started_)
        if (started.process) running.push_back(started.process.get());
    for (std::size_t first = 0; first < running.size(); first += MAXIMUM_WAIT_OBJECTS) {
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(MAXIMUM_WAIT_OBJECTS, running.size() - first));
        WaitForMultipleObjects(count, running.data() + first, TRUE, kEndWithinMs);
    }
    if (job_) TerminateJobObject(job_.get(), 0);
    // The covers go last (with started_), after the savers above them.
}

void MonitorProcesses::OnShown(HWND monitorWindow) {
    DWORD processId = 0;
    if (monitorWindow == nullptr || GetWindowThreadProcessId(monitorWindow, &processId) == 0) return;
    for (Started& started : started_) {
        if (started.processId != processId || started.window != nullptr) continue;
        started.window = monitorWindow;
        ShowCover(started, monitorWindow);
        return;
    }
}

bool MonitorProcesses::CoverEndedOrOverdue() {
    const bool overdue = GetTickCount() - startTick_ >= kShowWithinMs;
    bool awaited = false;
    for (Started& started : started_) {
        if (started.covered) continue;
        if (overdue || !started.process || WaitForSingleObject(started.process.get(), 0) != WAIT_TIMEOUT)
            ShowCover(started, HWND_TOPMOST);
        else
            awaited = true;
    }
    return awaited;
}

void MonitorProcesses::Close() const {
    for (const Started& started : started_)
        if (started.window != nullptr) PostMessageA(started.window, WM_CLOSE, 0, 0);
}

void MonitorProcesses::ShowCover(Started& started, HWND below) {
    started.covered = true;
    // Right beneath the saver's window (or on top, when it has none), shown
    // without taking the activation from the saver window.
    SetWindowPos(started.monitor.cover.get(), below, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
