#pragma once
// Registry access for the settings: a key owner that reports every failure by
// throwing XRegistryException, and the message box that reports one.

#include <windows.h>

#include <cstdint>

struct XRegistryException {
    LONG errorCode;   // result of the failed call; 0 when the value had the wrong type
    DWORD valueType;  // the type ReadDword found; 0 from every other operation

    // "Data Type Mismatch" for a wrong type, the system's text for an error
    // code, or "Registry error <code>" when the system has no text for it.
    void ShowRegistryError(HWND owner, const char* caption, UINT style) const;
};

class RegistryKey {
public:
    RegistryKey() = default;
    RegistryKey(HKEY root, const char* path, REGSAM access) { Create(root, path, access); }
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    void Open(HKEY root, const char* path, REGSAM access);    // existing keys only
    void Create(HKEY root, const char* path, REGSAM access);  // with every missing key above it
    void Close();  // throws when RegCloseKey fails; closing a closed key does nothing
    DWORD ReadDword(const char* name) const;  // throws unless a REG_DWORD of exactly 4 bytes
    void WriteDword(const char* name, DWORD value) const;

    HKEY hkey = nullptr;
};
