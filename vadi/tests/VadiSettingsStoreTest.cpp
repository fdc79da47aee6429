// The Vadi settings through the real (Wine) registry.
#include <gtest/gtest.h>

#include "SettingsStore.h"
#include "VadiWinTestSupport.h"

namespace {

using namespace vadi_test;

// Compares two records field by field through the kValues table, so a new field added there is
// checked too, and each failure names the registry value that differs.
void ExpectSettings(const VadiSettings& expected, const VadiSettings& actual) {
    for (const auto& value : VadiSettings::kValues) EXPECT_EQ(value.Get(expected), value.Get(actual)) << value.name;
}

class VadiSettingsStoreTest : public ::testing::Test {
protected:
    ScratchVadiKey key;
};

TEST_F(VadiSettingsStoreTest, NoKeyGivesTheDefaultsAndCreatesNothing) {
    // Every field starts away from its default (width 1, the rest 7), so a match shows that
    // LoadSettings overwrote each field when the key was absent rather than leaving it as it was.
    VadiSettings settings{1, 7, 7, 7, 7, 7};
    LoadSettings(settings);
    ExpectSettings(DefaultSettings(), settings);
    EXPECT_FALSE(key.Exists());
}

TEST_F(VadiSettingsStoreTest, StoredValuesLoadClampedIntoTheirRanges) {
    // Each field of stored is already in range, so a case changes one value and its expected
    // record differs from stored in that field only: Width 2 loads as 4, 100 as 32, Speed stored
    // as -3 loads as 0, and a colour with any bit above the low 24 loads as 0x0000FF.
    const VadiSettings stored{12, 1, 0, 0x123456, 0x00FF00, 3};
    const struct {
        const char* name;
        DWORD value;
        VadiSettings expected;
    } cases[] = {
        {"Width", 12, stored},
        {"Width", 2, {4, 1, 0, 0x123456, 0x00FF00, 3}},
        {"Width", 100, {32, 1, 0, 0x123456, 0x00FF00, 3}},
        {"Speed", static_cast<DWORD>(-3), {12, 1, 0, 0x123456, 0x00FF00, 0}},
        {"Speed", 11, {12, 1, 0, 0x123456, 0x00FF00, 10}},
        {"Wall Color", 0x01000000, {12, 1, 0, 0x0000FF, 0x00FF00, 3}},
        {"Wall Color", 0x80123456, {12, 1, 0, 0x0000FF, 0x00FF00, 3}},
        {"Corridor Color", 0xFF00FF00, {12, 1, 0, 0x123456, 0x0000FF, 3}},
        {"Corridor Color Type", 5, {12, 1, 1, 0x123456, 0x00FF00, 3}},
        {"Corridor Color Type", static_cast<DWORD>(-1), {12, 1, 1, 0x123456, 0x00FF00, 3}},
        {"Wall Color Type", 0, {12, 0, 0, 0x123456, 0x00FF00, 3}},
    };
    for (const auto& c : cases) {
        // The cast makes a value such as 0xFFFFFFFD show as -3 in the trace.
        SCOPED_TRACE(testing::Message() << c.name << " = " << static_cast<std::int32_t>(c.value));
        key.Store(stored);
        key.SetDword(c.name, c.value);
        VadiSettings settings{};
        LoadSettings(settings);
        ExpectSettings(c.expected, settings);
        // Reading the raw DWORD back shows that clamping happens on load only, so the out-of-range
        // value is still in the registry.
        EXPECT_EQ(c.value, key.ReadDword(c.name)) << "loading writes nothing back";
    }
}

// Any value missing or not a DWORD of 4 bytes: every field takes its default.
TEST_F(VadiSettingsStoreTest, OneUnreadableValueGivesAllDefaults) {
    const VadiSettings stored{12, 1, 0, 0x123456, 0x00FF00, 3};
    const char text[] = "8";
    const unsigned char eightBytes[8] = {8};
    const struct {
        const char* what;
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
    } cases[] = {
        {"last value as text", "Speed", REG_SZ, text, sizeof text},
        {"first value of 8 bytes", "Width", REG_BINARY, eightBytes, sizeof eightBytes},
        {"a value of another type", "Wall Color Type", REG_BINARY, eightBytes, 4},
        {"a missing value", "Corridor Color", REG_NONE, nullptr, 0},
    };
    // The key is deleted first, so each case starts from a key holding just the six stored values
    // and not the odd value left by the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        key.Delete();
        key.Store(stored);
        if (c.data == nullptr) {
            key.DeleteValue(c.name);
        } else {
            key.Set(c.name, c.type, c.data, c.size);
        }
        // Starting from stored, not from defaults, shows that one bad value resets all six fields,
        // not just the unreadable one.
        VadiSettings settings = stored;
        LoadSettings(settings);
        ExpectSettings(DefaultSettings(), settings);
    }
}

TEST_F(VadiSettingsStoreTest, SaveCreatesTheKeyWithTheSixClampedValues) {
    // Four fields are out of range here: width 100, wall colour type 7, a wall colour with bit 24
    // set, and speed -2; each should be clamped before it is written.
    VadiSettings settings{100, 7, 1, 0x01000000, 0x00FF00, -2};
    SaveSettings(settings, nullptr);
    // Exactly six values, so saving writes nothing beyond the kValues table.
    EXPECT_EQ(6u, key.ValueCount());
    EXPECT_EQ(32u, key.ReadDword("Width"));
    EXPECT_EQ(0x0000FFu, key.ReadDword("Wall Color"));
    EXPECT_EQ(1u, key.ReadDword("Wall Color Type"));
    EXPECT_EQ(0x00FF00u, key.ReadDword("Corridor Color"));
    EXPECT_EQ(1u, key.ReadDword("Corridor Color Type"));
    EXPECT_EQ(0u, key.ReadDword("Speed"));
}

}  // namespace
