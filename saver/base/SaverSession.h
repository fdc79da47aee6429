#pragma once
// What one run of a saver program is, as every part of the framework sees
// it: the mode its command line chose, the windows it works with, and the
// flags the window thread sets for the render thread.

#include <windows.h>

#include <atomic>
#include <optional>

#include "base/CommandLine.h"

struct SaverSession {
    // The saver window (set as it is made, at WM_NCCREATE), or the settings dialog.
    HWND window = nullptr;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    SaverMode mode = SaverMode::Configure;
    // Set when this process is the saver of a further monitor, started by the
    // saver on the primary: its window lies on that monitor, its capture
    // comes from there, and its input goes to the saver that started it.
    std::optional<MonitorTask> monitorTask;
    // Set by the window thread when the saver ends: the render thread's next
    // stop check unwinds the effect.
    std::atomic<bool> stopRequested{false};
    // Set by the window thread while the system reports the display off: the
    // render thread then rests at its stop checks, drawing nothing.
    std::atomic<bool> displayOff{false};
};
