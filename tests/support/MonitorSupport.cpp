/*
 * Helpers for tests that run a saver across several monitors. Monitors lists the monitor
 * rectangles with the primary first, and that order is the indexing used by SaverOnEveryMonitor.
 * PositionColor encodes a screen coordinate into a colour. PositionDesktop paints the whole
 * virtual screen with that encoding from a topmost window. ReadMonitor can then decode sampled
 * pixels to tell what a saver shows and where it came from. SaverOnEveryMonitor starts the program
 * with "/s" and finds its full-screen window. It then finds, for each other monitor, a window
 * owned by a separate process, and waits for all of these processes to end.
 */
#include "MonitorSupport.h"

#include <cstring>

#include "Pixels.h"

namespace testing_support {

namespace {

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, RECT*, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // Returning TRUE keeps enumeration going, so a monitor whose information cannot be read is
    // simply left out.
    if (!GetMonitorInfoA(monitor, &info)) return TRUE;
    auto& monitors = *reinterpret_cast<std::vector<RECT>*>(data);
    // The primary monitor goes to the front, so index 0 is always the primary when it was
    // readable.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        monitors.insert(monitors.begin(), info.rcMonitor);
    else
        monitors.push_back(info.rcMonitor);
    return TRUE;
}

constexpr char kPositionDesktopClass[] = "SaverTestPositionDesktop";

}  // namespace

std::vector<RECT> Monitors() {
    std::vector<RECT> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

COLORREF PositionColor(int x, int y) {
    // Red holds the low 8 bits of x and green the low 8 bits of y. Blue carries the marker bits 10
    // in its top two bits, bits 8–11 of x in blue bits 2–5, and bits 8–9 of y in blue bits 0–1.
    // For example, x=300, y=600 gives red 0x2C, green 0x58 and blue 0x86.
    return RGB(x & 0xFF, y & 0xFF, 0x80 | ((x >> 8) & 0xF) << 2 | ((y >> 8) & 0x3));
}

std::optional<POINT> PositionOf(COLORREF color) {
    const int blue = GetBValue(color);
    // Colours without the 10 marker in blue's top two bits decode to nothing. Black (blue 0) and
    // white (blue 0xFF) are both rejected.
    if ((blue & 0xC0) != 0x80) return std::nullopt;
    // Decoding blue 0x86 with red 0x2C and green 0x58 gives x = 0x2C | 1 << 8 = 300 and y = 0x58 |
    // 2 << 8 = 600. Coordinates round-trip for x from 0 to 4095 and y from 0 to 1023.
    return POINT{GetRValue(color) | ((blue >> 2) & 0xF) << 8, GetGValue(color) | (blue & 0x3) << 8};
}

PositionDesktop::PositionDesktop() {
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    const BITMAPINFO info = TopDown32BitFormat(width, height);
    void* bits = nullptr;
    picture_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (bits != nullptr) {
        // A 32-bit DIB pixel holds red in bits 16–23, while a COLORREF holds red in the low byte,
        // so the channels are reordered here.
        auto* quads = static_cast<DWORD*>(bits);  // 0x00RRGGBB
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The bitmap starts at the virtual screen's origin, so pixel (x, y) encodes the
                // screen point (left + x, top + y).
                const COLORREF color = PositionColor(left + x, top + y);
                quads[y * width + x] = GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
            }
    }
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kPositionDesktopClass;
    RegisterClassA(&windowClass);  // fails harmlessly once registered
    window_ = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPositionDesktopClass, nullptr, WS_POPUP, left, top,
                              width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
    // Proc finds the bitmap through GWLP_USERDATA, because the window class carries no other
    // state.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(picture_.get()));
    // SW_SHOWNA shows the window without taking activation; UpdateWindow then paints it at once
    // rather than waiting for the message loop.
    ShowWindow(window_, SW_SHOWNA);
    UpdateWindow(window_);
}

PositionDesktop::~PositionDesktop() {
    if (IsWindow(window_)) DestroyWindow(window_);
}

LRESULT CALLBACK PositionDesktop::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Reporting the background as erased stops any erase before WM_PAINT copies the bitmap.
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(window, &paint);
    const UniqueMemoryDC source(CreateCompatibleDC(dc));
    {
        const SelectionGuard selected(source.get(), reinterpret_cast<HBITMAP>(GetWindowLongPtrA(window, GWLP_USERDATA)));
        RECT client{};
        GetClientRect(window, &client);
        BitBlt(dc, 0, 0, client.right, client.bottom, source.get(), 0, 0, SRCCOPY);
    }
    EndPaint(window, &paint);
    return 0;
}

bool PositionDesktop::Shown() const {
    std::vector<ScreenSpot> spots;
    for (const RECT& m : Monitors()) {
        // Probes sit just inside two opposite corners of each monitor. rcMonitor's right and
        // bottom edges are exclusive, so right - 2 is the second column from the edge.
        spots.push_back({m.left + 3, m.top + 5, PositionColor(m.left + 3, m.top + 5)});
        spots.push_back({m.right - 2, m.bottom - 7, PositionColor(m.right - 2, m.bottom - 7)});
    }
    return WaitUntil([&] { return ScreenShows(spots); }, kShownWithin);
}

MonitorPicture ReadMonitor(const RECT& monitor) {
    const WindowDC screen(nullptr);
    const Pixels pixels(screen.get(), monitor.left, monitor.top, monitor.right - monitor.left,
                        monitor.bottom - monitor.top);
    MonitorPicture picture;
    // Only every fourth pixel in each direction is sampled, so a 1920×1080 monitor gives a total
    // of 480 × 270 = 129600.
    for (int y = 0; y < pixels.height(); y += 4)
        for (int x = 0; x < pixels.width(); x += 4) {
            const COLORREF color = pixels.at(x, y);
            ++picture.total;
            if (color == RGB(0, 0, 0)) ++picture.black;
            const std::optional<POINT> from = PositionOf(color);
            if (!from) continue;
            // PtInRect excludes the right and bottom edges, so a pixel encoding a point on those
            // edges counts as coming from elsewhere.
            if (PtInRect(&monitor, *from))
                ++picture.fromThisMonitor;
            else
                ++picture.fromElsewhere;
            // In place means the decoded coordinate is exactly the screen point where the pixel
            // was sampled.
            if (from->x == monitor.left + x && from->y == monitor.top + y) ++picture.inPlace;
        }
    return picture;
}

namespace {

struct MonitorWindowSearch {
    DWORD primaryId;
    RECT monitor;
    HWND found;
};

BOOL CALLBACK MatchMonitorWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<MonitorWindowSearch*>(data);
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    RECT rect{};
    GetWindowRect(window, &rect);
    // A window matches only if it has the monitor window class, belongs to a process other than
    // the first one, is visible and covers the monitor exactly.
    if (std::strcmp(className, kMonitorWindowClass) != 0 || processId == search.primaryId ||
        !IsWindowVisible(window) || !EqualRect(&rect, &search.monitor))
        return TRUE;
    search.found = window;
    // Returning FALSE stops EnumWindows at the first match.
    return FALSE;
}

}  // namespace

// windows_ and processes_ hold one slot per monitor. Slot 0 belongs to the primary monitor and the
// first process, so processes_[0] stays empty.
SaverOnEveryMonitor::SaverOnEveryMonitor(const std::string& program)
    : monitors_(Monitors()), primary_(program, "/s"), windows_(monitors_.size()), processes_(monitors_.size()) {}

SaverOnEveryMonitor::SaverOnEveryMonitor(const std::wstring& program)
    : monitors_(Monitors()), primary_(program, L"/s"), windows_(monitors_.size()), processes_(monitors_.size()) {}

bool SaverOnEveryMonitor::WaitUntilShown() {
    saverWindow_ = primary_.WaitForWindow(kFullScreenClass);
    if (saverWindow_ == nullptr) {
        failure_ = "no saver window";
        return false;
    }
    windows_[0] = saverWindow_;
    // The per-monitor windows are searched for only after the saver window holds the foreground.
    if (!WaitUntil([&] { return GetForegroundWindow() == saverWindow_; }, kShownWithin)) {
        failure_ = "the saver window is not in the foreground";
        return false;
    }
    for (std::size_t i = 1; i < monitors_.size(); ++i) {
        MonitorWindowSearch search{primary_.id(), monitors_[i], nullptr};
        // The result of WaitUntil is not used; search.found alone tells whether a window turned
        // up.
        WaitUntil(
            [&] {
                EnumWindows(MatchMonitorWindow, reinterpret_cast<LPARAM>(&search));
                return search.found != nullptr;
            },
            kShownWithin);
        if (search.found == nullptr) {
            failure_ = "no saver window of its own on monitor " + std::to_string(i + 1);
            return false;
        }
        windows_[i] = search.found;
        DWORD processId = 0;
        GetWindowThreadProcessId(search.found, &processId);
        // SYNCHRONIZE lets AllEnded and AnyMonitorSaverRunning wait on the handle.
        processes_[i].reset(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, processId));
    }
    // The saver window and one cover per other monitor.
    if (!WaitUntil([&] { return primary_.VisibleWindows().size() == monitors_.size(); }, kShownWithin)) {
        failure_ = std::to_string(primary_.VisibleWindows().size()) + " windows of the first process shown";
        return false;
    }
    return true;
}

bool SaverOnEveryMonitor::AllEnded(DWORD ms) const {
    // All waits share one budget of ms. For example, with ms=5000 and 1200 ms spent on the first
    // process, each later wait gets 3800 minus whatever has been spent since.
    const DWORD start = GetTickCount();
    if (!primary_.WaitForExit(ms)) return false;
    for (const UniqueHandle& process : processes_) {
        if (!process) continue;
        // Unsigned subtraction keeps the elapsed time correct across a GetTickCount wraparound.
        // Once the budget is used up, each remaining wait only polls.
        const DWORD spent = GetTickCount() - start;
        if (WaitForSingleObject(process.get(), spent < ms ? ms - spent : 0) != WAIT_OBJECT_0) return false;
    }
    return true;
}

bool SaverOnEveryMonitor::AnyMonitorSaverRunning() const {
    for (const UniqueHandle& process : processes_)
        if (process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) return true;
    return false;
}

}  // namespace testing_support
