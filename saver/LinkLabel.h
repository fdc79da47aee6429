#pragma once
// A static text control turned into a clickable, underlined blue link that
// opens a URL with the shell (the author's e-mail link of the dialogs).

#include <windows.h>

struct LinkLabelEntry {
    HWND control;      // null while the slot is free
    WNDPROC previous;  // the control's own procedure
    const char* url;   // not copied: the caller keeps it alive (a literal)
    HCURSOR cursor;    // shown over the control; never destroyed here
};

constexpr int kLinkLabelSlots = 5;
extern LinkLabelEntry linkLabels[kLinkLabelSlots];

// Subclasses the dialog's control (or, with id 0, the window itself). False,
// changing nothing, when it is no window, already a link label, or all slots
// are taken. A slot is freed when its control is destroyed.
bool AttachLinkLabel(HWND dialog, int controlId, const char* url, HCURSOR cursor);

LRESULT CALLBACK LinkLabelProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// Seam for tests: how a click opens the URL (ShellExecuteA by default).
using ShellOpenFunction = HINSTANCE(WINAPI*)(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                             LPCSTR directory, INT show);
extern ShellOpenFunction linkLabelShellOpen;

// Resource id of the pointing-hand cursor that every program carries.
constexpr int kHandCursorId = 103;
// Control id of the e-mail link in every settings dialog.
constexpr int kLinkLabelControlId = 1013;
