// The saver window driven for real, in this process: messages go to the real
// window procedure, the password switch lives in the real (Wine) registry.
#include "ScriptedClock.h"
#include "WinTestSupport.h"
#include "program/ScreenSaver.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace testing_support;

// Paces empty frames and records how far Run got.
class PacingSaver : public ScreenSaver {
public:
    PacingSaver() : ScreenSaver(101) {}

    void Run() override {
        const RunEndsFlag ended{runEnded};
        runStarted = true;
        if (sleepMs != 0)
            InterruptibleSleep(sleepMs);
        StartFrameTimer(10);
        for (;;) WaitNextFrame();
    }
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }

    DWORD sleepMs = 0;  // a long sleep before the frames, when not 0
    std::atomic<bool> runStarted{false};
    std::atomic<bool> runEnded{false};

private:
    struct RunEndsFlag {
        std::atomic<bool>& flag;
        ~RunEndsFlag() { flag = true; }
    };
};

// Polls until done() holds or about ms milliseconds have passed, dispatching
// no messages; returns done() at the end.
bool PollUntil(const std::function<bool()>& done, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < ms) Sleep(1);
    return done();
}

bool WaitUntil(const std::atomic<bool>& flag, DWORD ms = 5000) {
    return PollUntil([&] { return flag.load(); }, ms);
}

// True when another thread can take the saver's draw lock.
bool DrawLockIsFree(ScreenSaver& saver) {
    std::atomic<bool> taken{false};
    std::thread other([&] {
        saver.Lock();
        taken = true;
        saver.Unlock();
    });
    const bool free = WaitUntil(taken, 2000);
    if (!free) saver.Unlock();  // let the other thread finish either way
    other.join();
    return free;
}

class SaverWindowTest : public ::testing::TestWithParam<SaverMode> {
protected:
    void SetUp() override { ASSERT_NE(nullptr, host); }

    void TearDown() override {
        CloseSaverWindow();
        saver.reset();
        DestroyWindow(host);
        DiscardQuitMessage();
    }

    // A new saver object and its window in the mode under test.
    HWND OpenSaverWindow() {
        CloseSaverWindow();
        saver = std::make_unique<PacingSaver>();
        saver->mode = GetParam();
        saver->parent = host;
        saver->instance = GetModuleHandleA(nullptr);
        saver->RegisterSaverClass();  // fails harmlessly when already registered
        const HWND window = saver->CreateSaverWindow();
        EXPECT_NE(nullptr, window);
        EXPECT_EQ(window, saver->window);
        ShowWindow(window, SW_SHOW);
        return window;
    }

    void CloseSaverWindow() {
        if (saver && IsWindow(saver->window)) DestroyWindow(saver->window);
        DiscardQuitMessage();
    }

    TestWindow hostWindow{10, 10, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE};
    HWND host = hostWindow.get();
    std::unique_ptr<PacingSaver> saver;
};

TEST_P(SaverWindowTest, CreatesTheWindowOfItsMode) {
    const HWND window = OpenSaverWindow();
    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    RECT rect{};
    GetWindowRect(window, &rect);
    // The system adds WS_CLIPSIBLINGS to every top-level window.
    const LONG style = GetWindowLongA(window, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS);
    const LONG exStyle = GetWindowLongA(window, GWL_EXSTYLE);

    if (GetParam() == SaverMode::FullScreen) {
        EXPECT_STREQ("WindowsScreenSaverClass", className);
        EXPECT_EQ(static_cast<LONG>(WS_POPUP), style);
        EXPECT_EQ(0x88, exStyle);
        EXPECT_EQ(nullptr, GetParent(window));
        EXPECT_EQ(0, rect.left);
        EXPECT_EQ(0, rect.top);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), rect.right);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), rect.bottom);
    } else {
        EXPECT_STREQ("WindowsScreenSaverSmallPlayClass", className);
        EXPECT_EQ(static_cast<LONG>(WS_CHILD), style);
        EXPECT_EQ(0, exStyle);
        EXPECT_EQ(host, GetParent(window));
        RECT hostClient{}, client{};
        GetClientRect(host, &hostClient);
        GetClientRect(window, &client);
        EXPECT_EQ(hostClient.right, client.right);
        EXPECT_EQ(hostClient.bottom, client.bottom);
        // Sized once at creation, never adjusted to the host later.
        SetWindowPos(host, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(window, &client);
        EXPECT_EQ(hostClient.right, client.right);
    }
}

TEST_P(SaverWindowTest, CreationTakesCursorAndStartsRenderThread) {
    POINT cursor{};
    GetCursorPos(&cursor);
    OpenSaverWindow();
    EXPECT_EQ(cursor.x, saver->saverWindow().cursorPos.x);
    EXPECT_EQ(cursor.y, saver->saverWindow().cursorPos.y);
    EXPECT_TRUE(saver->saverWindow().renderThread);
    EXPECT_TRUE(WaitUntil(saver->runStarted));
}

TEST_P(SaverWindowTest, DestroyStopsAndJoinsRenderThreadThenQuits) {
    const HWND window = OpenSaverWindow();
    ASSERT_TRUE(WaitUntil(saver->runStarted));
    DestroyWindow(window);
    // Joined inside WM_DESTROY: Run has unwound before DestroyWindow returns.
    EXPECT_TRUE(saver->runEnded);
    EXPECT_TRUE(saver->stopRequested);
    EXPECT_FALSE(saver->saverWindow().renderThread);
    MSG quit{};
    ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(0u, quit.wParam);
}

enum class Outcome {
    Default,     // the result of DefWindowProcA; the window stays
    Zero,        // 0 without default processing; the window stays
    Closes,      // 0, and the window is destroyed
    NoActivate,  // MA_NOACTIVATE; the window stays
};

TEST_P(SaverWindowTest, AnswersEachMessageAsItsModeRequires) {
    enum class Point { None, Stored, OneRight, OneDown };
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        Point point;  // for mouse moves: lParam relative to the stored cursor position
        Outcome fullScreen;
        Outcome preview;
    } cases[] = {
        {"set cursor", WM_SETCURSOR, 0, Point::None, Outcome::Zero, Outcome::Default},
        {"start screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, Point::None, Outcome::Zero, Outcome::Zero},
        {"start screen saver, low bits set", WM_SYSCOMMAND, SC_SCREENSAVE | 3, Point::None, Outcome::Zero,
         Outcome::Zero},
        {"mouse at rest", WM_MOUSEMOVE, 0, Point::Stored, Outcome::Default, Outcome::Default},
        {"mouse one pixel right", WM_MOUSEMOVE, 0, Point::OneRight, Outcome::Closes, Outcome::Default},
        {"mouse one pixel down", WM_MOUSEMOVE, 0, Point::OneDown, Outcome::Closes, Outcome::Default},
        {"key", WM_KEYDOWN, VK_SPACE, Point::None, Outcome::Closes, Outcome::Default},
        {"system key", WM_SYSKEYDOWN, VK_MENU, Point::None, Outcome::Closes, Outcome::Default},
        {"left button", WM_LBUTTONDOWN, MK_LBUTTON, Point::None, Outcome::Closes, Outcome::Default},
        {"right button", WM_RBUTTONDOWN, MK_RBUTTON, Point::None, Outcome::Closes, Outcome::Default},
        {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, Point::None, Outcome::Closes, Outcome::Default},
        {"button released", WM_LBUTTONUP, 0, Point::None, Outcome::Default, Outcome::Default},
        {"key released", WM_KEYUP, VK_SPACE, Point::None, Outcome::Default, Outcome::Default},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), Point::None, Outcome::Default, Outcome::Default},
        {"deactivated", WM_ACTIVATE, WA_INACTIVE, Point::None, Outcome::Default, Outcome::Default},
        {"application deactivated", WM_ACTIVATEAPP, FALSE, Point::None, Outcome::Default, Outcome::Default},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = OpenSaverWindow();
        const POINT stored = saver->saverWindow().cursorPos;
        LPARAM lParam = 0;
        WPARAM wParam = c.wParam;
        switch (c.point) {
        case Point::None: break;
        case Point::Stored: lParam = MAKELPARAM(stored.x, stored.y); break;
        case Point::OneRight: lParam = MAKELPARAM(stored.x + 1, stored.y); break;
        case Point::OneDown: lParam = MAKELPARAM(stored.x, stored.y + 1); break;
        }
        if (c.message == WM_SETCURSOR) {
            wParam = reinterpret_cast<WPARAM>(window);
            lParam = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
        }
        const Outcome expected = GetParam() == SaverMode::FullScreen ? c.fullScreen : c.preview;
        const LRESULT defaultResult =
            expected == Outcome::Default ? DefWindowProcA(window, c.message, wParam, lParam) : 0;

        const LRESULT result = SendMessageA(window, c.message, wParam, lParam);

        EXPECT_EQ(expected == Outcome::Default ? defaultResult : 0, result);
        EXPECT_EQ(expected != Outcome::Closes, IsWindow(window) != FALSE);
        if (c.message == WM_SETCURSOR && expected == Outcome::Zero) {
            EXPECT_EQ(nullptr, GetCursor());
        }
    }
}

TEST_P(SaverWindowTest, OtherSystemCommandsBehaveAsUsual) {
    const HWND window = OpenSaverWindow();
    EXPECT_EQ(0, SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0));
    EXPECT_FALSE(IsWindow(window));  // default processing closed it
}

TEST_P(SaverWindowTest, PaintHoldsTheDrawLockOnlyWhilePainting) {
    const HWND window = OpenSaverWindow();
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_EQ(0, SendMessageA(window, WM_PAINT, 0, 0));
    EXPECT_TRUE(DrawLockIsFree(*saver));
}

TEST_P(SaverWindowTest, StopDuringLongSleepEndsAtTheNextSlice) {
    RecordingClock clock;
    saver = std::make_unique<PacingSaver>();
    saver->SetFrameClock(clock);
    saver->sleepMs = 5000;
    saver->mode = GetParam();
    saver->parent = host;
    saver->instance = GetModuleHandleA(nullptr);
    saver->RegisterSaverClass();
    const HWND window = saver->CreateSaverWindow();
    ASSERT_TRUE(WaitUntil(clock.sleeping));

    DestroyWindow(window);

    EXPECT_TRUE(saver->runEnded);
    ASSERT_FALSE(clock.slices().empty());
    EXPECT_LT(clock.slices().size(), 50u) << "the sleep ran to its end";
    for (const std::uint32_t slice : clock.slices()) EXPECT_LE(slice, 100u);
    saver.reset();  // before the clock it points to
}

INSTANTIATE_TEST_SUITE_P(BothModes, SaverWindowTest, ::testing::Values(SaverMode::FullScreen, SaverMode::Preview),
                         [](const ::testing::TestParamInfo<SaverMode>& info) {
                             return info.param == SaverMode::FullScreen ? "FullScreen" : "Preview";
                         });

// The password switch, read from the real registry on every input, with a
// password service in the system folder that refuses every password.
class PasswordSwitchTest : public SaverWindowTest {
protected:
    void SetUp() override {
        if (const auto why = SystemFolderClosed()) GTEST_SKIP() << *why;
        SaverWindowTest::SetUp();
        service.emplace(ProgramDirectory() + "..\\..\\tests\\standins\\answering\\password.cpl", "password.cpl");
        reports.Write("answer.txt", "0");
    }

    ScratchRegistryValue passwordSwitch{"Control Panel\\desktop", "ScreenSaveUsePassword"};
    TempDirectory reports;
    StandInReportFolder reporting{reports.path()};
    std::optional<SystemFolderFile> service;
};

TEST_P(PasswordSwitchTest, OnlyANonZeroDwordAsksThePassword) {
    const DWORD one = 1, seven = 7, zero = 0;
    const BYTE bytesOfOne[] = {1, 0, 0, 0};
    const char textOne[] = "1";
    const struct {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
        bool closes;
    } cases[] = {
        {"missing", REG_NONE, nullptr, 0, true},
        {"dword 0", REG_DWORD, &zero, 4, true},
        {"dword 1", REG_DWORD, &one, 4, false},
        {"dword 7", REG_DWORD, &seven, 4, false},
        {"string 1", REG_SZ, textOne, sizeof textOne, true},
        {"binary 1", REG_BINARY, bytesOfOne, sizeof bytesOfOne, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        passwordSwitch.Delete();
        if (c.data != nullptr) passwordSwitch.Set(c.type, c.data, c.size);
        const HWND window = OpenSaverWindow();
        // With the switch on, the refused password keeps the saver.
        SendMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
        EXPECT_EQ(c.closes, !IsWindow(window));
    }
}

TEST_P(PasswordSwitchTest, IsReadAnewOnEveryInput) {
    passwordSwitch.SetDword(1);
    const HWND window = OpenSaverWindow();
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ASSERT_TRUE(IsWindow(window));
    passwordSwitch.SetDword(0);
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(FullScreenOnly, PasswordSwitchTest, ::testing::Values(SaverMode::FullScreen),
                         [](const ::testing::TestParamInfo<SaverMode>&) { return "FullScreen"; });

}  // namespace

namespace {

// Holds its Run back before it makes its back buffer until the test lets it.
class HeldBackSaver : public ScreenSaver {
public:
    HeldBackSaver() : ScreenSaver(101) {}
    void Run() override {
        WaitForSingleObject(letGo.get(), 10000);
        EnsureBackBuffer();
        StartFrameTimer(10);
        for (;;) WaitNextFrame();
    }
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }
    UniqueHandle letGo{CreateEventA(nullptr, TRUE, FALSE, nullptr)};
};

// Runs RunSaverWindow on a thread of its own, as a program's main thread.
class WindowThread {
public:
    explicit WindowThread(ScreenSaver& saver)
        : saver_(saver), thread_([this] {
              saver_.RunSaverWindow();
              ended_ = true;
          }) {}
    // A preview's host belongs to this thread, and closing the preview sends
    // to it: keep dispatching until the window thread is done.
    ~WindowThread() {
        if (IsWindow(saver_.window)) PostMessageA(saver_.window, WM_SYSCOMMAND, SC_CLOSE, 0);
        testing_support::WaitUntil([this] { return ended_.load(); }, 10000);
        thread_.join();
    }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

private:
    ScreenSaver& saver_;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

void PrepareHeldBack(HeldBackSaver& saver, SaverMode mode, HWND parent) {
    saver.mode = mode;
    saver.parent = parent;
    saver.instance = GetModuleHandleA(nullptr);
    // RunSaverWindow registers its class itself.
    UnregisterClassA(mode == SaverMode::FullScreen ? "WindowsScreenSaverClass" : "WindowsScreenSaverSmallPlayClass",
                     saver.instance);
}

TEST(SaverWindowShow, FullScreenWaitsForTheBufferAnsweringSentMessages) {
    HeldBackSaver saver;
    PrepareHeldBack(saver, SaverMode::FullScreen, nullptr);
    WindowThread windowThread(saver);
    ASSERT_TRUE(testing_support::WaitUntil([&] { return saver.window != nullptr; }, 5000));

    // A message sent during the wait is answered while the buffer is still missing.
    DWORD_PTR answer = 1;
    EXPECT_NE(0, SendMessageTimeoutA(saver.window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 1000, &answer))
        << "the window thread did not answer during its wait";
    EXPECT_EQ(0u, answer);
    EXPECT_FALSE(saver.backBuffer);
    EXPECT_FALSE(IsWindowVisible(saver.window)) << "shown before the desktop was captured";

    SetEvent(saver.letGo.get());
    EXPECT_TRUE(testing_support::WaitUntil([&] { return IsWindowVisible(saver.window) != FALSE; }, 5000));
}

TEST(SaverWindowShow, PreviewIsShownWithoutWaitingForTheBuffer) {
    TestWindow host(10, 10, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HeldBackSaver saver;
    PrepareHeldBack(saver, SaverMode::Preview, host.get());
    {
        WindowThread windowThread(saver);
        EXPECT_TRUE(testing_support::WaitUntil(
            [&] { return saver.window != nullptr && IsWindowVisible(saver.window) != FALSE; }, 5000));
        EXPECT_FALSE(saver.backBuffer);
        SetEvent(saver.letGo.get());
    }
    DiscardQuitMessage();
}

// Holds the draw lock on the test thread while the render thread makes its
// buffer: the buffer appears only once the lock is free, and black.
TEST(SaverBackBuffer, IsPublishedUnderTheDrawLockAndBlack) {
    TestWindow host(10, 10, 64, 48, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HeldBackSaver saver;
    PrepareHeldBack(saver, SaverMode::Preview, host.get());
    saver.RegisterSaverClass();
    ASSERT_NE(nullptr, saver.CreateSaverWindow());
    saver.Lock();
    const unsigned waitsBefore = saver.drawLock.WaitsBegun();
    SetEvent(saver.letGo.get());
    // Until the render thread has made its buffer and waits for the lock.
    EXPECT_TRUE(PollUntil([&] { return saver.drawLock.WaitsBegun() != waitsBefore; }, 10000))
        << "the render thread never came to the lock";
    EXPECT_FALSE(saver.backBuffer) << "published while another thread held the draw lock";
    saver.Unlock();

    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
            ScopedLock<CriticalSection> lock(saver.drawLock);
            return saver.backBuffer != nullptr;
        },
        5000));
    {
        BufferDraw buffer(saver);
        for (int y = 0; y < 48; y += 7)
            for (int x = 0; x < 64; x += 7) EXPECT_EQ(0u, GetPixel(buffer.dc(), x, y)) << x << "," << y;
    }
    DestroyWindow(saver.window);
    DiscardQuitMessage();
}

// The display scale the effects ask for: the system's DPI of the window's
// monitor (Wine has one for all, LOGPIXELSX of the screen), or the seam's
// answer for each window, which lets windows of several scales meet in one
// process.
TEST(SaverDisplayScale, IsTheDpiOfTheWindowsMonitor) {
    const TestWindow first(0, 0, 64, 48, WS_POPUP);
    const TestWindow second(100, 0, 64, 48, WS_POPUP);
    const WindowDC screen(nullptr);
    const UINT systemDpi = static_cast<UINT>(GetDeviceCaps(screen.get(), LOGPIXELSX));
    EXPECT_EQ(systemDpi, DpiOfWindow(first.get()));

    PacingSaver saver;
    saver.window = first.get();
    EXPECT_EQ(DisplayScale(static_cast<int>(systemDpi)), saver.displayScale());
    saver.windowDpi = [&](HWND window) { return window == second.get() ? 192u : 120u; };
    EXPECT_EQ(DisplayScale(120), saver.displayScale());
    saver.window = second.get();
    EXPECT_EQ(DisplayScale(192), saver.displayScale());
    saver.window = nullptr;
}

}  // namespace

namespace {

// A black window over another monitor, made here over a part of the one
// screen (or beside it): how it answers, and its input handed over to the
// saver window's input steps. The program takes it away when its saver
// window has gone.
class MonitorCoverTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The cover first: its messages go to the saver's window part.
        cover.reset();
        if (saver && IsWindow(saver->window)) DestroyWindow(saver->window);
        DiscardQuitMessage();
    }

    // A new full-screen saver window with the cursor stored at rest, and a
    // cover over rect.
    HWND OpenCover(const RECT& rect, POINT rest) {
        TearDown();
        saver = std::make_unique<PacingSaver>();
        saver->mode = SaverMode::FullScreen;
        saver->instance = GetModuleHandleA(nullptr);
        saver->RegisterSaverClass();  // fails harmlessly when already registered
        EXPECT_NE(nullptr, saver->CreateSaverWindow());
        saver->saverWindow().cursorPos = rest;
        cover.reset(saver->saverWindow().CreateMonitorCover(rect));
        EXPECT_NE(nullptr, cover.get());
        return cover.get();
    }

    std::unique_ptr<PacingSaver> saver;
    UniqueWindow cover;
};

COLORREF WindowPixel(HWND window, int x, int y) {
    const WindowDC dc(window);
    return GetPixel(dc.get(), x, y);
}

TEST_F(MonitorCoverTest, IsAHiddenBlackTopmostWindowOfItsOwn) {
    const RECT where{100, 50, 420, 290};
    const HWND window = OpenCover(where, {0, 0});

    char className[64] = {};
    GetClassNameA(window, className, sizeof className);
    EXPECT_STRNE("WindowsScreenSaverClass", className);
    EXPECT_EQ(static_cast<LONG>(WS_POPUP), GetWindowLongA(window, GWL_STYLE) & ~(WS_VISIBLE | WS_CLIPSIBLINGS));
    EXPECT_EQ(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, GetWindowLongA(window, GWL_EXSTYLE));
    // An owned window would rise with the saver window above the monitor's own saver.
    EXPECT_EQ(nullptr, GetWindow(window, GW_OWNER));
    EXPECT_EQ(0, GetWindowTextLengthA(window));
    EXPECT_FALSE(IsWindowVisible(window)) << "shown only once the monitor's own saver has taken its picture";
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_TRUE(EqualRect(&where, &rect));

    ShowWindow(window, SW_SHOWNA);
    UpdateWindow(window);
    EXPECT_EQ(RGB(0, 0, 0), WindowPixel(window, 0, 0));
    EXPECT_EQ(RGB(0, 0, 0), WindowPixel(window, 319, 239));
    EXPECT_NE(window, GetActiveWindow());
}

TEST_F(MonitorCoverTest, AnswersEachMessageAsTheSaverWindowDoes) {
    const RECT where{100, 50, 420, 290};
    const POINT rest{300, 150};  // on the cover, at client 200, 100
    const struct {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        bool passwordDialogUp;
        Outcome outcome;
    } cases[] = {
        {"set cursor", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), false, Outcome::Zero},
        {"set cursor, password dialog up", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), true,
         Outcome::Default},
        {"start screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, 0, false, Outcome::Zero},
        {"start screen saver, low bits set", WM_SYSCOMMAND, SC_SCREENSAVE | 3, 0, false, Outcome::Zero},
        {"mouse at rest", WM_MOUSEMOVE, 0, MAKELPARAM(200, 100), false, Outcome::Default},
        {"mouse at rest's screen position as client position", WM_MOUSEMOVE, 0, MAKELPARAM(300, 150), false,
         Outcome::Closes},
        {"mouse one pixel right", WM_MOUSEMOVE, 0, MAKELPARAM(201, 100), false, Outcome::Closes},
        {"mouse one pixel down", WM_MOUSEMOVE, 0, MAKELPARAM(200, 101), false, Outcome::Closes},
        {"key", WM_KEYDOWN, VK_SPACE, 0, false, Outcome::Closes},
        {"system key", WM_SYSKEYDOWN, VK_MENU, 0, false, Outcome::Closes},
        {"left button", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 100), false, Outcome::Closes},
        {"right button", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(200, 100), false, Outcome::Closes},
        {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(200, 100), false, Outcome::Closes},
        {"button released", WM_LBUTTONUP, 0, MAKELPARAM(200, 100), false, Outcome::Default},
        {"key released", WM_KEYUP, VK_SPACE, 0, false, Outcome::Default},
        {"wheel", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, false, Outcome::Default},
        // A click leaves the activation where it is: with the password dialog while it is up.
        {"mouse activate", WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), false, Outcome::NoActivate},
        {"mouse activate, password dialog up", WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), true,
         Outcome::NoActivate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND window = OpenCover(where, rest);
        saver->saverWindow().passwordDialogActive = c.passwordDialogUp;
        const bool windowInWParam = c.message == WM_SETCURSOR || c.message == WM_MOUSEACTIVATE;
        const WPARAM wParam = windowInWParam ? reinterpret_cast<WPARAM>(window) : c.wParam;
        const LRESULT defaultResult =
            c.outcome == Outcome::Default ? DefWindowProcA(window, c.message, wParam, c.lParam) : 0;

        const LRESULT result = SendMessageA(window, c.message, wParam, c.lParam);

        const LRESULT expected = c.outcome == Outcome::Default      ? defaultResult
                                 : c.outcome == Outcome::NoActivate ? MA_NOACTIVATE
                                                                    : 0;
        EXPECT_EQ(expected, result);
        EXPECT_EQ(c.outcome != Outcome::Closes, IsWindow(saver->window) != FALSE) << "the saver window";
        if (c.message == WM_SETCURSOR) {
            EXPECT_EQ(c.passwordDialogUp, GetCursor() != nullptr);
        }
    }
}

TEST_F(MonitorCoverTest, ComparesTheMouseInSignedScreenCoordinates) {
    // Monitors left of or above the primary one lie at negative coordinates.
    const struct {
        const char* name;
        RECT where;
    } placements[] = {
        {"right of the primary", {1024, 0, 1824, 600}},
        {"left of the primary", {-800, 0, 0, 600}},
        {"above and left of the primary", {-1280, -1024, 0, 0}},
    };
    for (const auto& p : placements) {
        SCOPED_TRACE(p.name);
        const POINT rest{p.where.left + 250, p.where.top + 120};
        const struct {
            const char* name;
            int x, y;  // client position
            bool closes;
        } moves[] = {
            {"at rest", 250, 120, false},
            {"one pixel left", 249, 120, true},
            {"one pixel up", 250, 119, true},
            {"one pixel down", 250, 121, true},
        };
        for (const auto& m : moves) {
            SCOPED_TRACE(m.name);
            const HWND window = OpenCover(p.where, rest);
            SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(m.x, m.y));
            EXPECT_EQ(m.closes, !IsWindow(saver->window));
        }
    }
}

// What a further monitor's saver reports to the saver window: the input
// message, for a mouse move with its point on the screen, which counts
// against the one stored cursor position (on any monitor, also left of or
// above the primary); nothing while the password dialog is up.
TEST_F(MonitorCoverTest, TheSaverWindowWeighsInputReportedFromAnotherMonitor) {
    const RECT right{1024, 0, 1824, 600};
    const RECT left{-800, -100, 0, 500};
    const struct {
        const char* name;
        RECT monitor;
        POINT rest;
        WPARAM input;
        POINT at;
        bool passwordDialogUp;
        bool closes;
    } cases[] = {
        {"mouse at rest", right, {1300, 200}, WM_MOUSEMOVE, {1300, 200}, false, false},
        {"mouse one pixel right", right, {1300, 200}, WM_MOUSEMOVE, {1301, 200}, false, true},
        {"mouse one pixel up", right, {1300, 200}, WM_MOUSEMOVE, {1300, 199}, false, true},
        {"mouse at rest left of and above the primary", left, {-300, -50}, WM_MOUSEMOVE, {-300, -50}, false, false},
        {"mouse one pixel left there", left, {-300, -50}, WM_MOUSEMOVE, {-301, -50}, false, true},
        {"mouse one pixel off, password dialog up", right, {1300, 200}, WM_MOUSEMOVE, {1301, 200}, true, false},
        {"key", right, {1300, 200}, WM_KEYDOWN, {0, 0}, false, true},
        {"key, password dialog up", right, {1300, 200}, WM_KEYDOWN, {0, 0}, true, false},
        {"click", right, {1300, 200}, WM_LBUTTONDOWN, {0, 0}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenCover(c.monitor, c.rest);
        saver->saverWindow().passwordDialogActive = c.passwordDialogUp;

        const LRESULT result =
            SendMessageA(saver->window, SaverWindow::kMonitorInputMessage, c.input, MAKELPARAM(c.at.x, c.at.y));

        EXPECT_EQ(0, result);
        EXPECT_EQ(c.closes, !IsWindow(saver->window));
    }
}

// The preview lives in a host window of another process, whose DPI
// awareness may differ from this program's: the window thread takes the
// host's awareness before it makes the child (and asks the host's size),
// the render thread the child's before it runs. Full screen changes nothing,
// and a system without the functions still gets its preview.
TEST(SaverDpiAwareness, ThePreviewsThreadsTakeTheAwarenessOfTheWindowsTheyWorkIn) {
    const auto hostAwareness = reinterpret_cast<DPI_AWARENESS_CONTEXT>(0x1001);
    const auto previewAwareness = reinterpret_cast<DPI_AWARENESS_CONTEXT>(0x1002);
    struct Call {
        bool take;  // SetThreadDpiAwarenessContext, else GetWindowDpiAwarenessContext
        bool onWindowThread;
        DPI_AWARENESS_CONTEXT awareness;
        bool previewMade;
    };
    const struct {
        const char* name;
        SaverMode mode;
        bool systemHasThem;
        std::size_t calls;
    } cases[] = {
        {"preview", SaverMode::Preview, true, 4},
        {"full screen", SaverMode::FullScreen, true, 0},
        {"preview, system without the functions", SaverMode::Preview, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TestWindow host(10, 10, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        const DWORD windowThread = GetCurrentThreadId();
        std::mutex lock;
        std::vector<Call> calls;
        PacingSaver saver;
        saver.mode = c.mode;
        saver.parent = host.get();
        saver.instance = GetModuleHandleA(nullptr);
        saver.saverWindow().windowDpiAwareness = nullptr;
        saver.saverWindow().setThreadDpiAwareness = nullptr;
        if (c.systemHasThem) {
            saver.saverWindow().windowDpiAwareness = [&](HWND window) {
                const std::lock_guard<std::mutex> hold(lock);
                const DPI_AWARENESS_CONTEXT awareness = window == host.get()     ? hostAwareness
                                                        : window == saver.window ? previewAwareness
                                                                                 : nullptr;
                calls.push_back({false, GetCurrentThreadId() == windowThread, awareness, saver.window != nullptr});
                return awareness;
            };
            saver.saverWindow().setThreadDpiAwareness = [&](DPI_AWARENESS_CONTEXT awareness) {
                const std::lock_guard<std::mutex> hold(lock);
                calls.push_back({true, GetCurrentThreadId() == windowThread, awareness, saver.window != nullptr});
                return awareness;
            };
        }
        saver.RegisterSaverClass();  // fails harmlessly when already registered
        const HWND window = saver.CreateSaverWindow();
        ASSERT_NE(nullptr, window);
        ASSERT_TRUE(WaitUntil(saver.runStarted));
        if (c.mode == SaverMode::Preview) {
            RECT client{};
            GetClientRect(window, &client);
            EXPECT_EQ(300, client.right);
            EXPECT_EQ(200, client.bottom);
        }
        DestroyWindow(window);
        DiscardQuitMessage();

        ASSERT_EQ(c.calls, calls.size());
        if (c.calls == 0) continue;
        // The window thread: the host's awareness asked and taken, before the preview is made.
        EXPECT_TRUE(!calls[0].take && calls[0].onWindowThread && calls[0].awareness == hostAwareness &&
                    !calls[0].previewMade);
        EXPECT_TRUE(calls[1].take && calls[1].onWindowThread && calls[1].awareness == hostAwareness &&
                    !calls[1].previewMade);
        // The render thread: the preview's, before Run.
        EXPECT_TRUE(!calls[2].take && !calls[2].onWindowThread && calls[2].awareness == previewAwareness);
        EXPECT_TRUE(calls[3].take && !calls[3].onWindowThread && calls[3].awareness == previewAwareness);
    }
}

}  // namespace
