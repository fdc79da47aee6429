// Every saver in its dialog modes, started as the display settings start it:
// no switch or "/c" for the settings dialog, "/a" for the password change.
// The programs of one case run side by side: their keys differ.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "DialogTemplates.h"
#include "Programs.h"
#include "WinTestSupport.h"

namespace {

using namespace acceptance;
using namespace testing_support;

// Run in Wine's Japanese locale and again in its English one (CTest's
// acceptance_configure_tests.en_US): each program shows the dialog of the
// user interface language.
TEST(ConfigureAcceptanceTest, DialogShowsItsTextsOkWritesTheDefaultsCancelWritesNothing) {
    // What the locale makes of the user interface language, which the
    // programs ask.
    EXPECT_EQ(!IsEnglish(LanguageOfThisRun()), PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE)
        << "the user interface language " << std::hex << GetUserDefaultUILanguage() << " in the "
        << LanguageOfThisRun() << " run";
    // A window of this process: named as owner on the command line, or the
    // foreground window that a dialog without one takes as its owner.
    const TestWindow owner(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const struct {
        std::string mode;
        std::string arguments;
        WORD button;
    } cases[] = {
        {"no switch", "", IDCANCEL},
        {"no switch", "", IDOK},
        {"/c", "/c", IDCANCEL},
        {"/c <window>", "/c " + WindowNumber(owner.get()), IDOK},
    };
    for (const auto& c : cases) {
        const std::string button = c.button == IDOK ? "OK" : "Cancel";
        // Without a window on the command line a dialog is owned by whatever
        // is in the foreground, which may be the dialog of another program
        // and would take it along when it closes: those run one at a time.
        const bool sideBySide = !c.arguments.empty() && c.arguments != "/c";
        std::vector<std::vector<std::size_t>> batches;
        for (std::size_t i = 0; i < Programs().size(); ++i) {
            if (sideBySide && !batches.empty())
                batches.back().push_back(i);
            else
                batches.push_back({i});
        }
        for (const auto& batch : batches) {
            SetForegroundWindow(owner.get());
            std::vector<std::unique_ptr<ScratchRegistryKey>> keys;
            std::vector<std::unique_ptr<ChildProcess>> processes;
            for (const std::size_t i : batch) {
                keys.push_back(std::make_unique<ScratchRegistryKey>(Programs()[i].key));
                processes.push_back(std::make_unique<ChildProcess>(PathOf(Programs()[i]), c.arguments));
            }
            for (std::size_t k = 0; k < batch.size(); ++k) {
                const Program& program = Programs()[batch[k]];
                HWND dialog = nullptr;
                {
                    SCOPED_TRACE(Step(program, c.mode, "the dialog opens"));
                    dialog = WaitForSettingsDialog(program, *processes[k]);
                    if (dialog == nullptr) continue;
                    EXPECT_EQ(owner.get(), GetWindow(dialog, GW_OWNER)) << "owner";
                    ExpectDialogTexts(program, dialog);
                    ExpectEditsShow(program, dialog, Defaults(program));
                }
                SCOPED_TRACE(Step(program, c.mode, button));
                Press(dialog, c.button, *processes[k]);
                if (c.button == IDOK) {
                    EXPECT_EQ(Sorted(Defaults(program)), Sorted(keys[k]->Values()))
                        << "OK without a key writes the defaults";
                } else {
                    EXPECT_FALSE(keys[k]->Exists()) << "Cancel wrote settings";
                }
            }
        }
    }
}

TEST(ConfigureAcceptanceTest, PasswordChangeTellsThatTheServiceIsMissing) {
    // Neither Wine nor Windows of today has the screen-saver password
    // service, so every program says so.
    const TestWindow owner(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<std::unique_ptr<ChildProcess>> processes;
    for (const Program& program : Programs())
        processes.push_back(std::make_unique<ChildProcess>(PathOf(program), "/a " + WindowNumber(owner.get())));
    for (std::size_t i = 0; i < Programs().size(); ++i) {
        SCOPED_TRACE(Step(Programs()[i], "/a", "the message"));
        const HWND box = processes[i]->WaitForDialog(L"Screen Saver");
        ASSERT_NE(nullptr, box) << "no message box captioned \"Screen Saver\"";
        const ShownMessageBox shown = ReadMessageBox(box);
        EXPECT_EQ("This cannot change screen saver password.\nNeither PASSWORD.CPL nor MPR.DLL are found.", shown.text);
        EXPECT_EQ(owner.get(), shown.owner);
        EXPECT_NE(nullptr, shown.icon);  // icon handles differ between processes
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(processes[i]->WaitForExit(kEndsWithin)) << "still running after the message";
        EXPECT_EQ(0u, processes[i]->ExitCode()) << "exit code";
    }
}

}  // namespace
