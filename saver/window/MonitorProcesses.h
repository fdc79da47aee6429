#pragma once
// The savers on the monitors other than the primary one: this program started
// again for each, told which monitor it serves and which window it reports
// to, in a job that ends them all when this process ends, however it ends.
// Beneath each one's window lies a black cover of this process, shown once
// that saver has taken its picture of the desktop and shown its window (or
// has ended, or is overdue): a monitor whose saver fails or dies shows black,
// never the user's windows, and no cover is in the picture a saver takes.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/CommandLine.h"
#include "base/Handles.h"
#include "window/MonitorLayout.h"

// Every display monitor the system lists, the primary marked. Should memory
// run out on the way, the monitors listed so far (the enumeration is the
// system's, and nothing may unwind through it).
std::vector<MonitorArea> DisplayMonitors();

// The full path of this program's file, of any length; empty should the
// system not give it. Wide: the A form turns a character outside the code
// page into "?", and a program under such a folder could start nothing.
std::wstring ThisProgramPath();

// Whether window is the full-screen saver window ("WindowsScreenSaverClass")
// of a process that runs this program's very file.
bool IsSaverWindowOfThisProgram(HWND window);

// Whether task comes from a saver that this program could have started: its
// window is a saver window of this program, and its monitor one that the
// saver leaves to a saver of its own. Anything else is a forged line.
bool IsTaskOfThisProgram(const MonitorTask& task);

// The window a window number of a command line names; window handles are
// 32-bit values that 64-bit Windows sign-extends.
inline HWND WindowOfNumber(std::uint32_t number) {
    return reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(number)));
}

class MonitorProcesses {
public:
    // How long a monitor's saver may take to show its window before its
    // monitor is covered all the same.
    static constexpr DWORD kShowWithinMs = 5000;

    struct Monitor {
        ScreenRect rect;
        UniqueWindow cover;  // hidden until shown as above
    };

    // Starts program (this program's path) once per monitor, reporting to
    // saverWindow. A monitor whose saver cannot be started, or cannot be put
    // into the job, is covered at once; such a saver is ended before it runs.
    // (joinJob: AssignProcessToJobObject, or a test's stand-in for it.)
    using JoinJob = std::function<BOOL(HANDLE job, HANDLE process)>;
    MonitorProcesses(const std::wstring& program, HWND saverWindow, std::vector<Monitor> monitors,
                     const JoinJob& joinJob = AssignProcessToJobObject);
    // Ends at once the savers that have not shown their window, waits a
    // little for the others, which were asked to end, ends the rest with the
    // job, and only then takes the covers away.
    ~MonitorProcesses();
    MonitorProcesses(const MonitorProcesses&) = delete;
    MonitorProcesses& operator=(const MonitorProcesses&) = delete;

    // The saver that owns monitorWindow has shown it: its cover goes beneath.
    void OnShown(HWND monitorWindow);
    // Covers the monitors whose saver has ended or is overdue; false when no
    // cover is left to show.
    bool CoverEndedOrOverdue();
    // Asks every saver to end, as the saver window's own end does.
    void Close() const;

    // Seam for tests: how the end waits up to ms for the savers that were
    // asked to end.
    using AwaitEnd = std::function<void(const std::vector<HANDLE>& processes, DWORD ms)>;
    AwaitEnd awaitEnd = AwaitAll;
    static void AwaitAll(const std::vector<HANDLE>& processes, DWORD ms);

private:
    struct Started {
        Monitor monitor;
        UniqueHandle process;
        DWORD processId = 0;
        HWND window = nullptr;  // the saver's window, once it reported it
        bool covered = false;
    };
    static void ShowCover(Started& started, HWND below);

    UniqueHandle job_;
    std::vector<Started> started_;
    DWORD startTick_;
};
