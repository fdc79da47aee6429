/*
 * RegistryKey owns one open HKEY and turns each failing registry call into an XRegistryException.
 * The exception holds the call's result, or 0 together with the type found when a value is
 * malformed. ShowRegistryError turns such an exception into a single message box. Open and Create
 * first close any key already held, so one object can be reused.
 */
#include "settings/Registry.h"

#include <string>

void XRegistryException::ShowRegistryError(HWND owner, const char* caption, UINT style) const {
    // errorCode 0 comes only from ReadDword finding the wrong type or size, so there is no system
    // text to look up.
    if (errorCode == 0) {
        MessageBoxA(owner, "Data Type Mismatch", caption, style);
        return;
    }
    char* systemText = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer; LocalFree releases it.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                        static_cast<DWORD>(errorCode), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<char*>(&systemText), 0, nullptr);
    if (length != 0 && systemText != nullptr) {
        MessageBoxA(owner, systemText, caption, style);
        LocalFree(systemText);
        return;
    }
    const std::string fallback = "Registry error " + std::to_string(errorCode);
    MessageBoxA(owner, fallback.c_str(), caption, style);
}

RegistryKey::~RegistryKey() {
    // Unlike Close, this ignores a failed RegCloseKey, since an exception escaping a destructor
    // would end the program.
    if (hkey != nullptr) RegCloseKey(hkey);
}

void RegistryKey::Open(HKEY root, const char* path, REGSAM access) {
    Close();
    if (const LONG result = RegOpenKeyExA(root, path, 0, access, &hkey); result != ERROR_SUCCESS) {
        hkey = nullptr;
        throw XRegistryException{result, 0};
    }
}

void RegistryKey::Create(HKEY root, const char* path, REGSAM access) {
    Close();
    if (const LONG result = RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &hkey,
                                            nullptr);
        result != ERROR_SUCCESS) {
        hkey = nullptr;
        throw XRegistryException{result, 0};
    }
}

void RegistryKey::Close() {
    if (hkey == nullptr) return;
    // On failure hkey keeps its handle, so the destructor tries to close it once more.
    if (const LONG result = RegCloseKey(hkey); result != ERROR_SUCCESS) throw XRegistryException{result, 0};
    hkey = nullptr;
}

DWORD RegistryKey::ReadDword(const char* name) const {
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG result = RegQueryValueExA(hkey, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    // A REG_SZ value, for example, returns ERROR_SUCCESS with type REG_SZ, so it throws {0,
    // REG_SZ}, which ShowRegistryError reports as a type mismatch.
    if (result != ERROR_SUCCESS || type != REG_DWORD) throw XRegistryException{result, type};
    // A REG_DWORD shorter than 4 bytes is malformed: half a number is no setting.
    if (size != sizeof value) throw XRegistryException{0, type};
    return value;
}

void RegistryKey::WriteDword(const char* name, DWORD value) const {
    if (const LONG result =
            RegSetValueExA(hkey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        result != ERROR_SUCCESS)
        throw XRegistryException{result, 0};
}
