/*
 * Starts the program's one saver object. Start records the instance, mode and parent, then runs
 * the command line's one mode to its end. The dialog procedure forwards each message to the
 * effect's DialogProc.
 */
#include "ScreenSaver.h"

#include <commctrl.h>

ScreenSaver* currentSaver = nullptr;

ScreenSaver::ScreenSaver(WORD dialogId) : dialogId(dialogId) { currentSaver = this; }

ScreenSaver::~ScreenSaver() {
    if (currentSaver == this) currentSaver = nullptr;
}

int ScreenSaver::Start(HINSTANCE instance, const char* commandLine) {
    this->instance = instance;
    this->commandLine = commandLine;
    const CommandLine parsed = ParseCommandLine(commandLine);
    mode = parsed.mode;
    // Window handles are 32-bit values that 64-bit Windows sign-extends.
    parent = reinterpret_cast<HWND>(static_cast<LONG_PTR>(static_cast<LONG>(parsed.parentNumber)));
    // Without a window number on the command line, the foreground window owns the dialog and
    // message boxes.
    if (parent == nullptr) parent = GetForegroundWindow();

    switch (mode) {
    case FullScreen:
    case Preview:
        RunSaverWindow();
        break;
    case ChangePassword:
        RunPasswordChange();
        break;
    case SaverMode::Configure:
        InitCommonControls();
        Configure();
        break;
    }
    return 0;
}

void ScreenSaver::Configure() {
    DialogBoxParamA(instance, MAKEINTRESOURCEA(dialogId), parent, SettingsDialogProc, 0);
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog's messages arrive before DialogBoxParamA returns, so the handle is recorded here
    // for DialogProc.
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
