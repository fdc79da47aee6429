#pragma once
// Reading of the command line that the display settings pass to a saver.
// Platform-free: no windows.h, so it is tested natively and fuzzed.

#include <cstdint>
#include <optional>
#include <string>

#include "base/PixelRect.h"

enum class SaverMode : std::int32_t {
    FullScreen = 1,      // "/s": full-screen saver
    Preview = 2,         // "/p <hwnd>": live preview inside a host window
    ChangePassword = 3,  // "/a": change the screen-saver password
    Configure = 4,       // anything else: the settings dialog
};

// What a full-screen saver started by another one for a further monitor is
// told: the monitor's rectangle in screen coordinates, and the window of the
// saver that started it, which ends everything.
struct MonitorTask {
    PixelRect monitor;
    std::uint32_t startedBy = 0;  // window number, never 0
    bool operator==(const MonitorTask&) const = default;
};

struct CommandLine {
    SaverMode mode = SaverMode::Configure;
    // Number of the window given after the switch; 0 when there is none.
    // Window handles always fit in 32 bits, also on 64-bit Windows.
    std::uint32_t parentNumber = 0;
    // Set only for a full-screen line that MonitorCommandLine made.
    std::optional<MonitorTask> monitorTask;
};

// A slash and one letter pick the mode; "<switch> <decimal>" also names a
// window. Only a single space may separate them, and a number that does not
// fit in 32 bits counts as no number. Never reads past the terminating zero.
CommandLine ParseCommandLine(const char* text);

// The command line of a full-screen saver for one further monitor:
// "/s /monitor:LEFT,TOP,RIGHT,BOTTOM:WINDOW". Nothing the system passes looks
// like it, and anything that differs from it in the least is a plain "/s".
std::string MonitorCommandLine(const MonitorTask& task);
