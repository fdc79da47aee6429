#include "program/ScreenSaver.h"

#include <commctrl.h>

#include "desktop/DesktopPicture.h"
#include "window/MonitorProcesses.h"

ScreenSaver* currentSaver = nullptr;

ScreenSaver::ScreenSaver(WORD dialogId) : dialogId(dialogId) { currentSaver = this; }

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

PixelRect ScreenSaver::DesktopArea() const {
    return monitorTask ? monitorTask->monitor : PrimaryScreenRect();
}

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
