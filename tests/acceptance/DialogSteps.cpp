/*
 * Gives the settings-dialog tests their shared steps: wait for a process's dialog by the program's
 * caption, check the dialog's child texts in order for the run's language, compare each edit with
 * a stored number, and press a button, then wait for the process to end with exit code 0. The
 * dialog handle from WaitForSettingsDialog is what the other steps take.
 */
#include "DialogSteps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "DialogTemplates.h"

namespace acceptance {

using namespace testing_support;

HWND WaitForSettingsDialog(const Program& program, const ChildProcess& process) {
    const HWND dialog = process.WaitForDialog(Wide(program.caption));
    // On failure the message tells whether the process is still running or with which exit code it
    // ended.
    EXPECT_NE(nullptr, dialog) << "no dialog captioned \"" << program.caption << "\""
                               << (process.Running() ? std::string(", still running")
                                                     : ", ended with exit code " + std::to_string(process.ExitCode()));
    return dialog;
}

void ExpectDialogTexts(const Program& program, HWND dialog) {
    const std::vector<std::wstring> shown = ChildTextsW(dialog);
    const bool english = IsEnglish(LanguageOfThisRun());
    // Each fixed text in turn, after the one before it; edits, numbers and
    // the author's line may lie between them.
    auto next = shown.begin();
    // The texts must appear as an ordered subsequence: for wanted "OK", "Cancel" and shown "0",
    // "OK", "x", "Cancel", OK is found at 1 and the search for Cancel starts at 2. A missing text
    // leaves the start where it was.
    for (const char* text : english ? program.englishControlTexts : program.controlTexts) {
        const std::wstring wanted = Wide(text);
        auto found = next;
        while (found != shown.end() && *found != wanted) ++found;
        EXPECT_TRUE(found != shown.end()) << "no control \"" << text << "\" after the texts before it in the "
                                          << LanguageOfThisRun() << " dialog";
        if (found != shown.end()) next = found + 1;
    }
}

void ExpectEditsShow(const Program& program, HWND dialog, const std::vector<StoredValue>& values) {
    for (const Value& value : program.values) {
        if (value.editId == 0) continue;
        // A value missing from values, or not four bytes long, is expected to show "0"; if a name
        // repeats, the last match wins.
        DWORD number = 0;
        for (const StoredValue& stored : values)
            if (stored.name == value.name && stored.data.size() == sizeof number)
                std::memcpy(&number, stored.data.data(), sizeof number);
        EXPECT_EQ(std::to_wstring(number), ControlTextW(GetDlgItem(dialog, value.editId)))
            << "the edit of \"" << value.name << "\"";
    }
}

void Press(HWND dialog, WORD button, const ChildProcess& process) {
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
    // A failed ASSERT here returns only from Press, not from the calling test.
    ASSERT_TRUE(process.WaitForExit(kEndsWithin)) << "still running after " << (button == IDOK ? "OK" : "Cancel");
    EXPECT_EQ(0u, process.ExitCode()) << "exit code";
}

}  // namespace acceptance
