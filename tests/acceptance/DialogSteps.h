#pragma once
// Steps shared by the tests that open a saver's settings dialog.

#include <windows.h>

#include <string>
#include <vector>

#include "Programs.h"
#include "WinTestSupport.h"

namespace acceptance {

// The program's dialog, shown by process, or null after a failure.
HWND WaitForSettingsDialog(const Program& program, const testing_support::ChildProcess& process);

// Checks that the dialog shows the program's fixed texts in their order, in
// the language of this run (Japanese or English, by Wine's locale).
void ExpectDialogTexts(const Program& program, HWND dialog);

// Checks that each edit shows its value as stored in values.
void ExpectEditsShow(const Program& program, HWND dialog, const std::vector<testing_support::StoredValue>& values);

// Presses the button and checks that the program ends with exit code 0.
void Press(HWND dialog, WORD button, const testing_support::ChildProcess& process);

}  // namespace acceptance
