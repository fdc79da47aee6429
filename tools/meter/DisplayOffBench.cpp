// CPU share of one core of a saver running full screen in this process, with
// the display on and then reported off (the message the system sends, handed
// to the real window procedure). Prints one line per state:
//   DISPLAY|saver|on or off|CPU % of one core of this process
//   display_off_bench_<saver> [SECONDS]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "program/ScreenSaver.h"
#if defined(BENCH_ZARI)
#include "ZariSaver.h"
using BenchSaver = ZariSaver;
constexpr char kName[] = "Zari";
#else
#include "VadiSaver.h"
using BenchSaver = VadiSaver;
constexpr char kName[] = "Vadi";
#endif

namespace {

double ProcessCpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ms = [](const FILETIME& t) {
        return static_cast<double>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < ms) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

double CpuShare(DWORD seconds) {
    const double before = ProcessCpuMs();
    const DWORD start = GetTickCount();
    PumpFor(seconds * 1000);
    return 100.0 * (ProcessCpuMs() - before) / (GetTickCount() - start);
}

void SendDisplayState(HWND window, DWORD state) {
    constexpr GUID kConsoleDisplayState = {0x6FE69556, 0x704A, 0x47A0, {0x8F, 0x24, 0xC2, 0x8D, 0x93, 0x6F, 0xDA, 0x47}};
    alignas(POWERBROADCAST_SETTING) unsigned char bytes[sizeof(POWERBROADCAST_SETTING) + sizeof state]{};
    auto* change = reinterpret_cast<POWERBROADCAST_SETTING*>(bytes);
    change->PowerSetting = kConsoleDisplayState;
    change->DataLength = sizeof state;
    std::memcpy(change->Data, &state, sizeof state);
    SendMessageA(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(change));
}

}  // namespace

int main(int argc, char** argv) {
    const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 10;
    BenchSaver saver;
    saver.mode = SaverMode::FullScreen;
    saver.instance = GetModuleHandleA(nullptr);
    if (!saver.RegisterSaverClass()) return 1;
    const HWND window = saver.CreateSaverWindow();
    if (window == nullptr) return 1;
    ShowWindow(window, SW_SHOW);
    PumpFor(2000);  // start-up: capture, buffer, first frames

    std::printf("DISPLAY|%s|on|%.1f\n", kName, CpuShare(seconds));
    SendDisplayState(window, 0);
    PumpFor(500);
    std::printf("DISPLAY|%s|off|%.1f\n", kName, CpuShare(seconds));
    SendDisplayState(window, 1);
    DestroyWindow(window);
    return 0;
}
