#pragma once
// A saver's settings dialog in a test: opened from the program's real template
// in one language, as Configure chooses it, with the real dialog procedure, and
// driven with the messages a user's clicks and keys send.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DialogTemplates.h"
#include "program/ScreenSaver.h"
#include "settings/LinkLabel.h"

namespace testing_support {

// Names a test of each language "Japanese" or "English":
// INSTANTIATE_TEST_SUITE_P(BothLanguages, T, ValuesIn(kDialogLanguages), DialogLanguageName).
inline std::string DialogLanguageName(const ::testing::TestParamInfo<DialogLanguage>& info) {
    return info.param.name;
}

class SettingsDialog {
public:
    // The dialog of saver (the program's currentSaver), whose templates live
    // in this test program, in language.
    SettingsDialog(ScreenSaver& saver, DialogLanguage language);
    ~SettingsDialog();
    SettingsDialog(const SettingsDialog&) = delete;
    SettingsDialog& operator=(const SettingsDialog&) = delete;

    // Opens the dialog modelessly (a dialog still open goes first); the test
    // then drives it with messages. False, with a failure reported, when the
    // template is missing or makes no dialog.
    bool Open();
    // Destroys the dialog, if open, so that the next Open starts afresh.
    void Close();

    // Opens the dialog modally, as Configure does, runs actions on it from a
    // timer of its own message loop once it is up, and returns its result.
    INT_PTR RunModal(const std::function<void(SettingsDialog&)>& actions);
    // The same through the saver's own Configure.
    void RunConfigure(const std::function<void(SettingsDialog&)>& actions);

    HWND window() const { return dialog_; }
    // Whether the dialog is still shown (OK and Cancel end it).
    bool Shown() const { return IsWindow(dialog_) && IsWindowVisible(dialog_); }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // A click on a button: a check box or radio button changes, then the
    // dialog is told.
    void Click(int id) const { Send(id, BM_CLICK); }
    // The command a click sends, straight to the dialog procedure.
    void Command(int id) const;
    bool Checked(int id) const { return IsDlgButtonChecked(dialog_, id) == BST_CHECKED; }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    std::string Text(int id) const;
    void SetText(int id, const char* text) const { SetDlgItemTextA(dialog_, id, text); }

    // The author's address became a link label that opens url with the
    // program's hand cursor, and shows the address it opens.
    void ExpectAuthorLink(const char* url) const;

    // Every control shows its template's id, class and text, in template
    // order, at its template's place (statics and buttons; edits, up-downs
    // and trackbars hold values and move with their buddies).
    void ExpectShowsItsTemplate() const;

private:
    const DLGTEMPLATE* FindTemplate() const;
    void RunWhileOpen(const std::function<void(SettingsDialog&)>& actions, const std::function<void()>& open);
    static void CALLBACK RunPendingActions(HWND, UINT, UINT_PTR timer, DWORD);

    ScreenSaver& saver_;
    DialogLanguage language_;
    HWND dialog_ = nullptr;
    std::function<void(SettingsDialog&)> pending_;
    static inline SettingsDialog* running = nullptr;
};

}  // namespace testing_support
