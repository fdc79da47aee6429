/*
 * Provides Windows helpers for the tests: message pumping and waiting, screen and window reads,
 * synthetic input, text conversion, and scratch folders and registry values that clean up after
 * themselves. It also places files in the system folder and puts them back, and starts child
 * processes and searches for their windows. The waiting helpers poll with GetTickCount and pump
 * this thread's messages between polls, so the test thread's windows, hooks and timers keep
 * working while they wait. MessageBoxWatcher installs a CBT hook on the current thread that
 * records each message box as it activates and dismisses it; the latest watcher receives the boxes
 * through a file-level pointer. The cleanup objects delete or restore in their destructors, and
 * several also clear at construction, so leftovers of an aborted earlier run do not count.
 */
#include "WinTestSupport.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <thread>

namespace testing_support {

std::string ProgramDirectory() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string directory(path);
    // find_last_of gives npos when there is no backslash, and npos + 1 wraps to 0, giving an empty
    // string. Otherwise the trailing backslash is kept, so file names can be appended directly.
    return directory.substr(0, directory.find_last_of('\\') + 1);
}

void PumpMessagesFor(DWORD ms) {
    const DWORD start = GetTickCount();
    // A do-while, so even ms = 0 drains the pending messages once; WaitForExit relies on that.
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Waits up to 10 ms for new input instead of spinning. The unsigned difference of tick
        // counts below stays correct when the tick count wraps.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

// Clears a WM_QUIT left in the queue, for example by a window that called PostQuitMessage, so that
// a later message loop of the test does not end at once.
void DiscardQuitMessage() {
    MSG message;
    while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

bool WaitUntil(const std::function<bool()>& done, DWORD ms) {
    const DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < ms) PumpMessagesFor(10);
    // done is checked once more after the time runs out, so a condition met during the last pump
    // still counts.
    return done();
}

COLORREF ScreenPixel(int x, int y) {
    const HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return color;
}

bool ScreenShows(const std::vector<ScreenSpot>& spots) {
    const HDC screen = GetDC(nullptr);
    bool shows = true;
    for (const ScreenSpot& spot : spots)
        if (GetPixel(screen, spot.x, spot.y) != GetNearestColor(screen, spot.color)) {
            shows = false;
            break;
        }
    ReleaseDC(nullptr, screen);
    return shows;
}

// GetUpdateRect returns nonzero while any part of the window still awaits WM_PAINT.
bool Painted(HWND window) { return !GetUpdateRect(window, nullptr, FALSE); }

bool LockIsFree(CriticalSection& lock) {
    bool taken = false;
    // Tried from another thread because a critical section is reentrant, so the owning thread
    // would always get it. A successful try is released at once, leaving the lock as it was found.
    std::thread other([&] {
        if (lock.TryEnter()) {
            taken = true;
            lock.Leave();
        }
    });
    other.join();
    return taken;
}

void SendKey(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = inputs[1].ki.wVk = key;
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // Key down and key up go in one call, so no other input comes between them.
    SendInput(2, inputs, sizeof(INPUT));
}

void SendClick() {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

void SendMouseMove(int dx, int dy) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = dx;
    input.mi.dy = dy;
    input.mi.dwFlags = MOUSEEVENTF_MOVE;
    // Without MOUSEEVENTF_ABSOLUTE, dx and dy are relative motion, which the system's pointer
    // speed settings may scale.
    SendInput(1, &input, sizeof(INPUT));
}

bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    // Wine's ntdll exports wine_get_version and Windows' does not, so finding that export is the
    // test.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::string WindowNumber(HWND window) { return std::to_string(reinterpret_cast<UINT_PTR>(window)); }

double ElapsedMilliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    // The frequency is counts per second. For example, 30000 counts at a frequency of 10000000
    // give 1000 * 30000 / 10000000 = 3 ms.
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring Wide(const char* utf8) {
    // With a length of -1 the count includes the terminating null. For "abc" the length is 4, so
    // the buffer has room for the null and is then cut to 3 characters. A length of 0 means the
    // conversion failed, and the result is empty.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

std::wstring WideFromAnsi(const std::string& text) {
    // The same conversion as Wide, from the process's ANSI code page instead of UTF-8.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

std::wstring WindowTextW(HWND window) {
    wchar_t text[1024] = {};
    // Text longer than 1023 characters is cut short.
    GetWindowTextW(window, text, 1024);
    return text;
}

std::wstring ControlTextW(HWND control) {
    wchar_t text[1024] = {};
    // Unlike GetWindowTextW, WM_GETTEXT reaches a control's text even when the control belongs to
    // another process.
    SendMessageW(control, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
    return text;
}

std::vector<std::wstring> ChildTextsW(HWND window) {
    std::vector<std::wstring> texts;
    // Direct children only, in Z order.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        texts.push_back(ControlTextW(child));
    return texts;
}

namespace {

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::string TextOf(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// MessageBox gives its text static this id, on Windows and under Wine.
constexpr int kMessageBoxTextId = 0xFFFF;

// A message box is a dialog of statics and push buttons alone, one of the
// statics its text. A settings dialog, which is activated again when a box it
// owned goes, holds edits and other controls besides (and its statics may
// carry the same id, -1 in its template).
bool IsMessageBox(HWND window) {
    // Message boxes use the system dialog class, #32770.
    if (ClassOf(window) != "#32770") return false;
    bool text = false;
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string type = ClassOf(child);
        if (lstrcmpiA(type.c_str(), "Static") == 0) {
            // A static counts as the box's text only when it carries the message box text id.
            text = text || GetDlgCtrlID(child) == kMessageBoxTextId;
        } else if (lstrcmpiA(type.c_str(), "Button") != 0 ||
                   (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) > BS_DEFPUSHBUTTON) {
            // Button styles above BS_DEFPUSHBUTTON, such as check boxes, radio buttons and group
            // boxes, rule the window out, as does any child that is neither a static nor a button.
            return false;
        }
    }
    return text;
}

// Set by the MessageBoxWatcher constructor and cleared by its destructor; the hook reads it.
MessageBoxWatcher* activeWatcher = nullptr;

}  // namespace

TestWindow::TestWindow(int x, int y, int width, int height, DWORD style, std::optional<COLORREF> background,
                       DWORD exStyle)
    : background_(background ? CreateSolidBrush(*background) : nullptr) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = "SaverTestWindow";
    RegisterClassA(&windowClass);  // fails harmlessly once registered
    RECT frame{0, 0, width, height};
    // The rectangle grows by the frame of style and exStyle, so width and height become the client
    // size.
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    window_ = CreateWindowExA(exStyle, "SaverTestWindow", "test window", style, x, y, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, nullptr);
    // With no background the brush is null, and Proc then leaves the background unerased.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(background_.get()));
    if (style & WS_VISIBLE) {
        // A visible window is painted at once, so its background is on screen when the constructor
        // returns.
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
    }
}

TestWindow::~TestWindow() {
    if (IsWindow(window_)) DestroyWindow(window_);
}

LRESULT CALLBACK TestWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        const auto brush = reinterpret_cast<HBRUSH>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // Returning 0 reports the background as not erased.
        if (brush == nullptr) return 0;
        RECT client{};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
        return 1;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

ShownMessageBox ReadMessageBox(HWND box) {
    ShownMessageBox shown;
    shown.caption = TextOf(box);
    shown.owner = GetWindow(box, GW_OWNER);
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiA(ClassOf(child).c_str(), "Static") != 0) continue;
        // The icon static gives its icon through STM_GETICON. Among the other statics, the last
        // one with non-empty text sets shown.text.
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            shown.icon = reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
        else if (const std::string text = TextOf(child); !text.empty())
            shown.text = text;
    }
    return shown;
}

MessageBoxWatcher::MessageBoxWatcher()
    : hook_(SetWindowsHookExA(WH_CBT, Hook, nullptr, GetCurrentThreadId())) {
    activeWatcher = this;
}

MessageBoxWatcher::~MessageBoxWatcher() {
    UnhookWindowsHookEx(hook_);
    activeWatcher = nullptr;
}

LRESULT CALLBACK MessageBoxWatcher::Hook(int code, WPARAM wParam, LPARAM lParam) {
    // HCBT_ACTIVATE comes before the window is activated, with that window in wParam, so the box
    // is read before anyone would see it.
    if (code == HCBT_ACTIVATE && activeWatcher != nullptr) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        if (IsMessageBox(box)) {
            activeWatcher->boxes_.push_back(ReadMessageBox(box));
            // Posted rather than sent, so the command is handled from the box's own message loop
            // after the activation has finished.
            PostMessageA(box, WM_COMMAND, IDOK, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TempDirectory::TempDirectory() {
    char base[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, base);
    // The process id and this counter keep the names unique, both among concurrent test processes
    // and among the folders of one process; InterlockedIncrement keeps the count right across
    // threads.
    static LONG counter = 0;
    path_ = std::string(base) + "saver-test-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(InterlockedIncrement(&counter)) + "\\";
    // A folder that already exists is used as it is.
    CreateDirectoryA(path_.c_str(), nullptr);
}

namespace {

// Deletes a folder (path with a trailing backslash) with everything in it.
void DeleteTree(const std::wstring& folder) {
    // Recurses into subfolders and deletes files first, because RemoveDirectoryW removes only an
    // empty folder. Each failure is ignored.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteTree(folder + name + L"\\");
            else
                DeleteFileW((folder + name).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

// Converted to wide text because DeleteTree uses the wide file calls.
TempDirectory::~TempDirectory() { DeleteTree(WideFromAnsi(path_)); }

std::wstring TempDirectory::MakeFolder(const std::wstring& name) const {
    const std::wstring folder = WideFromAnsi(path_) + name + L"\\";
    // Returns an empty string when creation fails, including when the folder already exists.
    return CreateDirectoryW(folder.c_str(), nullptr) ? folder : std::wstring();
}

void TempDirectory::Copy(const std::string& source, const std::string& name) const {
    // FALSE lets the copy overwrite an existing file of that name.
    ASSERT_TRUE(CopyFileA(source.c_str(), (path_ + name).c_str(), FALSE)) << "copying " << source;
}

void TempDirectory::Write(const std::string& name, const std::string& content) const {
    // CREATE_ALWAYS empties an existing file; no sharing is allowed while it is written.
    const HANDLE file =
        CreateFileA((path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

std::string TempDirectory::Read(const std::string& name) const {
    // Sharing deletion too: a file that another process has just renamed into
    // place may still be open there for the rename (with delete access) for
    // a moment, and an open that does not share it then fails.
    const HANDLE file = CreateFileA((path_ + name).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing or unopenable file reads as empty, just like an empty file.
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string content(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    CloseHandle(file);
    // Trimmed to the bytes actually read, so a short read leaves no trailing nulls.
    content.resize(read);
    return content;
}

// Deleting at construction clears a value left by an earlier run, and the destructor removes it
// again; the key itself stays.
ScratchRegistryValue::ScratchRegistryValue(const char* key, const char* name) : key_(key), name_(name) { Delete(); }

ScratchRegistryValue::~ScratchRegistryValue() { Delete(); }

void ScratchRegistryValue::Set(DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    // On failure, ASSERT_EQ returns from this void function before any value is written.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name_.c_str(), 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(key);
}

void ScratchRegistryValue::Delete() const {
    HKEY key = nullptr;
    // When the key is absent, there is nothing to delete.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name_.c_str());
    RegCloseKey(key);
}

std::ostream& operator<<(std::ostream& out, const StoredValue& value) {
    out << '"' << value.name << "\": type " << value.type << ", bytes";
    if (value.data.empty()) out << " (none)";
    // Bytes are printed in hex without leading zeros, and std::dec is restored so later output is
    // decimal.
    for (const BYTE byte : value.data) out << ' ' << std::hex << static_cast<int>(byte) << std::dec;
    return out;
}

StoredValue DwordValue(const char* name, DWORD value) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    // Copies the value's bytes in memory order, low byte first on Windows, which is how REG_DWORD
    // data is stored.
    return {name, REG_DWORD, std::vector<BYTE>(bytes, bytes + sizeof value)};
}

ScratchRegistryKey::ScratchRegistryKey(const char* path) : path_(path) { Delete(); }

ScratchRegistryKey::~ScratchRegistryKey() { Delete(); }

// RegDeleteKeyA removes only a key that has no subkeys; errors, such as a missing key, are
// ignored.
void ScratchRegistryKey::Delete() const { RegDeleteKeyA(HKEY_CURRENT_USER, path_.c_str()); }

bool ScratchRegistryKey::Exists() const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void ScratchRegistryKey::Set(const char* name, DWORD type, const void* data, DWORD size) const {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(key);
}

void ScratchRegistryKey::SetString(const char* name, const char* value) const {
    // The size counts the terminating null, which REG_SZ data includes.
    Set(name, REG_SZ, value, static_cast<DWORD>(lstrlenA(value) + 1));
}

void ScratchRegistryKey::DeleteValue(const char* name) const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

std::optional<DWORD> ScratchRegistryKey::ReadDword(const char* name) const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    const LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // A value stored under another type or size reads as absent, so a string is never taken for a
    // DWORD.
    if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
    return value;
}

DWORD ScratchRegistryKey::ValueCount() const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD count = 0;
    // Only the value count is asked for; every other output is skipped.
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    return count;
}

std::vector<StoredValue> ScratchRegistryKey::Values() const {
    std::vector<StoredValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0;; ++index) {
        char name[256] = {};
        // nameLength and size are in-out, so they are reset on each pass; on return, size holds
        // the data's length, which then trims value.data.
        DWORD nameLength = sizeof name;
        StoredValue value;
        value.data.resize(1024);
        DWORD size = static_cast<DWORD>(value.data.size());
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &value.type, value.data.data(), &size) !=
            ERROR_SUCCESS)
            break;
        value.name = name;
        value.data.resize(size);
        values.push_back(std::move(value));
    }
    RegCloseKey(key);
    return values;
}

void ScratchRegistryKey::Store(const std::vector<StoredValue>& values) const {
    for (const StoredValue& value : values)
        Set(value.name.c_str(), value.type, value.data.data(), static_cast<DWORD>(value.data.size()));
}

std::string SystemFolder() {
    char folder[MAX_PATH] = {};
    GetSystemDirectoryA(folder, MAX_PATH);
    // Keeps a trailing backslash so file names can be appended directly.
    return std::string(folder) + "\\";
}

SystemFolderFile::SystemFolderFile(const std::string& source, const std::string& name)
    : path_(SystemFolder() + name), saved_(path_ + ".saved-by-test"), placed_(path_ + ".placed-by-test") {
    // PutBack runs first, so a saved copy or marker left by an aborted run is dealt with before
    // this run saves again.
    PutBack();
    if (GetFileAttributesA(path_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        EXPECT_TRUE(MoveFileExA(path_.c_str(), saved_.c_str(), MOVEFILE_REPLACE_EXISTING)) << "saving " << path_;
    }
    // The marker records that this object placed a file at path_, so PutBack deletes path_ only
    // when nothing was saved and the marker shows the file was placed.
    const HANDLE note = CreateFileA(placed_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (note != INVALID_HANDLE_VALUE) CloseHandle(note);
    EXPECT_TRUE(CopyFileA(source.c_str(), path_.c_str(), FALSE)) << "copying " << source << " to " << path_;
}

SystemFolderFile::~SystemFolderFile() { PutBack(); }

void SystemFolderFile::PutBack() const {
    // A saved original goes back over the placed file. Failing that, a placed file is deleted;
    // with neither, path_ is left alone. The marker is removed in every case.
    if (GetFileAttributesA(saved_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        EXPECT_TRUE(MoveFileExA(saved_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING)) << "restoring " << path_;
    } else if (GetFileAttributesA(placed_.c_str()) != INVALID_FILE_ATTRIBUTES) {
        DeleteFileA(path_.c_str());
    }
    DeleteFileA(placed_.c_str());
}

std::optional<std::string> SystemFolderClosed() {
    const std::string probe = SystemFolder() + "saver-tests-probe.tmp";
    // FILE_FLAG_DELETE_ON_CLOSE means the probe leaves nothing behind. An empty result means the
    // folder can be written.
    const HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return {};
    }
    return "needs to put a stand-in password service into the system folder (" + SystemFolder() +
           "), which Windows allows an administrator only: run the tests as one to include it";
}

std::optional<std::string> MprStandInClosed() {
    if (RunningUnderWine()) return {};
    return "needs a stand-in mpr.dll in the system folder in place of the system's own, which Wine loads "
           "when told to prefer native DLLs and Windows never allows";
}

StandInReportFolder::StandInReportFolder(const std::string& folder) {
    // Set in this process's environment, so children started afterwards with an inherited
    // environment see it.
    SetEnvironmentVariableA("SAVER_STANDIN_REPORTS", folder.c_str());
}

// Passing nullptr removes the variable.
StandInReportFolder::~StandInReportFolder() { SetEnvironmentVariableA("SAVER_STANDIN_REPORTS", nullptr); }

std::vector<DWORD> ProcessesStartedBy(DWORD processId) {
    std::vector<DWORD> started;
    const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    // CreateToolhelp32Snapshot reports failure as INVALID_HANDLE_VALUE, so both that and null are
    // checked.
    if (!snapshot || snapshot.get() == INVALID_HANDLE_VALUE) {
        ADD_FAILURE() << "no list of processes";
        return started;
    }
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry))
        if (entry.th32ParentProcessID == processId) started.push_back(entry.th32ProcessID);
    return started;
}

ChildProcess::ChildProcess(const std::string& program, const std::string& arguments, const std::string& folder) {
    // The program is quoted as the first word, as a child's own command-line parsing expects. The
    // string is non-const because CreateProcessA may write to the command line buffer.
    std::string commandLine = "\"" + program + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info_)) {
        // Zeroed so that no handle of a failed start is kept.
        info_ = {};
        ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
    }
}

ChildProcess::ChildProcess(const std::wstring& program, const std::wstring& arguments) {
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info_)) {
        info_ = {};
        ADD_FAILURE() << "cannot start a program: error " << GetLastError();
    }
}

ChildProcess::~ChildProcess() {
    if (!started()) return;
    if (Running()) {
        // A child still running is ended with exit code 1 and given up to 5 s to go before its
        // handles are closed.
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hThread);
    CloseHandle(info_.hProcess);
}

bool ChildProcess::WaitForExit(DWORD ms) const {
    if (!started()) return false;
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        // Once the time is up, one last check without waiting decides the result.
        if (elapsed >= ms) return WaitForSingleObject(info_.hProcess, 0) == WAIT_OBJECT_0;
        // Wakes when the process ends or input arrives. With ms = 1000 and input at 300 ms, the
        // loop pumps and then waits the remaining 700 ms.
        const DWORD result = MsgWaitForMultipleObjects(1, &info_.hProcess, FALSE, ms - elapsed, QS_ALLINPUT);
        if (result == WAIT_OBJECT_0) return true;
        // Because PumpMessagesFor uses a do-while, this drains the queue once without waiting
        // further.
        PumpMessagesFor(0);
    }
}

bool ChildProcess::Running() const { return started() && WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

DWORD ChildProcess::ExitCode() const {
    DWORD code = STILL_ACTIVE;
    // Reads STILL_ACTIVE while the process runs, and also when the call fails.
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

namespace {

struct WindowSearch {
    DWORD processId;
    const char* className;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char className[256] = {};
    GetClassNameA(window, className, sizeof className);
    // The class name must match exactly, with case; returning FALSE stops the enumeration at the
    // first match.
    if (processId == search->processId && lstrcmpA(className, search->className) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND ChildProcess::WaitForWindow(const char* className, HWND parent, DWORD ms) const {
    const DWORD start = GetTickCount();
    do {
        WindowSearch search{id(), className, nullptr};
        // With a parent, every descendant of that window is searched; without one, only top-level
        // windows are.
        if (parent != nullptr)
            EnumChildWindows(parent, MatchWindow, reinterpret_cast<LPARAM>(&search));
        else
            EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        PumpMessagesFor(20);
    } while (GetTickCount() - start < ms && Running());
    return nullptr;
}

HWND ChildProcess::WaitForDialog(const std::wstring& caption, DWORD ms) const {
    const DWORD start = GetTickCount();
    do {
        // FindWindowExA with a null parent steps through the top-level #32770 windows, each search
        // starting after the previous one found.
        for (HWND dialog = nullptr; (dialog = FindWindowExA(nullptr, dialog, "#32770", nullptr)) != nullptr;) {
            DWORD processId = 0;
            GetWindowThreadProcessId(dialog, &processId);
            // The caption is compared as wide text, so captions outside the ANSI code page still
            // match.
            if (processId == id() && IsWindowVisible(dialog) && WindowTextW(dialog) == caption) return dialog;
        }
        PumpMessagesFor(20);
    } while (GetTickCount() - start < ms && Running());
    return nullptr;
}

namespace {

struct VisibleWindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM data) {
    auto& search = *reinterpret_cast<VisibleWindowSearch*>(data);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Only top-level windows are enumerated, so visible child controls are not collected.
    if (processId == search.processId && IsWindowVisible(window)) search.found.push_back(window);
    return TRUE;
}

}  // namespace

std::vector<HWND> ChildProcess::VisibleWindows() const {
    VisibleWindowSearch search{id(), {}};
    EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace testing_support
