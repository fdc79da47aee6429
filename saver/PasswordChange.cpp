#include "ScreenSaver.h"

namespace {

using PwdChangePasswordFn = DWORD(WINAPI*)(LPCSTR provider, HWND owner, DWORD, void*);

constexpr char kMissingServiceText[] =
    "This cannot change screen saver password.\n"
    "Neither PASSWORD.CPL nor MPR.DLL are found.";

}  // namespace

void ScreenSaver::RunPasswordChange() {
    // password.cpl is only probed: its presence means the password service exists.
    const bool serviceInstalled = UniqueLibrary(LoadLibraryA("password.cpl")).get() != nullptr;
    if (serviceInstalled) {
        UniqueLibrary mpr(LoadLibraryA("mpr.dll"));
        // An mpr.dll without the export is treated like a missing one.
        const auto change = mpr ? reinterpret_cast<PwdChangePasswordFn>(
                                      reinterpret_cast<void*>(GetProcAddress(mpr.get(), "PwdChangePasswordA")))
                                : nullptr;
        if (change != nullptr) {
            change("SCRSAVE", parent, 0, nullptr);
            return;
        }
    }
    MessageBoxA(parent, kMissingServiceText, "Screen Saver", MB_ICONWARNING | MB_SETFOREGROUND);
}
