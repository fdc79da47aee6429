#pragma once
// The saver framework. Each program defines one static object of a class
// derived from ScreenSaver; its constructor records it in currentSaver, and
// WinMain and the settings dialog's procedure reach it from there.
//
// ScreenSaver is the effect's face of the framework; the work is done by the
// parts it owns, each in its folder of saver/: the window (window/SaverWindow:
// the saver window, its input, the password check, the other monitors, the
// display state), the surface (drawing/Surface: the back buffer, drawLock,
// the draw scopes, presents and the frame pacer, of the program's
// SurfaceKind) and the desktop (desktop/DesktopCapture). The state of the
// run they share is the SaverSession it is.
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
//    draw scopes (drawing/Surface.h); WM_PAINT on the window thread holds the same lock while
//    Paint() copies the back buffer to the window. An effect that writes the
//    back buffer's pixels itself does so through a DirectPixels scope
//    (drawing/DirectPixels.h), which holds the lock and lets GDI's queued calls land first.
//  - DialogProc() handles the settings dialog on the main thread; it loads the
//    settings at WM_INITDIALOG, attaches the link label, saves on OK.
//  - Run and DialogProc let no exception escape but XSaverTerm from Run. Should
//    one escape all the same (out of memory for an effect's arrays, say), the
//    framework catches it where the system called in: a failed Run leaves a
//    black window that still ends on input; a failed message ends the mode.

#include <windows.h>

#include <functional>
#include <memory>

#include "base/Handles.h"
#include "base/PixelRect.h"
#include "base/SaverSession.h"
#include "desktop/DesktopCapture.h"
#include "drawing/DisplayScale.h"
#include "drawing/Surface.h"
#include "drawing/SurfaceKind.h"
#include "window/SaverWindow.h"

// The two languages every settings dialog comes in.
inline constexpr LANGID kJapaneseDialog = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
inline constexpr LANGID kEnglishDialog = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

// The settings dialog's language for a user interface language: Japanese
// when it is any Japanese, else English.
LANGID DialogLanguageFor(LANGID userInterfaceLanguage);

// The dialog template id of exactly that language in module, or null; the
// resource loader's fallback to other languages is never asked.
const DLGTEMPLATE* FindDialogTemplate(HINSTANCE module, WORD id, LANGID language);

class ScreenSaver : public SaverSession {
    // The parts, first: the public names below refer into them.
    Surface surface_;
    DesktopCapture desktop_;
    SaverWindow saverWindow_;

public:
    // surface: what the program draws on; the plain surface unless it brings
    // its own, which lives as long as the program (PaletteSurface(), say).
    explicit ScreenSaver(WORD dialogId, const SurfaceKind& surface = PlainSurface());
    virtual ~ScreenSaver();
    ScreenSaver(const ScreenSaver&) = delete;
    ScreenSaver& operator=(const ScreenSaver&) = delete;

    virtual void Run() = 0;
    // Opens the settings dialog modally, from its template in DialogLanguage()
    // (from the other language's when the program has only that one).
    virtual void Configure();
    LANGID DialogLanguage() const;
    // Seam for tests: the user's interface language, which chooses the dialog's.
    std::function<LANGID()> userInterfaceLanguage = [] { return GetUserDefaultUILanguage(); };
    virtual BOOL DialogProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Draws the window on WM_PAINT, with drawLock held: the back buffer.
    virtual void Paint(const PAINTSTRUCT& paint);

    // Reads the command line and runs its one mode to the end; returns 0.
    int Start(HINSTANCE instance, const char* commandLine);

    // --- Saver window (window thread) ---
    void RunSaverWindow();
    // The steps of RunSaverWindow before the message loop, apart for tests
    // that drive the real window without a loop of their own.
    bool RegisterSaverClass() const;
    HWND CreateSaverWindow();
    SaverWindow& saverWindow();

    // --- Render thread ---
    // The scale of the monitor the saver window draws on: every length of
    // the effect, from its settings or its own constants, is at 100% and
    // multiplied by it. Each window asks for its own monitor.
    DisplayScale displayScale() const;
    // Seam for tests: the DPI of a window's monitor.
    std::function<UINT(HWND)> windowDpi = DpiOfWindow;
    void StartFrameTimer(DWORD periodMs);
    void WaitNextFrame();
    // Whether the step after the current one is due in this wake too, so
    // that a loop which draws each frame whole can leave this one undrawn.
    bool NextStepDue() const;
    void InterruptibleSleep(DWORD ms);
    void CheckStop();
    DWORD framePeriod() const;
    // Seam for tests: the clock of the frame timer, in place of the system's.
    void SetFrameClock(FrameClock& clock);
    // A pause after a run of steps, on the steps' schedule: what PresentChanged
    // held back reaches the window first, so the last step is always shown.
    void PauseAfterSteps(DWORD ms);
    // Presents of the paced loop at least ms apart (never closer than a
    // refresh): fewer wakes, each running more steps.
    void SetMinPresentPeriod(DWORD ms);

    void Lock();
    void Unlock();

    // --- Drawing (render thread; Paint and what it calls on the window thread) ---
    // Handed to the surface (drawing/Surface.h), which says what each does.
    // The draw scopes (BufferDraw, WindowDraw) and DirectPixels take the
    // saver as the surface it draws on.
    operator Surface&();
    HDC BeginBufferDraw();
    void EndBufferDraw(HDC dc);
    HDC BeginWindowDraw();
    void EndWindowDraw(HDC dc);
    SIZE GetClientSize() const;
    // Effects that capture the desktop do so first: the next repaint shows
    // the new buffer's black.
    void EnsureBackBuffer();
    void PublishBackBuffer(std::unique_ptr<BackBuffer> buffer);
    void FillBackBuffer(COLORREF color);
    void PresentRect(int x, int y, int width, int height, HDC target);
    void PresentAll(HDC target);
    void PresentChanged(int x, int y, int width, int height);
    // For an effect with nothing to draw (a window too small, no memory).
    [[noreturn]] void ShowBlackUntilStopped();
    // For an effect with nothing more to draw.
    [[noreturn]] void WaitUntilStopped();

    // --- The desktop (render thread), handed to the desktop part ---
    // The desktop scaled to the client size, in the format of the program's
    // surface, from the source DesktopSource chooses (the screen, or the
    // picture of the desktop background).
    UniqueBitmap CaptureScreen();
    // The part of the desktop that CaptureScreen copies: the monitor this
    // process serves, the primary one unless monitorTask says otherwise.
    PixelRect DesktopArea() const;
    // Seam for tests: what the capture asks the system about the desktop.
    void SetDesktopSystem(DesktopSystem& system);

    // --- Password change mode ---
    void RunPasswordChange();

    WORD dialogId = 0;
    std::unique_ptr<BackBuffer>& backBuffer;
    CriticalSection& drawLock;

private:
    // The render thread's work: the effect's Run until a stop; after any
    // other failure, black until the stop.
    void RunRenderThread();
};

// The one saver object of the program.
extern ScreenSaver* currentSaver;

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
