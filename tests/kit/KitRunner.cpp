// The test kit's runner (run-tests.cmd starts it): runs every test program
// listed in tests.txt beside it, each in a job with its time limit, writes
// one JUnit report (test-report.xml) and one line a program
// (test-results.txt), and ends with "N passed, M failed, K skipped". The
// registry values the tests write are saved before the first test and put
// back after the last, after a time-out and on Ctrl+C; a run that was cut
// short anyway leaves registry-backup.txt, which the next run puts back first.
//
//   run-tests.cmd [NAME...]     only the test programs named
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "KitPlan.h"
#include "KitRegistry.h"
#include "base/Handles.h"

namespace {

using namespace kit;

// Every key and value under HKEY_CURRENT_USER that a test of the kit writes:
// the savers' settings, the test saver's and the tests' own scratch keys,
// the per-program DLL override that the password-change tests set for Wine,
// and the desktop values that the password and wallpaper tests set.
const RegistryScope kTouched{
    {"Software\\vostik\\ssaver", "Software\\SaverTests", "Software\\Wine\\AppDefaults\\TestSaver.scr"},
    {{"Control Panel\\Desktop", "ScreenSaveUsePassword"},
     {"Control Panel\\Desktop", "Wallpaper"},
     {"Control Panel\\Desktop", "WallpaperStyle"},
     {"Control Panel\\Desktop", "TileWallpaper"}}};
// What the tests expect not to find when they start: no settings of their
// own and no password asked for. The wallpaper stays as it is.
const RegistryScope kClearedBeforeTests{kTouched.trees, {{"Control Panel\\Desktop", "ScreenSaveUsePassword"}}};

std::string KitFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

bool Elevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    const UniqueHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated != 0;
}

// The saved registry state, put back once: at the end, or by whichever of
// the Ctrl+C handler and the main thread gets there first.
class RegistryGuard {
public:
    explicit RegistryGuard(std::string backupPath) : backupPath_(std::move(backupPath)) {}

    // Puts back what a run cut short saved, then saves the state of now.
    bool Save() {
        if (const auto left = ParseSavedState(ReadFile(backupPath_))) {
            std::printf("Putting back the registry values that a run cut short saved (%s).\n", backupPath_.c_str());
            RestoreRegistry(*left);
        }
        state_ = CaptureRegistry(kTouched);
        if (!WriteFile(backupPath_, FormatSavedState(state_))) return false;
        saved_ = true;
        return true;
    }

    bool PutBack() {
        const std::lock_guard<std::mutex> hold(lock_);
        if (!saved_) return true;
        saved_ = false;
        const bool ok = RestoreRegistry(state_) && CaptureRegistry(kTouched) == state_;
        if (ok) DeleteFileA(backupPath_.c_str());
        return ok;
    }

private:
    std::string backupPath_;
    std::mutex lock_;
    SavedState state_;
    bool saved_ = false;
};

RegistryGuard* activeGuard = nullptr;
HANDLE volatile activeJob = nullptr;

BOOL WINAPI OnInterrupt(DWORD) {
    if (const HANDLE job = activeJob) TerminateJobObject(job, 1);
    if (activeGuard && activeGuard->PutBack()) std::printf("\nInterrupted: the registry values are put back.\n");
    std::fflush(stdout);
    ExitProcess(130);
}

// This process's environment with the test's own variables set.
std::string EnvironmentFor(const KitTest& test) {
    struct NoCase {
        bool operator()(const std::string& a, const std::string& b) const {
            return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_LESS_THAN;
        }
    };
    std::map<std::string, std::string, NoCase> variables;
    if (char* block = GetEnvironmentStringsA()) {
        for (const char* entry = block; *entry; entry += std::strlen(entry) + 1) {
            const char* equals = std::strchr(entry + 1, '=');  // names like "=C:" start with one
            if (equals) variables[std::string(entry, equals)] = equals + 1;
        }
        FreeEnvironmentStringsA(block);
    }
    // The variables CTest gives a test. SAVER_WINE_LOCALE among them means
    // nothing to Windows, nor to Wine once it runs: Wine takes a process's code
    // page from the locale it started in, so kit-under-wine.sh starts the
    // runner again in English for those runs. On Windows they repeat the first
    // run in the system's own language.
    for (const auto& [name, value] : test.environment) variables[name] = value;
    std::string block;
    for (const auto& [name, value] : variables) block += name + "=" + value + '\0';
    return block + '\0';
}

struct Run {
    bool started = false;
    bool timedOut = false;
    DWORD exitCode = 0;
    double seconds = 0;
};

Run RunInJob(const KitTest& test, const std::string& kit, const std::string& reportPath, const std::string& logPath) {
    Run run;
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const UniqueHandle log(CreateFileA(logPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    const UniqueHandle input(CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                         OPEN_EXISTING, 0, nullptr));
    const UniqueHandle job(CreateJobObjectA(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);

    std::string commandLine = "\"" + kit + test.program + "\" " + test.arguments + " \"--gtest_output=xml:" +
                              reportPath + "\"";
    const std::string folder = kit + test.folder;
    std::string environment = EnvironmentFor(test);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.get();
    startup.hStdOutput = log.get();
    startup.hStdError = log.get();
    PROCESS_INFORMATION info{};
    LARGE_INTEGER frequency, from, to;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&from);
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, environment.data(),
                        folder.c_str(), &startup, &info))
        return run;
    const UniqueHandle process(info.hProcess), thread(info.hThread);
    run.started = true;
    AssignProcessToJobObject(job.get(), process.get());
    activeJob = job.get();
    ResumeThread(thread.get());
    if (WaitForSingleObject(process.get(), test.timeoutSeconds * 1000) == WAIT_TIMEOUT) {
        run.timedOut = true;
        TerminateJobObject(job.get(), 1);
        WaitForSingleObject(process.get(), 10000);
    }
    activeJob = nullptr;
    QueryPerformanceCounter(&to);
    GetExitCodeProcess(process.get(), &run.exitCode);
    run.seconds = static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
    // Closing the job ends whatever the test left running.
    return run;
}

ProgramResult RunTest(const KitTest& test, const std::string& kit) {
    ProgramResult result{test.name, Outcome::Passed, {}, {}, 0};
    const int monitors = GetSystemMetrics(SM_CMONITORS);
    if (monitors < static_cast<int>(test.monitorsNeeded)) {
        result.outcome = Outcome::Skipped;
        result.message = "needs " + std::to_string(test.monitorsNeeded) + " monitors; this desktop has " +
                         std::to_string(monitors);
        return result;
    }
    const std::string reportPath = kit + "reports\\" + test.name + ".xml";
    const std::string logPath = kit + "logs\\" + test.name + ".txt";
    DeleteFileA(reportPath.c_str());
    const Run run = RunInJob(test, kit, reportPath, logPath);
    result.seconds = run.seconds;
    if (!run.started) {
        result.outcome = Outcome::Failed;
        result.message = "could not start " + test.program + " (error " + std::to_string(GetLastError()) + ")";
        return result;
    }
    result.report = ReadFile(reportPath);
    std::optional<CaseSummary> summary;
    if (!result.report.empty()) summary = SummarizeReport(result.report);
    result.outcome = Classify(run.timedOut, run.exitCode, summary);
    if (run.timedOut) result.message = "timed out after " + std::to_string(test.timeoutSeconds) + " s";
    else if (run.exitCode != 0) result.message = "exited with code " + std::to_string(run.exitCode);
    else if (result.outcome == Outcome::Skipped) result.message = "every case skipped";
    return result;
}

void PrintResult(const ProgramResult& result, std::size_t index, std::size_t count) {
    std::printf("[%zu/%zu] %-44s %s", index, count, result.name.c_str(), OutcomeName(result.outcome));
    if (result.outcome != Outcome::Skipped || result.report.empty()) {
        if (!result.message.empty()) std::printf(": %s", result.message.c_str());
    }
    std::printf(" (%.1f s)\n", result.seconds);
    if (result.outcome == Outcome::Failed) std::printf("      its output: logs\\%s.txt\n", result.name.c_str());
    for (const std::string& reason : SummarizeReport(result.report).skipReasons)
        std::printf("      skipped %s\n", reason.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kit = KitFolder();
    std::string error;
    std::vector<KitTest> tests = ParseKitTests(ReadFile(kit + "tests.txt"), error);
    if (tests.empty()) {
        std::printf("run-tests: no tests in %stests.txt%s%s\n", kit.c_str(), error.empty() ? "" : ": ", error.c_str());
        return 2;
    }
    if (argc > 1) {
        std::vector<KitTest> chosen;
        for (int i = 1; i < argc; ++i) {
            bool found = false;
            for (const KitTest& test : tests)
                if (test.name == argv[i]) chosen.push_back(test), found = true;
            if (!found) {
                std::printf("run-tests: no test program named %s\n", argv[i]);
                return 2;
            }
        }
        tests = std::move(chosen);
    }
    CreateDirectoryA((kit + "reports").c_str(), nullptr);
    CreateDirectoryA((kit + "logs").c_str(), nullptr);

    std::printf("Saver tests: %zu test programs, one after another, each with a time limit.\n", tests.size());
    std::printf("They change these registry values of the current user (HKEY_CURRENT_USER) as they need:\n");
    for (const std::string& tree : kTouched.trees) std::printf("  %s (the whole key)\n", tree.c_str());
    for (const auto& [key, name] : kTouched.values) std::printf("  %s, value %s\n", key.c_str(), name.c_str());
    std::printf("Each is saved now, in registry-backup.txt, and put back at the end, also after a failure,\n"
                "a time-out or Ctrl+C. Nothing else on this computer is changed. Keep your hands off the\n"
                "mouse and keyboard meanwhile: the tests start savers full screen and send them input.\n");
    if (!RunningUnderWine() && !Elevated())
        std::printf("Without administrator rights: the tests that place a password service in the system folder "
                    "skip.\n");
    std::printf("\n");
    std::fflush(stdout);

    RegistryGuard guard(kit + "registry-backup.txt");
    if (!guard.Save()) {
        std::printf("run-tests: cannot write %sregistry-backup.txt; nothing was run\n", kit.c_str());
        return 2;
    }
    activeGuard = &guard;
    SetConsoleCtrlHandler(OnInterrupt, TRUE);
    ClearRegistry(kClearedBeforeTests);

    std::vector<ProgramResult> results;
    int passed = 0, failed = 0, skipped = 0;
    std::string lines;
    for (const KitTest& test : tests) {
        results.push_back(RunTest(test, kit));
        const ProgramResult& result = results.back();
        PrintResult(result, results.size(), tests.size());
        passed += result.outcome == Outcome::Passed;
        failed += result.outcome == Outcome::Failed;
        skipped += result.outcome == Outcome::Skipped;
        lines += result.name + "\t" + OutcomeName(result.outcome) + "\t" + result.message + "\n";
    }
    const bool putBack = guard.PutBack();
    activeGuard = nullptr;

    WriteFile(kit + "test-results.txt", lines);
    WriteFile(kit + "test-report.xml", MergeReports(results));
    std::printf("\nReport: %stest-report.xml\n", kit.c_str());
    if (!putBack) {
        std::printf("The registry values could not all be put back: registry-backup.txt keeps them, and the next "
                    "run puts them back first.\n");
        ++failed;
    }
    std::printf("%s\n", ClosingLine(passed, failed, skipped).c_str());
    return failed == 0 ? 0 : 1;
}
