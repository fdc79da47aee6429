/*
 * Describes the five savers the acceptance tests run, each with its file path, registry key,
 * stored values, dialog caption, Japanese and English dialog texts in their expected order, and
 * the in-process test that checks its preview drawing. It also builds expected registry contents
 * from that table: Defaults and Customs pick one field of every value, and Sorted orders a list by
 * name so it can be compared with what a key holds in any order. Zephrane and Morvex share one
 * value list and one pair of text lists.
 */
#include "Programs.h"

#include <algorithm>

namespace acceptance {

using testing_support::DwordValue;
using testing_support::StoredValue;

namespace {

// The settings dialog of Zephrane and Morvex.
const std::vector<const char*> kTileDialogTexts = {
    "幅(&W)", "高さ(&H)", "スピード(S)", "0", "10", "OK", "ｷｬﾝｾﾙ", "e-mail:",
};
const std::vector<const char*> kTileDialogEnglishTexts = {
    "&Width", "&Height", "&Speed", "0", "10", "OK", "Cancel", "e-mail:",
};

// A fresh list on each call. Fields run name, default, custom, two more, then the edit id; speed
// has no edit id, so ExpectEditsShow skips it.
std::vector<Value> TileValues() {
    return {
        {"speed", 5, 2, 0, 0},
        {"cx", 48, 64, 8, 8, 1009},
        {"cy", 48, 20, 8, 8, 1010},
    };
}

}  // namespace

const std::vector<Program>& Programs() {
    // Built once on the first call, as a function-local static; the references the tests hold stay
    // valid for the whole run.
    static const std::vector<Program> programs = {
        {"Orvalis",
         "..\\..\\orvalis\\Orvalis.scr",
         "Software\\vostik\\ssaver\\Orvalis",
         {
             {"Size", 50, 30, 4, 4, 1000},
             {"Num Spots", 10, 20, 1, 1, 1004},
             // Only the four shape bits count, and never none of them.
             {"Shape", 15, 5, 15, 15},
             // Any non-zero value selects XOR, which OK writes as 1.
             {"Combination Type", 0, 1, 1, 1},
             {"Speed", 5, 8, 0, 0},
         },
         "Orvalis",
         {"大きさ(&B)", "数(&N)", "形(&H)", "円(&C)", "楕円(&E)", "星(&T)", "正方形(&A)",
          "重なり(&M)", "OR", "XOR", "スピード(&S)", "0", "10", "e-mail:", "OK", "ｷｬﾝｾﾙ"},
         {"Si&ze", "&Number", "S&hape", "&Circle", "&Ellipse", "S&tar", "Squ&are", "&Overlap", "OR", "XOR",
          "&Speed", "0", "10", "e-mail:", "OK", "Cancel"},
         "orvalis_draw_tests (OrvalisPreviewTest)"},
        {"Vadi",
         "..\\..\\vadi\\Vadi.scr",
         "Software\\Vostik\\ssaver\\Vadi",
         {
             {"Width", 8, 12, 4, 4, 1000},
             // A colour above 0xFFFFFF becomes pure red; a type above 1 becomes 1.
             {"Wall Color", 0xFFFFFF, 0x00FF00, 0x0000FF, 0x0000FF},
             {"Wall Color Type", 0, 1, 1, 1},
             {"Corridor Color", 0x0000FF, 0x123456, 0x0000FF, 0x0000FF},
             {"Corridor Color Type", 1, 0, 1, 1},
             {"Speed", 10, 3, 0, 0},
         },
         "Vadi",
         {"通路の幅(&W)", "壁の色(&C)", "1色", "ランダム", "選択(&O)...", "歩いた跡の色(&P)", "1色",
          "ランダム", "選択(&H)...", "スピード(S)", "0", "10", "e-mail:", "OK", "ｷｬﾝｾﾙ"},
         {"Passage &width", "Wall &colour", "One colour", "Random", "Ch&oose...", "&Trail colour", "One colour",
          "Random", "C&hoose...", "&Speed", "0", "10", "e-mail:", "OK", "Cancel"},
         "vadi_run_tests (VadiPreviewTest)"},
        {"Zari",
         "..\\..\\zari\\Zari.scr",
         "Software\\Vostik\\ssaver\\Zari",
         {
             {"Rewind", 5, 17, 1, 1, 1001},
         },
         "Zari",
         {"復活までの時間(&T)", "e-mail:", "OK", "ｷｬﾝｾﾙ", "秒"},
         {"&Time until it comes back", "e-mail:", "OK", "Cancel", "seconds"},
         "zari_window_tests (ZariWindowTest)"},
        {"Zephrane", "..\\..\\zephrane\\Zephrane.scr", "Software\\vostik\\ssaver\\Zephrane", TileValues(), "Zephrane",
         kTileDialogTexts, kTileDialogEnglishTexts, "zephrane_saver_tests (ZephraneSaverTest)"},
        {"Morvex", "..\\..\\morvex\\Morvex.scr", "Software\\vostik\\ssaver\\Morvex", TileValues(), "Morvex",
         kTileDialogTexts, kTileDialogEnglishTexts, "morvex_saver_tests (MorvexSaverTest)"},
    };
    return programs;
}

// Lets gtest print a Program parameter by its name instead of its bytes.
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

// Plain concatenation: no separator is added between the directory and the relative path.
std::string PathOf(const Program& program) { return testing_support::ProgramDirectory() + program.path; }

// One DWORD value per entry of program.values, in the table's order, with the field that pick
// returns.
std::vector<StoredValue> Each(const Program& program, DWORD (*pick)(const Value&)) {
    std::vector<StoredValue> values;
    for (const Value& value : program.values) values.push_back(DwordValue(value.name, pick(value)));
    return values;
}

std::vector<StoredValue> Defaults(const Program& program) {
    return Each(program, [](const Value& value) { return value.defaultValue; });
}

std::vector<StoredValue> Customs(const Program& program) {
    return Each(program, [](const Value& value) { return value.custom; });
}

std::vector<StoredValue> Sorted(std::vector<StoredValue> values) {
    // Takes its argument by value and sorts the copy; names that repeat keep no fixed order among
    // themselves.
    std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return values;
}

std::string Step(const Program& program, const std::string& mode, const std::string& step) {
    // For example, Orvalis with mode "/c" and step "OK" gives "Orvalis /c: OK".
    return std::string(program.name) + " " + mode + ": " + step;
}

}  // namespace acceptance
