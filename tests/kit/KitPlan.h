#pragma once
// What the test kit's runner decides without Windows: the list of test
// programs it runs (tests.txt, written by tools/test-kit.sh from CTest's own
// list), the outcome of each run from its exit and its GoogleTest report, the
// one JUnit report of the whole run, its closing line, and the saved registry
// state as a text file that a run cut short leaves for the next one.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kit {

// One test program of the kit, as CTest runs it.
struct KitTest {
    std::string name;       // CTest's name
    std::string program;    // relative to the kit, backslashes
    std::string folder;     // the working folder, relative to the kit ("" is the kit itself)
    std::string arguments;  // as one command-line tail
    unsigned timeoutSeconds = 600;
    unsigned monitorsNeeded = 1;
    std::vector<std::pair<std::string, std::string>> environment;
};

// Reads tests.txt: one test a line, fields separated by tabs: name, program,
// folder, arguments, time limit in seconds, monitors needed, and the
// environment as NAME=VALUE pairs separated by ";". Empty lines and lines
// starting with "#" are skipped. A malformed line is an error, named with
// its line number in `error`.
std::vector<KitTest> ParseKitTests(const std::string& text, std::string& error);

// What one GoogleTest report (--gtest_output=xml) holds.
struct CaseSummary {
    int cases = 0;
    int failed = 0;
    int skipped = 0;
    // "Suite.Case: message" of each skipped case, in report order.
    std::vector<std::string> skipReasons;
};
CaseSummary SummarizeReport(const std::string& xml);

enum class Outcome { Passed, Failed, Skipped };
const char* OutcomeName(Outcome outcome);

// A test program passed when it exited with 0 in time; it counts as
// skipped when it ran no case but skipped ones (or the runner skipped it).
Outcome Classify(bool timedOut, unsigned long exitCode, const std::optional<CaseSummary>& report);

// One test program's run, as the JUnit report shows it.
struct ProgramResult {
    std::string name;
    Outcome outcome = Outcome::Passed;
    std::string message;  // why it failed or was skipped, when not from its report
    std::string report;   // its GoogleTest XML, empty when it wrote none
    double seconds = 0;
};

// One JUnit document of every program's run: each program's GoogleTest
// suites, their names prefixed with the program's ("program.Suite"); a
// program without a report (skipped, timed out, crashed) as one case.
std::string MergeReports(const std::vector<ProgramResult>& results);

// "N passed, M failed" and ", K skipped" when any were.
std::string ClosingLine(int passed, int failed, int skipped);

// A registry state to put back: whole trees and single values under
// HKEY_CURRENT_USER, each as it was (present with its data, or absent).
struct SavedValue {
    std::string key;
    std::string name;
    bool present = false;
    unsigned long type = 0;
    std::string data;  // raw bytes
    bool operator==(const SavedValue&) const = default;
};
struct SavedTree {
    std::string key;
    bool present = false;
    std::vector<std::string> subkeys;  // every key below it, parents first, full paths
    std::vector<SavedValue> values;    // every value in it and below it
    bool operator==(const SavedTree&) const = default;
};
struct SavedState {
    std::vector<SavedTree> trees;
    std::vector<SavedValue> values;
    bool operator==(const SavedState&) const = default;
};
std::string FormatSavedState(const SavedState& state);
// Nothing when the text is not a saved state (a file cut short while written).
std::optional<SavedState> ParseSavedState(const std::string& text);

}  // namespace kit
