#include "program/ScreenSaver.h"
#include "base/SystemLibrary.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>

#include "window/MonitorProcesses.h"

namespace {

constexpr char kFullScreenClass[] = "WindowsScreenSaverClass";
constexpr char kPreviewClass[] = "WindowsScreenSaverSmallPlayClass";
// The window of a further monitor's saver: not the saver window that the
// system and other programs look for by its class.
constexpr char kMonitorClass[] = "ScreenSaverMonitorWindow";

using VerifyScreenSavePwdFn = BOOL(WINAPI*)(HWND owner);

// A message number that nobody posts: a peek filter that matches nothing.
constexpr UINT kNoMessage = WM_APP + 0x3FFF;

// GUID_CONSOLE_DISPLAY_STATE: its data is 0 off, 1 on, 2 dimmed.
constexpr GUID kConsoleDisplayState = {0x6FE69556, 0x704A, 0x47A0, {0x8F, 0x24, 0xC2, 0x8D, 0x93, 0x6F, 0xDA, 0x47}};

// A function of user32 that older systems lack, or null.
template <typename Function>
Function User32Function(const char* name) {
    return LibraryExport<Function>(GetModuleHandleA("user32.dll"), name);
}

// The refresh rate in hertz of the display the window lies on; 0 where the
// system does not say.
std::uint32_t DisplayHertz(HWND window) {
    MONITORINFOEXA monitor{};
    monitor.cbSize = sizeof monitor;
    const bool known = GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor) != FALSE;
    DEVMODEA display{};
    display.dmSize = sizeof display;
    return EnumDisplaySettingsA(known ? monitor.szDevice : nullptr, ENUM_CURRENT_SETTINGS, &display)
               ? display.dmDisplayFrequency
               : 0;
}

// Asks the system to tell the window when the display goes off and on.
UniquePowerNotification RegisterDisplayState(HWND window) {
    const auto registerNotification =
        User32Function<decltype(&RegisterPowerSettingNotification)>("RegisterPowerSettingNotification");
    if (registerNotification == nullptr) return {};
    return UniquePowerNotification(registerNotification(window, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE));
}

// A size for CreateWindowEx: the monitors it is asked for are real, so
// never beyond an int; should one be, the largest the system takes.
int WindowLength(std::int64_t length) { return static_cast<int>(std::min<std::int64_t>(length, INT_MAX)); }

// GetDpiForMonitor of shcore.dll (Windows 8.1 on), asked for the effective DPI.
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR monitor, int type, UINT* dpiX, UINT* dpiY);
constexpr int kEffectiveDpi = 0;

// "ScreenSaveUsePassword" counts only as a readable, non-zero REG_DWORD.
bool PasswordSwitchOn() {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\desktop", 0, KEY_READ, &raw) != ERROR_SUCCESS)
        return false;
    UniqueRegKey key(raw);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG result = RegQueryValueExA(key.get(), "ScreenSaveUsePassword", nullptr, &type,
                                         reinterpret_cast<BYTE*>(&value), &size);
    return result == ERROR_SUCCESS && type == REG_DWORD && value != 0;
}

// Tells the system that a screen saver runs for as long as this object lives.
class ScreenSaverRunningState {
public:
    ScreenSaverRunningState() { SystemParametersInfoA(SPI_SCREENSAVERRUNNING, TRUE, &previous_, 0); }
    ~ScreenSaverRunningState() { SystemParametersInfoA(SPI_SCREENSAVERRUNNING, FALSE, &previous_, 0); }
    ScreenSaverRunningState(const ScreenSaverRunningState&) = delete;
    ScreenSaverRunningState& operator=(const ScreenSaverRunningState&) = delete;

private:
    BOOL previous_ = FALSE;
};

}  // namespace

void PowerNotificationCloser::operator()(HPOWERNOTIFY notification) const {
    if (const auto unregister =
            User32Function<decltype(&UnregisterPowerSettingNotification)>("UnregisterPowerSettingNotification"))
        unregister(notification);
}

UINT DpiOfWindow(HWND window) {
    // Windows 10 1607 on: the DPI of the window's monitor, as the window sees it.
    if (const auto forWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow"))
        if (const UINT dpi = forWindow(window)) return dpi;
    // Windows 8.1 on: the DPI of the monitor the window is on.
    // From the system folder only, like every library loaded by name.
    if (const UniqueLibrary shcore = LoadSystemLibrary("shcore.dll")) {
        const auto forMonitor = LibraryExport<GetDpiForMonitorFn>(shcore.get(), "GetDpiForMonitor");
        UINT dpiX = 0, dpiY = 0;
        if (forMonitor != nullptr &&
            SUCCEEDED(forMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &dpiX, &dpiY)) &&
            dpiX != 0)
            return dpiX;
    }
    // Older systems have one DPI for every monitor.
    const WindowDC screen(nullptr);
    return static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSX));
}

WindowDpiAwarenessFn SystemWindowDpiAwareness() {
    return User32Function<WindowDpiAwarenessFn>("GetWindowDpiAwarenessContext");
}

SetThreadDpiAwarenessFn SystemSetThreadDpiAwareness() {
    return User32Function<SetThreadDpiAwarenessFn>("SetThreadDpiAwarenessContext");
}

void ScreenSaver::TakeDpiAwarenessOf(HWND other) const {
    if (!windowDpiAwareness || !setThreadDpiAwareness) return;
    if (const DPI_AWARENESS_CONTEXT awareness = windowDpiAwareness(other)) setThreadDpiAwareness(awareness);
}

namespace {

// The preview's render thread: it sizes and draws the window in the
// window's own coordinates.
DWORD WINAPI PreviewRenderThreadProc(void* parameter) {
    currentSaver->TakeDpiAwarenessOf(currentSaver->window);
    return RenderThreadProc(parameter);
}

}  // namespace

bool ScreenSaver::RegisterSaverClass() const {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = SaverClassName();
    // No background brush: the window is never erased, so until the effect
    // first draws it shows what the screen showed before.
    return RegisterClassA(&windowClass) != 0;
}

const char* ScreenSaver::SaverClassName() const {
    if (mode != SaverMode::FullScreen) return kPreviewClass;
    return monitorTask ? kMonitorClass : kFullScreenClass;
}

HWND ScreenSaver::CreateSaverWindow() const {
    if (monitorTask) {
        const PixelRect& r = monitorTask->monitor;
        return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMonitorClass, nullptr, WS_POPUP, r.left, r.top,
                               WindowLength(r.Width()), WindowLength(r.Height()), nullptr, nullptr, instance, nullptr);
    }
    if (mode == SaverMode::FullScreen) {
        return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kFullScreenClass, nullptr, WS_POPUP, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               instance, nullptr);
    }
    // A thread with the default hosting behaviour makes no child of another
    // awareness under a parent; the host's size is then in its coordinates.
    TakeDpiAwarenessOf(parent);
    RECT client{};
    GetClientRect(parent, &client);
    return CreateWindowExA(0, kPreviewClass, nullptr, WS_CHILD, 0, 0, client.right, client.bottom, parent, nullptr,
                           instance, nullptr);
}

void ScreenSaver::RunSaverWindow() {
    if (!RegisterSaverClass()) return;
    // The saver on the primary monitor tells the system; a further
    // monitor's saver runs only as long as that one does.
    std::optional<ScreenSaverRunningState> running;
    if (mode == SaverMode::FullScreen && !monitorTask) running.emplace();

    const HWND created = CreateSaverWindow();
    if (created == nullptr) return;
    StartOtherMonitors();
    if (mode == SaverMode::FullScreen) WaitForSurfaceAnsweringMessages();
    if (monitorTask) {
        ShowOnItsMonitor();
    } else {
        ShowWindow(created, SW_SHOW);
        if (mode == SaverMode::FullScreen) {
            SetForegroundWindow(created);
            BringWindowToTop(created);
        }
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    otherMonitors_.reset();
}

void ScreenSaver::WaitForSurfaceAnsweringMessages() const {
    // Another thread (or process) that sends to this window is held up until
    // the message is handled here, so sent messages are answered while waiting.
    // Posted ones, input among them, wait in the queue for the loop.
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= kSurfaceWaitMs) return;
        const HANDLE ready = surfaceReady.get();
        const DWORD result = MsgWaitForMultipleObjects(ready ? 1 : 0, &ready, FALSE, kSurfaceWaitMs - waited,
                                                       QS_SENDMESSAGE);
        if (result != WAIT_OBJECT_0 + (ready ? 1 : 0)) return;  // ready, timed out or failed
        // Peeking handles the sent messages. Its filter matches no message,
        // so posted and input messages stay untouched for the loop (under
        // Wine, a peek at every message here made the first mouse move after
        // the window came up go unanswered now and then).
        MSG message;
        PeekMessageA(&message, nullptr, kNoMessage, kNoMessage, PM_NOREMOVE);
    }
}

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message arrives inside CreateWindowExA, before WM_CREATE.
    if (currentSaver->window == nullptr) currentSaver->window = window;
    // No exception may unwind through the system's frames that called us.
    try {
        return currentSaver->HandleWindowMessage(message, wParam, lParam);
    } catch (...) {
        return currentSaver->EndAfterFault(message);
    }
}

LRESULT ScreenSaver::EndAfterFault(UINT message) noexcept {
    switch (message) {
    case WM_CREATE:
        stopRequested = true;
        return -1;  // the window is not made; RunSaverWindow returns
    case WM_DESTROY:
    case WM_NCDESTROY:
        stopRequested = true;
        PostQuitMessage(0);
        return 0;
    default:
        if (IsWindow(window)) DestroyWindow(window);  // stops the render thread and ends the loop
        return 0;
    }
}

LRESULT ScreenSaver::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        GetCursorPos(&cursorPos);
        stopRequested = false;
        displayOff = false;
        displayStateNotification = RegisterDisplayState(window);
        pacer_.SetRefreshPeriod(RefreshPeriodMs(DisplayHertz(window)));
        surfaceReady.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        DWORD threadId = 0;
        renderThread.reset(CreateThread(nullptr, 0,
                                        mode == SaverMode::Preview ? PreviewRenderThreadProc : RenderThreadProc, this,
                                        0, &threadId));
        if (!renderThread) return -1;
        break;
    }
    case WM_DESTROY:
        // The other monitors' savers end alongside this one.
        if (otherMonitors_) otherMonitors_->Close();
        stopRequested = true;
        if (renderThread) {
            WaitForSingleObject(renderThread.get(), INFINITE);
            renderThread.reset();
        }
        displayStateNotification.reset();
        PostQuitMessage(0);
        break;
    case WM_PAINT: {
        ScopedLock<CriticalSection> lock(drawLock);
        PaintDC paint(window);
        Paint(paint.paint());
        return 0;
    }
    case WM_POWERBROADCAST:
        if (NoteDisplayState(wParam, lParam)) return TRUE;
        break;
    case WM_TIMER:
        if (wParam != kMonitorWatchTimer) break;
        if (monitorTask)
            WatchStartingSaver();
        else
            WatchOtherMonitors();
        return 0;
    case kMonitorShownMessage:
        if (otherMonitors_) otherMonitors_->OnShown(reinterpret_cast<HWND>(wParam));
        return 0;
    case kMonitorInputMessage:
        // One password dialog at a time, here, for input on any monitor; a
        // mouse move counts against the one stored cursor position, taken
        // anew after every password check.
        if (mode != SaverMode::FullScreen || monitorTask || passwordDialogActive) return 0;
        if (wParam == WM_MOUSEMOVE && GET_X_LPARAM(lParam) == cursorPos.x && GET_Y_LPARAM(lParam) == cursorPos.y)
            return 0;
        return HandleInput(message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click on a further monitor leaves the keyboard with the saver window.
        if (monitorTask) return MA_NOACTIVATE;
        break;
    case WM_MOUSEMOVE:
        if (monitorTask) return ForwardInput(message, ScreenPointOf(window, lParam));
        // Each 16-bit half is taken unsigned: the window's client area starts
        // at the screen origin, and any difference counts as movement.
        if (LOWORD(lParam) == static_cast<DWORD>(cursorPos.x) && HIWORD(lParam) == static_cast<DWORD>(cursorPos.y))
            break;
        return HandleInput(message, wParam, lParam);
    default:
        if (const std::optional<LRESULT> answer = AnswerSaverInput(message, wParam, lParam)) return *answer;
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

std::optional<LRESULT> ScreenSaver::AnswerSaverInput(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        if (mode == SaverMode::FullScreen && !passwordDialogActive) {
            SetCursor(nullptr);
            return 0;
        }
        return std::nullopt;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
        return std::nullopt;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return HandleInput(message, wParam, lParam);
    default:
        return std::nullopt;
    }
}

bool ScreenSaver::NoteDisplayState(WPARAM event, LPARAM setting) {
    if (event != PBT_POWERSETTINGCHANGE || setting == 0) return false;
    const auto& change = *reinterpret_cast<const POWERBROADCAST_SETTING*>(setting);
    if (!IsEqualGUID(change.PowerSetting, kConsoleDisplayState) || change.DataLength < sizeof(DWORD)) return false;
    DWORD state = 0;
    std::memcpy(&state, change.Data, sizeof state);
    displayOff = state == 0;  // dimmed still shows the frames
    return true;
}

LRESULT ScreenSaver::HandleInput(UINT message, WPARAM wParam, LPARAM lParam) {
    if (mode == SaverMode::Preview) return DefWindowProcA(window, message, wParam, lParam);
    // A further monitor's saver leaves the deciding to the primary's.
    if (monitorTask) return ForwardInput(message, lParam);
    // The password dialog disables the saver window only: input that reaches
    // a monitor cover (or the saver window) while it is up asks nothing again.
    if (passwordDialogActive) return 0;
    // Read anew on every input: the user may have changed it meanwhile.
    if (!PasswordSwitchOn() || CheckPassword() != PasswordCheck::Refused) DestroyWindow(window);
    return 0;
}

ScreenSaver::PasswordCheck ScreenSaver::CheckPassword() {
    // From the system folder only: a file of that name elsewhere is never run.
    UniqueLibrary library = LoadSystemLibrary("password.cpl");
    const auto verify = LibraryExport<VerifyScreenSavePwdFn>(library.get(), "VerifyScreenSavePwd");
    // Without the service nothing can check a password, and nobody may be
    // held behind a black screen: input ends the saver as with the switch
    // off. Where the session must stay locked, the system's own lock does it.
    if (verify == nullptr) return PasswordCheck::NoService;
    passwordDialogActive = true;
    const BOOL accepted = verify(window);
    passwordDialogActive = false;
    library.reset();
    // Where the mouse rests after the dialog must not count as movement.
    GetCursorPos(&cursorPos);
    return accepted != FALSE ? PasswordCheck::Accepted : PasswordCheck::Refused;
}
