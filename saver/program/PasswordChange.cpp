#include "program/PasswordChange.h"

#include "base/Handles.h"
#include "base/SystemLibrary.h"

namespace {

using PwdChangePasswordFn = DWORD(WINAPI*)(LPCSTR provider, HWND owner, DWORD, void*);

constexpr char kMissingServiceText[] =
    "This cannot change screen saver password.\n"
    "Neither PASSWORD.CPL nor MPR.DLL are found.";

}  // namespace

void ChangeScreenSaverPassword(HWND parent) {
    // password.cpl is only probed: its presence means the password service exists.
    // Both come from the system folder only.
    const bool serviceInstalled = LoadSystemLibrary("password.cpl").get() != nullptr;
    if (serviceInstalled) {
        const UniqueLibrary mpr = LoadSystemLibrary("mpr.dll");
        // An mpr.dll without the export is treated like a missing one.
        const auto change = LibraryExport<PwdChangePasswordFn>(mpr.get(), "PwdChangePasswordA");
        if (change != nullptr) {
            change("SCRSAVE", parent, 0, nullptr);
            return;
        }
    }
    MessageBoxA(parent, kMissingServiceText, "Screen Saver", MB_ICONWARNING | MB_SETFOREGROUND);
}
