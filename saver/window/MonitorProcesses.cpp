#include "window/MonitorProcesses.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "base/CommandLine.h"

namespace {

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, RECT*, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    // No exception may unwind through the enumeration: out of memory ends it,
    // and the monitors not collected get no saver.
    try {
        reinterpret_cast<std::vector<MonitorArea>*>(data)->push_back(
            {{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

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

// "PROGRAM" /s /monitor:...: wide, as the path may hold any character.
std::wstring MonitorProcessCommandLine(const std::wstring& program, const MonitorTask& task) {
    const std::string switches = MonitorCommandLine(task);  // digits and ASCII signs only
    std::wstring line;
    line.reserve(program.size() + switches.size() + 3);
    line += L'"';
    line += program;
    line += L"\" ";
    line.append(switches.begin(), switches.end());
    return line;
}

// A monitor's saver, started suspended so that nothing of it runs outside the job.
struct SuspendedProcess {
    UniqueHandle process;
    UniqueHandle thread;
    DWORD id = 0;

    bool Start(const std::wstring& program, const MonitorTask& task) {
        if (program.empty()) return false;
        std::wstring commandLine = MonitorProcessCommandLine(program, task);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            nullptr, &startup, &info))
            return false;
        process.reset(info.hProcess);
        thread.reset(info.hThread);
        id = info.dwProcessId;
        return true;
    }
};

// Whether two paths name one file: the same file index on the same volume,
// however each path spells it (case, short names, links).
bool SameFile(const std::wstring& first, const std::wstring& second) {
    BY_HANDLE_FILE_INFORMATION info[2] = {};
    const std::wstring* paths[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        // Attributes only, shared every way: a running program's file opens.
        const HANDLE opened = CreateFileW(paths[i]->c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        if (opened == INVALID_HANDLE_VALUE) return false;
        const UniqueHandle file(opened);
        if (!GetFileInformationByHandle(file.get(), &info[i])) return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// The full path of the file that a process runs; empty when it cannot be asked.
std::wstring ProgramPathOf(DWORD processId) {
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return {};
    std::wstring path(32768, L'\0');  // the longest path the system has
    DWORD length = static_cast<DWORD>(path.size());
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &length)) return {};
    path.resize(length);
    return path;
}

}  // namespace

std::vector<MonitorArea> DisplayMonitors() {
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

std::wstring ThisProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Cut short: the buffer was too small.
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
}

bool IsSaverWindowOfThisProgram(HWND window) {
    wchar_t className[64] = {};
    if (window == nullptr || !IsWindow(window) || GetClassNameW(window, className, 64) == 0 ||
        std::wcscmp(className, L"WindowsScreenSaverClass") != 0)
        return false;
    DWORD processId = 0;
    if (GetWindowThreadProcessId(window, &processId) == 0) return false;
    const std::wstring program = ProgramPathOf(processId);
    return !program.empty() && SameFile(program, ThisProgramPath());
}

bool IsTaskOfThisProgram(const MonitorTask& task) {
    const HWND starter = WindowOfNumber(task.startedBy);
    RECT saver{};
    if (!IsSaverWindowOfThisProgram(starter) || !GetWindowRect(starter, &saver)) return false;
    return IsMonitorToCover(task.monitor, DisplayMonitors(), {saver.left, saver.top, saver.right, saver.bottom});
}

MonitorProcesses::MonitorProcesses(const std::wstring& program, HWND saverWindow, std::vector<Monitor> monitors,
                                   const JoinJob& joinJob)
    : job_(CreateKillOnCloseJob()), startTick_(GetTickCount()) {
    // Window handles are 32-bit values, also on 64-bit Windows.
    const auto windowNumber = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(saverWindow));
    for (Monitor& monitor : monitors) {
        Started& started = started_.emplace_back();
        started.monitor = std::move(monitor);
        // Outside the job a saver would outlive this one, should it die:
        // without one, nothing starts.
        SuspendedProcess suspended;
        if (!job_ || !suspended.Start(program, {started.monitor.rect, windowNumber})) {
            ShowCover(started, HWND_TOPMOST);
            continue;
        }
        // A process that cannot join (one in a job that takes no other, on
        // Windows 7) is ended before any of it ran.
        if (!joinJob(job_.get(), suspended.process.get())) {
            TerminateProcess(suspended.process.get(), 1);
            ShowCover(started, HWND_TOPMOST);
            continue;
        }
        ResumeThread(suspended.thread.get());
        started.processId = suspended.id;
        started.process = std::move(suspended.process);
    }
}

MonitorProcesses::~MonitorProcesses() {
    // A saver that has not shown its window yet was not asked to end (it has
    // no window to ask) and shows nothing worth waiting for.
    std::vector<HANDLE> asked;
    for (const Started& started : started_) {
        if (!started.process) continue;
        if (started.window != nullptr)
            asked.push_back(started.process.get());
        else
            TerminateProcess(started.process.get(), 0);
    }
    if (!asked.empty()) awaitEnd(asked, kEndWithinMs);
    if (job_) TerminateJobObject(job_.get(), 0);
    // The covers go last (with started_), after the savers above them.
}

void MonitorProcesses::AwaitAll(const std::vector<HANDLE>& processes, DWORD ms) {
    for (std::size_t first = 0; first < processes.size(); first += MAXIMUM_WAIT_OBJECTS) {
        const DWORD count = static_cast<DWORD>(std::min<std::size_t>(MAXIMUM_WAIT_OBJECTS, processes.size() - first));
        WaitForMultipleObjects(count, processes.data() + first, TRUE, ms);
    }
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
