// Every saver started over settings that it did not write: values of another
// type or size, and numbers at the ends of the 32 bits. The dialog starts
// with the defaults or the clamped values, OK writes what it started with,
// Cancel and a full-screen run write nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "Programs.h"
#include "WinTestSupport.h"

namespace {

using namespace acceptance;
using namespace testing_support;

// A value that is no 4-byte REG_DWORD: one of these makes a program fall back
// to all its defaults.
struct Malformed {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
    bool fullScreen;  // also run full screen: one of another type, one too short
};

const Malformed kMalformed[] = {
    {"a string", REG_SZ, {'7', 0}, true},
    {"binary", REG_BINARY, {7, 0, 0, 0}, false},
    {"8 bytes", REG_QWORD, {7, 0, 0, 0, 0, 0, 0, 0}, false},
    {"a DWORD of 0 bytes", REG_DWORD, {}, true},
    {"a DWORD of 1 byte", REG_DWORD, {7}, false},
    {"a DWORD of 2 bytes", REG_DWORD, {7, 0}, false},
};

// What one case stores for a program and what OK then writes.
struct Case {
    std::string name;
    std::vector<StoredValue> stored;
    std::vector<StoredValue> written;
    // Whether a full-screen run starts over it too. The extreme numbers reach
    // the effects clamped; a malformed value leaves them the defaults, the
    // same path for every kind.
    bool fullScreen;
};

// The cases of one program: its own values kept, each malformed kind on one
// of its values in turn (so that every value meets some kind), and every
// value at 0x80000000 and at 0xFFFFFFFF.
std::vector<Case> CasesOf(const Program& program) {
    std::vector<Case> cases;
    cases.push_back({"own values", Customs(program), Customs(program), false});
    std::size_t target = 0;
    for (const Malformed& kind : kMalformed) {
        Case c{"", Customs(program), Defaults(program), kind.fullScreen};
        StoredValue& bad = c.stored[target];
        bad.type = kind.type;
        bad.data = kind.data;
        c.name = "\"" + bad.name + "\" as " + kind.name;
        cases.push_back(c);
        target = (target + 1) % program.values.size();
    }
    cases.push_back({"every value 0x80000000", Each(program, [](const Value&) -> DWORD { return 0x80000000; }),
                     Each(program, [](const Value& value) { return value.afterMostNegative; }), true});
    cases.push_back({"every value 0xFFFFFFFF", Each(program, [](const Value&) -> DWORD { return 0xFFFFFFFF; }),
                     Each(program, [](const Value& value) { return value.afterAllBits; }), true});
    return cases;
}

// Runs the case's dialog of every program side by side, then presses the
// button in each.
void RunDialogs(std::size_t caseIndex, WORD button) {
    // The dialogs' owner, as the display settings give one: without it each
    // would be owned by the foreground window, perhaps another's dialog.
    const TestWindow owner(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const std::string buttonName = button == IDOK ? "OK" : "Cancel";
    std::vector<std::unique_ptr<ScratchRegistryKey>> keys;
    std::vector<std::unique_ptr<ChildProcess>> processes;
    for (const Program& program : Programs()) {
        keys.push_back(std::make_unique<ScratchRegistryKey>(program.key));
        keys.back()->Store(CasesOf(program)[caseIndex].stored);
        processes.push_back(std::make_unique<ChildProcess>(PathOf(program), "/c " + WindowNumber(owner.get())));
    }
    for (std::size_t i = 0; i < Programs().size(); ++i) {
        const Program& program = Programs()[i];
        const Case c = CasesOf(program)[caseIndex];
        HWND dialog = nullptr;
        {
            SCOPED_TRACE(Step(program, "/c over " + c.name, "the dialog opens"));
            dialog = WaitForSettingsDialog(program, *processes[i]);
            if (dialog == nullptr) continue;
            ExpectEditsShow(program, dialog, c.written);
        }
        SCOPED_TRACE(Step(program, "/c over " + c.name, buttonName));
        Press(dialog, button, *processes[i]);
        if (button == IDOK) {
            EXPECT_EQ(Sorted(c.written), Sorted(keys[i]->Values())) << "OK writes what the dialog started with";
        } else {
            EXPECT_EQ(Sorted(c.stored), Sorted(keys[i]->Values())) << "Cancel changed the stored values";
        }
    }
}

TEST(BadSettingsAcceptanceTest, DialogStartsFromDefaultsOrClampedValues) {
    const std::size_t count = CasesOf(Programs().front()).size();
    for (std::size_t caseIndex = 0; caseIndex < count; ++caseIndex) {
        RunDialogs(caseIndex, IDCANCEL);
        RunDialogs(caseIndex, IDOK);
    }
}

TEST(BadSettingsAcceptanceTest, FullScreenRunsAndWritesNothing) {
    for (const Program& program : Programs()) {
        for (const Case& c : CasesOf(program)) {
            if (!c.fullScreen) continue;
            SCOPED_TRACE(Step(program, "/s over " + c.name, "runs and ends on a key"));
            const ScratchRegistryKey key(program.key);
            key.Store(c.stored);
            SetCursorPos(200, 150);
            ChildProcess process(PathOf(program), "/s");
            const HWND window = process.WaitForWindow("WindowsScreenSaverClass");
            ASSERT_NE(nullptr, window) << "no full-screen window";
            WaitUntil([&] { return GetForegroundWindow() == window; }, 3000);
            EXPECT_FALSE(process.WaitForExit(kStillRunningAfter)) << "ended by itself, exit code " << process.ExitCode();
            SendKey('A');
            ASSERT_TRUE(process.WaitForExit(kEndsWithin)) << "still running";
            EXPECT_EQ(0u, process.ExitCode()) << "exit code";
            EXPECT_EQ(Sorted(c.stored), Sorted(key.Values())) << "the run changed the stored values";
        }
    }
}

}  // namespace
