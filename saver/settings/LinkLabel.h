#pragma once
// A static text control turned into a clickable, underlined blue link that
// opens a URL with the shell (the author's e-mail link of the dialogs).

#include <windows.h>

#include "resources/SaverResources.h"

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
constexpr int kHandCursorId = IDR_HAND_CURSOR;
// Control id of the e-mail link in every settings dialog.
constexpr int kLinkLabelControlId = IDC_LINK_LABEL;

// The author's e-mail link of a settings dialog: its control, the program's
// hand cursor over it, url opened on a click.
bool AttachAuthorLink(HWND dialog, HINSTANCE instance, const char* url);
