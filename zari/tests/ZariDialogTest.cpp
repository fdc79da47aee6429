// The Zari settings dialog built from the real template and driven through
// the real dialog procedure, with the settings in the real (Wine) registry.
#include "DialogTemplates.h"
#include "LinkLabel.h"
#include "WinTestSupport.h"
#include "ZariSaver.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kZariKey[] = "Software\\Vostik\\ssaver\\Zari";

using testing_support::ScratchRegistryKey;
using testing_support::Wide;

// --- The templates as stored in the program ---

using testing_support::DialogLanguage;

struct Place {
    short x, y, cx, cy;
};

TEST(ZariDialogTemplateTest, BothLanguagesAreTheSettingsDialogWithItsControlsInTabOrder) {
    const auto templates = testing_support::ReadBothDialogTemplates(IDD_ZARI_SETTINGS);
    ASSERT_TRUE(templates) << "a language's template is missing";
    // The English row is longer: its controls move right, and the dialog and
    // its buttons with them.
    const struct {
        const testing_support::DialogTemplateData& dialog;
        bool english;
        short cx;
        WORD pointSize;
        const char* font;
    } languages[] = {{templates->japanese, false, 187, 9, "ＭＳ Ｐゴシック"}, {templates->english, true, 218, 8, "MS Shell Dlg"}};

    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    const struct {
        int id;
        const wchar_t* className;
        const char* japanese;  // UTF-8; null: any text (the author's line and address)
        const char* english;
        Place place;
        std::optional<Place> englishPlace;
        DWORD style;
    } expected[] = {
        {-1, L"Static", "復活までの時間(&T)", "&Time until it comes back", {7, 9, 56, 8}, Place{7, 9, 84, 8},
         kShown | WS_GROUP},
        {-1, L"Static", nullptr, nullptr, {7, 45, 102, 8}, {}, kShown | WS_GROUP},
        {-1, L"Static", "e-mail:", "e-mail:", {7, 53, 21, 8}, Place{7, 53, 23, 8}, kShown | WS_GROUP},
        {1013, L"Static", nullptr, nullptr, {30, 53, 61, 8}, {}, kShown | WS_GROUP},
        {IDOK, L"Button", "OK", "OK", {130, 7, 50, 14}, Place{161, 7, 50, 14}, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, L"Button", "ｷｬﾝｾﾙ", "Cancel", {130, 24, 50, 14}, Place{161, 24, 50, 14}, kShown | WS_TABSTOP},
        {1001, L"Edit", "", "", {65, 7, 32, 12}, Place{93, 7, 32, 12},
         kShown | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL},
        {1002, L"msctls_updown32", "Spin1", "Spin1", {171, 48, 9, 14}, {},
         kShown | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
        {-1, L"Static", "秒", "seconds", {99, 9, 8, 8}, Place{127, 9, 30, 8}, kShown | WS_GROUP},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.english ? "English" : "Japanese");
        const testing_support::DialogTemplateData& dialog = language.dialog;
        EXPECT_FALSE(dialog.extended);
        EXPECT_EQ(static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT), dialog.style);
        EXPECT_EQ(language.cx, dialog.cx);
        EXPECT_EQ(69, dialog.cy);
        EXPECT_EQ(L"Zari", dialog.caption);
        EXPECT_EQ(language.pointSize, dialog.pointSize);
        EXPECT_EQ(Wide(language.font), dialog.font);
        ASSERT_EQ(std::size(expected), dialog.items.size());
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE("control " + std::to_string(i));
            const auto& want = expected[i];
            const auto& got = dialog.items[i];
            EXPECT_EQ(want.id, got.id);
            EXPECT_TRUE(testing_support::SameClass(want.className, got.className));
            const char* text = language.english ? want.english : want.japanese;
            if (text != nullptr) {
                EXPECT_EQ(Wide(text), got.text);
            }
            const Place place = language.english && want.englishPlace ? *want.englishPlace : want.place;
            EXPECT_EQ(place.x, got.x);
            EXPECT_EQ(place.y, got.y);
            EXPECT_EQ(place.cx, got.cx);
            EXPECT_EQ(place.cy, got.cy);
            EXPECT_EQ(want.style, got.style) << std::hex << want.style << " " << got.style;
            EXPECT_EQ(0u, got.exStyle);
        }
        EXPECT_EQ(Wide(kZariAuthorUrl + 7), dialog.items[3].text) << "the link shows the address it opens";
        EXPECT_EQ(templates->japanese.items[1].text, dialog.items[1].text) << "the author's line";
        const std::wstring keys = testing_support::Mnemonics(dialog);
        EXPECT_EQ(L"T", keys) << "one shortcut, the same in both";
    }
}

// --- The dialog at work ---

// Every dialog test runs in both languages: the dialog procedure cannot tell
// the templates apart.
class ZariDialogTest : public ::testing::TestWithParam<DialogLanguage> {
protected:
    void SetUp() override {
        InitCommonControls();
        saver.instance = GetModuleHandleA(nullptr);
        saver.userInterfaceLanguage = [language = GetParam().id] { return language; };
    }

    // Opens the dialog of the test's language modally as Configure does, runs the actions on it from
    // inside its message loop, and returns the dialog's result.
    INT_PTR RunDialog(std::function<void(HWND)> actions) {
        saver.window = nullptr;
        pending = std::move(actions);
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, RunPendingActions);
        const DLGTEMPLATE* found = FindDialogTemplate(saver.instance, IDD_ZARI_SETTINGS, saver.DialogLanguage());
        EXPECT_NE(nullptr, found);
        if (found == nullptr) return 0;
        const INT_PTR result = DialogBoxIndirectParamA(saver.instance, found, nullptr, SettingsDialogProc, 0);
        KillTimer(nullptr, timer);
        saver.window = nullptr;
        return result;
    }

    static void Press(HWND dialog, int id) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static std::string EditText(HWND dialog) {
        char text[32] = {};
        GetDlgItemTextA(dialog, IDC_REWIND, text, sizeof text);
        return text;
    }

    // The settings key, deleted before and after each test, and its one value.
    void StoreRewind(DWORD value) const { key.SetDword("Rewind", value); }
    std::optional<DWORD> StoredRewind() const { return key.ReadDword("Rewind"); }

    const ScratchRegistryKey key{kZariKey};
    ZariSaver saver;

private:
    static void CALLBACK RunPendingActions(HWND, UINT, UINT_PTR timer, DWORD) {
        KillTimer(nullptr, timer);
        auto actions = std::move(pending);
        pending = nullptr;
        if (actions) actions(currentSaver->window);
    }
    static inline std::function<void(HWND)> pending;
};

TEST_P(ZariDialogTest, ShowsTheStoredValueClampedAndOkSavesIt) {
    const struct {
        const char* name;
        std::function<void()> store;
        const char* shown;
        DWORD savedOnOk;
    } cases[] = {
        {"no key", [] {}, "5", 5},
        {"stored 5", [this] { StoreRewind(5); }, "5", 5},
        {"stored 1", [this] { StoreRewind(1); }, "1", 1},
        {"stored 60", [this] { StoreRewind(60); }, "60", 60},
        {"stored 0", [this] { StoreRewind(0); }, "1", 1},
        {"stored -7", [this] { StoreRewind(static_cast<DWORD>(-7)); }, "1", 1},
        {"stored 61", [this] { StoreRewind(61); }, "60", 60},
        {"stored 100000", [this] { StoreRewind(100000); }, "60", 60},
        {"stored as text", [this] { key.Set("Rewind", REG_SZ, "30", 3); }, "5", 5},
        {"stored as 8 bytes", [this] { const DWORD64 wide = 30; key.Set("Rewind", REG_BINARY, &wide, sizeof wide); },
         "5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key.Delete();
        c.store();
        std::string shown;
        const INT_PTR result = RunDialog([&](HWND dialog) {
            shown = EditText(dialog);
            Press(dialog, IDOK);
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(c.shown, shown);
        EXPECT_EQ(std::optional<DWORD>(c.savedOnOk), StoredRewind());
        EXPECT_EQ(static_cast<std::int32_t>(c.savedOnOk), saver.settings.rewind);
    }
}

TEST_P(ZariDialogTest, OkSavesTheEntryAndInvalidEntriesAsSixty) {
    const struct {
        const char* typed;
        DWORD saved;
    } cases[] = {{"", 60}, {"0", 60}, {"99", 60}, {"61", 60}, {"1", 1}, {"7", 7}, {"60", 60}, {"007", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        StoreRewind(5);
        const INT_PTR result = RunDialog([&](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_REWIND, c.typed);
            Press(dialog, IDOK);
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(std::optional<DWORD>(c.saved), StoredRewind());
    }
}

TEST_P(ZariDialogTest, CancelWritesNothing) {
    const struct {
        const char* name;
        std::function<void()> store;
        std::optional<DWORD> stored;
    } cases[] = {
        {"no key", [] {}, std::nullopt},
        {"stored 61", [this] { StoreRewind(61); }, 61},
        {"stored 0", [this] { StoreRewind(0); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key.Delete();
        c.store();
        const INT_PTR result = RunDialog([](HWND dialog) {
            SetDlgItemTextA(dialog, IDC_REWIND, "42");
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_EQ(c.stored, StoredRewind());
        EXPECT_EQ(c.stored.has_value(), key.Exists());
    }
}

TEST_P(ZariDialogTest, UpDownKeepsItsEditInOneToSixtyAndTheLinkOpensTheAuthorsAddress) {
    StoreRewind(60);
    RunDialog([](HWND dialog) {
        const HWND spin = GetDlgItem(dialog, IDC_REWIND_SPIN);
        EXPECT_EQ(GetDlgItem(dialog, IDC_REWIND), reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)));
        const LRESULT range = SendMessageA(spin, UDM_GETRANGE, 0, 0);
        EXPECT_EQ(60, LOWORD(range));  // the upper limit in the low word
        EXPECT_EQ(1, HIWORD(range));
        // An arrow step past the top stays at 60.
        SendMessageA(spin, WM_KEYDOWN, VK_UP, 0);
        EXPECT_EQ("60", EditText(dialog));

        const HWND link = GetDlgItem(dialog, kLinkLabelControlId);
        bool attached = false;
        for (const auto& entry : linkLabels)
            if (entry.control == link) {
                attached = true;
                EXPECT_STREQ(kZariAuthorUrl, entry.url);
                EXPECT_NE(nullptr, entry.cursor);
            }
        EXPECT_TRUE(attached);
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(std::optional<DWORD>(60), StoredRewind());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ZariDialogTest, ::testing::ValuesIn(testing_support::kDialogLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

std::wstring shownCancel;

void CALLBACK ReadCancelAndPressIt(HWND, UINT, UINT_PTR timer, DWORD) {
    if (currentSaver->window == nullptr) return;
    KillTimer(nullptr, timer);
    shownCancel = testing_support::WindowTextW(GetDlgItem(currentSaver->window, IDCANCEL));
    SendMessageA(GetDlgItem(currentSaver->window, IDCANCEL), BM_CLICK, 0, 0);
}

// The framework's Configure picks the template by the user's interface
// language, once, as the dialog opens.
TEST(ZariConfigureTest, OpensTheJapaneseDialogOnAJapaneseWindowsAndTheEnglishOneElsewhere) {
    InitCommonControls();
    const struct {
        const char* name;
        LANGID userInterface;
        const char* cancel;
    } cases[] = {
        {"Japanese", MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), "ｷｬﾝｾﾙ"},
        {"Japanese of another sublanguage", MAKELANGID(LANG_JAPANESE, SUBLANG_NEUTRAL), "ｷｬﾝｾﾙ"},
        {"English (United States)", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), "Cancel"},
        {"English (United Kingdom)", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), "Cancel"},
        {"German", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), "Cancel"},
        {"Chinese (Traditional)", MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), "Cancel"},
        {"neutral", MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), "Cancel"},
    };
    const ScratchRegistryKey key{kZariKey};
    ZariSaver saver;
    saver.instance = GetModuleHandleA(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        saver.userInterfaceLanguage = [&asked, language = c.userInterface] {
            ++asked;
            return language;
        };
        saver.window = nullptr;
        shownCancel.clear();
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, ReadCancelAndPressIt);
        saver.Configure();
        KillTimer(nullptr, timer);
        EXPECT_EQ(Wide(c.cancel), shownCancel);
        EXPECT_EQ(1, asked) << "the language is asked once, as the dialog opens";
    }
    EXPECT_FALSE(key.Exists());
}

}  // namespace
