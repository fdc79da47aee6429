/*
 * Turns a static control into a clickable link by subclassing it. AttachLinkLabel stores the
 * control, the procedure it replaces, the url and the cursor in a free slot of the fixed table
 * linkLabels, then installs LinkLabelProc. Every message after that finds its slot by window
 * handle. HandleLinkMessage draws the underlined text and the focus frame itself, follows a click
 * through mouse capture, opens the url when the button is released inside the control, and passes
 * every other message on to the replaced procedure. WM_NCDESTROY frees the slot before chaining,
 * so the table holds only controls that still exist.
 */
#include "settings/LinkLabel.h"

#include <shellapi.h>

#include "base/Handles.h"

LinkLabelEntry linkLabels[kLinkLabelSlots] = {};
ShellOpenFunction linkLabelShellOpen = ShellExecuteA;

namespace {

// Checks every slot and keeps the last match. AttachLinkLabel refuses a control that is already in
// the table, so at most one slot can match.
LinkLabelEntry* SlotOf(HWND control) {
    LinkLabelEntry* found = nullptr;
    for (LinkLabelEntry& entry : linkLabels)
        if (entry.control == control) found = &entry;
    return found;
}

LinkLabelEntry* FirstFreeSlot() {
    for (LinkLabelEntry& entry : linkLabels)
        if (entry.control == nullptr) return &entry;
    return nullptr;
}

void DrawFocusFrame(HWND control) {
    WindowDC dc(control);
    RECT client{};
    GetClientRect(control, &client);
    DrawFocusRect(dc.get(), &client);
}

// The control's text in its own font, underlined, in pure blue, from the top-left corner.
void PaintLink(HWND control) {
    PaintDC paint(control);
    LOGFONTA description{};
    // Copies the description of the control's own font, so the link font differs only in its
    // underline.
    GetObjectA(reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)), sizeof description, &description);
    description.lfUnderline = TRUE;
    const UniqueFont font(CreateFontIndirectA(&description));

    char text[256] = {};
    // Text longer than 255 characters is cut off; length is the number of characters actually
    // copied.
    const int length = GetWindowTextA(control, text, sizeof text);

    const HDC dc = paint.get();
    const COLORREF previousColor = SetTextColor(dc, RGB(0, 0, 255));
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    {
        // The guard's scope ends before the UniqueFont declared above it is destroyed, so the
        // previous font is selected back in before this one is deleted.
        SelectionGuard select(dc, font.get());
        TextOutA(dc, 0, 0, text, length);
    }
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColor);
}

}  // namespace

bool AttachLinkLabel(HWND dialog, int controlId, const char* url, HCURSOR cursor) {
    // With id 0 the dialog window itself becomes the link.
    const HWND control = controlId != 0 ? GetDlgItem(dialog, controlId) : dialog;
    // Refusing an attached control matters: a second attach would record LinkLabelProc as its own
    // previous procedure, and chaining would then recurse without end.
    if (!IsWindow(control) || SlotOf(control) != nullptr) return false;
    LinkLabelEntry* slot = FirstFreeSlot();
    if (slot == nullptr) return false;
    slot->control = control;
    // previous is what SetWindowLongPtrA hands back, the procedure every unhandled message is
    // chained to.
    slot->previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkLabelProc)));
    slot->url = url;
    slot->cursor = cursor;
    return true;
}

bool AttachAuthorLink(HWND dialog, HINSTANCE instance, const char* url) {
    // A missing cursor resource makes LoadCursorA return null, and SetCursor(null) then hides the
    // pointer over the link.
    return AttachLinkLabel(dialog, kLinkLabelControlId, url, LoadCursorA(instance, MAKEINTRESOURCEA(kHandCursorId)));
}

namespace {

LRESULT HandleLinkMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    LinkLabelEntry* slot = SlotOf(control);
    // A window with no slot has no recorded previous procedure, so only the default handling is
    // left.
    if (slot == nullptr) return DefWindowProcA(control, message, wParam, lParam);
    switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // DrawFocusRect inverts: the second call takes away what the first drew.
        DrawFocusFrame(control);
        return 0;
    case WM_PAINT:
        // A disabled control falls through to its previous procedure, which draws its usual
        // disabled look.
        if (!IsWindowEnabled(control)) break;
        PaintLink(control);
        return 0;
    case WM_SETCURSOR:
        SetCursor(slot->cursor);
        return 0;
    case WM_NCHITTEST:
        // A static control is otherwise transparent to the mouse.
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        SetFocus(control);
        // Capture sends the release to this control even when the pointer is outside it; the
        // bounds test at WM_LBUTTONUP then decides whether it counts.
        SetCapture(control);
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == control) {
            ReleaseCapture();
            RECT client{};
            GetClientRect(control, &client);
            // Taken unsigned, a release left of or above the control is outside too.
            if (LOWORD(lParam) < static_cast<UINT>(client.right) && HIWORD(lParam) < static_cast<UINT>(client.bottom))
                linkLabelShellOpen(control, "open", slot->url, nullptr, nullptr, SW_SHOW);
        }
        return 0;
    case WM_NCDESTROY: {
        // The procedure is read before the slot is cleared, because the chained call below still
        // needs it after the slot is free.
        const WNDPROC previous = slot->previous;
        slot->control = nullptr;
        return CallWindowProcA(previous, control, message, wParam, lParam);
    }
    default:
        break;
    }
    return CallWindowProcA(slot->previous, control, message, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK LinkLabelProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    // No exception may unwind through the dialog manager that called us: a
    // message that failed counts as handled, and the dialog goes on.
    try {
        return HandleLinkMessage(control, message, wParam, lParam);
    } catch (...) {
        return 0;
    }
}
