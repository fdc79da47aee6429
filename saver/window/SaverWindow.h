#pragma once
// The window part of the framework. The saver window covers the screen or
// fills the preview's host, and its creation starts the render thread that
// runs the effect. In full screen a key, a button or a mouse move away from
// where the cursor rested ends the saver, after the system's password check
// when "ScreenSaveUsePassword" asks for one; the display going off rests the
// render thread. On several monitors the saver on the primary starts a saver
// process for each further monitor over a black cover of its own
// (MonitorCovers, MonitorProcesses, MonitorLayout), and their input comes
// back to its window.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "base/Handles.h"
#include "base/SaverSession.h"
#include "window/MonitorProcesses.h"

class Surface;

// The DPI of the monitor a window is on: GetDpiForWindow where the system has
// it, else GetDpiForMonitor, else the screen's LOGPIXELSX.
UINT DpiOfWindow(HWND window);

// GetWindowDpiAwarenessContext and SetThreadDpiAwarenessContext of user32
// (Windows 10 1607 on), or null.
using WindowDpiAwarenessFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND window);
using SetThreadDpiAwarenessFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT context);
WindowDpiAwarenessFn SystemWindowDpiAwareness();
SetThreadDpiAwarenessFn SystemSetThreadDpiAwareness();

// UnregisterPowerSettingNotification, looked up at run time: older systems lack it.
struct PowerNotificationCloser { void operator()(HPOWERNOTIFY h) const; };
using UniquePowerNotification = UniqueHandleOf<HPOWERNOTIFY, PowerNotificationCloser>;

class SaverWindow {
public:
    // renderLoop is what the render thread runs from the window's creation
    // (the effect, until a stop); paint draws the window on WM_PAINT, with
    // drawLock held.
    using RenderLoop = std::function<void()>;
    using Paint = std::function<void(const PAINTSTRUCT&)>;
    SaverWindow(SaverSession& session, Surface& surface, RenderLoop renderLoop, Paint paint);
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    // Makes the window and answers its messages until it is gone.
    void Run();
    // The steps of Run before the message loop, apart for tests that drive
    // the real window without a loop of their own.
    bool RegisterSaverClass() const;
    HWND CreateSaverWindow();
    // One hidden cover over rect (screen coordinates), answering input as
    // the saver window does; null if it cannot be made.
    HWND CreateMonitorCover(const RECT& rect);

    // The preview lives in a window of another process (the display
    // settings), whose DPI awareness may differ from this program's: before
    // the preview is made, and on its render thread, the thread takes the
    // awareness of the window it works in, so that the child can be made
    // under that parent and every size is in its coordinates. Nothing where
    // the system lacks the functions (before Windows 10 1607).
    void TakeDpiAwarenessOf(HWND window) const;
    // Seams for tests: GetWindowDpiAwarenessContext and
    // SetThreadDpiAwarenessContext, empty where the system lacks them.
    std::function<DPI_AWARENESS_CONTEXT(HWND)> windowDpiAwareness = SystemWindowDpiAwareness();
    std::function<DPI_AWARENESS_CONTEXT(DPI_AWARENESS_CONTEXT)> setThreadDpiAwareness = SystemSetThreadDpiAwareness();

    // Posted to the saver window by a monitor's own saver: wParam is its
    // window, now shown; and: input arrived there, wParam the input message,
    // lParam for a mouse move its point on the screen.
    static constexpr UINT kMonitorShownMessage = WM_APP + 0x100;
    static constexpr UINT kMonitorInputMessage = WM_APP + 0x101;

    POINT cursorPos{};
    bool passwordDialogActive = false;
    UniqueHandle renderThread;
    // The window's registration for display-state changes; null where the
    // system has none.
    UniquePowerNotification displayStateNotification;

private:
    LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleCoverMessage(HWND cover, UINT message, WPARAM wParam, LPARAM lParam);
    // What the window procedure does when handling a message failed: the mode
    // ends as on input (the window goes, the loop ends); the result for the message.
    LRESULT EndAfterFault(UINT message) noexcept;
    // Full screen on several monitors, in the saver on the primary: the
    // effect on every other monitor too, each in a process of its own started
    // from here, over a black cover made here. Nothing in the preview, in a
    // monitor's own saver or on a single monitor.
    void StartOtherMonitors();
    // How long the full-screen window waits for the surface to be ready (a
    // preview captures no part of itself and shows at once).
    static constexpr DWORD kSurfaceWaitMs = 2000;
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK CoverProc(HWND cover, UINT message, WPARAM wParam, LPARAM lParam);
    static DWORD WINAPI RenderThreadProc(void* parameter);
    const char* SaverClassName() const;
    // A monitor's own saver: shows its window above the cover that waits for
    // it and tells the saver that started it.
    void ShowOnItsMonitor();
    HWND StartingSaverWindow() const;
    // The timer of both sides: the saver on the primary covers the monitors
    // whose saver ended or is overdue; a monitor's saver ends when the
    // window that started it is gone (should the job not have ended it).
    void WatchOtherMonitors();
    void WatchStartingSaver();
    static constexpr UINT_PTR kMonitorWatchTimer = 1;
    static constexpr UINT kMonitorWatchMs = 250;
    // A mouse message's point in target's client coordinates as a point of
    // the screen, in the same form; and whether that is the stored cursor position.
    static LPARAM ScreenPointOf(HWND target, LPARAM lParam);
    bool MouseAtRest(HWND target, LPARAM lParam) const;
    // A monitor's own saver: the input message (a mouse move with its screen
    // point) goes to the saver that started it; the result for the message.
    LRESULT ForwardInput(UINT message, LPARAM lParam) const;
    // Waits for the surface to be ready while answering messages sent to this thread.
    void WaitForSurfaceAnsweringMessages() const;
    LRESULT HandleInput(UINT message, WPARAM wParam, LPARAM lParam);
    // What the saver window and the monitor covers answer alike: the hidden
    // cursor, the swallowed request to start a saver, and the keys and
    // buttons, through the input steps. Nothing for any other message.
    std::optional<LRESULT> AnswerSaverInput(UINT message, WPARAM wParam, LPARAM lParam);
    // True when the message reported the console display state (and noted it).
    bool NoteDisplayState(WPARAM event, LPARAM setting);
    enum class PasswordCheck { Accepted, Refused, NoService };
    // Asks the system's password service, with the saver window as owner;
    // NoService when the system folder has no "password.cpl" with
    // "VerifyScreenSavePwd".
    PasswordCheck CheckPassword();

    SaverSession& session_;
    Surface& surface_;
    RenderLoop renderLoop_;
    Paint paint_;
    std::unique_ptr<MonitorProcesses> otherMonitors_;
};
