#pragma once
// The saver framework. Each program defines one static object of a class
// derived from ScreenSaver; its constructor records it in currentSaver, and
// WinMain, the window procedure, the dialog procedure and the render thread
// all reach it from there.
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
//    Paint() copies the back buffer to the window.
//  - DialogProc() handles the settings dialog on the main thread; it loads the
//    settings at WM_INITDIALOG, attaches the link label, saves on OK.
//  - Run and DialogProc let no exception escape but XSaverTerm from Run.

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>

#include "CommandLine.h"
#include "FramePacer.h"
#include "Handles.h"

// The off-screen surface that frames are composed in. The plain form holds a
// bitmap compatible with the screen; a program may bring its own form (with
// its own EnsureBackBuffer and CaptureScreen) in place of the plain module.
class BackBuffer {
public:
    BackBuffer(int width, int height);
    virtual ~BackBuffer() = default;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // A new memory context with the buffer selected; give it back with ReleaseDC.
    virtual HDC GetDC();
    virtual void ReleaseDC(HDC dc);
    // Hooks around every window context the buffer is copied to.
    virtual void OnWindowDCAcquired(HDC) {}
    virtual void OnWindowDCReleased(HDC) {}

protected:
    BackBuffer() = default;
    UniqueBitmap bitmap;
};

// The settings dialog's language for a user interface language: Japanese
// (LANG_JAPANESE, SUBLANG_DEFAULT) when it is any Japanese, else English
// (LANG_ENGLISH, SUBLANG_ENGLISH_US).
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

    // --- Render thread ---
    void StartFrameTimer(DWORD periodMs) { pacer_.StartFrameTimer(periodMs); }
    void WaitNextFrame() { pacer_.WaitNextFrame(); }
    void InterruptibleSleep(DWORD ms) { pacer_.InterruptibleSleep(ms); }
    void CheckStop() const { pacer_.CheckStop(); }
    DWORD frameStart() const { return pacer_.frameStart(); }
    DWORD framePeriod() const { return pacer_.framePeriod(); }
    // Seam for tests: the tick count and sleep behind the frame timer.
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
    // Called by every form of EnsureBackBuffer: the desktop has been captured
    // (effects capture before they make the buffer), so the window may be shown.
    void SignalSurfaceReady() const;
    void FillBackBuffer(COLORREF color);
    UniqueBitmap CaptureScreen();
    void PresentRect(int x, int y, int width, int height, HDC target);
    void PresentAll(HDC target);

    // --- Password change mode ---
    void RunPasswordChange();

    HWND window = nullptr;
    HWND parent = nullptr;
    HINSTANCE instance = nullptr;
    const char* commandLine = nullptr;
    SaverMode mode = SaverMode::Configure;
    bool passwordDialogActive = false;
    std::atomic<bool> stopRequested{false};
    POINT cursorPos{};
    UniqueHandle renderThread;
    // Set once the render thread has its back buffer, or has ended. The window
    // is shown only then (or after kSurfaceWaitMs): under Wine a shown window
    // turns black at once, and a capture taken after that sees no desktop.
    UniqueHandle surfaceReady;
    static constexpr DWORD kSurfaceWaitMs = 2000;
    DWORD dialogId = 0;
    std::unique_ptr<BackBuffer> backBuffer;
    CriticalSection drawLock;

private:
    LRESULT HandleInput(UINT message, WPARAM wParam, LPARAM lParam);
    bool VerifyPassword();

    class TickCountClock : public FrameClock {
    public:
        std::uint32_t TickCount() override { return GetTickCount(); }
        void Sleep(std::uint32_t ms) override { ::Sleep(ms); }
    };
    TickCountClock tickCountClock_;
    FramePacer pacer_{tickCountClock_, stopRequested};
};

// The one saver object of the program.
extern ScreenSaver* currentSaver;

LRESULT CALLBACK SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
DWORD WINAPI RenderThreadProc(void* parameter);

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
