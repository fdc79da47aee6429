#pragma once
// The rules of every saver's settings record, one table a record, written out
// by hand so that a change to a record shows up as a failing row: the key, the
// value names in registry order, the defaults, a valid record that differs
// from them in every value, how a single stored number loads (every other
// value holding the valid record's) and what saving a record stores.
// Platform-free: the native tests check the records' own rules against these
// tables, the Windows tests the same tables through the registry.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "MorvexSettings.h"
#include "OrvalisSettings.h"
#include "VadiSettings.h"
#include "ZariSettings.h"
#include "ZephraneSettings.h"

namespace settings_rules {

// A record's values as the 32 bits the registry holds, in registry order.
using Bits = std::vector<std::uint32_t>;

// One value stored as a number; the other values hold the valid record's.
struct ClampCase {
    const char* value;
    std::uint32_t stored;
    std::uint32_t loaded;
};

// A record with several values out of range, as a dialog might hand it to
// saving, and what saving stores; stored, it loads as what saving stores.
struct SaveCase {
    const char* what;
    Bits record;
    Bits stored;
};

struct RecordRules {
    const char* key;
    std::vector<const char*> names;
    Bits defaults;
    Bits valid;
    std::vector<ClampCase> clamps;
    std::vector<SaveCase> saves;
};

constexpr std::uint32_t kLowest = 0x80000000;   // the most negative number
constexpr std::uint32_t kAllBits = 0xFFFFFFFF;  // -1
constexpr std::uint32_t Negative(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// A stored number and how it loads, for the rows below.
struct Load {
    std::uint32_t stored;
    std::uint32_t loaded;
};

// How a signed value with the range low..high loads: each end as it is, one
// step past either end at that end, the largest number at high, the most
// negative number and -1 at low; then the value's own further rows.
inline std::vector<ClampCase> RangeRows(const char* value, std::int32_t low, std::int32_t high,
                                        std::vector<Load> more = {}) {
    std::vector<Load> loads{{Negative(low), Negative(low)},         {Negative(high), Negative(high)},
                            {Negative(low - 1), Negative(low)},     {Negative(high + 1), Negative(high)},
                            {0x7FFFFFFF, Negative(high)},           {kLowest, Negative(low)}};
    if (low - 1 != -1) loads.push_back({kAllBits, Negative(low)});
    loads.insert(loads.end(), more.begin(), more.end());
    std::vector<ClampCase> rows;
    for (const Load& load : loads) rows.push_back({value, load.stored, load.loaded});
    return rows;
}

// A colour with any bit above the low 24 becomes pure red.
inline std::vector<ClampCase> ColorRows(const char* value) {
    std::vector<ClampCase> rows;
    for (const std::uint32_t kept : {0x000000u, 0x123456u, 0xFFFFFFu}) rows.push_back({value, kept, kept});
    for (const std::uint32_t wide : {0x1000000u, 0x80123456u, 0x80FFFFFFu, 0xFF000000u, 0xFF00FF00u, kLowest, kAllBits})
        rows.push_back({value, wide, 0x0000FF});
    return rows;
}

// A colour type above 1, compared unsigned, becomes 1.
inline std::vector<ClampCase> ColorTypeRows(const char* value) {
    return {{value, 0, 0}, {value, 1, 1}, {value, 2, 1}, {value, 5, 1}, {value, kLowest, 1}, {value, kAllBits, 1}};
}

// The rows of several values, one after the other.
inline std::vector<ClampCase> Rows(std::initializer_list<std::vector<ClampCase>> parts) {
    std::vector<ClampCase> rows;
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

inline const RecordRules& RulesOf(const OrvalisSettings*) {
    static const RecordRules rules{
        "Software\\vostik\\ssaver\\Orvalis",
        {"Size", "Num Spots", "Shape", "Combination Type", "Speed"},
        {50, 10, 15, 0, 5},
        {20, 3, 5, 1, 7},
        Rows({
            RangeRows("Size", 4, 128, {{500, 128}, {0, 4}}),
            RangeRows("Num Spots", 1, 50, {{Negative(-7), 1}}),
            // The shape mask keeps its known bits; none left means every shape.
            {{"Shape", 1, 1},
             {"Shape", 15, 15},
             {"Shape", 0, 15},
             {"Shape", 16, 15},
             {"Shape", 18, 2},
             {"Shape", 0x13, 3},
             {"Shape", kLowest, 15},
             {"Shape", kAllBits, 15}},
            // Only zero or not matters: kept as stored.
            {{"Combination Type", 0, 0},
             {"Combination Type", 7, 7},
             {"Combination Type", kLowest, kLowest},
             {"Combination Type", kAllBits, kAllBits}},
            RangeRows("Speed", 0, 10, {{Negative(-3), 0}}),
        }),
        {
            {"the valid record", {20, 3, 5, 1, 7}, {20, 3, 5, 1, 7}},
            {"every value out of range", {500, Negative(-2), 0x13, 7, 12}, {128, 1, 3, 7, 10}},
            {"no shape, the smallest numbers", {kLowest, kLowest, 0, kLowest, kLowest}, {4, 1, 15, kLowest, 0}},
        },
    };
    return rules;
}

inline const RecordRules& RulesOf(const VadiSettings*) {
    static const RecordRules rules{
        "Software\\Vostik\\ssaver\\Vadi",
        {"Width", "Wall Color", "Wall Color Type", "Corridor Color", "Corridor Color Type", "Speed"},
        {8, 0xFFFFFF, 0, 0x0000FF, 1, 10},
        {16, 0x00FF00, 1, 0xFF0000, 0, 3},
        Rows({
            RangeRows("Width", 4, 32, {{12, 12}, {2, 4}, {100, 32}}),
            ColorRows("Wall Color"),
            ColorTypeRows("Wall Color Type"),
            ColorRows("Corridor Color"),
            ColorTypeRows("Corridor Color Type"),
            RangeRows("Speed", 0, 10, {{Negative(-3), 0}}),
        }),
        {
            {"the valid record", {16, 0x00FF00, 1, 0xFF0000, 0, 3}, {16, 0x00FF00, 1, 0xFF0000, 0, 3}},
            {"out of range", {100, 0x01000000, 7, 0x00FF00, 1, Negative(-2)}, {32, 0x0000FF, 1, 0x00FF00, 1, 0}},
            {"the smallest numbers", {kLowest, kLowest, kLowest, kLowest, kLowest, kLowest}, {4, 0x0000FF, 1, 0x0000FF, 1, 0}},
        },
    };
    return rules;
}

inline const RecordRules& RulesOf(const ZariSettings*) {
    static const RecordRules rules{
        "Software\\Vostik\\ssaver\\Zari",
        {"Rewind"},
        {5},
        {42},
        Rows({
            RangeRows("Rewind", 1, 60, {{5, 5}, {99, 60}, {0x10000, 60}}),
        }),
        {
            {"the valid record", {42}, {42}},
            {"too long", {61}, {60}},
            {"zero", {0}, {1}},
        },
    };
    return rules;
}

// Zephrane and Morvex share every rule but the key. Signed values: a stored
// number with the top bit set is negative.
inline RecordRules TileRules(const char* key) {
    return {
        key,
        {"speed", "cx", "cy"},
        {5, 48, 48},
        {9, 16, 100},
        Rows({
            RangeRows("speed", 0, 10, {{2, 2}, {99, 10}, {Negative(-3), 0}}),
            RangeRows("cx", 8, 128, {{2, 8}, {300, 128}}),
            RangeRows("cy", 8, 128, {{2, 8}, {200, 128}, {0x80000030, 8}}),
        }),
        {
            {"the valid record", {9, 16, 100}, {9, 16, 100}},
            {"out of range", {Negative(-3), 300, 20}, {0, 128, 20}},
            {"too fast, too narrow, too high", {99, 2, 200}, {10, 8, 128}},
            {"top bits set", {kLowest, kAllBits, 0x80000030}, {0, 8, 8}},
        },
    };
}

inline const RecordRules& RulesOf(const ZephraneSettings*) {
    static const RecordRules rules = TileRules("Software\\vostik\\ssaver\\Zephrane");
    return rules;
}

inline const RecordRules& RulesOf(const MorvexSettings*) {
    static const RecordRules rules = TileRules("Software\\vostik\\ssaver\\Morvex");
    return rules;
}

template <typename Record>
const RecordRules& Rules() {
    return RulesOf(static_cast<const Record*>(nullptr));
}

// The program a record belongs to, the last part of its key, as the name of
// a typed test's case (the third argument of TYPED_TEST_SUITE).
struct RecordNames {
    template <typename Record>
    static std::string GetName(int) {
        const std::string key = Rules<Record>().key;
        return key.substr(key.rfind('\\') + 1);
    }
};

// The position of a value in registry order; names.size() for no such value.
inline std::size_t IndexOf(const RecordRules& rules, const std::string& name) {
    std::size_t index = 0;
    while (index < rules.names.size() && rules.names[index] != name) ++index;
    return index;
}

// The valid record with one value replaced.
inline Bits ValidWith(const RecordRules& rules, const std::string& name, std::uint32_t bits) {
    Bits result = rules.valid;
    if (const std::size_t index = IndexOf(rules, name); index < result.size()) result[index] = bits;
    return result;
}

// "Name" = 0x80000000 (-2147483648), for the trace of a row.
inline std::string Describe(const std::string& name, std::uint32_t bits) {
    std::ostringstream text;
    text << '"' << name << "\" = 0x" << std::hex << std::uppercase << bits << std::dec << " ("
         << static_cast<std::int32_t>(bits) << ")";
    return text.str();
}

// A record's values in registry order, and a record from them.
template <typename Record>
Bits BitsOf(const Record& record) {
    Bits bits;
    for (const auto& value : Record::kValues) bits.push_back(value.Get(record));
    return bits;
}

template <typename Record>
Record RecordOf(const Bits& bits) {
    Record record;
    std::size_t index = 0;
    for (const auto& value : Record::kValues)
        if (index < bits.size()) value.Set(record, bits[index++]);
    return record;
}

}  // namespace settings_rules
