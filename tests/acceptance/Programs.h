#pragma once
// The five savers as the display settings see them: where each program lies,
// its settings key and values, its dialog's caption and texts. Every
// acceptance test walks this one table, and names the program, the mode and
// the step in every failure.

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "WinTestSupport.h"

namespace acceptance {

// One registry value of a program, with what the dialog makes of it.
struct Value {
    const char* name;
    DWORD defaultValue;
    // A valid value other than the default, kept as it is.
    DWORD custom;
    // What OK writes after the dialog loaded 0x80000000 and 0xFFFFFFFF: the
    // clamped value, as the dialog's controls give it back.
    DWORD afterMostNegative;
    DWORD afterAllBits;
    // The edit that shows the value as a number, 0 if none does.
    int editId = 0;
};

struct Program {
    const char* name;
    const char* path;  // from the test program's folder
    const char* key;   // under HKEY_CURRENT_USER
    std::vector<Value> values;  // in registry order
    const char* caption;        // UTF-8
    // The fixed texts of the dialog's controls, UTF-8, in tab order, in the
    // Japanese dialog and in the English one.
    std::vector<const char*> controlTexts;
    std::vector<const char*> englishControlTexts;
    // The in-process tests that read back what the preview draws.
    const char* previewDrawingTests;
};

const std::vector<Program>& Programs();

// Test names and messages show a program by its name.
void PrintTo(const Program& program, std::ostream* out);

std::string PathOf(const Program& program);

// Every value stored as its default, its custom value, or as a function
// picks it.
std::vector<testing_support::StoredValue> Defaults(const Program& program);
std::vector<testing_support::StoredValue> Customs(const Program& program);
std::vector<testing_support::StoredValue> Each(const Program& program, DWORD (*pick)(const Value&));

// The values ordered by name, as the registry lists them or not.
std::vector<testing_support::StoredValue> Sorted(std::vector<testing_support::StoredValue> values);

// "Orvalis /c: OK" for traces.
std::string Step(const Program& program, const std::string& mode, const std::string& step);

// Generous bounds for "ends" and "keeps running" on shared, noisy machines;
// not timing measurements.
constexpr DWORD kEndsWithin = 10000;
constexpr DWORD kStillRunningAfter = 700;

}  // namespace acceptance
