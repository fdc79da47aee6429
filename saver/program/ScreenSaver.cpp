#include "program/ScreenSaver.h"

#include <commctrl.h>

#include "desktop/DesktopPicture.h"
#include "program/PasswordChange.h"
#include "window/MonitorProcesses.h"

ScreenSaver* currentSaver = nullptr;

ScreenSaver::ScreenSaver(WORD dialogId, const SurfaceKind& surface)
    : surface_(*this, surface),
      saverWindow_(*this, surface_, [this] { RunRenderThread(); }, [this](const PAINTSTRUCT& paint) { Paint(paint); }),
      dialogId(dialogId),
      backBuffer(surface_.backBuffer),
      drawLock(surface_.drawLock) {
    currentSaver = this;
}

ScreenSaver::~ScreenSaver() {
    if (currentSaver == this) currentSaver = nullptr;
}

int ScreenSaver::Start(HINSTANCE instance, const char* commandLine) {
    this->instance = instance;
    const CommandLine parsed = ParseCommandLine(commandLine);
    mode = parsed.mode;
    monitorTask = parsed.monitorTask;
    // A monitor's saver goes on only for a saver of this program that left
    // that monitor to it: a forged line shows nothing, sends nothing and ends.
    if (monitorTask && !IsTaskOfThisProgram(*monitorTask)) return 0;
    parent = WindowOfNumber(parsed.parentNumber);
    if (parent == nullptr) parent = GetForegroundWindow();

    switch (mode) {
    case SaverMode::FullScreen:
    case SaverMode::Preview:
        RunSaverWindow();
        break;
    case SaverMode::ChangePassword:
        RunPasswordChange();
        break;
    case SaverMode::Configure:
        InitCommonControls();
        Configure();
        break;
    }
    return 0;
}

void ScreenSaver::RunRenderThread() {
    try {
        Run();
    } catch (const XSaverTerm&) {
        // A requested stop: the normal end of Run.
    } catch (...) {
        // Anything else would end the process with the saver's state still
        // set: show black and wait for the stop instead.
        surface_.RestAfterFault();
    }
    surface_.SignalReady();  // a Run that ended early holds up nothing
}

// --- The settings dialog ---

LANGID DialogLanguageFor(LANGID userInterfaceLanguage) {
    return PRIMARYLANGID(userInterfaceLanguage) == LANG_JAPANESE ? kJapaneseDialog : kEnglishDialog;
}

const DLGTEMPLATE* FindDialogTemplate(HINSTANCE module, WORD id, LANGID language) {
    // FindResourceEx looks for this one language only, where FindResource
    // would walk a list of languages that differs between Windows versions.
    const HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(id), language);
    if (found == nullptr) return nullptr;
    const HGLOBAL loaded = LoadResource(module, found);
    return loaded == nullptr ? nullptr : static_cast<const DLGTEMPLATE*>(LockResource(loaded));
}

LANGID ScreenSaver::DialogLanguage() const { return DialogLanguageFor(userInterfaceLanguage()); }

void ScreenSaver::Configure() {
    const LANGID chosen = DialogLanguage();
    const DLGTEMPLATE* dialog = FindDialogTemplate(instance, dialogId, chosen);
    if (dialog == nullptr) {
        const LANGID other = chosen == kJapaneseDialog ? kEnglishDialog : kJapaneseDialog;
        dialog = FindDialogTemplate(instance, dialogId, other);
    }
    if (dialog == nullptr) return;
    DialogBoxIndirectParamA(instance, dialog, parent, SettingsDialogProc, 0);
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (currentSaver->window == nullptr) currentSaver->window = dialog;
    // No exception may unwind through the dialog manager: a failed message
    // closes the dialog without saving.
    try {
        return currentSaver->DialogProc(message, wParam, lParam);
    } catch (...) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
}

// --- The password change ---

void ScreenSaver::RunPasswordChange() { ChangeScreenSaverPassword(parent); }

// --- Hand-overs to the window ---

void ScreenSaver::RunSaverWindow() { saverWindow_.Run(); }
bool ScreenSaver::RegisterSaverClass() const { return saverWindow_.RegisterSaverClass(); }
HWND ScreenSaver::CreateSaverWindow() { return saverWindow_.CreateSaverWindow(); }
SaverWindow& ScreenSaver::saverWindow() { return saverWindow_; }

// --- Hand-overs to the surface and its frame pacer ---

DisplayScale ScreenSaver::displayScale() const { return DisplayScale(static_cast<int>(windowDpi(window))); }
void ScreenSaver::StartFrameTimer(DWORD periodMs) { surface_.pacer().StartFrameTimer(periodMs); }
void ScreenSaver::WaitNextFrame() { surface_.pacer().WaitNextFrame(); }
bool ScreenSaver::NextStepDue() const { return surface_.pacer().NextStepDue(); }
void ScreenSaver::InterruptibleSleep(DWORD ms) { surface_.pacer().InterruptibleSleep(ms); }
void ScreenSaver::CheckStop() { surface_.pacer().CheckStop(); }
DWORD ScreenSaver::framePeriod() const { return surface_.pacer().framePeriod(); }
void ScreenSaver::SetFrameClock(FrameClock& clock) { surface_.SetFrameClock(clock); }
void ScreenSaver::PauseAfterSteps(DWORD ms) { surface_.pacer().PauseAfterSteps(ms); }
void ScreenSaver::SetMinPresentPeriod(DWORD ms) { surface_.pacer().SetMinPresentPeriod(ms); }
void ScreenSaver::Lock() { drawLock.Enter(); }
void ScreenSaver::Unlock() { drawLock.Leave(); }
ScreenSaver::operator Surface&() { return surface_; }
HDC ScreenSaver::BeginBufferDraw() { return surface_.BeginBufferDraw(); }
void ScreenSaver::EndBufferDraw(HDC dc) { surface_.EndBufferDraw(dc); }
HDC ScreenSaver::BeginWindowDraw() { return surface_.BeginWindowDraw(); }
void ScreenSaver::EndWindowDraw(HDC dc) { surface_.EndWindowDraw(dc); }
SIZE ScreenSaver::GetClientSize() const { return surface_.GetClientSize(); }
void ScreenSaver::EnsureBackBuffer() { surface_.EnsureBackBuffer(); }
void ScreenSaver::PublishBackBuffer(std::unique_ptr<BackBuffer> buffer) {
    surface_.PublishBackBuffer(std::move(buffer));
}
void ScreenSaver::FillBackBuffer(COLORREF color) { surface_.FillBackBuffer(color); }
void ScreenSaver::PresentRect(int x, int y, int width, int height, HDC target) {
    surface_.PresentRect(x, y, width, height, target);
}
void ScreenSaver::PresentAll(HDC target) { surface_.PresentAll(target); }
void ScreenSaver::PresentChanged(int x, int y, int width, int height) { surface_.PresentChanged(x, y, width, height); }
void ScreenSaver::ShowBlackUntilStopped() { surface_.ShowBlackUntilStopped(); }
void ScreenSaver::WaitUntilStopped() { surface_.WaitUntilStopped(); }

void ScreenSaver::Paint(const PAINTSTRUCT& paint) {
    if (backBuffer) surface_.PresentAll(paint.hdc);
}

// --- Hand-overs to the desktop ---

UniqueBitmap ScreenSaver::CaptureScreen() { return desktop_.Capture(DesktopArea(), GetClientSize(), surface_.kind()); }

PixelRect ScreenSaver::DesktopArea() const {
    return monitorTask ? monitorTask->monitor : PrimaryScreenRect();
}

void ScreenSaver::SetDesktopSystem(DesktopSystem& system) { desktop_.SetDesktopSystem(system); }
