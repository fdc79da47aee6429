#pragma once
// A settings record in a test's registry key, value by value as its rows
// name them.

#include <gtest/gtest.h>

#include <optional>

#include "WinTestSupport.h"

namespace testing_support {

// Stores every value of record as a DWORD, as it stands (unclamped).
template <typename Record>
void StoreRecord(const ScratchRegistryKey& key, const Record& record) {
    for (const auto& value : Record::kValues) key.SetDword(value.name, value.Get(record));
}

// Every value of the record is stored as a DWORD holding expected's field.
template <typename Record>
void ExpectStoredRecord(const ScratchRegistryKey& key, const Record& expected) {
    for (const auto& value : Record::kValues)
        EXPECT_EQ(std::optional<DWORD>(value.Get(expected)), key.ReadDword(value.name)) << "\"" << value.name << "\"";
}

}  // namespace testing_support
