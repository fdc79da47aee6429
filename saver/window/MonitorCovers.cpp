#include "window/MonitorCovers.h"

#include <vector>

#include "window/MonitorLayout.h"

namespace {

constexpr char kCoverClass[] = "ScreenSaverMonitorCover";

}  // namespace

HWND CreateMonitorCover(HINSTANCE instance, const RECT& rect, WNDPROC proc, void* param) {
    WNDCLASSA coverClass{};
    coverClass.lpfnWndProc = proc;
    coverClass.hInstance = instance;
    coverClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    coverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    coverClass.lpszClassName = kCoverClass;
    RegisterClassA(&coverClass);  // fails harmlessly when already registered

    // Hidden: a monitor's saver takes its picture of the desktop first. Not
    // owned by the saver window: an owned window rises with its owner above
    // the monitor's saver.
    return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kCoverClass, nullptr, WS_POPUP, rect.left, rect.top,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, param);
}

std::unique_ptr<MonitorProcesses> StartOtherMonitorSavers(HWND saverWindow, const MakeCover& makeCover) {
    const std::vector<MonitorArea> monitors = DisplayMonitors();
    RECT saver{};
    GetWindowRect(saverWindow, &saver);
    std::vector<MonitorProcesses::Monitor> others;
    for (const ScreenRect& r : MonitorsToCover(monitors, {saver.left, saver.top, saver.right, saver.bottom}))
        others.push_back({r, UniqueWindow(makeCover({r.left, r.top, r.right, r.bottom}))});
    if (others.empty()) return nullptr;
    return std::make_unique<MonitorProcesses>(ThisProgramPath(), saverWindow, std::move(others));
}
