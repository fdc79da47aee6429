#include "ScreenSaver.h"

#include <optional>

namespace {

constexpr char kFullScreenClass[] = "WindowsScreenSaverClass";
constexpr char kPreviewClass[] = "WindowsScreenSaverSmallPlayClass";

using VerifyScreenSavePwdFn = BOOL(WINAPI*)(HWND owner);

const char* ClassNameOf(SaverMode mode) {
    return mode == FullScreen ? kFullScreenClass : kPreviewClass;
}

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

bool ScreenSaver::RegisterSaverClass() const {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ClassNameOf(mode);
    // No background brush: the window is never erased, so until the effect
    // first draws it shows what the screen showed before.
    return RegisterClassA(&windowClass) != 0;
}

HWND ScreenSaver::CreateSaverWindow() const {
    if (mode == FullScreen) {
        return CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kFullScreenClass, nullptr, WS_POPUP, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               instance, nullptr);
    }
    RECT client{};
    GetClientRect(parent, &client);
    return CreateWindowExA(0, kPreviewClass, nullptr, WS_CHILD, 0, 0, client.right, client.bottom, parent, nullptr,
                           instance, nullptr);
}

void ScreenSaver::RunSaverWindow() {
    if (!RegisterSaverClass()) return;
    std::optional<ScreenSaverRunningState> running;
    if (mode == FullScreen) running.emplace();

    const HWND created = CreateSaverWindow();
    if (created == nullptr) return;
    const std::vector<UniqueWindow> monitorCovers = CoverOtherMonitors();
    WaitForSingleObject(surfaceReady.get(), kSurfaceWaitMs);
    ShowWindow(created, SW_SHOW);
    if (mode == FullScreen) {
        SetForegroundWindow(created);
        BringWindowToTop(created);
    }
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message arrives inside CreateWindowExA, before WM_CREATE.
    if (currentSaver->window == nullptr) currentSaver->window = window;
    return currentSaver->HandleWindowMessage(message, wParam, lParam);
}

LRESULT ScreenSaver::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        GetCursorPos(&cursorPos);
        stopRequested = false;
        surfaceReady.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
        DWORD threadId = 0;
        renderThread.reset(CreateThread(nullptr, 0, RenderThreadProc, this, 0, &threadId));
        if (!renderThread) return -1;
        break;
    }
    case WM_DESTROY:
        stopRequested = true;
        if (renderThread) {
            WaitForSingleObject(renderThread.get(), INFINITE);
            renderThread.reset();
        }
        PostQuitMessage(0);
        break;
    case WM_PAINT: {
        ScopedLock<CriticalSection> lock(drawLock);
        PaintDC paint(window);
        Paint(paint.paint());
        return 0;
    }
    case WM_SETCURSOR:
        if (mode == FullScreen && !passwordDialogActive) {
            SetCursor(nullptr);
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_SCREENSAVE) return 0;
        break;
    case WM_MOUSEMOVE:
        // Each 16-bit half is taken unsigned: the window's client area starts
        // at the screen origin, and any difference counts as movement.
        if (LOWORD(lParam) == static_cast<DWORD>(cursorPos.x) && HIWORD(lParam) == static_cast<DWORD>(cursorPos.y))
            break;
        return HandleInput(message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return HandleInput(message, wParam, lParam);
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT ScreenSaver::HandleInput(UINT message, WPARAM wParam, LPARAM lParam) {
    if (mode == Preview) return DefWindowProcA(window, message, wParam, lParam);
    // Read anew on every input: the user may have changed it meanwhile.
    if (!PasswordSwitchOn() || VerifyPassword()) DestroyWindow(window);
    return 0;
}

bool ScreenSaver::VerifyPassword() {
    UniqueLibrary library(LoadLibraryA("password.cpl"));
    // Without the library, or a library without the export, no input ends the saver.
    const auto verify = library ? reinterpret_cast<VerifyScreenSavePwdFn>(
                                      reinterpret_cast<void*>(GetProcAddress(library.get(), "VerifyScreenSavePwd")))
                                : nullptr;
    if (verify == nullptr) return false;
    passwordDialogActive = true;
    const BOOL accepted = verify(window);
    passwordDialogActive = false;
    library.reset();
    // Where the mouse rests after the dialog must not count as movement.
    GetCursorPos(&cursorPos);
    return accepted != FALSE;
}
