/*
 * Captures and restores the registry state that RegistryScope names, all under HKEY_CURRENT_USER.
 * CaptureRegistry walks each whole tree recursively with CaptureKey, recording every subkey path
 * and every value's name, type and raw bytes, and reads each single value with CaptureValue,
 * marking a missing one as not present. RestoreRegistry works the other way: it deletes each tree,
 * recreates it with its subkeys, writes its values, then writes or deletes each single value.
 * ClearRegistry uses the same delete helpers without saving anything. Each key handle is held in a
 * UniqueRegKey inside one helper.
 */
#include "KitRegistry.h"

#include <windows.h>

#include "base/Handles.h"

namespace kit {

namespace {

UniqueRegKey OpenKey(const std::string& path, REGSAM access) {
    HKEY key = nullptr;
    // A default-constructed UniqueRegKey stands for any failure, including a key that does not
    // exist; callers test it with operator bool.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return {};
    return UniqueRegKey(key);
}

UniqueRegKey CreateKey(const std::string& path) {
    HKEY key = nullptr;
    // Opens the key if it exists or creates it, along with any missing parents, with full access;
    // the disposition is not asked for, so callers cannot tell which happened.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return {};
    return UniqueRegKey(key);
}

// Every value of an open key, and then of every key below it.
void CaptureKey(HKEY key, const std::string& path, SavedTree& tree) {
    DWORD subkeys = 0, values = 0, longestSubkey = 0, longestName = 0, longestData = 0;
    // One query gives the counts and the longest subkey name, value name and data size, so each
    // buffer below is sized from them; the name lengths exclude the terminating null, hence the +
    // 1 on each name buffer.
    if (RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &values, &longestName,
                         &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0; i < values; ++i) {
        std::string name(longestName + 1, '\0');
        std::string data(longestData, '\0');
        // nameLength and dataSize are in-out: the call writes back the name length without its
        // null and the bytes actually copied, and the two resizes below trim the buffers to them.
        DWORD nameLength = longestName + 1, dataSize = longestData, type = 0;
        // A value that fails to enumerate is skipped rather than ending the capture, so the saved
        // tree then lacks it.
        if (RegEnumValueA(key, i, name.data(), &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                          &dataSize) != ERROR_SUCCESS)
            continue;
        name.resize(nameLength);
        data.resize(dataSize);
        // Each value records its own full key path, so RestoreRegistry can write it without
        // knowing the tree's layout.
        tree.values.push_back(SavedValue{path, name, true, type, data});
    }
    for (DWORD i = 0; i < subkeys; ++i) {
        std::string name(longestSubkey + 1, '\0');
        DWORD length = longestSubkey + 1;
        if (RegEnumKeyExA(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) continue;
        name.resize(length);
        // Paths stay relative to HKEY_CURRENT_USER: path Software\SaverTests and subkey A give
        // Software\SaverTests\A.
        const std::string child = path + "\\" + name;
        const UniqueRegKey opened = OpenKey(child, KEY_READ);
        if (!opened) continue;
        // A subkey is recorded before its own children, so the list runs parent before child.
        tree.subkeys.push_back(child);
        CaptureKey(opened.get(), child, tree);
    }
}

SavedValue CaptureValue(const std::string& path, const std::string& name) {
    // Starts as absent, with type 0 and no bytes; every failure below returns it that way, and
    // restoring an absent value deletes it.
    SavedValue value{path, name, false, 0, {}};
    const UniqueRegKey key = OpenKey(path, KEY_QUERY_VALUE);
    DWORD size = 0, type = 0;
    // This first query passes no buffer and only learns the size; the second fills a buffer of
    // that size and reports the bytes it wrote.
    if (!key || RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return value;
    value.data.resize(size);
    if (RegQueryValueExA(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data.data()),
                         &size) != ERROR_SUCCESS)
        return value;
    value.data.resize(size);
    value.present = true;
    value.type = type;
    return value;
}

bool DeleteTree(const std::string& path) {
    const LSTATUS status = RegDeleteTreeA(HKEY_CURRENT_USER, path.c_str());
    // ERROR_FILE_NOT_FOUND counts as success, so a key that is already gone is no failure.
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
        // RegDeleteTree empties the key; the key itself goes with RegDeleteKey.
        const LSTATUS removed = RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
        return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
    }
    return false;
}

bool DeleteValue(const std::string& path, const std::string& name) {
    const UniqueRegKey key = OpenKey(path, KEY_SET_VALUE);
    if (!key) return true;  // no key, no value
    const LSTATUS status = RegDeleteValueA(key.get(), name.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

bool WriteValue(const SavedValue& value) {
    // A present value is written after CreateKey, so it lands even when its key has been removed
    // since the capture.
    if (!value.present) return DeleteValue(value.key, value.name);
    const UniqueRegKey key = CreateKey(value.key);
    return key && RegSetValueExA(key.get(), value.name.c_str(), 0, value.type,
                                 reinterpret_cast<const BYTE*>(value.data.data()),
                                 static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

}  // namespace

SavedState CaptureRegistry(const RegistryScope& scope) {
    SavedState state;
    for (const std::string& path : scope.trees) {
        // present stays false when the root cannot be opened; RestoreRegistry then only deletes
        // the tree and recreates nothing.
        SavedTree tree{path, false, {}, {}};
        if (const UniqueRegKey key = OpenKey(path, KEY_READ)) {
            tree.present = true;
            CaptureKey(key.get(), path, tree);
        }
        state.trees.push_back(std::move(tree));
    }
    for (const auto& [path, name] : scope.values) state.values.push_back(CaptureValue(path, name));
    return state;
}

bool RestoreRegistry(const SavedState& state) {
    bool ok = true;
    for (const SavedTree& tree : state.trees) {
        // ok = step && ok runs every step even after a failure, whereas ok && step would stop at
        // the first one.
        ok = DeleteTree(tree.key) && ok;
        if (!tree.present) continue;
        // The tree was deleted just above, so keys and values added since the capture are gone
        // before the saved ones are written back.
        ok = static_cast<bool>(CreateKey(tree.key)) && ok;
        for (const std::string& subkey : tree.subkeys) ok = static_cast<bool>(CreateKey(subkey)) && ok;
        for (const SavedValue& value : tree.values) ok = WriteValue(value) && ok;
    }
    // Single values come after all the trees, so a single value that lies inside a restored tree
    // ends up in its own saved state.
    for (const SavedValue& value : state.values) ok = WriteValue(value) && ok;
    return ok;
}

void ClearRegistry(const RegistryScope& scope) {
    for (const std::string& path : scope.trees) DeleteTree(path);
    for (const auto& [path, name] : scope.values) DeleteValue(path, name);
}

}  // namespace kit
