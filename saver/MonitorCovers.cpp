// The black windows over the monitors other than the primary one. The effect
// runs on the primary monitor only, in the saver window; these windows only
// hide the rest and hand their input to the saver window's input steps.
#include "MonitorLayout.h"
#include "ScreenSaver.h"

#include <windowsx.h>

namespace {

constexpr char kCoverClass[] = "ScreenSaverMonitorCover";

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, RECT*, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    const RECT& r = info.rcMonitor;
    // No exception may unwind through the enumeration: out of memory ends it,
    // and the monitors not collected get no cover.
    try {
        reinterpret_cast<std::vector<MonitorArea>*>(data)->push_back(
            {{r.left, r.top, r.right, r.bottom}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

}  // namespace

std::vector<UniqueWindow> ScreenSaver::CoverOtherMonitors() const {
    std::vector<UniqueWindow> covers;
    if (mode != FullScreen || window == nullptr) return covers;
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    RECT saver{};
    GetWindowRect(window, &saver);
    for (const ScreenRect& r : MonitorsToCover(monitors, {saver.left, saver.top, saver.right, saver.bottom})) {
        if (const HWND cover = CreateMonitorCover({r.left, r.top, r.right, r.bottom})) covers.emplace_back(cover);
    }
    return covers;
}

HWND ScreenSaver::CreateMonitorCover(const RECT& rect) const {
    WNDCLASSA coverClass{};
    coverClass.lpfnWndProc = MonitorCoverProc;
    coverClass.hInstance = instance;
    coverClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    coverClass.lpszClassName = kCoverClass;
    RegisterClassA(&coverClass);  // fails harmlessly when already registered

    // Owned by the saver window: no task-bar button, destroyed with it.
    const HWND cover = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCoverClass, nullptr, WS_POPUP, rect.left,
                                       rect.top, rect.right - rect.left, rect.bottom - rect.top, window, nullptr,
                                       instance, nullptr);
    // Shown at once and without taking the activation from the saver window:
    // it covers no part of the primary monitor, so the effect's capture of
    // the desktop does not see it.
    if (cover != nullptr) ShowWindow(cover, SW_SHOWNA);
    return cover;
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

LRESULT ScreenSaver::HandleCoverMessage(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
    // Covers exist in full-screen mode only, so the saver window's answers
    // hold here as they are; only the mouse position is a cover's own.
    switch (message) {
    case WM_MOUSEMOVE: {
        // Client coordinates of this window, signed; in screen coordinates
        // they are negative on a monitor left of or above the primary one.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(cover, &at);
        if (at.x == cursorPos.x && at.y == cursorPos.y) break;
        return HandleInput(message, wParam, lParam);
    }
    default:
        if (const std::optional<LRESULT> answer = AnswerSaverInput(message, wParam, lParam)) return *answer;
        break;
    }
    return DefWindowProcA(cover, message, wParam, lParam);
}
