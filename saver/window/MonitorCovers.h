#pragma once
// The monitors other than the primary one, seen from the saver on the
// primary: a saver process for each (MonitorProcesses) over a black window
// of this process, which hides the monitor should that saver fail, and whose
// input goes to the saver window's input steps (SaverWindow).

#include <windows.h>

#include <functional>
#include <memory>

#include "window/MonitorProcesses.h"

// One hidden cover over rect (screen coordinates), whose messages go to
// proc; param is its creation parameter. Null if it cannot be made.
HWND CreateMonitorCover(HINSTANCE instance, const RECT& rect, WNDPROC proc, void* param);

// The savers of every monitor but the one saverWindow lies on, each over a
// cover from makeCover; null when there is no other monitor. Without this
// program's path nothing starts, and the covers show.
using MakeCover = std::function<HWND(const RECT& rect)>;
std::unique_ptr<MonitorProcesses> StartOtherMonitorSavers(HWND saverWindow, const MakeCover& makeCover);
