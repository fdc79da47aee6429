// Every saver's settings record through the real registry, from its table of
// rules: what loading gives for an absent key, a valid record, data that
// cannot be read and numbers out of range, that loading never writes, and
// what saving stores.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "SettingsRecordRules.h"
#include "WinTestSupport.h"
#include "settings/SettingsStore.h"

namespace {

using namespace settings_rules;
using testing_support::DwordValue;
using testing_support::MessageBoxWatcher;
using testing_support::ScratchRegistryKey;
using testing_support::StoredValue;

// Data in place of a value that a saver cannot read as a setting; no type
// (REG_NONE with no bytes) means the value is missing. The number in them,
// 33, is no record's default, so a load that took it shows.
struct Unreadable {
    const char* what;
    DWORD type;
    std::vector<BYTE> bytes;
};

const Unreadable kUnreadable[] = {
    {"a string", REG_SZ, {'3', '3', 0}},
    {"four binary bytes", REG_BINARY, {33, 0, 0, 0}},
    {"eight binary bytes", REG_BINARY, {33, 0, 0, 0, 0, 0, 0, 0}},
    {"an 8-byte number", REG_QWORD, {33, 0, 0, 0, 0, 0, 0, 0}},
    {"a DWORD of 0 bytes", REG_DWORD, {}},
    {"a DWORD of 1 byte", REG_DWORD, {33}},
    {"a DWORD of 2 bytes", REG_DWORD, {33, 0}},
    {"a DWORD of 8 bytes", REG_DWORD, {33, 0, 0, 0, 0, 0, 0, 0}},
    {"nothing (missing)", REG_NONE, {}},
};

// The key's values by name: the registry lists them in an order of its own.
std::vector<StoredValue> SortedByName(std::vector<StoredValue> values) {
    std::sort(values.begin(), values.end(),
              [](const StoredValue& a, const StoredValue& b) { return lstrcmpiA(a.name.c_str(), b.name.c_str()) < 0; });
    return values;
}

template <typename Record>
class SettingsRegistryTest : public ::testing::Test {
protected:
    const RecordRules& rules = Rules<Record>();
    // The table's key, not the record's: a record under a wrong key fails.
    const ScratchRegistryKey key{Rules<Record>().key};

    void Store(const Bits& bits) const {
        for (std::size_t i = 0; i < rules.names.size(); ++i) key.SetDword(rules.names[i], bits[i]);
    }
    std::vector<StoredValue> StoredDwords(const Bits& bits) const {
        std::vector<StoredValue> values;
        for (std::size_t i = 0; i < rules.names.size(); ++i) values.push_back(DwordValue(rules.names[i], bits[i]));
        return SortedByName(values);
    }
    std::vector<StoredValue> Stored() const { return SortedByName(key.Values()); }

    // Loads into a record whose fields start far from any expected result.
    Bits Load() const {
        Record record = RecordOf<Record>(Bits(rules.names.size(), 0x5A5A5A5A));
        LoadSettings(record);
        return BitsOf(record);
    }
};

using Records = ::testing::Types<OrvalisSettings, VadiSettings, ZariSettings, ZephraneSettings, MorvexSettings>;
TYPED_TEST_SUITE(SettingsRegistryTest, Records, RecordNames);

TYPED_TEST(SettingsRegistryTest, AnAbsentKeyLoadsTheDefaultsAndIsNotCreated) {
    EXPECT_EQ(this->rules.defaults, this->Load());
    EXPECT_FALSE(this->key.Exists()) << "loading created the key";
}

TYPED_TEST(SettingsRegistryTest, TheValidRecordLoadsAsStored) {
    this->Store(this->rules.valid);
    EXPECT_EQ(this->rules.valid, this->Load());
    EXPECT_EQ(this->StoredDwords(this->rules.valid), this->Stored());
}

TYPED_TEST(SettingsRegistryTest, AnUnreadableValueLoadsAllDefaultsAndStaysAsStored) {
    for (const char* name : this->rules.names) {
        for (const Unreadable& data : kUnreadable) {
            SCOPED_TRACE(testing::Message() << '"' << name << "\" holding " << data.what);
            this->key.Delete();
            this->Store(this->rules.valid);
            if (data.type == REG_NONE) {
                this->key.DeleteValue(name);
            } else {
                this->key.Set(name, data.type, data.bytes.data(), static_cast<DWORD>(data.bytes.size()));
            }
            const std::vector<StoredValue> before = this->Stored();
            EXPECT_EQ(this->rules.defaults, this->Load());
            EXPECT_EQ(before, this->Stored()) << "loading changed what was stored";
        }
    }
}

TYPED_TEST(SettingsRegistryTest, EachStoredNumberLoadsClampedAndStaysAsStored) {
    for (const ClampCase& c : this->rules.clamps) {
        SCOPED_TRACE(Describe(c.value, c.stored));
        const Bits stored = ValidWith(this->rules, c.value, c.stored);
        this->Store(stored);
        EXPECT_EQ(ValidWith(this->rules, c.value, c.loaded), this->Load());
        EXPECT_EQ(this->StoredDwords(stored), this->Stored()) << "loading wrote the clamped value back";
    }
}

TYPED_TEST(SettingsRegistryTest, SeveralNumbersOutOfRangeLoadClampedAndStayAsStored) {
    for (const SaveCase& c : this->rules.saves) {
        SCOPED_TRACE(c.what);
        this->Store(c.record);
        EXPECT_EQ(c.stored, this->Load());
        EXPECT_EQ(this->StoredDwords(c.record), this->Stored());
    }
}

// Onto no key (saving creates it) and onto a key whose values are all
// strings (saving replaces them with numbers).
TYPED_TEST(SettingsRegistryTest, SavingStoresTheClampedRecordAsDwords) {
    for (const SaveCase& c : this->rules.saves) {
        for (const bool overStrings : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (overStrings ? ", over strings" : ", creating the key"));
            this->key.Delete();
            if (overStrings)
                for (const char* name : this->rules.names) this->key.SetString(name, "1");
            TypeParam record = RecordOf<TypeParam>(c.record);
            MessageBoxWatcher boxes;
            SaveSettings(record, nullptr);
            EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
            EXPECT_EQ(c.stored, BitsOf(record)) << "the record itself is clamped too";
            EXPECT_EQ(this->StoredDwords(c.stored), this->Stored());
        }
    }
}

}  // namespace
