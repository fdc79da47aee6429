/*
 * Drives a saver's settings dialog in tests. The dialog is built from the program's own template
 * in one language and run with the program's real dialog procedure, either modelessly through Open
 * or modally through RunModal or the saver's Configure. In the modal case the caller's stack is
 * blocked inside the dialog's loop, so RunWhileOpen parks the test's actions in pending_, marks
 * this object as running and starts a thread timer. RunPendingActions then fires inside that loop,
 * takes the dialog from currentSaver->window and runs the actions. saver_.window is cleared
 * whenever the dialog goes, and the Expect helpers compare the live controls with the stored
 * template and the link label table.
 */
#include "SettingsDialog.h"

#include <gtest/gtest.h>

#include "WinTestSupport.h"

namespace testing_support {

SettingsDialog::SettingsDialog(ScreenSaver& saver, DialogLanguage language) : saver_(saver), language_(language) {
    // SettingsDialogProc is a plain callback with no per-object state, so this wrapper only works
    // for the saver that currentSaver names.
    EXPECT_EQ(&saver, currentSaver) << "the dialog procedure serves currentSaver";
    // The templates live in the test executable, so the instance is the process's own module
    // handle.
    saver_.instance = GetModuleHandleA(nullptr);
    // The language id is captured by value, so the saver's language query answers the chosen
    // language without depending on this object staying alive.
    saver_.userInterfaceLanguage = [id = language.id] { return id; };
}

SettingsDialog::~SettingsDialog() { Close(); }

const DLGTEMPLATE* SettingsDialog::FindTemplate() const {
    // The saver's DialogLanguage() is asked rather than language_, so the lookup goes through the
    // saver's own choice, fed by the userInterfaceLanguage set in the constructor.
    const DLGTEMPLATE* found =
        FindDialogTemplate(saver_.instance, saver_.dialogId, saver_.DialogLanguage());
    if (found == nullptr) ADD_FAILURE() << "no " << language_ << " template " << saver_.dialogId;
    return found;
}

bool SettingsDialog::Open() {
    Close();
    const DLGTEMPLATE* found = FindTemplate();
    if (found == nullptr) return false;
    // The dialog procedure is expected to store the new dialog in saver_.window; the check below
    // verifies that.
    dialog_ = CreateDialogIndirectParamA(saver_.instance, found, nullptr, SettingsDialogProc, 0);
    if (dialog_ == nullptr) {
        ADD_FAILURE() << "the template makes no dialog";
        return false;
    }
    EXPECT_EQ(dialog_, saver_.window) << "the dialog procedure takes the dialog as the saver's window";
    return true;
}

void SettingsDialog::Close() {
    // IsWindow skips a dialog that OK or Cancel already destroyed; both handles are reset either
    // way, so Shown and Item see no stale window.
    if (dialog_ != nullptr && IsWindow(dialog_)) DestroyWindow(dialog_);
    dialog_ = nullptr;
    saver_.window = nullptr;
}

// Runs inside whichever message loop is pumping this thread. Until RunWhileOpen has set running
// and the dialog procedure has published the window, it returns and leaves the timer set, so it
// tries again 10 ms later.
void CALLBACK SettingsDialog::RunPendingActions(HWND, UINT, UINT_PTR timer, DWORD) {
    if (running == nullptr || currentSaver->window == nullptr) return;  // not up yet
    // Killed before the actions run so that it fires only once, even if the actions pump messages
    // themselves.
    KillTimer(nullptr, timer);
    SettingsDialog& self = *running;
    self.dialog_ = currentSaver->window;
    // pending_ is emptied before the actions run, so RunWhileOpen's check on pending_ shows the
    // dialog came up even if the actions end it.
    const auto actions = std::move(self.pending_);
    self.pending_ = nullptr;
    if (actions) actions(self);
}

void SettingsDialog::RunWhileOpen(const std::function<void(SettingsDialog&)>& actions,
                                  const std::function<void()>& open) {
    Close();
    pending_ = actions;
    running = this;
    // A thread timer with no window: any message loop on this thread dispatches its WM_TIMER,
    // including the modal loop that open() enters, which is how the actions run before open()
    // returns.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, RunPendingActions);
    open();
    // Also killed here, for the case where the callback never got past its early return.
    KillTimer(nullptr, timer);
    running = nullptr;
    EXPECT_FALSE(pending_) << "the dialog never came up";
    pending_ = nullptr;
    dialog_ = nullptr;  // a modal dialog is gone when its loop ends
    saver_.window = nullptr;
}

INT_PTR SettingsDialog::RunModal(const std::function<void(SettingsDialog&)>& actions) {
    INT_PTR result = 0;
    // result stays 0 when no template is found; FindTemplate has then reported the failure.
    RunWhileOpen(actions, [&] {
        if (const DLGTEMPLATE* found = FindTemplate())
            result = DialogBoxIndirectParamA(saver_.instance, found, nullptr, SettingsDialogProc, 0);
    });
    return result;
}

void SettingsDialog::RunConfigure(const std::function<void(SettingsDialog&)>& actions) {
    RunWhileOpen(actions, [&] { saver_.Configure(); });
}

LRESULT SettingsDialog::Send(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendDlgItemMessageA(dialog_, id, message, wParam, lParam);
}

void SettingsDialog::Command(int id) const {
    // Delivers the WM_COMMAND that a click would send, with BN_CLICKED and the control's handle,
    // without touching the control, so unlike Click a check box keeps its state.
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
}

std::string SettingsDialog::Text(int id) const {
    char text[256] = {};
    // Text longer than 255 characters comes back cut short, because the buffer also holds the
    // terminator.
    GetDlgItemTextA(dialog_, id, text, sizeof text);
    return text;
}

void SettingsDialog::ExpectAuthorLink(const char* url) const {
    const HWND link = Item(kLinkLabelControlId);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(LinkLabelProc), GetWindowLongPtrA(link, GWLP_WNDPROC));
    const LinkLabelEntry* attached = nullptr;
    // The last entry of the program's linkLabels table that names this control wins.
    for (const LinkLabelEntry& entry : linkLabels)
        if (entry.control == link) attached = &entry;
    ASSERT_NE(nullptr, attached);
    EXPECT_STREQ(url, attached->url);
    EXPECT_NE(nullptr, attached->cursor) << "the hand cursor of the program";
    const std::string mailto = "mailto:";
    // rfind(mailto, 0) == 0 is a starts-with test: a url of mailto: plus an address must show the
    // address alone, while any other url must show itself whole.
    EXPECT_EQ(Wide(std::string(url).substr(std::string(url).rfind(mailto, 0) == 0 ? mailto.size() : 0).c_str()),
              WindowTextW(link))
        << "the link shows the address it opens";
}

void SettingsDialog::ExpectShowsItsTemplate() const {
    // Reads the template for language_ directly rather than through the saver, so a wrong language
    // choice by the saver shows up as a mismatch.
    const auto stored = ReadDialogTemplate(saver_.instance, saver_.dialogId, language_.id);
    ASSERT_TRUE(stored) << "no " << language_ << " template";
    EXPECT_EQ(stored->caption, WindowTextW(dialog_));
    std::size_t index = 0;
    // index counts the children as they are walked, so the checks on too many and too few controls
    // can both use it.
    for (HWND child = GetWindow(dialog_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT), ++index) {
        ASSERT_LT(index, stored->items.size()) << "more controls than the template";
        const DialogItem& item = stored->items[index];
        SCOPED_TRACE(testing::Message() << "control " << index << ", id " << item.id);
        // Template ids are 16-bit, so the cast lets an id of -1 in the template match the control.
        EXPECT_EQ(item.id, static_cast<short>(GetDlgCtrlID(child)));
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        EXPECT_TRUE(SameClass(item.className, className));
        // Controls of other classes stop here, after their id and class are checked.
        if (!SameClass(item.className, L"Static") && !SameClass(item.className, L"Button")) continue;
        EXPECT_EQ(item.text, WindowTextW(child));
        // x, y, width and height are each converted on their own.
        RECT expected{item.x, item.y, item.cx, item.cy};
        // After mapping, right and bottom hold the expected width and height in pixels, which are
        // compared below with the measured size.
        MapDialogRect(dialog_, &expected);
        RECT actual{};
        GetWindowRect(child, &actual);
        // Turns the window's screen rectangle into the dialog's client coordinates, the same space
        // that MapDialogRect produces.
        MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(expected.left, actual.left);
        EXPECT_EQ(expected.top, actual.top);
        EXPECT_EQ(expected.right, actual.right - actual.left);
        EXPECT_EQ(expected.bottom, actual.bottom - actual.top);
    }
    // After the loop, index is the number of children seen.
    EXPECT_EQ(stored->items.size(), index) << "fewer controls than the template";
}

}  // namespace testing_support
