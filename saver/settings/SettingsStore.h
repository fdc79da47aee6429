#pragma once
// Loading and saving a settings record (see SettingValue.h) under
// HKEY_CURRENT_USER: defaults on any failure to load, clamping after every
// load and before every save, one "Registry Error" box on a failed save.

#include "settings/Registry.h"
#include "settings/SettingValue.h"

// Reads every value in the record's order. Any failure (missing key, missing
// value, wrong type) sets every field to its default; loading never creates
// the key.
template <typename Record>
void LoadSettings(Record& record) {
    try {
        RegistryKey key;
        key.Open(HKEY_CURRENT_USER, Record::kKey, KEY_ALL_ACCESS);
        for (const auto& value : Record::kValues) value.Set(record, key.ReadDword(value.name));
        key.Close();
    } catch (const XRegistryException&) {
        SetDefaults(record);
        return;
    }
    record.ClampSettings();
}

// Clamps, then writes every value in the record's order, creating the key when
// needed. A failure shows one message box owned by owner; values written
// before it stay written.
template <typename Record>
void SaveSettings(Record& record, HWND owner) {
    record.ClampSettings();
    try {
        RegistryKey key(HKEY_CURRENT_USER, Record::kKey, KEY_ALL_ACCESS);
        for (const auto& value : Record::kValues) key.WriteDword(value.name, value.Get(record));
        key.Close();
    } catch (const XRegistryException& error) {
        error.ShowRegistryError(owner, "Registry Error", MB_ICONHAND);
    }
}
