// The Zari settings dialog built from the real template and driven through
// the real dialog procedure, with the settings in the real (Wine) registry.
#include "DialogTemplates.h"
#include "SettingsDialog.h"
#include "WinTestSupport.h"
#include "ZariSaver.h"
#include "resource.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testing_support::ScratchRegistryKey;
using testing_support::SettingsDialog;
using testing_support::Wide;

// --- The templates as stored in the program ---

using testing_support::DialogLanguage;

// Each expected control gives its id, class, Japanese text, English text, style, Japanese
// rectangle and, where it differs, an English rectangle.
TEST(ZariDialogTemplateTest, BothLanguagesAreTheSettingsDialogWithItsControlsInTabOrder) {
    const auto templates = testing_support::ReadBothDialogTemplates(IDD_ZARI_SETTINGS);
    ASSERT_TRUE(templates) << "a language's template is missing";
    // The English row is longer: its controls move right, and the dialog and
    // its buttons with them; "e-mail:" takes a little more room, and the link
    // moves right.
    const testing_support::ExpectedControl controls[] = {
        {-1, "Static", "復活までの時間(&T)", "&Time until it comes back", WS_GROUP, {7, 9, 56, 8}, {{7, 9, 88, 8}}},
        {-1, "Static", nullptr, nullptr, WS_GROUP, {7, 45, 102, 8}},  // the author
        {-1, "Static", "e-mail:", "e-mail:", WS_GROUP, {7, 53, 21, 8}, {{7, 53, 27, 8}}},
        {1013, "Static", "zr@vostik.test", "zr@vostik.test", WS_GROUP, {30, 53, 61, 8}, {{35, 53, 61, 8}}},
        {IDOK, "Button", "OK", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {130, 7, 50, 14}, {{166, 7, 50, 14}}},
        {IDCANCEL, "Button", "ｷｬﾝｾﾙ", "Cancel", WS_TABSTOP, {130, 24, 50, 14}, {{166, 24, 50, 14}}},
        {1001, "Edit", "", "", WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, {65, 7, 32, 12}, {{96, 7, 30, 12}}},
        {1002, "msctls_updown32", "Spin1", "Spin1",
         UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, {171, 48, 9, 14}},
        {-1, "Static", "秒", "seconds", WS_GROUP, {99, 9, 8, 8}, {{129, 9, 32, 8}}},
    };
    testing_support::ExpectBothTemplates(*templates, {false, "Zari", 187, 69, 223}, controls);
    // Both languages must have the single shortcut T and no other.
    EXPECT_EQ(L"T", testing_support::Mnemonics(templates->japanese)) << "one shortcut";
    EXPECT_EQ(L"T", testing_support::Mnemonics(templates->english)) << "the same in English";
}

// --- The dialog at work ---

// Every dialog test runs in both languages: the dialog procedure cannot tell
// the templates apart.
class ZariDialogTest : public ::testing::TestWithParam<DialogLanguage> {
protected:
    // The up-down control's class must be registered before the template creates it.
    void SetUp() override { InitCommonControls(); }

    // The settings key, deleted before and after each test, and its one value.
    void StoreRewind(DWORD value) const { key.SetDword("Rewind", value); }
    std::optional<DWORD> StoredRewind() const { return key.ReadDword("Rewind"); }

    // Members are built in declaration order, so the scratch key exists before the saver and the
    // dialog, and it outlives them.
    const ScratchRegistryKey key{ZariSettings::kKey};
    ZariSaver saver;
    SettingsDialog dialog{saver, GetParam()};
};

// Stored values are clamped into 1 to 60 for display: a missing key shows 5, 0 and -7 show 1, and
// 61 and 100000 show 60. OK then stores the clamped value and sets it in the saver.
TEST_P(ZariDialogTest, ShowsTheStoredValueClampedAndOkSavesIt) {
    const struct {
        std::optional<DWORD> stored;  // none: no key
        const char* shown;
        DWORD savedOnOk;
    } cases[] = {
        {std::nullopt, "5", 5}, {5, "5", 5},   {1, "1", 1},   {60, "60", 60},
        {0, "1", 1},            {static_cast<DWORD>(-7), "1", 1}, {61, "60", 60}, {100000, "60", 60},
    };
    for (const auto& c : cases) {
        // The cast lets the stored -7 print as -7 instead of a large unsigned number.
        SCOPED_TRACE(c.stored ? "stored " + std::to_string(static_cast<std::int32_t>(*c.stored)) : "no key");
        key.Delete();
        if (c.stored) StoreRewind(*c.stored);
        std::string shownText;
        const INT_PTR result = dialog.RunModal([&](SettingsDialog& shown) {
            shownText = shown.Text(IDC_REWIND);
            shown.Command(IDOK);
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(c.shown, shownText);
        EXPECT_EQ(std::optional<DWORD>(c.savedOnOk), StoredRewind());
        EXPECT_EQ(static_cast<std::int32_t>(c.savedOnOk), saver.settings.rewind);
    }
}

// Typed text behaves unlike a stored value: empty, 0, 99 and 61 are all saved as 60, not clamped
// to the nearer end. 007 reads as 7.
TEST_P(ZariDialogTest, OkSavesTheEntryAndInvalidEntriesAsSixty) {
    const struct {
        const char* typed;
        DWORD saved;
    } cases[] = {{"", 60}, {"0", 60}, {"99", 60}, {"61", 60}, {"1", 1}, {"7", 7}, {"60", 60}, {"007", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("typed '") + c.typed + "'");
        StoreRewind(5);
        const INT_PTR result = dialog.RunModal([&](SettingsDialog& shown) {
            shown.SetText(IDC_REWIND, c.typed);
            shown.Command(IDOK);
        });
        EXPECT_EQ(IDOK, result);
        EXPECT_EQ(std::optional<DWORD>(c.saved), StoredRewind());
    }
}

// Even a stored 61 or 0 survives Cancel untouched, and a missing key is not created.
TEST_P(ZariDialogTest, CancelWritesNothing) {
    // Out-of-range values stay as stored.
    for (const std::optional<DWORD> stored : {std::optional<DWORD>{}, std::optional<DWORD>{61}, std::optional<DWORD>{0}}) {
        SCOPED_TRACE(stored ? "stored " + std::to_string(*stored) : "no key");
        key.Delete();
        if (stored) StoreRewind(*stored);
        const INT_PTR result = dialog.RunModal([](SettingsDialog& shown) {
            shown.SetText(IDC_REWIND, "42");
            shown.Command(IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, result);
        EXPECT_EQ(stored, StoredRewind());
        EXPECT_EQ(stored.has_value(), key.Exists());
    }
}

TEST_P(ZariDialogTest, UpDownKeepsItsEditInOneToSixtyAndTheLinkOpensTheAuthorsAddress) {
    StoreRewind(60);
    dialog.RunModal([](SettingsDialog& shown) {
        EXPECT_EQ(shown.Item(IDC_REWIND), reinterpret_cast<HWND>(shown.Send(IDC_REWIND_SPIN, UDM_GETBUDDY)));
        const LRESULT range = shown.Send(IDC_REWIND_SPIN, UDM_GETRANGE);
        // UDM_GETRANGE packs the maximum in the low word and the minimum in the high word.
        EXPECT_EQ(60, LOWORD(range));  // the upper limit in the low word
        EXPECT_EQ(1, HIWORD(range));
        // An arrow step past the top stays at 60.
        shown.Send(IDC_REWIND_SPIN, WM_KEYDOWN, VK_UP);
        EXPECT_EQ("60", shown.Text(IDC_REWIND));
        shown.ExpectShowsItsTemplate();
        shown.ExpectAuthorLink(kZariAuthorUrl);
        shown.Command(IDCANCEL);
    });
    EXPECT_EQ(std::optional<DWORD>(60), StoredRewind());
}

// Each dialog test runs once for each entry of kDialogLanguages, named by DialogLanguageName.
INSTANTIATE_TEST_SUITE_P(BothLanguages, ZariDialogTest, ::testing::ValuesIn(testing_support::kDialogLanguages),
                         testing_support::DialogLanguageName);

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
    const ScratchRegistryKey key{ZariSettings::kKey};
    ZariSaver saver;
    // The dialog is built for Japanese, yet Configure must still choose by the language callback.
    SettingsDialog dialog(saver, testing_support::kJapanese);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int asked = 0;
        // The callback counts its calls, so asking for the language more than once per opening
        // fails the test.
        saver.userInterfaceLanguage = [&asked, language = c.userInterface] {
            ++asked;
            return language;
        };
        std::wstring shownCancel;
        dialog.RunConfigure([&](SettingsDialog& shown) {
            shownCancel = testing_support::WindowTextW(shown.Item(IDCANCEL));
            shown.Click(IDCANCEL);
        });
        EXPECT_EQ(Wide(c.cancel), shownCancel);
        EXPECT_EQ(1, asked) << "the language is asked once, as the dialog opens";
    }
    // Every case cancels, so the settings key must never have been created.
    EXPECT_FALSE(key.Exists());
}

}  // namespace
