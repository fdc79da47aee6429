// Every saver's settings record against its table of rules, without the
// registry: its key and value order, its defaults and its clamping.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SettingsRecordRules.h"

namespace {

using namespace settings_rules;

// Typed fixture: each record type in Records gets its own table of rules, looked up once per test
// through Rules<Record>().
template <typename Record>
class SettingsRecordTest : public ::testing::Test {
protected:
    const RecordRules& rules = Rules<Record>();
};

using Records = ::testing::Types<OrvalisSettings, VadiSettings, ZariSettings, ZephraneSettings, MorvexSettings>;
TYPED_TEST_SUITE(SettingsRecordTest, Records, RecordNames);

TYPED_TEST(SettingsRecordTest, NamesItsKeyAndItsValuesInRegistryOrder) {
    EXPECT_STREQ(this->rules.key, TypeParam::kKey);
    // An ASSERT rather than an EXPECT, so that a table with more names than kValues stops here
    // instead of reading past the end of kValues in the loop below.
    ASSERT_EQ(this->rules.names.size(), std::size(TypeParam::kValues));
    for (std::size_t i = 0; i < this->rules.names.size(); ++i)
        EXPECT_STREQ(this->rules.names[i], TypeParam::kValues[i].name) << "value " << i;
}

// A table is usable only if names, defaults and valid all have the same length.
TYPED_TEST(SettingsRecordTest, StartsAtItsDefaultsAndSetDefaultsRestoresThem) {
    const RecordRules& rules = this->rules;
    ASSERT_EQ(rules.names.size(), rules.defaults.size());
    ASSERT_EQ(rules.names.size(), rules.valid.size());
    // If the valid record matched a default anywhere, SetDefaults leaving that field untouched
    // would pass unnoticed.
    for (std::size_t i = 0; i < rules.names.size(); ++i)
        EXPECT_NE(rules.defaults[i], rules.valid[i]) << "the valid record must differ in \"" << rules.names[i] << '"';

    EXPECT_EQ(rules.defaults, BitsOf(TypeParam{}));
    // Two starting points: the valid record, and one with every value set to 0x5A5A5A5A.
    // SetDefaults has to overwrite every field from either of them.
    for (const Bits& start : {rules.valid, Bits(rules.names.size(), 0x5A5A5A5A)}) {
        TypeParam record = RecordOf<TypeParam>(start);
        SetDefaults(record);
        EXPECT_EQ(rules.defaults, BitsOf(record));
    }
}

// Records already in range must come out of ClampSettings bit for bit unchanged.
TYPED_TEST(SettingsRecordTest, ClampingKeepsTheDefaultsAndTheValidRecord) {
    for (const Bits& bits : {this->rules.defaults, this->rules.valid}) {
        TypeParam record = RecordOf<TypeParam>(bits);
        record.ClampSettings();
        EXPECT_EQ(bits, BitsOf(record));
    }
}

TYPED_TEST(SettingsRecordTest, ClampsEachStoredNumber) {
    const RecordRules& rules = this->rules;
    // Each row puts one stored number into an otherwise valid record. After clamping, only that
    // value may differ from the valid record, and it must equal c.loaded.
    for (const ClampCase& c : rules.clamps) {
        SCOPED_TRACE(Describe(c.value, c.stored));
        // Stops on a row naming no value of the record, before ValidWith is called with that name.
        ASSERT_LT(IndexOf(rules, c.value), rules.names.size()) << "no such value";
        TypeParam record = RecordOf<TypeParam>(ValidWith(rules, c.value, c.stored));
        record.ClampSettings();
        EXPECT_EQ(ValidWith(rules, c.value, c.loaded), BitsOf(record));
    }
    // The two ends of the 32 bits, for every value.
    for (const char* name : rules.names) {
        // The table is incomplete unless every value has a row for both kLowest and kAllBits.
        for (const std::uint32_t extreme : {kLowest, kAllBits}) {
            bool found = false;
            for (const ClampCase& c : rules.clamps) found = found || (c.value == std::string(name) && c.stored == extreme);
            EXPECT_TRUE(found) << "no row for " << Describe(name, extreme);
        }
    }
}

// Saving clamps before it writes; the registry side is in the Windows test.
TYPED_TEST(SettingsRecordTest, ClampsARecordBeforeSaving) {
    // Each save row holds a record with several values out of range, together with the record that
    // clamping must leave.
    for (const SaveCase& c : this->rules.saves) {
        SCOPED_TRACE(c.what);
        TypeParam record = RecordOf<TypeParam>(c.record);
        record.ClampSettings();
        EXPECT_EQ(c.stored, BitsOf(record));
    }
}

}  // namespace
