// The system's password service ("password.cpl", "mpr.dll") is taken from
// the system folder and nowhere else: stand-ins that note every load are
// planted where the plain search order would find them (beside the program,
// in the current folder) and must never be loaded.
#include "WinTestSupport.h"
#include "base/SystemLibrary.h"
#include "program/ScreenSaver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace testing_support;

constexpr DWORD kEndsWithin = 10000;

std::string StandInPath(const char* folder, const char* name) {
    return ProgramDirectory() + "standins\\" + folder + "\\" + name;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool InFolder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, path.c_str(),
                                                         static_cast<int>(folder.size()), folder.c_str(),
                                                         static_cast<int>(folder.size())) == CSTR_EQUAL;
}

// Every library that the stand-ins report loaded, as read from loaded.txt;
// each must come from the system folder.
void ExpectOnlyFromTheSystemFolder(const TempDirectory& reports) {
    for (const std::string& loaded : Lines(reports.Read("loaded.txt")))
        EXPECT_TRUE(InFolder(loaded, SystemFolder())) << "loaded from outside the system folder: " << loaded;
}

// A file copied to a place for the life of the object.
class PlacedFile {
public:
    PlacedFile(const std::string& source, std::string path) : path_(std::move(path)) {
        EXPECT_TRUE(CopyFileA(source.c_str(), path_.c_str(), FALSE)) << "copying to " << path_;
    }
    ~PlacedFile() { DeleteFileA(path_.c_str()); }
    PlacedFile(const PlacedFile&) = delete;
    PlacedFile& operator=(const PlacedFile&) = delete;

private:
    std::string path_;
};

// The current folder of this process for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) {
        GetCurrentDirectoryA(MAX_PATH, previous_);
        SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryA(previous_); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    char previous_[MAX_PATH] = {};
};

std::string ModulePath(HMODULE module) {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    return path;
}

TEST(SystemLibraryTest, LoadsFromTheSystemFolderOnly) {
    if (const auto why = SystemFolderClosed()) GTEST_SKIP() << *why;
    const TempDirectory reports, current;
    const StandInReportFolder reporting(reports.path());
    const CurrentFolder inCurrent(current.path());
    const std::string standIn = StandInPath("answering", "password.cpl");
    const PlacedFile besideProgram(standIn, ProgramDirectory() + "password.cpl");
    const PlacedFile inCurrentFolder(standIn, current.path() + "password.cpl");
    const struct {
        const char* name;
        SystemFolderSearch search;
    } searches[] = {{"loader flag", SystemFolderSearch::LoaderFlag}, {"full path", SystemFolderSearch::FullPath}};
    for (const auto& s : searches) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(nullptr, LoadSystemLibrary("password.cpl", s.search).get()) << "found outside the system folder";
        {
            const SystemFolderFile inSystem(standIn, "password.cpl");
            const UniqueLibrary library = LoadSystemLibrary("password.cpl", s.search);
            ASSERT_NE(nullptr, library.get());
            EXPECT_TRUE(InFolder(ModulePath(library.get()), SystemFolder())) << ModulePath(library.get());
            EXPECT_NE(nullptr, LibraryExport<FARPROC>(library.get(), "VerifyScreenSavePwd"));
        }
    }
    ExpectOnlyFromTheSystemFolder(reports);
    EXPECT_EQ(SystemFolderSearch::LoaderFlag, AvailableSystemFolderSearch()) << "Wine's loader has the flag";
}

// The test saver with stand-ins of both libraries beside it and in its
// current folder, Wine told to prefer a native mpr.dll to its own (a
// Wine-only setting, which Windows ignores: there the system's mpr.dll is
// always the one loaded).
class PlantedServiceTest : public ::testing::Test {
protected:
    PlantedServiceTest() {
        const char nativeFirst[] = "native,builtin";
        nativeMpr.Set(REG_SZ, nativeFirst, sizeof nativeFirst);
        program.Copy(ProgramDirectory() + "TestSaver.scr", "TestSaver.scr");
        for (const TempDirectory* folder : {&program, &current}) {
            folder->Copy(StandInPath("answering", "password.cpl"), "password.cpl");
            folder->Copy(StandInPath("answering", "mpr.dll"), "mpr.dll");
        }
        reports.Write("answer.txt", "1");
    }

    std::unique_ptr<ChildProcess> Start(const std::string& arguments) {
        return std::make_unique<ChildProcess>(program.path() + "TestSaver.scr", arguments, current.path());
    }

    TempDirectory program, current, reports;
    StandInReportFolder reporting{reports.path()};
    ScratchRegistryValue nativeMpr{"Software\\Wine\\AppDefaults\\TestSaver.scr\\DllOverrides", "mpr"};
    ScratchRegistryValue passwordSwitch{"Control Panel\\desktop", "ScreenSaveUsePassword"};
};

TEST_F(PlantedServiceTest, FullScreenNeverLoadsAPlantedPasswordService) {
    passwordSwitch.SetDword(1);
    SetCursorPos(200, 150);
    const auto process = Start("/s");
    const HWND window = process->WaitForWindow("WindowsScreenSaverClass");
    ASSERT_NE(nullptr, window);
    PostMessageA(window, WM_KEYDOWN, 'A', 0);
    // No service in the system folder: the key ends the saver.
    EXPECT_TRUE(process->WaitForExit(kEndsWithin)) << "still running";
    EXPECT_EQ("", reports.Read("calls.txt")) << "a planted service was asked";
    ExpectOnlyFromTheSystemFolder(reports);
}

TEST_F(PlantedServiceTest, PasswordChangeNeverLoadsAPlantedService) {
    const TestWindow owner(50, 50, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    for (const bool serviceInSystem : {false, true}) {
        SCOPED_TRACE(serviceInSystem ? "password.cpl in the system folder" : "no service in the system folder");
        // With the service in place the system's own mpr.dll is called: Wine's
        // changes nothing and returns; what Windows' own does differs by version.
        if (serviceInSystem && !RunningUnderWine()) {
            std::printf("[  SKIP    ] with password.cpl in the system folder: Windows' own mpr.dll answers there\n");
            continue;
        }
        if (serviceInSystem && SystemFolderClosed()) {
            std::printf("[  SKIP    ] with password.cpl in the system folder: %s\n", SystemFolderClosed()->c_str());
            continue;
        }
        std::optional<SystemFolderFile> service;
        if (serviceInSystem) service.emplace(StandInPath("answering", "password.cpl"), "password.cpl");
        const auto process = Start("/a " + WindowNumber(owner.get()));
        if (!serviceInSystem) {
            // Nothing in the system folder: the message, whatever lies elsewhere.
            const HWND box = process->WaitForDialog(L"Screen Saver");
            ASSERT_NE(nullptr, box) << "no message about the missing service";
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
        // With password.cpl in the system folder, the system's own mpr.dll
        // (Wine's, whose change does nothing) is the one called.
        ASSERT_TRUE(process->WaitForExit(kEndsWithin)) << "still running";
        EXPECT_EQ("", reports.Read("calls.txt")) << "a planted mpr.dll was called";
    }
    ExpectOnlyFromTheSystemFolder(reports);
}

// Paces empty frames until it is stopped.
class IdleSaver : public ScreenSaver {
public:
    IdleSaver() : ScreenSaver(101) {}
    void Run() override {
        StartFrameTimer(50);
        for (;;) WaitNextFrame();
    }
    BOOL DialogProc(UINT, WPARAM, LPARAM) override { return FALSE; }
};

TEST(PasswordDialogTest, InputOnAnyWindowWhileItIsUpAsksNothingAgain) {
    if (const auto why = SystemFolderClosed()) GTEST_SKIP() << *why;
    // The stand-in presses a key on the saver window and on every other
    // window of its thread while its check is up, and counts its calls.
    const TempDirectory reports;
    const StandInReportFolder reporting(reports.path());
    reports.Write("answer.txt", "0");
    const SystemFolderFile service(StandInPath("answering", "password.cpl"), "password.cpl");
    const ScratchRegistryValue passwordSwitch("Control Panel\\desktop", "ScreenSaveUsePassword");
    passwordSwitch.SetDword(1);

    IdleSaver saver;
    saver.mode = SaverMode::FullScreen;
    saver.instance = GetModuleHandleA(nullptr);
    saver.RegisterSaverClass();
    const HWND window = saver.CreateSaverWindow();
    ASSERT_NE(nullptr, window);
    const HWND cover = saver.saverWindow().CreateMonitorCover(RECT{0, 0, 64, 48});
    ASSERT_NE(nullptr, cover);
    const std::string oneCall = "owner=" + std::to_string(reinterpret_cast<UINT_PTR>(window)) + " cursor=1\n";
    for (const HWND target : {window, cover}) {
        SCOPED_TRACE(target == window ? "a key on the saver window" : "a key on the cover");
        reports.Write("calls.txt", "");
        SendMessageA(target, WM_KEYDOWN, 'A', 0);
        EXPECT_EQ(oneCall, reports.Read("calls.txt")) << "one check, refused";
        EXPECT_FALSE(saver.saverWindow().passwordDialogActive);
        ASSERT_TRUE(IsWindow(window));
    }
    DestroyWindow(cover);
    DestroyWindow(window);
    DiscardQuitMessage();
}

}  // namespace
