// The kit's soak on Windows (soak.cmd starts it): runs each saver of the kit
// full screen at its fastest speed for a while and checks that every one of
// its processes (one per monitor) holds no more GDI objects, USER objects
// and private bytes at the end than after the first minute. It reads them
// from Windows itself: GetGuiResources and the process's private bytes.
// tools/soak.sh is the same under Wine, which has neither.
//
//   soak.cmd [--minutes N] [NAME...]      N at least 2, 10 by default
//
// The savers' settings key is saved before and put back after.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "KitRegistry.h"
#include "base/Handles.h"

namespace {

using namespace kit;

constexpr char kSettingsBase[] = "Software\\vostik\\ssaver";
// Growth of private bytes that counts as a leak: a few hundred bytes a frame
// over ten minutes; pages touched late stay below it.
constexpr long long kToleranceKiB = 1024;

struct Setting {
    const char* name;
    DWORD value;
};
struct Saver {
    const char* name;
    const char* folder;
    std::vector<Setting> fastest;  // every other value at its default
};
const std::vector<Saver> kSavers = {
    {"Orvalis", "orvalis",
     {{"Size", 50}, {"Num Spots", 10}, {"Shape", 15}, {"Combination Type", 0}, {"Speed", 10}}},
    {"Vadi", "vadi",
     {{"Width", 8}, {"Wall Color", 0xFFFFFF}, {"Wall Color Type", 0}, {"Corridor Color", 255},
      {"Corridor Color Type", 1}, {"Speed", 10}}},
    {"Zari", "zari", {{"Rewind", 1}}},
    {"Zephrane", "zephrane", {{"speed", 10}, {"cx", 48}, {"cy", 48}}},
    {"Morvex", "morvex", {{"speed", 10}, {"cx", 48}, {"cy", 48}}},
};

// What one process holds: the lowest object counts over a few seconds of
// samples (a drawing step's objects come and go within a frame) and its
// private bytes at the end of them.
struct Holding {
    DWORD gdi = MAXDWORD;
    DWORD user = MAXDWORD;
    long long privateKiB = 0;
};

// The saver's process and the processes it started (one per further monitor).
std::vector<DWORD> SaverProcesses(DWORD saver) {
    std::vector<DWORD> ids{saver};
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
        if (entry.th32ParentProcessID == saver) ids.push_back(entry.th32ProcessID);
    return ids;
}

std::map<DWORD, Holding> Sample(DWORD saver, DWORD seconds) {
    std::map<DWORD, Holding> holdings;
    for (DWORD elapsed = 0; elapsed < seconds * 1000; elapsed += 100) {
        for (const DWORD id : SaverProcesses(saver)) {
            const UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
            if (!process) continue;
            Holding& holding = holdings[id];
            holding.gdi = std::min(holding.gdi, GetGuiResources(process.get(), GR_GDIOBJECTS));
            holding.user = std::min(holding.user, GetGuiResources(process.get(), GR_USEROBJECTS));
            PROCESS_MEMORY_COUNTERS_EX memory{};
            if (GetProcessMemoryInfo(process.get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                                     sizeof memory))
                holding.privateKiB = static_cast<long long>(memory.PrivateUsage / 1024);
        }
        Sleep(100);
    }
    return holdings;
}

void PressKey() {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_SPACE;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
}

bool Soak(const Saver& saver, const std::string& kit, unsigned minutes) {
    const std::string key = std::string(kSettingsBase) + "\\" + saver.name;
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    HKEY opened = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr);
    const UniqueRegKey settings(opened);
    for (const Setting& s : saver.fastest)
        RegSetValueExA(settings.get(), s.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&s.value), sizeof s.value);

    const std::string program = kit + saver.folder + "\\" + saver.name + ".scr";
    std::string commandLine = "\"" + program + "\" /s";
    const UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &info)) {
        std::printf("| %s | could not start %s |\n", saver.name, program.c_str());
        return false;
    }
    const UniqueHandle process(info.hProcess), thread(info.hThread);
    AssignProcessToJobObject(job.get(), process.get());
    ResumeThread(thread.get());

    Sleep(55 * 1000);
    const std::map<DWORD, Holding> first = Sample(info.dwProcessId, 5);
    Sleep((minutes * 60 - 65) * 1000);
    const std::map<DWORD, Holding> end = Sample(info.dwProcessId, 5);
    PressKey();
    if (WaitForSingleObject(process.get(), 5000) != WAIT_OBJECT_0) TerminateJobObject(job.get(), 1);

    bool pass = !first.empty();
    for (const auto& [id, atFirst] : first) {
        const auto found = end.find(id);
        if (found == end.end()) {
            std::printf("| %s | process %lu | ended early |||||| FAIL |\n", saver.name, id);
            pass = false;
            continue;
        }
        const Holding& atEnd = found->second;
        const long long growth = atEnd.privateKiB - atFirst.privateKiB;
        const bool ok = atEnd.gdi == atFirst.gdi && atEnd.user == atFirst.user && growth <= kToleranceKiB;
        pass = pass && ok;
        std::printf("| %s | %s %lu | %u min | %lu | %lu | %lu | %lu | %lld | %lld | %+lld | %s |\n", saver.name,
                    id == info.dwProcessId ? "primary" : "monitor", id, minutes, atFirst.gdi, atEnd.gdi,
                    atFirst.user, atEnd.user, atFirst.privateKiB, atEnd.privateKiB, growth, ok ? "pass" : "FAIL");
    }
    std::fflush(stdout);
    return pass;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned minutes = 10;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--minutes") == 0 && i + 1 < argc) minutes = std::strtoul(argv[++i], nullptr, 10);
        else names.push_back(argv[i]);
    }
    if (minutes < 2) {
        std::printf("soak: run at least 2 minutes\n");
        return 2;
    }
    // Wine reports neither count nor the private bytes (all read as 0), so a
    // run there would pass whatever the savers hold.
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    if (ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr) {
        std::printf("soak: Wine reports no GDI or USER objects and no private bytes; use tools/soak.sh there\n");
        return 2;
    }
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string kit = path;
    kit.erase(kit.find_last_of('\\') + 1);

    const RegistryScope scope{{kSettingsBase}, {}};
    const SavedState saved = CaptureRegistry(scope);
    std::printf("Soak: each saver at its fastest speed for %u min. The savers' settings (HKEY_CURRENT_USER\\%s)\n"
                "are saved now and put back at the end. Keep your hands off the mouse and keyboard.\n\n",
                minutes, kSettingsBase);
    std::printf("| Saver | Process | Run | GDI objects after 1 min | at the end | USER objects after 1 min | at the end "
                "| Private KiB after 1 min | at the end | Growth KiB | Verdict |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    bool pass = true;
    for (const Saver& saver : kSavers) {
        if (!names.empty() && std::find(names.begin(), names.end(), saver.name) == names.end()) continue;
        pass = Soak(saver, kit, minutes) && pass;
    }
    RestoreRegistry(saved);
    return pass ? 0 : 1;
}
