// Every stored value of every saver, replaced by something a saver did not
// write: another type, a short number, or an extreme number. Loading gives
// the defaults (for a value that cannot be read) or the clamped record (for
// a number out of range), and loading never writes to the registry.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MorvexSettings.h"
#include "OrvalisSettings.h"
#include "SettingsStore.h"
#include "VadiSettings.h"
#include "WinTestSupport.h"
#include "ZariSettings.h"
#include "ZephraneSettings.h"

namespace {

using namespace testing_support;
using Bits = std::vector<std::uint32_t>;  // a record's values in registry order

// Raw registry data that a value may hold.
struct StoredData {
    const char* name;
    DWORD type;
    std::vector<BYTE> bytes;
};

// Data that cannot be read as a setting.
const StoredData kUnreadable[] = {
    {"a string", REG_SZ, {'5', 0}},
    {"four binary bytes", REG_BINARY, {5, 0, 0, 0}},
    {"an 8-byte number", REG_QWORD, {5, 0, 0, 0, 0, 0, 0, 0}},
    {"a DWORD of 0 bytes", REG_DWORD, {}},
    {"a DWORD of 1 byte", REG_DWORD, {5}},
    {"a DWORD of 2 bytes", REG_DWORD, {5, 0}},
};

// How one value is loaded when it holds an extreme number; every other value
// of the record keeps what was stored.
struct ExtremeCase {
    const char* value;
    std::uint32_t loadedFromMin;  // stored 0x80000000
    std::uint32_t loadedFromMax;  // stored 0xFFFFFFFF
};

// One saver's record: its documented defaults, a valid record different from
// them in every value, and how extreme numbers load.
struct RecordCases {
    Bits defaults;
    Bits valid;
    std::vector<ExtremeCase> extremes;
};

template <typename Record>
Bits BitsOf(const Record& record) {
    Bits bits;
    for (const auto& value : Record::kValues) bits.push_back(value.Get(record));
    return bits;
}

template <typename Record>
std::size_t IndexOf(const char* name) {
    std::size_t index = 0;
    for (const auto& value : Record::kValues) {
        if (std::string(value.name) == name) return index;
        ++index;
    }
    ADD_FAILURE() << "no value named " << name;
    return 0;
}

// Everything a value holds, to see that loading left it alone.
StoredData ReadRaw(const char* key, const char* name) {
    StoredData data{name, REG_NONE, std::vector<BYTE>(64)};
    DWORD size = static_cast<DWORD>(data.bytes.size());
    EXPECT_EQ(ERROR_SUCCESS,
              RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_ANY | RRF_NOEXPAND, &data.type, data.bytes.data(), &size));
    data.bytes.resize(size);
    return data;
}

template <typename Record>
class BadSettingsTest : public ::testing::Test {
protected:
    const ScratchRegistryKey key{Record::kKey};

    void StoreValid(const Bits& bits) const {
        std::size_t index = 0;
        for (const auto& value : Record::kValues) key.SetDword(value.name, bits[index++]);
    }

    // Loads into a record whose fields start far from any expected result.
    Bits Load() const {
        Record record;
        for (const auto& value : Record::kValues) value.Set(record, 0x5A5A5A5A);
        LoadSettings(record);
        return BitsOf(record);
    }
};

RecordCases CasesFor(const OrvalisSettings*) {
    return {{50, 10, 15, 0, 5},
            {20, 3, 5, 1, 7},
            {{"Size", 4, 4},
             {"Num Spots", 1, 1},
             {"Shape", 15, 15},  // no known shape bit left: every shape
             {"Combination Type", 0x80000000, 0xFFFFFFFF},  // only zero or not matters
             {"Speed", 0, 0}}};
}

RecordCases CasesFor(const VadiSettings*) {
    return {{8, 0xFFFFFF, 0, 0x0000FF, 1, 10},
            {16, 0x00FF00, 1, 0xFF0000, 0, 3},
            {{"Width", 4, 4},
             {"Wall Color", 0x0000FF, 0x0000FF},  // not a colour: red
             {"Wall Color Type", 1, 1},
             {"Corridor Color", 0x0000FF, 0x0000FF},
             {"Corridor Color Type", 1, 1},
             {"Speed", 0, 0}}};
}

RecordCases CasesFor(const ZariSettings*) { return {{5}, {42}, {{"Rewind", 1, 1}}}; }

RecordCases TileCases() { return {{5, 48, 48}, {9, 16, 100}, {{"speed", 0, 0}, {"cx", 8, 8}, {"cy", 8, 8}}}; }
RecordCases CasesFor(const ZephraneSettings*) { return TileCases(); }
RecordCases CasesFor(const MorvexSettings*) { return TileCases(); }

template <typename Record>
RecordCases Cases() {
    return CasesFor(static_cast<const Record*>(nullptr));
}

using Records = ::testing::Types<OrvalisSettings, VadiSettings, ZariSettings, ZephraneSettings, MorvexSettings>;
TYPED_TEST_SUITE(BadSettingsTest, Records);

TYPED_TEST(BadSettingsTest, AbsentKeyGivesTheDocumentedDefaultsAndTheValidRecordLoadsAsStored) {
    const RecordCases cases = Cases<TypeParam>();
    EXPECT_EQ(cases.defaults, this->Load());
    EXPECT_FALSE(this->key.Exists()) << "loading created the key";
    this->StoreValid(cases.valid);
    EXPECT_EQ(cases.valid, this->Load());
}

TYPED_TEST(BadSettingsTest, AnUnreadableValueGivesTheDefaultsAndStaysAsStored) {
    const RecordCases cases = Cases<TypeParam>();
    for (const auto& value : TypeParam::kValues) {
        for (const StoredData& data : kUnreadable) {
            SCOPED_TRACE(testing::Message() << "\"" << value.name << "\" holding " << data.name);
            this->StoreValid(cases.valid);
            this->key.Set(value.name, data.type, data.bytes.data(), static_cast<DWORD>(data.bytes.size()));
            EXPECT_EQ(cases.defaults, this->Load());
            const StoredData after = ReadRaw(TypeParam::kKey, value.name);
            EXPECT_EQ(data.type, after.type);
            EXPECT_EQ(data.bytes, after.bytes);
        }
    }
}

TYPED_TEST(BadSettingsTest, ExtremeNumbersAreClampedOneValueAtATime) {
    const RecordCases cases = Cases<TypeParam>();
    ASSERT_EQ(std::size(TypeParam::kValues), cases.extremes.size()) << "every value needs its case";
    for (const ExtremeCase& c : cases.extremes) {
        const std::size_t index = IndexOf<TypeParam>(c.value);
        for (const auto& [stored, loaded] : {std::pair{0x80000000u, c.loadedFromMin}, {0xFFFFFFFFu, c.loadedFromMax}}) {
            SCOPED_TRACE(testing::Message() << "\"" << c.value << "\" = 0x" << std::hex << stored);
            this->StoreValid(cases.valid);
            this->key.SetDword(c.value, stored);
            Bits expected = cases.valid;
            expected[index] = loaded;
            EXPECT_EQ(expected, this->Load());
            EXPECT_EQ(stored, this->key.ReadDword(c.value)) << "loading wrote the clamped value back";
        }
    }
}

}  // namespace
