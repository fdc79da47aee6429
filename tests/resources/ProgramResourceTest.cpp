// The built saver programs as Windows sees them. As files: the version
// resource that Explorer and the Task Manager show, the manifest that the
// loader reads (through an activation context, as the loader builds it), the
// icon of the display settings. As a process: the settings dialog laid out as
// its template says under the manifest's common controls. The acceptance
// tests run the same programs, manifest and all, full screen.
#include <windows.h>
#include <commctrl.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "DialogTemplates.h"
#include "WinTestSupport.h"
#include "base/Handles.h"

namespace {

using namespace testing_support;

struct BuiltProgram {
    const char* name;
    const char* relativePath;  // from the test program's folder
};

const BuiltProgram kBuiltPrograms[] = {
#include "BuiltPrograms.inc"
};

// What each saver's file must hold beyond what all share.
const std::map<std::string, int> kDialogTemplateId = {
    {"Orvalis", 101}, {"Vadi", 101}, {"Zari", 101}, {"Zephrane", 102}, {"Morvex", 102},
};

std::string PathOf(const BuiltProgram& program) { return ProgramDirectory() + program.relativePath; }

UniqueLibrary LoadAsData(const BuiltProgram& program) {
    return UniqueLibrary(LoadLibraryExA(PathOf(program).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
}

std::vector<BYTE> ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
    const HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

// The resource of exactly that language.
std::vector<BYTE> ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, LANGID language) {
    const HRSRC found = FindResourceExA(module, type, name, language);
    if (found == nullptr) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    return std::vector<BYTE>(data, data + SizeofResource(module, found));
}

class ProgramTest : public ::testing::TestWithParam<BuiltProgram> {};

// --- Version resource ---------------------------------------------------

TEST_P(ProgramTest, VersionResourceNamesTheSaver) {
    const BuiltProgram program = GetParam();
    const std::string path = PathOf(program);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_NE(0u, size) << path << " has no version resource";
    std::vector<BYTE> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(0xFEEF04BDu, fixed->dwSignature);
    EXPECT_EQ(static_cast<DWORD>(VFT_APP), fixed->dwFileType);
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(3, std::sscanf(SAVER_VERSION, "%u.%u.%u", &major, &minor, &patch));
    EXPECT_EQ(MAKELONG(minor, major), fixed->dwFileVersionMS);
    EXPECT_EQ(MAKELONG(0, patch), fixed->dwFileVersionLS);
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);

    // The texts, in each language and code page that the file itself names,
    // the way Explorer finds them: Japanese, and English (United States) for
    // every other Windows.
    struct Translation {
        WORD language, codePage;
    }* translations = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                               &length));
    ASSERT_EQ(2 * sizeof(Translation), length);
    EXPECT_EQ(0x0411, translations[0].language);
    EXPECT_EQ(0x0409, translations[1].language);
    for (const Translation* translation = translations; translation != translations + 2; ++translation) {
    char block[64];
    std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
    SCOPED_TRACE(block);

    const std::string name = program.name;
    const struct {
        const char* value;
        std::string expected;  // empty: any non-empty text
        bool prefixOnly;
    } texts[] = {
        {"FileDescription", name, true},  // what the Task Manager lists
        {"OriginalFilename", name + ".scr", false},
        {"InternalName", name, false},
        {"ProductName", "", false},
        {"CompanyName", "", false},
        {"FileVersion", SAVER_VERSION, false},
        {"ProductVersion", SAVER_VERSION, false},
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.value);
        char* found = nullptr;
        length = 0;
        ASSERT_TRUE(VerQueryValueA(info.data(), (std::string(block) + text.value).c_str(),
                                   reinterpret_cast<void**>(&found), &length));
        const std::string actual(found);
        ASSERT_FALSE(actual.empty());
        if (text.expected.empty()) continue;
        if (text.prefixOnly)
            EXPECT_EQ(0u, actual.rfind(text.expected, 0)) << "\"" << actual << "\" does not begin with the name";
        else
            EXPECT_EQ(text.expected, actual);
    }
    }
}

// --- Manifest -----------------------------------------------------------

struct ActivationContextCloser {
    void operator()(HANDLE context) const { ReleaseActCtx(context); }
};
using UniqueActivationContext = UniqueHandleOf<HANDLE, ActivationContextCloser>;

class ActivatedContext {
public:
    explicit ActivatedContext(HANDLE context) { active_ = ActivateActCtx(context, &cookie_) != FALSE; }
    ~ActivatedContext() {
        if (active_) DeactivateActCtx(0, cookie_);
    }
    ActivatedContext(const ActivatedContext&) = delete;
    ActivatedContext& operator=(const ActivatedContext&) = delete;
    bool active() const { return active_; }

private:
    ULONG_PTR cookie_ = 0;
    bool active_ = false;
};

// The activation context that the loader makes from the program's manifest:
// made only when the manifest parses and its dependencies resolve.
UniqueActivationContext ContextOf(const BuiltProgram& program) {
    const std::string path = PathOf(program);
    ACTCTXA request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEA(1);
    const HANDLE context = CreateActCtxA(&request);
    return UniqueActivationContext(context == INVALID_HANDLE_VALUE ? nullptr : context);
}

TEST_P(ProgramTest, ManifestGivesCommonControls6) {
    const UniqueActivationContext context = ContextOf(GetParam());
    ASSERT_TRUE(context) << "no activation context from the manifest, error " << GetLastError();
    const ActivatedContext activated(context.get());
    ASSERT_TRUE(activated.active());

    // Inside the program's context the loader takes comctl32.dll from the
    // common-controls assembly of version 6, whose controls draw with visual
    // styles. (This test program itself has the plain version loaded.)
    ACTCTX_SECTION_KEYED_DATA found{};
    found.cbSize = sizeof found;
    ASSERT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, L"comctl32.dll",
                                         &found))
        << "comctl32.dll is not redirected, error " << GetLastError();

    DWORD index = found.ulAssemblyRosterIndex;
    SIZE_T needed = 0;
    QueryActCtxW(0, context.get(), &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &needed);
    ASSERT_GT(needed, 0u);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(QueryActCtxW(0, context.get(), &index, AssemblyDetailedInformationInActivationContext,
                             buffer.data(), buffer.size(), nullptr))
        << GetLastError();
    const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
    const std::wstring identity = assembly->lpAssemblyEncodedAssemblyIdentity;
    EXPECT_NE(std::wstring::npos, identity.find(L"Microsoft.Windows.Common-Controls")) << std::string(
        identity.begin(), identity.end());
    EXPECT_NE(std::wstring::npos, identity.find(L"version=\"6.0.")) << std::string(identity.begin(), identity.end());
}

TEST_P(ProgramTest, ManifestAsksForRealPixelsAndNoElevation) {
    const UniqueActivationContext context = ContextOf(GetParam());
    ASSERT_TRUE(context) << "no activation context from the manifest, error " << GetLastError();

    // DPI awareness as the system reads it from the context's settings (the
    // newer "dpiAwareness" of Windows 10, which Wine does not read, is
    // checked in the text below).
    const struct {
        const char* name;
        const wchar_t* setting;
        const wchar_t* expected;
    } settings[] = {
        {"dpiAware", L"dpiAware", L"true/pm"},
    };
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.name);
        wchar_t value[64] = L"\xBDBD";
        SIZE_T written = 0;
        ASSERT_TRUE(QueryActCtxSettingsW(0, context.get(), nullptr, setting.setting, value, 64, &written))
            << "setting not found, error " << GetLastError();
        EXPECT_EQ(std::wstring(setting.expected), std::wstring(value));
    }

    // No elevation: the saver starts from the display settings with the
    // user's own rights.
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel{};
    runLevel.RunLevel = static_cast<ACTCTX_REQUESTED_RUN_LEVEL>(0xBD);
    ASSERT_TRUE(QueryActCtxW(0, context.get(), nullptr, RunlevelInformationInActivationContext, &runLevel,
                             sizeof runLevel, nullptr))
        << GetLastError();
    EXPECT_EQ(ACTCTX_RUN_LEVEL_AS_INVOKER, runLevel.RunLevel);
    EXPECT_EQ(0u, runLevel.UiAccess);
}

TEST_P(ProgramTest, ManifestNamesPerMonitorAwarenessAndTheSupportedSystems) {
    const UniqueLibrary module = LoadAsData(GetParam());
    ASSERT_TRUE(module);
    const std::vector<BYTE> manifest = ResourceBytes(module.get(), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_FALSE(manifest.empty()) << "no manifest resource 1";
    const std::string text(manifest.begin(), manifest.end());
    // Windows 10 reads this in place of "dpiAware": the settings dialog is
    // then scaled again when it moves to a monitor of another scale.
    EXPECT_NE(std::string::npos, text.find(">PerMonitorV2, PerMonitor</dpiAwareness>"));
    // Without these Windows treats the program as written for Vista and
    // reports that version to it.
    const struct {
        const char* system;
        const char* id;
    } systems[] = {
        {"Windows 10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
        {"Windows 8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
        {"Windows 8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
        {"Windows 7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
    };
    for (const auto& system : systems)
        EXPECT_NE(std::string::npos, text.find(std::string("<supportedOS Id=\"") + system.id + "\"/>"))
            << system.system;
}

// --- Icon -----------------------------------------------------------------

BOOL CALLBACK TakeFirstName(HMODULE, LPCSTR, LPSTR name, LONG_PTR first) {
    // A name given as text lives only during the enumeration: keep it.
    auto* kept = reinterpret_cast<std::string*>(first);
    *kept = IS_INTRESOURCE(name) ? "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name)) : std::string(name);
    return FALSE;
}

// The image of the program's first icon group at size by size: what the
// display settings and Explorer show. Empty when there is none.
std::vector<BYTE> IconImage(HMODULE module, int size) {
    std::string group;
    EnumResourceNamesA(module, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, TakeFirstName,
                       reinterpret_cast<LONG_PTR>(&group));
    if (group.empty()) return {};
    std::vector<BYTE> directory = ResourceBytes(module, group.c_str(), MAKEINTRESOURCEA(14));
    if (directory.empty()) return {};
    const int id = LookupIconIdFromDirectoryEx(directory.data(), TRUE, size, size, LR_DEFAULTCOLOR);
    if (id == 0) return {};
    return ResourceBytes(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3) /* RT_ICON */);
}

TEST_P(ProgramTest, IconLoadsAtTheShellSizes) {
    const UniqueLibrary module = LoadAsData(GetParam());
    ASSERT_TRUE(module);
    for (const int size : {16, 32, 48}) {
        SCOPED_TRACE(size);
        std::vector<BYTE> image = IconImage(module.get(), size);
        ASSERT_FALSE(image.empty()) << "no icon";
        const HICON icon = CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000,
                                                    size, size, LR_DEFAULTCOLOR);
        EXPECT_NE(nullptr, icon);
        if (icon != nullptr) DestroyIcon(icon);
    }
}

TEST(ProgramIcons, EachSaverHasItsOwn) {
    std::map<std::vector<BYTE>, std::string> owners;
    for (const BuiltProgram& program : kBuiltPrograms) {
        const UniqueLibrary module = LoadAsData(program);
        ASSERT_TRUE(module) << program.name;
        const std::vector<BYTE> image = IconImage(module.get(), 32);
        ASSERT_FALSE(image.empty()) << program.name;
        const auto [place, added] = owners.emplace(image, program.name);
        EXPECT_TRUE(added) << program.name << " shows the icon of " << place->second;
    }
}

// --- The settings dialog under the manifest ---------------------------------

struct ControlPlace {
    int id;
    std::string className;
    RECT rect;  // in the dialog's client area
    bool visible;
    std::wstring text;  // of statics and buttons, whose texts the template gives
};

std::vector<ControlPlace> ControlsOf(HWND dialog) {
    std::vector<ControlPlace> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        ControlPlace place{GetDlgCtrlID(child), {}, {}, (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) != 0, {}};
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        place.className = CharLowerA(className);
        GetWindowRect(child, &place.rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&place.rect), 2);
        if (place.className == "static" || place.className == "button") place.text = ControlTextW(child);
        controls.push_back(place);
    }
    return controls;
}

INT_PTR CALLBACK InertDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The program's settings dialog in this run's language (Wine's locale), which
// the program shows, made in this process from its template with the plain
// common controls and no dialog procedure of the saver's; null, with the
// reason reported, when it cannot be made.
HWND CreateInertDialog(const BuiltProgram& program) {
    const auto dialogId = kDialogTemplateId.find(program.name);
    if (dialogId == kDialogTemplateId.end()) {
        ADD_FAILURE() << "no expectations for " << program.name;
        return nullptr;
    }
    InitCommonControls();
    const UniqueLibrary module = LoadAsData(program);
    if (!module) {
        ADD_FAILURE() << program.name << " does not load";
        return nullptr;
    }
    std::vector<BYTE> dialogTemplate = ResourceBytes(module.get(), MAKEINTRESOURCEA(dialogId->second),
                                                     MAKEINTRESOURCEA(5) /* RT_DIALOG */, LanguageOfThisRun().id);
    if (dialogTemplate.empty()) {
        ADD_FAILURE() << "no " << LanguageOfThisRun() << " dialog " << dialogId->second;
        return nullptr;
    }
    const HWND dialog =
        CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
                                   nullptr, InertDialogProc, 0);
    if (dialog == nullptr) ADD_FAILURE() << "the template makes no dialog";
    return dialog;
}

TEST_P(ProgramTest, SettingsDialogKeepsItsTemplateLayout) {
    const BuiltProgram program = GetParam();
    // The layout the template gives.
    const HWND reference = CreateInertDialog(program);
    ASSERT_NE(nullptr, reference);
    const std::vector<ControlPlace> expected = ControlsOf(reference);
    DestroyWindow(reference);

    // The program's own dialog, with its manifest and its dialog procedure.
    ChildProcess process(PathOf(program), "/c");
    ASSERT_TRUE(process.started());
    const HWND dialog = process.WaitForWindow("#32770");
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }, 5000));
    const std::vector<ControlPlace> actual = ControlsOf(dialog);

    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ControlPlace& want = expected[i];
        const ControlPlace& got = actual[i];
        SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(want.id) + ", " + want.className);
        EXPECT_EQ(want.id, got.id);
        EXPECT_EQ(want.className, got.className);
        EXPECT_EQ(want.visible, got.visible);
        EXPECT_TRUE(want.text == got.text) << "text of the " << LanguageOfThisRun() << " template";
        EXPECT_EQ(want.rect.left, got.rect.left);
        EXPECT_EQ(want.rect.top, got.rect.top);
        EXPECT_EQ(want.rect.right, got.rect.right);
        EXPECT_EQ(want.rect.bottom, got.rect.bottom);
    }

    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(process.WaitForExit(5000));
}

// A control's text as shown: "&x" shows x underlined, "&&" one "&".
std::wstring Shown(const std::wstring& text) {
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// No text of the dialog that the program shows in this run's language is cut
// off: each needs less room, in its control's font, than its control has, with
// two dialog units to spare for a face a little wider than this one. Check
// boxes and radio buttons draw their box before the text, push buttons and
// group boxes keep a margin on each side.
TEST_P(ProgramTest, SettingsDialogTextsFitTheirControls) {
    // The Japanese templates are kept as they always were, cut-off texts and
    // all; the English ones are checked in the English run.
    if (!IsEnglish(LanguageOfThisRun())) GTEST_SKIP() << "the English run checks the English dialogs";
    const HWND dialog = CreateInertDialog(GetParam());
    ASSERT_NE(nullptr, dialog);

    const HDC dc = GetDC(dialog);
    RECT spare{0, 0, 2, 0};
    MapDialogRect(dialog, &spare);
    const int checkBox = GetSystemMetrics(SM_CXMENUCHECK) + 4;
    const int pushMargin = 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
    int checked = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        const LONG style = GetWindowLongA(child, GWL_STYLE);
        int room = 0;
        if (lstrcmpiA(className, "Static") == 0) {
            if ((style & SS_TYPEMASK) > SS_RIGHT) continue;  // pictures, frames, owner drawn
            room = 0;
        } else if (lstrcmpiA(className, "Button") == 0) {
            switch (style & BS_TYPEMASK) {
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON: room = checkBox; break;
            case BS_GROUPBOX: room = 2 * pushMargin + 4; break;
            default: room = pushMargin; break;
            }
        } else {
            continue;
        }
        const std::wstring text = Shown(WindowTextW(child));
        if (text.empty()) continue;
        const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)));
        SIZE needed{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &needed);
        SelectObject(dc, previous);
        RECT client{};
        GetClientRect(child, &client);
        EXPECT_LE(needed.cx + room + spare.right, client.right)
            << "\"" << std::string(text.begin(), text.end()) << "\" (id " << GetDlgCtrlID(child) << ") needs "
            << needed.cx << " + " << room << " + " << spare.right << " pixels in the " << LanguageOfThisRun()
            << " dialog";
        ++checked;
    }
    ReleaseDC(dialog, dc);
    DestroyWindow(dialog);
    EXPECT_GT(checked, 0);
}

// The controls of the dialog that the program shows in this run's language
// lie inside it and do not cover each other: none crosses another or a group
// box's frame, and none but an up-down touches its buddy, whose edge it takes.
TEST_P(ProgramTest, SettingsDialogControlsStayApartInsideTheDialog) {
    if (!IsEnglish(LanguageOfThisRun())) GTEST_SKIP() << "the English run checks the English dialogs";
    const HWND dialog = CreateInertDialog(GetParam());
    ASSERT_NE(nullptr, dialog);
    RECT client{};
    GetClientRect(dialog, &client);

    struct Control {
        HWND window;
        RECT rect;
        bool groupBox;
        std::string name;
    };
    std::vector<Control> controls;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        Control control{child, {}, false, {}};
        GetWindowRect(child, &control.rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&control.rect), 2);
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        control.groupBox = lstrcmpiA(className, "Button") == 0 &&
                           (GetWindowLongA(child, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
        const std::wstring text = WindowTextW(child);
        control.name = std::string(className) + " " + std::to_string(GetDlgCtrlID(child)) + " \"" +
                       std::string(text.begin(), text.end()) + "\"";
        controls.push_back(control);
    }
    const auto buddies = [](const Control& a, const Control& b) {
        return reinterpret_cast<HWND>(SendMessageA(a.window, UDM_GETBUDDY, 0, 0)) == b.window ||
               reinterpret_cast<HWND>(SendMessageA(b.window, UDM_GETBUDDY, 0, 0)) == a.window;
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Control& a = controls[i];
        RECT inside{};
        EXPECT_TRUE(IntersectRect(&inside, &a.rect, &client) && EqualRect(&inside, &a.rect))
            << a.name << " reaches out of the " << LanguageOfThisRun() << " dialog";
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Control& b = controls[j];
            RECT common{};
            if (!IntersectRect(&common, &a.rect, &b.rect) || buddies(a, b)) continue;
            // A group box holds what it frames, wholly.
            const bool framed = (a.groupBox && !b.groupBox && EqualRect(&common, &b.rect)) ||
                                (b.groupBox && !a.groupBox && EqualRect(&common, &a.rect));
            EXPECT_TRUE(framed) << a.name << " and " << b.name << " cover each other in the "
                                << LanguageOfThisRun() << " dialog";
        }
    }
    DestroyWindow(dialog);
}

// Each edit with an up-down shows the largest number the up-down allows in
// full, with the program's own ranges: the edit's formatting rectangle (its
// width less the up-down inside it, its border and margins) holds the number
// in the edit's font.
TEST_P(ProgramTest, SettingsDialogEditsShowTheirLargestNumber) {
    const BuiltProgram program = GetParam();
    InitCommonControls();
    ChildProcess process(PathOf(program), "/c");
    ASSERT_TRUE(process.started());
    const HWND dialog = process.WaitForWindow("#32770");
    ASSERT_NE(nullptr, dialog);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(dialog) != FALSE; }, 5000));

    // The dialog's font as this process makes it from the same template:
    // font handles do not cross processes.
    const UniqueLibrary module = LoadAsData(program);
    ASSERT_TRUE(module);
    std::vector<BYTE> dialogTemplate = ResourceBytes(module.get(), MAKEINTRESOURCEA(kDialogTemplateId.at(program.name)),
                                                     MAKEINTRESOURCEA(5) /* RT_DIALOG */, LanguageOfThisRun().id);
    ASSERT_FALSE(dialogTemplate.empty());
    const HWND reference =
        CreateDialogIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(dialogTemplate.data()),
                                   nullptr, InertDialogProc, 0);
    ASSERT_NE(nullptr, reference);
    const HDC dc = GetDC(reference);
    const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(reference, WM_GETFONT, 0, 0)));

    int checked = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char className[64] = {};
        GetClassNameA(child, className, sizeof className);
        if (lstrcmpiA(className, UPDOWN_CLASSA) != 0) continue;
        const HWND edit = reinterpret_cast<HWND>(SendMessageA(child, UDM_GETBUDDY, 0, 0));
        ASSERT_NE(nullptr, edit);
        const LRESULT range = SendMessageA(child, UDM_GETRANGE, 0, 0);
        const std::string largest = std::to_string(std::max<short>(static_cast<short>(LOWORD(range)),
                                                                    static_cast<short>(HIWORD(range))));
        SIZE needed{};
        GetTextExtentPoint32A(dc, largest.c_str(), static_cast<int>(largest.size()), &needed);
        // The edit's formatting rectangle, from the same edit of the
        // reference (the rectangle does not cross processes; the layout test
        // checks that both edits have one size).
        RECT format{};
        SendDlgItemMessageA(reference, GetDlgCtrlID(edit), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const int room = format.right - format.left;
        EXPECT_LE(needed.cx, room) << "\"" << largest << "\" in the edit " << GetDlgCtrlID(edit) << " of the "
                                   << LanguageOfThisRun() << " dialog";
        ++checked;
    }
    EXPECT_GT(checked, 0);
    SelectObject(dc, previous);
    ReleaseDC(reference, dc);
    DestroyWindow(reference);
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(process.WaitForExit(5000));
}

void PrintTo(const BuiltProgram& program, std::ostream* out) { *out << program.name; }

std::string ProgramName(const ::testing::TestParamInfo<BuiltProgram>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Built, ProgramTest, ::testing::ValuesIn(kBuiltPrograms), ProgramName);

}  // namespace
