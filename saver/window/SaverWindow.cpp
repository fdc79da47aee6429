#include "window/SaverWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "base/SystemLibrary.h"
#include "drawing/Surface.h"
#include "window/MonitorCovers.h"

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

SaverWindow::SaverWindow(SaverSession& session, Surface& surface, RenderLoop renderLoop, Paint paint)
    : session_(session), surface_(surface), renderLoop_(std::move(renderLoop)), paint_(std::move(paint)) {}

void SaverWindow::TakeDpiAwarenessOf(HWND other) const {
    if (!windowDpiAwareness || !setThreadDpiAwareness) return;
    if (const DPI_AWARENESS_CONTEXT awareness = windowDpiAwareness(other)) setThreadDpiAwareness(awareness);
}

DWORD WINAPI SaverWindow::RenderThreadProc(void* parameter) {
    auto& self = *static_cast<SaverWindow*>(parameter);
    // The preview's render thread sizes and draws the window in the window's
    // own coordinates.
    if (self.session_.mode == SaverMode::Preview) self.TakeDpiAwarenessOf(self.session_.window);
    self.renderLoop_();
    return 0;
}

bool SaverWindow::RegisterSaverClass() const {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = session_.instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = SaverClassName();
    // No background brush: the window is never erased, so until the effect
    // first draws it shows what the screen showed before.
    return RegisterClassA(&windowClass) != 0;
}

const char* SaverWindow::SaverClassName() const {
    if (session_.mode != SaverMode::FullScreen) return kPreviewClass;
    return session_.monitorTask ? kMonitorClass : kFullScreenClass;
}

HWND SaverWindow::CreateSaverWindow() {
    if (session_.monitorTask) {
        const PixelRect& r = session_.monitorTask->monitor;
        return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kMonitorClass, nullptr, WS_POPUP, r.left, r.top,
                               WindowLength(r.Width()), WindowLength(r.Height()), nullptr, nullptr, session_.instance,
                               this);
    }
    if (session_.mode == SaverMode::FullScreen) {
        return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kFullScreenClass, nullptr, WS_POPUP, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               session_.instance, this);
    }
    // A thread with the default hosting behaviour makes no child of another
    // awareness under a parent; the host's size is then in its coordinates.
    TakeDpiAwarenessOf(session_.parent);
    RECT client{};
    GetClientRect(session_.parent, &client);
    return CreateWindowExA(0, kPreviewClass, nullptr, WS_CHILD, 0, 0, client.right, client.bottom, session_.parent,
                           nullptr, session_.instance, this);
}

void SaverWindow::Run() {
    if (!RegisterSaverClass()) return;
    // The saver on the primary monitor tells the system; a further
    // monitor's saver runs only as long as that one does.
    std::optional<ScreenSaverRunningState> running;
    if (session_.mode == SaverMode::FullScreen && !session_.monitorTask) running.emplace();

    const HWND created = CreateSaverWindow();
    if (created == nullptr) return;
    StartOtherMonitors();
    if (session_.mode == SaverMode::FullScreen) WaitForSurfaceAnsweringMessages();
    if (session_.monitorTask) {
        ShowOnItsMonitor();
    } else {
        ShowWindow(created, SW_SHOW);
        if (session_.mode == SaverMode::FullScreen) {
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

void SaverWindow::WaitForSurfaceAnsweringMessages() const {
    // Another thread (or process) that sends to this window is held up until
    // the message is handled here, so sent messages are answered while waiting.
    // Posted ones, input among them, wait in the queue for the loop.
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= kSurfaceWaitMs) return;
        const HANDLE ready = surface_.readySignal();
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

LRESULT CALLBACK SaverWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The window's part comes with WM_NCCREATE, inside CreateWindowExA and
    // before WM_CREATE; what comes before it gets the default answer.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<SaverWindow*>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        // A process makes one saver window: this is it.
        if (self != nullptr) self->session_.window = window;
    }
    auto* self = reinterpret_cast<SaverWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(window, message, wParam, lParam);
    // No exception may unwind through the system's frames that called us.
    try {
        return self->HandleWindowMessage(message, wParam, lParam);
    } catch (...) {
        return self->EndAfterFault(message);
    }
}

LRESULT SaverWindow::EndAfterFault(UINT message) noexcept {
    switch (message) {
    case WM_CREATE:
        session_.stopRequested = true;
        return -1;  // the window is not made; Run returns
    case WM_DESTROY:
    case WM_NCDESTROY:
        session_.stopRequested = true;
        PostQuitMessage(0);
        return 0;
    default:
        if (IsWindow(session_.window)) DestroyWindow(session_.window);  // stops the render thread and ends the loop
        return 0;
    }
}

LRESULT SaverWindow::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        GetCursorPos(&cursorPos);
        session_.stopRequested = false;
        session_.displayOff = false;
        displayStateNotification = RegisterDisplayState(session_.window);
        surface_.pacer().SetRefreshPeriod(RefreshPeriodMs(DisplayHertz(session_.window)));
        surface_.BeginReadySignal();
        DWORD threadId = 0;
        renderThread.reset(CreateThread(nullptr, 0, RenderThreadProc, this, 0, &threadId));
        if (!renderThread) return -1;
        break;
    }
    case WM_DESTROY:
        // The other monitors' savers end alongside this one.
        if (otherMonitors_) otherMonitors_->Close();
        session_.stopRequested = true;
        if (renderThread) {
            WaitForSingleObject(renderThread.get(), INFINITE);
            renderThread.reset();
        }
        displayStateNotification.reset();
        PostQuitMessage(0);
        break;
    case WM_PAINT: {
        ScopedLock<CriticalSection> lock(surface_.drawLock);
        PaintDC paint(session_.window);
        paint_(paint.paint());
        return 0;
    }
    case WM_POWERBROADCAST:
        if (NoteDisplayState(wParam, lParam)) return TRUE;
        break;
    case WM_TIMER:
        if (wParam != kMonitorWatchTimer) break;
        if (session_.monitorTask)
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
        if (session_.mode != SaverMode::FullScreen || session_.monitorTask || passwordDialogActive) return 0;
        if (wParam == WM_MOUSEMOVE && GET_X_LPARAM(lParam) == cursorPos.x && GET_Y_LPARAM(lParam) == cursorPos.y)
            return 0;
        return HandleInput(message, wParam, lParam);
    case WM_MOUSEACTIVATE:
        // A click on a further monitor leaves the keyboard with the saver window.
        if (session_.monitorTask) return MA_NOACTIVATE;
        break;
    case WM_MOUSEMOVE:
        if (session_.monitorTask) return ForwardInput(message, ScreenPointOf(session_.window, lParam));
        // Each 16-bit half is taken unsigned: the window's client area starts
        // at the screen origin, and any difference counts as movement.
        if (LOWORD(lParam) == static_cast<DWORD>(cursorPos.x) && HIWORD(lParam) == static_cast<DWORD>(cursorPos.y))
            break;
        return HandleInput(message, wParam, lParam);
    default:
        if (const std::optional<LRESULT> answer = AnswerSaverInput(message, wParam, lParam)) return *answer;
        break;
    }
    return DefWindowProcA(session_.window, message, wParam, lParam);
}

std::optional<LRESULT> SaverWindow::AnswerSaverInput(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETCURSOR:
        if (session_.mode == SaverMode::FullScreen && !passwordDialogActive) {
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

bool SaverWindow::NoteDisplayState(WPARAM event, LPARAM setting) {
    if (event != PBT_POWERSETTINGCHANGE || setting == 0) return false;
    const auto& change = *reinterpret_cast<const POWERBROADCAST_SETTING*>(setting);
    if (!IsEqualGUID(change.PowerSetting, kConsoleDisplayState) || change.DataLength < sizeof(DWORD)) return false;
    DWORD state = 0;
    std::memcpy(&state, change.Data, sizeof state);
    session_.displayOff = state == 0;  // dimmed still shows the frames
    return true;
}

LRESULT SaverWindow::HandleInput(UINT message, WPARAM wParam, LPARAM lParam) {
    if (session_.mode == SaverMode::Preview) return DefWindowProcA(session_.window, message, wParam, lParam);
    // A further monitor's saver leaves the deciding to the primary's.
    if (session_.monitorTask) return ForwardInput(message, lParam);
    // The password dialog disables the saver window only: input that reaches
    // a monitor cover (or the saver window) while it is up asks nothing again.
    if (passwordDialogActive) return 0;
    // Read anew on every input: the user may have changed it meanwhile.
    if (!PasswordSwitchOn() || CheckPassword() != PasswordCheck::Refused) DestroyWindow(session_.window);
    return 0;
}

SaverWindow::PasswordCheck SaverWindow::CheckPassword() {
    // From the system folder only: a file of that name elsewhere is never run.
    UniqueLibrary library = LoadSystemLibrary("password.cpl");
    const auto verify = LibraryExport<VerifyScreenSavePwdFn>(library.get(), "VerifyScreenSavePwd");
    // Without the service nothing can check a password, and nobody may be
    // held behind a black screen: input ends the saver as with the switch
    // off. Where the session must stay locked, the system's own lock does it.
    if (verify == nullptr) return PasswordCheck::NoService;
    passwordDialogActive = true;
    const BOOL accepted = verify(session_.window);
    passwordDialogActive = false;
    library.reset();
    // Where the mouse rests after the dialog must not count as movement.
    GetCursorPos(&cursorPos);
    return accepted != FALSE ? PasswordCheck::Accepted : PasswordCheck::Refused;
}

void SaverWindow::StartOtherMonitors() {
    if (session_.mode != SaverMode::FullScreen || session_.monitorTask || session_.window == nullptr) return;
    otherMonitors_ =
        StartOtherMonitorSavers(session_.window, [this](const RECT& rect) { return CreateMonitorCover(rect); });
    if (otherMonitors_ && otherMonitors_->CoverEndedOrOverdue())
        SetTimer(session_.window, kMonitorWatchTimer, kMonitorWatchMs, nullptr);
}

void SaverWindow::WatchOtherMonitors() {
    if (otherMonitors_ && otherMonitors_->CoverEndedOrOverdue()) return;
    KillTimer(session_.window, kMonitorWatchTimer);
}

void SaverWindow::WatchStartingSaver() {
    if (!IsWindow(StartingSaverWindow())) DestroyWindow(session_.window);
}

HWND SaverWindow::StartingSaverWindow() const {
    return session_.monitorTask ? WindowOfNumber(session_.monitorTask->startedBy) : nullptr;
}

void SaverWindow::ShowOnItsMonitor() {
    // Above the cover that waits for it, and without taking the activation
    // (and with it the keyboard) from the saver window.
    ShowWindow(session_.window, SW_SHOWNA);
    SetWindowPos(session_.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PostMessageA(StartingSaverWindow(), kMonitorShownMessage, reinterpret_cast<WPARAM>(session_.window), 0);
    SetTimer(session_.window, kMonitorWatchTimer, kMonitorWatchMs, nullptr);
}

HWND SaverWindow::CreateMonitorCover(const RECT& rect) {
    return ::CreateMonitorCover(session_.instance, rect, CoverProc, this);
}

LRESULT CALLBACK SaverWindow::CoverProc(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE)
        SetWindowLongPtrA(cover, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<SaverWindow*>(GetWindowLongPtrA(cover, GWLP_USERDATA));
    if (self == nullptr) return DefWindowProcA(cover, message, wParam, lParam);
    // No exception may unwind through the system's frames that called us: a
    // failed message ends the saver, as one of the saver window does.
    try {
        return self->HandleCoverMessage(cover, message, wParam, lParam);
    } catch (...) {
        if (IsWindow(self->session_.window)) DestroyWindow(self->session_.window);
        return 0;
    }
}

LPARAM SaverWindow::ScreenPointOf(HWND target, LPARAM lParam) {
    // Client coordinates of target, signed; in screen coordinates they are
    // negative on a monitor left of or above the primary one.
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(target, &at);
    return MAKELPARAM(at.x, at.y);
}

bool SaverWindow::MouseAtRest(HWND target, LPARAM lParam) const {
    const LPARAM at = ScreenPointOf(target, lParam);
    return GET_X_LPARAM(at) == cursorPos.x && GET_Y_LPARAM(at) == cursorPos.y;
}

LRESULT SaverWindow::ForwardInput(UINT message, LPARAM lParam) const {
    // The saver that started this one decides, by its input steps.
    PostMessageA(StartingSaverWindow(), kMonitorInputMessage, message, lParam);
    return 0;
}

LRESULT SaverWindow::HandleCoverMessage(HWND cover, UINT message, WPARAM wParam, LPARAM lParam) {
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
