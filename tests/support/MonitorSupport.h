#pragma once
// Helpers of the tests that run a saver on several monitors (the heads of
// tools/with-monitors): a desktop whose pixels tell their own position, what
// each monitor shows of it, and the processes of a saver on every monitor.

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WinTestSupport.h"
#include "base/Handles.h"

namespace testing_support {

// The monitors as the system reports them, the primary first.
std::vector<RECT> Monitors();

// The colour of the position desktop at a screen position (0 <= x < 4096,
// 0 <= y < 1024), and the position a colour tells, if it is one of them.
// Black and every other colour whose blue is not 0x80 to 0xBF tell none.
COLORREF PositionColor(int x, int y);
std::optional<POINT> PositionOf(COLORREF color);

// A topmost window over the whole virtual screen that shows PositionColor
// at every pixel: the desktop a saver finds.
class PositionDesktop {
public:
    PositionDesktop();
    ~PositionDesktop();
    PositionDesktop(const PositionDesktop&) = delete;
    PositionDesktop& operator=(const PositionDesktop&) = delete;
    // Waits until the screen shows it.
    bool Shown() const;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    UniqueBitmap picture_;
    HWND window_ = nullptr;
};

// What the screen shows over a monitor, read in a grid of every fourth pixel.
struct MonitorPicture {
    int total = 0;
    int black = 0;
    // Pixels of the position desktop: from this monitor, and from elsewhere.
    int fromThisMonitor = 0;
    int fromElsewhere = 0;
    // Pixels showing the position desktop exactly where it was.
    int inPlace = 0;
};
MonitorPicture ReadMonitor(const RECT& monitor);

// The class of the window of a further monitor's saver.
constexpr char kMonitorWindowClass[] = "ScreenSaverMonitorWindow";
constexpr char kFullScreenClass[] = "WindowsScreenSaverClass";

// A saver started full screen ("/s") on every monitor: the process that
// Windows starts and the processes that it starts for the other monitors.
class SaverOnEveryMonitor {
public:
    explicit SaverOnEveryMonitor(const std::string& program);
    // A program whose path may hold any character.
    explicit SaverOnEveryMonitor(const std::wstring& program);
    // Waits for the saver window in the foreground and, over each other
    // monitor, a window of a saver of its own, shown above the black cover.
    // False, with the reason in failure(), when one of them does not come.
    bool WaitUntilShown();
    const std::string& failure() const { return failure_; }

    ChildProcess& primary() { return primary_; }
    HWND saverWindow() const { return saverWindow_; }
    // The window on monitor i of Monitors(): the saver window for 0.
    HWND windowOn(std::size_t monitor) const { return windows_[monitor]; }
    HANDLE processOn(std::size_t monitor) const { return processes_[monitor].get(); }
    // Whether every process of the saver ended within ms.
    bool AllEnded(DWORD ms) const;
    // Whether a process of the saver other than the primary's still runs.
    bool AnyMonitorSaverRunning() const;

private:
    std::vector<RECT> monitors_;
    ChildProcess primary_;
    HWND saverWindow_ = nullptr;
    std::vector<HWND> windows_;
    std::vector<UniqueHandle> processes_;  // [0] stays empty: primary_ owns it
    std::string failure_;
};

}  // namespace testing_support
