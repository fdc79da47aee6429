#pragma once
// The savers on the monitors other than the primary one: this program started
// again for each, told which monitor it serves and which window it reports
// to, in a job that ends them all when this process ends, however it ends.
// Beneath each one's window lies a black cover of this process, shown once
// that saver has taken its picture of the desktop and shown its window (or
// has ended, or is overdue): a monitor whose saver fails or dies shows black,
// never the user's windows, and no cover is in the picture a saver takes.

#include <windows.h>

#include <vector>

#include "Handles.h"
#include "MonitorLayout.h"

// Every display monitor the system lists, the primary marked. Should memory
// run out on the way, the monitors listed so far (the enumeration is the
// system's, and nothing may unwind through it).
std::vector<MonitorArea> DisplayMonitors();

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
    // saverWindow. A monitor whose saver cannot be started is covered at once.
    MonitorProcesses(const char* program, HWND saverWindow, std::vector<Monitor> monitors);
    // Waits a little for the savers that were asked to end, ends the rest
    // with the job, and only then takes the covers away.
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
