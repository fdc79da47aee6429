#pragma once
// The saver framework. Each program defines one static object of a class
// derived from ScreenSaver; its constructor records it in currentSaver, and
// WinMain, the window procedure, the dialog procedure and the render thread
// all reach it from there.
//
// Where ScreenSaver's operations are defined, one folder of saver/ a part:
//  - program/: Start, the settings dialog and the part of the desktop this
//    process serves (ScreenSaver.cpp); the password change (PasswordChange.cpp).
//  - window/: the saver window, its input and the password check
//    (SaverWindow.cpp); the other monitors, their covers and the input they
//    forward (MonitorCovers.cpp).
//  - drawing/: the back buffer, the Begin/End operations, presenting, Paint
//    and the black rests (Drawing.cpp); EnsureBackBuffer and CaptureScreen
//    (PlainSurface.cpp, or a program's own surface in its place, as Zari's
//    zari/PaletteSurface.cpp); the render thread's procedure (RenderThread.cpp).
//
// The contract of an effect:
//  - Run() is the effect's endless drawing loop. It runs on the render thread,
//    which the saver window starts when it is created and joins when it is
//    destroyed. It loads its settings, captures the desktop if it works on it
//    (before EnsureBackBuffer, whose black buffer the next repaint shows),
//    creates the back buffer and loops: draw a step, then WaitNextFrame() or
//    InterruptibleSleep(). It never ends by itself: the stop check in those
//    waits throws XSaverTerm, which unwinds Run. So Run owns its resources
//    through destructors and never waits, sleeps or calls CheckStop() while it
//    holds drawLock (that is, inside a Begin/End pair or a draw scope).
//  - Every drawing step takes drawLock through the Begin/End operations or the
//    draw scopes below; WM_PAINT on the window thread holds the same lock while
//    Paint() copies the back buffer to the window. An effect that writes the
//    back buffer's pixels itself does so through a DirectPixels scope
//    (DirectPixels.h), which holds the lock and lets GDI's queued calls land first.
//  - DialogProc() handles the settings dialog on the main thread; it loads the
//    settings at WM_INITDIALOG, attaches the link label, saves on OK.
//  - Run and DialogProc let no exception escape but XSaverTerm from Run. Should
//    one escape all the same (out of memory for an effect's arrays, say), the
//    framework catches it where the system called in: a failed Run leaves a
//    black window that still ends on input; a failed message ends the mode.

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/CommandLine.h"
#include "drawing/Surface.h"
#include "base/Handles.h"
#include "base/PixelRect.h"
#include "window/SaverWindow.h"

class DesktopSystem;
class MonitorProcesses;

// The off-screen surface that frames are composed in. The plain form holds a
// bitmap compatible with the screen; a program may bring its own form (with
// its own EnsureBackBuffer and CaptureScreen) in place of the plain module.
class BackBuffer {
public:
    BackBuffer(int width, int height);
    virtual ~BackBuffer() = default;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // The buffer's memory context, with the buffer selected; give it back
    // with ReleaseDC. It is made on first use and lives as long as the
    // buffer: a drawing step then costs what it draws, not the making and
    // unmaking of a context (under Wine two server round trips each).
    // Callers hold drawLock while they use it, so one thread at a time
    // draws in it, and they leave it in the state they found it.
    virtual HDC GetDC();
    virtual void ReleaseDC(HDC dc);
    // Hooks around every window context the buffer is copied to.
    virtual void OnWindowDCAcquired(HDC) {}
    virtual void OnWindowDCReleased(HDC) {}

    // False when the system refused the bitmap: the buffer then shows black.
    bool HasPixels() const { return static_cast<bool>(bitmap); }

protected:
    BackBuffer() = default;
    UniqueBitmap bitmap;

private:
    // Declared after the bitmap: destroyed first, the context gives the
    // bitmap back before the bitmap is deleted.
    UniqueMemoryDC context_;
    std::optional<SelectionGuard> selection_;
};

// The two languages every settings dialog comes in.
inline constexpr LANGID kJapaneseDialog = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
inline constexpr LANGID kEnglishDialog = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The settings dialog's language for a user interface language: Japanese
// when it is any Japanese, else English.
LANGID DialogLanguageFor(LANGID userInterfaceLanguage);

// The dialog template id of exactly that language in module, or null; the
// resource loader's fallback to other languages is never asked.
const DLGTEMPLATE* FindDialogTemplate(HINSTANCE module, WORD id, LANGID language);

class ScreenSaver {
public:
    explicit ScreenSaver(WORD dialogId);
    virtual ~ScreenSaver();
    ScreenSaver(const ScreenSaver&) = delete;
    ScreenSaver& operator=(const ScreenSaver&) = delete;

    virtual void Run() = 0;
    // Opens the settings dialog modally, from its template in DialogLanguage()
    // (from the other language's when the program has only that one).
    virtual void Configure();
    LANGID DialogLanguage() const { return DialogLanguageFor(userInterfaceLanguage()); }
    // Seam for tests: the user's interface language, which chooses the dialog's.
    std::function<LANGID()> userInterfaceLanguage = [] { return GetUserDefaultUILanguage(); };
    virtual BOOL DialogProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void Paint(const PAINTSTRUCT& paint);

    // Reads the command line and runs its one mode to the end; returns 0.
    int Start(HINSTANCE instance, const char* commandLine);

    // --- Saver window (window thread) ---
    void RunSaverWindow();
    // The steps of RunSaverWindow before the message loop, apart for tests
    // that drive the real window without a loop of their own.
    bool RegisterSaverClass() const;
    HWND CreateSaverWindow() const;
    LRESULT HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Full screen on several monitors, in the saver on the primary: the
    // effect on every other monitor too, each in a process of its own started
    // from here, over a black cover made here (MonitorProcesses). Nothing in
    // the preview, in a monitor's own saver or on a single monitor.
    void StartOtherMonitors();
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
    // One hidden cover over rect (screen coordinates); null if it cannot be made.
    HWND CreateMonitorCover(const RECT& rect) const;
    LRESULT HandleCoverMessage(HWND cover, UINT message, WPARAM wParam, LPARAM lParam);
    // Posted to the saver window by a monitor's own saver: wParam is its
    // window, now shown; and: input arrived there, wParam the input message,
    // lParam for a mouse move its point on the screen.
    static constexpr UINT kMonitorShownMessage = WM_APP + 0x100;
    static constexpr UINT kMonitorInputMessage = WM_APP + 0x101;

    // --- Render thread ---
    // The scale of the monitor the saver window draws on: every length of
    // the effect, from its settings or its own constants, is at 100% and
    // multiplied by it. Each window asks for its own monitor.
    DisplayScale displayScale() const { return DisplayScale(static_cast<int>(windowDpi(window))); }
    // Seam for tests: the DPI of a window's monitor.
    std::function<UINT(HWND)> windowDpi = DpiOfWindow;
    void StartFrameTimer(DWORD periodMs) { pacer_.StartFrameTimer(periodMs); }
    void WaitNextFrame() { pacer_.WaitNextFrame(); }
    // Whether the step after the current one is due in this wake too, so
    // that a loop which draws each frame whole can leave this one undrawn.
    bool NextStepDue() const { return pacer_.NextStepDue(); }
    void InterruptibleSleep(DWORD ms) { pacer_.InterruptibleSleep(ms); }
    void CheckStop() { pacer_.CheckStop(); }
    DWORD framePeriod() const { return pacer_.framePeriod(); }
    // Seam for tests: the clock of the frame timer, in place of the system's.
    void SetFrameClock(FrameClock& clock) { pacer_.SetClock(clock); }

    void Lock() { drawLock.Enter(); }
    void Unlock() { drawLock.Leave(); }

    // --- Drawing (render thread; Paint and what it calls on the window thread) ---
    HDC BeginBufferDraw();
    void EndBufferDraw(HDC dc);
    HDC BeginWindowDraw();
    void EndWindowDraw(HDC dc);
    SIZE GetClientSize() const;
    void EnsureBackBuffer();
    // What every form of EnsureBackBuffer does with its own kind of buffer:
    // unless there is one, a buffer of the client size from make (width,
    // height), published; then the buffer black and the window free to show.
    using MakeBackBuffer = std::unique_ptr<BackBuffer> (*)(int width, int height);
    void EnsureBackBufferOf(MakeBackBuffer make);
    // Fills a new buffer black, then hands it to backBuffer under drawLock, so
    // that WM_PAINT never sees it half made. Used by every form of EnsureBackBuffer.
    void PublishBackBuffer(std::unique_ptr<BackBuffer> buffer);
    // Called by every form of EnsureBackBuffer: the desktop has been captured
    // (effects capture before they make the buffer), so the window may be shown.
    void SignalSurfaceReady() const;
    void FillBackBuffer(COLORREF color);
    // The desktop scaled to the client size, from the source DesktopSource
    // chooses (the screen, or the picture of the desktop background).
    UniqueBitmap CaptureScreen();
    // The part of the desktop that CaptureScreen copies: the monitor this
    // process serves, the primary one unless monitorTask says otherwise.
    PixelRect DesktopArea() const;
    // Seam for tests: what the capture asks the system about the desktop.
    void SetDesktopSystem(DesktopSystem& system) { desktopSystem_ = &system; }
    DesktopSystem& desktopSystem() const;
    void PresentRect(int x, int y, int width, int height, HDC target);
    void PresentAll(HDC target);
    // Presents a rectangle that the render loop changed in the back buffer.
    // In a paced loop the changes of a wake of the frame pacer reach the
    // window together, once, at the wake's end; in a loop that does not wait,
    // each at once.
    void PresentChanged(int x, int y, int width, int height);
    // A pause after a run of steps, on the steps' schedule: what PresentChanged
    // held back reaches the window first, so the last step is always shown.
    void PauseAfterSteps(DWORD ms) { pacer_.PauseAfterSteps(ms); }
    // Presents of the paced loop at least ms apart (never closer than a
    // refresh): fewer wakes, each running more steps.
    void SetMinPresentPeriod(DWORD ms) { pacer_.SetMinPresentPeriod(ms); }
    // For an effect with nothing to draw (a window too small, no memory): the
    // window turns black, and the render thread answers a stop and nothing else.
    [[noreturn]] void ShowBlackUntilStopped();
    // For an effect with nothing more to draw: the window keeps what it
    // shows, and the render thread answers a stop and nothing else.
    [[noreturn]] void WaitUntilStopped();
    // What the render thread does after Run failed with anything but a stop:
    // black, through the back buffer when one can be had, until the stop.
    void RestAfterFault() noexcept;
    // What the window procedure does when handling a message failed: the mode
    // ends as on input (the window goes, the loop ends); the result for the message.
    LRESULT EndAfterFault(UINT message) noexcept;

    // --- Password change mode ---
    void RunPasswordChange();

    HWND window = nullptr;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    SaverMode mode = SaverMode::Configure;
    // Set when this process is the saver of a further monitor, started by the
    // saver on the primary: its window lies on that monitor, its capture
    // comes from there, and its input goes to the saver that started it.
    std::optional<MonitorTask> monitorTask;
    bool passwordDialogActive = false;
    std::atomic<bool> stopRequested{false};
    // Set by the window thread while the system reports the display off: the
    // render thread then rests at its stop checks, drawing nothing.
    std::atomic<bool> displayOff{false};
    // The window's registration for display-state changes; null where the
    // system has none.
    UniquePowerNotification displayStateNotification;
    POINT cursorPos{};
    UniqueHandle renderThread;
    // Set once the render thread has its back buffer, or has ended. The
    // full-screen window is shown only then (or after kSurfaceWaitMs): under
    // Wine a shown window turns black at once, and a capture taken after that
    // sees no desktop. A preview captures no part of itself and shows at once.
    UniqueHandle surfaceReady;
    static constexpr DWORD kSurfaceWaitMs = 2000;
    WORD dialogId = 0;
    std::unique_ptr<BackBuffer> backBuffer;
    CriticalSection drawLock;

private:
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
    // Waits for surfaceReady while answering messages sent to this thread.
    void WaitForSurfaceAnsweringMessages() const;
    LRESULT HandleInput(UINT message, WPARAM wParam, LPARAM lParam);
    // What the saver window and the monitor covers answer alike: the hidden
    // cursor, the swallowed request to start a saver, and the keys and
    // buttons, through the input steps. Nothing for any other message.
    std::optional<LRESULT> AnswerSaverInput(UINT message, WPARAM wParam, LPARAM lParam);
    void FlushPresents();
    // BeginWindowDraw for a copy of the buffer alone (EndWindowDraw ends it):
    // the context is not reset on release.
    HDC BeginWindowCopy();
    HDC BeginWindowContext(bool copyOnly);
    // True when the message reported the console display state (and noted it).
    bool NoteDisplayState(WPARAM event, LPARAM setting);
    enum class PasswordCheck { Accepted, Refused, NoService };
    // Asks the system's password service, with the saver window as owner;
    // NoService when the system folder has no "password.cpl" with
    // "VerifyScreenSavePwd".
    PasswordCheck CheckPassword();

    // The system's clocks: the tick count and sleep, which move in timer
    // ticks, and the performance counter, which does not.
    class SystemClock : public FrameClock {
    public:
        SystemClock() {
            LARGE_INTEGER frequency{};
            QueryPerformanceFrequency(&frequency);
            countsPerSecond_ = frequency.QuadPart;
        }
        std::uint32_t TickCount() override { return GetTickCount(); }
        void Sleep(std::uint32_t ms) override { ::Sleep(ms); }
        std::uint32_t PreciseMicroseconds() override {
            LARGE_INTEGER counter{};
            QueryPerformanceCounter(&counter);
            const LONGLONG counts = counter.QuadPart;
            return static_cast<std::uint32_t>(counts / countsPerSecond_ * 1000000 +
                                              counts % countsPerSecond_ * 1000000 / countsPerSecond_);
        }

    private:
        LONGLONG countsPerSecond_ = 1;
    };
    SystemClock systemClock_;
    PresentBatch presentBatch_;
    DesktopSystem* desktopSystem_ = nullptr;  // null: the system's answers
    std::unique_ptr<MonitorProcesses> otherMonitors_;
    FramePacer pacer_{systemClock_, stopRequested, &displayOff, [this] { FlushPresents(); }};
};

// The one saver object of the program.
extern ScreenSaver* currentSaver;

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Draw scopes: BeginBufferDraw/EndBufferDraw and BeginWindowDraw/EndWindowDraw
// as owners, so a drawing step always gives back its context and the lock.
class BufferDraw {
public:
    explicit BufferDraw(ScreenSaver& saver) : saver_(saver), dc_(saver.BeginBufferDraw()) {}
    ~BufferDraw() { saver_.EndBufferDraw(dc_); }
    BufferDraw(const BufferDraw&) = delete;
    BufferDraw& operator=(const BufferDraw&) = delete;
    HDC dc() const { return dc_; }

private:
    ScreenSaver& saver_;
    HDC dc_;
};

class WindowDraw {
public:
    explicit WindowDraw(ScreenSaver& saver) : saver_(saver), dc_(saver.BeginWindowDraw()) {}
    ~WindowDraw() { saver_.EndWindowDraw(dc_); }
    WindowDraw(const WindowDraw&) = delete;
    WindowDraw& operator=(const WindowDraw&) = delete;
    HDC dc() const { return dc_; }

private:
    ScreenSaver& saver_;
    HDC dc_;
};
