// The monitors other than the primary one, seen from the saver on the primary:
// a saver process for each (MonitorProcesses) over a black window of this
// process, which hides the monitor should that saver fail, and whose input
// goes to the saver window's input steps. Seen from a monitor's own saver:
// its window forwards all input to the saver window that started it.
#include "window/MonitorLayout.h"
#include "window/MonitorProcesses.h"
#include "program/ScreenSaver.h"

#include <windowsx.h>

namespace {

constexpr char kCoverClass[] = "ScreenSaverMonitorCover";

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

}  // namespace

std::vector<MonitorArea> DisplayMonitors() {
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

void ScreenSaver::StartOtherMonitors() {
    if (mode != SaverMode::FullScreen || monitorTask || window == nullptr) return;
    const std::vector<MonitorArea> monitors = DisplayMonitors();
    RECT saver{};
    GetWindowRect(window, &saver);
    std::vector<MonitorProcesses::Monitor> others;
    for (const ScreenRect& r : MonitorsToCover(monitors, {saver.left, saver.top, saver.right, saver.bottom}))
        others.push_back({r, UniqueWindow(CreateMonitorCover({r.left, r.top, r.right, r.bottom}))});
    if (others.empty()) return;

    // Without its path nothing starts, and the covers show.
    otherMonitors_ = std::make_unique<MonitorProcesses>(ThisProgramPath(), window, std::move(others));
    if (otherMonitors_->CoverEndedOrOverdue()) SetTimer(window, kMonitorWatchTimer, kMonitorWatchMs, nullptr);
}

void ScreenSaver::WatchOtherMonitors() {
    if (otherMonitors_ && otherMonitors_->CoverEndedOrOverdue()) return;
    KillTimer(window, kMonitorWatchTimer);
}

void ScreenSaver::WatchStartingSaver() {
    if (!IsWindow(StartingSaverWindow())) DestroyWindow(window);
}

HWND ScreenSaver::StartingSaverWindow() const {
    return monitorTask ? WindowOfNumber(monitorTask->startedBy) : nullptr;
}

void ScreenSaver::ShowOnItsMonitor() {
    // Above the cover that waits for it, and without taking the activation
    // (and with it the keyboard) from the saver window.
    ShowWindow(window, SW_SHOWNA);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PostMessageA(StartingSaverWindow(), kMonitorShownMessage, reinterpret_cast<WPARAM>(window), 0);
    SetTimer(window, kMonitorWatchTimer, kMonitorWatchMs, nullptr);
}

HWND ScreenSaver::CreateMonitorCover(const RECT& rect) const {
    WNDCLASSA coverClass{};
    coverClass.lpfnWndProc = MonitorCoverProc;
    coverClass.hInstance = instance;
    coverClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    coverClass.lpszClassName = kCoverClass;
    RegisterClassA(&coverClass);  // fails harmlessly when already registered

    // Hidden: a monitor's saver takes its picture of the desktop first. Not
    // owned by the saver window: an owned window rises with its owner above
    // the monitor's saver.
    return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCoverClass, nullptr, WS_POPUP, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
}

LRESULT CALLBACK MonitorCoverProc(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
    // No exception may unwind through the system's frames that called us: a
    // failed message ends the saver, as one of the saver window does.
    try {
        return currentSaver->HandleCoverMessage(cover, message, wParam, lParam);
    } catch (...) {
        if (IsWindow(currentSaver->window)) DestroyWindow(currentSaver->window);
        return 0;
    }
}

LPARAM ScreenSaver::ScreenPointOf(HWND target, LPARAM lParam) {
    // Client coordinates of target, signed; in screen coordinates they are
    // negative on a monitor left of or above the primary one.
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(target, &at);
    return MAKELPARAM(at.x, at.y);
}

bool ScreenSaver::MouseAtRest(HWND target, LPARAM lParam) const {
    const LPARAM at = ScreenPointOf(target, lParam);
    return GET_X_LPARAM(at) == cursorPos.x && GET_Y_LPARAM(at) == cursorPos.y;
}

LRESULT ScreenSaver::ForwardInput(UINT message, LPARAM lParam) const {
    // The saver that started this one decides, by its input steps.
    PostMessageA(StartingSaverWindow(), kMonitorInputMessage, message, lParam);
    return 0;
}

LRESULT ScreenSaver::HandleCoverMessage(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
    // Covers exist in full-screen mode only, so the saver window's answers
    // hold here as they are; only the mouse position is a cover's own.
    switch (message) {
    case WM_MOUSEACTIVATE:
        // As on a further monitor's saver window: a click leaves the
        // activation, and with it the keyboard, where it is (with the
        // password dialog while that is up).
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
        if (MouseAtRest(cover, lParam)) break;
        return HandleInput(message, wParam, lParam);
    default:
        if (const std::optional<LRESULT> answer = AnswerSaverInput(message, wParam, lParam)) return *answer;
        break;
    }
    return DefWindowProcA(cover, message, wParam, lParam);
}
