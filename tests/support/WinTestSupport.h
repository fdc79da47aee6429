#pragma once
// Helpers shared by the tests that drive real windows, the real registry and
// real saver processes under Wine.

#include <windows.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "base/Handles.h"

namespace testing_support {

// Directory of the running test program, with a trailing backslash.
std::string ProgramDirectory();

// Dispatches the thread's messages for about ms milliseconds. A host of a
// window from another process must keep dispatching while it waits.
void PumpMessagesFor(DWORD ms);

// Removes a WM_QUIT that a destroyed saver window left in the queue.
void DiscardQuitMessage();

// Dispatches messages until done() holds or about ms milliseconds have
// passed; returns done() at the end.
bool WaitUntil(const std::function<bool()>& done, DWORD ms);

// How long a test waits for its own windows to reach the screen: generous,
// so that a loaded machine still gets there.
constexpr DWORD kShownWithin = 10000;

// The colour the screen shows at a point, as a capture of the screen reads it.
COLORREF ScreenPixel(int x, int y);

// A point of the screen and the colour it is to show.
struct ScreenSpot {
    int x, y;
    COLORREF color;
};

// Whether the screen shows each spot's colour, or the nearest one the
// display has. A window reaches the screen some time after it was painted:
// wait for this before a test reads or captures the screen.
bool ScreenShows(const std::vector<ScreenSpot>& spots);

// Whether no part of the window waits for WM_PAINT any more.
bool Painted(HWND window);

// True when another thread could take the lock now (a thread may always
// enter again a critical section it holds, so it is tried from another one).
bool LockIsFree(CriticalSection& lock);

// Presses and releases a key through the system's input queue.
void SendKey(WORD key);

// Presses and releases the left mouse button where the cursor is.
void SendClick();

// Moves the mouse by dx, dy pixels through the system's input queue.
void SendMouseMove(int dx, int dy);

// Whether the tests run under Wine (its ntdll exports wine_get_version).
bool RunningUnderWine();

// A window handle as the decimal number that a saver's command line takes.
std::string WindowNumber(HWND window);

// Milliseconds between two QueryPerformanceCounter readings (for benchmarks).
double ElapsedMilliseconds(LARGE_INTEGER from, LARGE_INTEGER to);

// A text in the ANSI code page as wide text.
std::wstring WideFromAnsi(const std::string& text);

// A UTF-8 text of the test source as the wide text a window holds. Compare
// Japanese texts this way: the A functions give them in the code page.
std::wstring Wide(const char* utf8);

// The text of a window, also one of another process, as wide text.
std::wstring WindowTextW(HWND window);

// The text that a control holds now, also one of another process (asked with
// WM_GETTEXT: GetWindowText gives another process's controls only the text
// they were created with).
std::wstring ControlTextW(HWND control);

// The texts of a window's children in their order (a dialog's tab order),
// also of a window of another process.
std::vector<std::wstring> ChildTextsW(HWND window);

// A plain window for tests, destroyed with this object. Its client area is
// width by height; with a background colour it is painted in it, without one
// it is never erased.
class TestWindow {
public:
    TestWindow(int x, int y, int width, int height, DWORD style, std::optional<COLORREF> background = {},
               DWORD exStyle = 0);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND get() const { return window_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    UniqueBrush background_;
    HWND window_;
};

// What a message box showed.
struct ShownMessageBox {
    std::string caption;
    std::string text;
    HWND owner = nullptr;
    HICON icon = nullptr;  // the icon shown, a shared system icon
};

// Reads a message box window, also one of another process.
ShownMessageBox ReadMessageBox(HWND box);

// Records every message box that this thread shows while the watcher lives,
// and dismisses each one as soon as it is up. Dialogs are no message boxes:
// one that this thread activates meanwhile is neither recorded nor dismissed.
class MessageBoxWatcher {
public:
    MessageBoxWatcher();
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
    const std::vector<ShownMessageBox>& boxes() const { return boxes_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK hook_;
    std::vector<ShownMessageBox> boxes_;
};

// A fresh folder under the temporary folder, deleted with its files.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::string& path() const { return path_; }  // with trailing backslash
    // Makes a folder of that name inside, which may hold any character;
    // its path with a trailing backslash, or empty when it cannot be made.
    std::wstring MakeFolder(const std::wstring& name) const;
    // Copies a file into the folder under the given name.
    void Copy(const std::string& source, const std::string& name) const;
    void Write(const std::string& name, const std::string& content) const;
    std::string Read(const std::string& name) const;

private:
    std::string path_;
};

// A value under HKCU that the test sets and that is deleted again at the end.
class ScratchRegistryValue {
public:
    ScratchRegistryValue(const char* key, const char* name);
    ~ScratchRegistryValue();
    ScratchRegistryValue(const ScratchRegistryValue&) = delete;
    ScratchRegistryValue& operator=(const ScratchRegistryValue&) = delete;
    void Set(DWORD type, const void* data, DWORD size) const;
    void SetDword(DWORD value) const { Set(REG_DWORD, &value, sizeof value); }
    void Delete() const;

private:
    std::string key_;
    std::string name_;
};

// One registry value as stored: name, type and bytes.
struct StoredValue {
    std::string name;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
    bool operator==(const StoredValue&) const = default;
};
// "name: type, bytes" for failure messages.
std::ostream& operator<<(std::ostream& out, const StoredValue& value);

// A REG_DWORD value of four bytes.
StoredValue DwordValue(const char* name, DWORD value);

// A key under HKCU that the test owns: deleted when the object is made and
// again when it goes. The key must have no subkeys.
class ScratchRegistryKey {
public:
    explicit ScratchRegistryKey(const char* path);
    ~ScratchRegistryKey();
    ScratchRegistryKey(const ScratchRegistryKey&) = delete;
    ScratchRegistryKey& operator=(const ScratchRegistryKey&) = delete;

    void Delete() const;
    bool Exists() const;
    // Creates the key when needed and stores the value.
    void Set(const char* name, DWORD type, const void* data, DWORD size) const;
    void SetDword(const char* name, DWORD value) const { Set(name, REG_DWORD, &value, sizeof value); }
    void SetString(const char* name, const char* value) const;
    void DeleteValue(const char* name) const;
    // The stored value when it is a REG_DWORD of four bytes, else nothing.
    std::optional<DWORD> ReadDword(const char* name) const;
    // How many values the key holds; 0 without the key.
    DWORD ValueCount() const;
    // Every value of the key in the order the registry lists them, empty
    // without the key.
    std::vector<StoredValue> Values() const;
    // Stores every value given, creating the key when needed.
    void Store(const std::vector<StoredValue>& values) const;

private:
    std::string path_;
};

// A file put into the system folder, where the system's libraries are looked
// for, for the life of the object; a file of that name there before is put
// back afterwards. Tests of one build share a Wine prefix but run one at a
// time. A run that was cut short leaves a note beside the file, so the next
// one first puts the folder back as it was.
class SystemFolderFile {
public:
    SystemFolderFile(const std::string& source, const std::string& name);
    ~SystemFolderFile();
    SystemFolderFile(const SystemFolderFile&) = delete;
    SystemFolderFile& operator=(const SystemFolderFile&) = delete;
    const std::string& path() const { return path_; }

private:
    void PutBack() const;
    std::string path_;
    std::string saved_;   // the file that was there before
    std::string placed_;  // the note that the test placed the file
};

// The system folder as GetSystemDirectoryA names it, with a trailing backslash.
std::string SystemFolder();

// Why this run cannot put files into the system folder, or nothing when it
// can. Under Wine the prefix's folder is the user's own; on Windows only an
// administrator may, so a test that needs it skips elsewhere:
//   if (const auto why = SystemFolderClosed()) GTEST_SKIP() << *why;
std::optional<std::string> SystemFolderClosed();

// Why this run cannot have a program load a stand-in mpr.dll from the system
// folder, or nothing when it can. Wine-only: Wine loads one there when the
// registry tells it to prefer native DLLs for the program; on Windows mpr.dll
// is the system's own file, which nobody may replace.
std::optional<std::string> MprStandInClosed();

// The folder the stand-ins of the password service report to (tests/fixtures/
// StandInReports.h), named in this process's environment, which the programs
// it starts inherit, for the life of the object.
class StandInReportFolder {
public:
    explicit StandInReportFolder(const std::string& folder);
    ~StandInReportFolder();
    StandInReportFolder(const StandInReportFolder&) = delete;
    StandInReportFolder& operator=(const StandInReportFolder&) = delete;
};

// The ids of the running processes that the process with this id started.
std::vector<DWORD> ProcessesStartedBy(DWORD processId);

// A program started with CreateProcessA; ended by force if still running at
// the end of the test.
class ChildProcess {
public:
    // In the current folder of this process unless folder names another.
    ChildProcess(const std::string& program, const std::string& arguments, const std::string& folder = {});
    // A program whose path may hold any character.
    ChildProcess(const std::wstring& program, const std::wstring& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return info_.hProcess != nullptr; }
    DWORD id() const { return info_.dwProcessId; }
    HANDLE handle() const { return info_.hProcess; }
    // Waits up to ms for the process to end, dispatching messages meanwhile.
    bool WaitForExit(DWORD ms) const;
    bool Running() const;
    DWORD ExitCode() const;
    // Polls for a window of the class owned by this process (top-level, or a
    // child of parent when parent is given), dispatching messages meanwhile.
    HWND WaitForWindow(const char* className, HWND parent = nullptr, DWORD ms = 10000) const;
    // Polls for a visible dialog box (class "#32770") of this process with the
    // caption; a dialog is shown once WM_INITDIALOG has filled it.
    HWND WaitForDialog(const std::wstring& caption, DWORD ms = 10000) const;
    // The visible top-level windows of this process, topmost first.
    std::vector<HWND> VisibleWindows() const;

private:
    PROCESS_INFORMATION info_{};
};

}  // namespace testing_support
