// The tile settings dialog from the program's real template, driven
// in this process with real messages and the real (Wine) registry. Built once
// per program: TILE_SAVER_HEADER, TILE_SAVER, TILE_PROGRAM and
// TILE_SPEED_LABEL_WIDTH name the program under test.
#include TILE_SAVER_HEADER

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "DialogTemplates.h"
#include "SettingsDialog.h"
#include "TileDialog.h"
#include "TileTestSupport.h"

namespace {

using namespace tile_testing;
using testing_support::DialogLanguage;
using testing_support::SettingsDialog;
using Settings = decltype(TILE_SAVER::settings);

// Every dialog test runs in both languages: the dialog procedure cannot tell
// the templates apart.
class TileDialogTest : public ::testing::TestWithParam<DialogLanguage> {
protected:
    // The trackbar's current position, as TBM_GETPOS reports it.
    LRESULT SliderPos() const { return dialog.Send(IDC_TILE_SPEED_SLIDER, TBM_GETPOS); }

    // Deletes the program's key before each test and again after it, so a test starts from the
    // defaults and CancelWritesNothing can check that no key appeared.
    ScratchRegistryKey key{Settings::kKey};
    TILE_SAVER saver;
    // Declared after saver, which it is built from, since members are built in declaration order;
    // GetParam picks the template's language.
    SettingsDialog dialog{saver, GetParam()};
};

TEST_P(TileDialogTest, ShowsItsTemplateAndTheAddressBecomesALinkLabel) {
    ASSERT_TRUE(dialog.Open());
    dialog.ExpectShowsItsTemplate();
    dialog.ExpectAuthorLink(kTileAuthorUrl);
}

TEST_P(TileDialogTest, OpensWithTheLoadedSettings) {
    const struct {
        const char* name;
        void (*store)(const ScratchRegistryKey&);
        std::string width, height;
        LRESULT speed;
    } cases[] = {
        {"no key", [](const ScratchRegistryKey&) {}, "48", "48", 5},
        {"cx stored as 200",
         [](const ScratchRegistryKey& k) { k.SetDword("speed", 3); k.SetDword("cx", 200); k.SetDword("cy", 20); },
         "128", "20", 3},
    };
    // Without a key the defaults 48, 48 and 5 show. A stored width of 200 shows as 128, the top of
    // the tile sizes' range, while 20 and 3 lie inside their ranges.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A key object per case deletes the key before and after that case, so one case's stored
        // values never reach the next.
        const ScratchRegistryKey scratch(Settings::kKey);
        c.store(scratch);
        ASSERT_TRUE(dialog.Open());
        EXPECT_EQ(c.width, dialog.Text(IDC_TILE_WIDTH_EDIT));
        EXPECT_EQ(c.height, dialog.Text(IDC_TILE_HEIGHT_EDIT));
        EXPECT_EQ(c.speed, SliderPos());
    }
}

TEST_P(TileDialogTest, OkSavesWhatTheControlsHold) {
    const struct {
        const char* name;
        void (*change)(HWND dialog);
        DWORD speed, cx, cy;
    } cases[] = {
        {"unchanged", [](HWND) {}, 5, 48, 48},
        {"slider at 0", [](HWND d) { SendDlgItemMessageA(d, IDC_TILE_SPEED_SLIDER, TBM_SETPOS, TRUE, 0); }, 0, 48, 48},
        {"slider at 10", [](HWND d) { SendDlgItemMessageA(d, IDC_TILE_SPEED_SLIDER, TBM_SETPOS, TRUE, 10); }, 10, 48,
         48},
        {"sizes typed", [](HWND d) { SetDlgItemTextA(d, IDC_TILE_WIDTH_EDIT, "20"); SetDlgItemTextA(d, IDC_TILE_HEIGHT_EDIT, "100"); },
         5, 20, 100},
        {"width field invalid", [](HWND d) { SetDlgItemTextA(d, IDC_TILE_WIDTH_EDIT, ""); }, 5, 128, 48},
        {"height beyond the range", [](HWND d) { SetDlgItemTextA(d, IDC_TILE_HEIGHT_EDIT, "500"); }, 5, 48, 128},
    };
    // An empty width field and a height of 500 both save as 128: ReadTileDialog keeps the spin
    // controls' whole replies, and SaveSettings clamps them into 8 to 128.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh key per case, so ReadDword sees only what this case's OK saved.
        const ScratchRegistryKey scratch(Settings::kKey);
        ASSERT_TRUE(dialog.Open());
        // Changes the controls directly in the open dialog, before OK reads them.
        c.change(dialog.window());
        dialog.Command(IDOK);
        EXPECT_FALSE(dialog.Shown()) << "the dialog ends";
        EXPECT_EQ(c.speed, scratch.ReadDword("speed"));
        EXPECT_EQ(c.cx, scratch.ReadDword("cx"));
        EXPECT_EQ(c.cy, scratch.ReadDword("cy"));
    }
}

TEST_P(TileDialogTest, CancelWritesNothing) {
    ASSERT_TRUE(dialog.Open());
    dialog.SetText(IDC_TILE_WIDTH_EDIT, "20");
    dialog.Send(IDC_TILE_SPEED_SLIDER, TBM_SETPOS, TRUE, 9);
    dialog.Command(IDCANCEL);
    EXPECT_FALSE(dialog.Shown()) << "the dialog ends";
    // The fixture's key was deleted before the test, so its absence after Cancel shows that
    // nothing at all was written, not even the unchanged values.
    EXPECT_FALSE(key.Exists());
}

// Makes creating the program's key fail: a volatile key cannot hold the
// lasting key below it. Needs the makers' key free of other programs' keys.
class VolatileParentKey {
public:
    static constexpr char kParent[] = "Software\\vostik\\ssaver";
    VolatileParentKey() {
        // Must come first: an existing lasting key would stay lasting, and creating the program's
        // key below it would then succeed.
        RegDeleteKeyA(HKEY_CURRENT_USER, kParent);  // fails while other keys live below it
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kParent, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition) == ERROR_SUCCESS) {
            // Only a key this call created is known to be volatile; an existing one may be
            // lasting, and the test then skips.
            ready_ = disposition == REG_CREATED_NEW_KEY;
            RegCloseKey(key);
        }
    }
    ~VolatileParentKey() {
        // Deletes only the key it made, so other programs' keys stay in place and later tests can
        // create the program's key again.
        if (ready_) RegDeleteKeyA(HKEY_CURRENT_USER, kParent);
    }
    VolatileParentKey(const VolatileParentKey&) = delete;
    VolatileParentKey& operator=(const VolatileParentKey&) = delete;
    bool ready() const { return ready_; }

private:
    bool ready_ = false;
};

TEST_P(TileDialogTest, OkWhenTheKeyCannotBeCreatedShowsOneErrorAndCloses) {
    const VolatileParentKey parent;
    // Without its own volatile parent the failure cannot be forced, so the test skips rather than
    // fails.
    if (!parent.ready()) GTEST_SKIP() << "other keys live below " << VolatileParentKey::kParent;
    ASSERT_TRUE(dialog.Open());

    // Every box this thread shows is recorded and dismissed as it comes up;
    // the command returns once the dialog has handled OK to its end.
    const testing_support::MessageBoxWatcher watcher;
    dialog.Command(IDOK);

    // The failed save is to be reported once, not once for each value.
    ASSERT_EQ(1u, watcher.boxes().size());
    EXPECT_EQ("Registry Error", watcher.boxes()[0].caption);
    // LoadIconA with no instance gives the shared system stop icon, so the box's icon handle must
    // equal it.
    EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), watcher.boxes()[0].icon);
    EXPECT_EQ(dialog.window(), watcher.boxes()[0].owner);
    // The dialog closes after the error just as it does after a good save, and the key is never
    // created.
    EXPECT_FALSE(dialog.Shown()) << "the dialog still ends";
    EXPECT_FALSE(key.Exists());
}

TEST_P(TileDialogTest, SpinArrowsStopAtTheBounds) {
    ASSERT_TRUE(dialog.Open());
    const struct {
        int edit, spin;
        int start;
        WPARAM key;
        const char* once;
        const char* twice;
    } cases[] = {
        {IDC_TILE_WIDTH_EDIT, IDC_TILE_WIDTH_SPIN, 127, VK_UP, "128", "128"},
        {IDC_TILE_WIDTH_EDIT, IDC_TILE_WIDTH_SPIN, 9, VK_DOWN, "8", "8"},
        {IDC_TILE_HEIGHT_EDIT, IDC_TILE_HEIGHT_SPIN, 127, VK_UP, "128", "128"},
        {IDC_TILE_HEIGHT_EDIT, IDC_TILE_HEIGHT_SPIN, 9, VK_DOWN, "8", "8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edit << " from " << c.start);
        // Sets the position one step inside a bound. The range 8 to 128 came from
        // InitializeTileDialog, and UDS_SETBUDDYINT writes the position into the buddy edit.
        dialog.Send(c.spin, UDM_SETPOS, 0, MAKELONG(c.start, 0));
        // UDS_ARROWKEYS lets the up and down keys in the buddy edit step the spin. The second
        // press checks that it stays at the bound, as 127 goes to 128 and then stays at 128.
        dialog.Send(c.edit, WM_KEYDOWN, c.key, 0);
        dialog.Send(c.edit, WM_KEYUP, c.key, 0);
        EXPECT_EQ(c.once, dialog.Text(c.edit));
        dialog.Send(c.edit, WM_KEYDOWN, c.key, 0);
        dialog.Send(c.edit, WM_KEYUP, c.key, 0);
        EXPECT_EQ(c.twice, dialog.Text(c.edit));
    }
}

// Runs each TEST_P above once for each language in kDialogLanguages, named by DialogLanguageName.
INSTANTIATE_TEST_SUITE_P(BothLanguages, TileDialogTest, ::testing::ValuesIn(testing_support::kDialogLanguages),
                         testing_support::DialogLanguageName);

// Reads the template in both languages from the program's resources and compares each control's
// id, class, texts, style and place against the table below.
TEST(TileDialogTemplateTest, BothLanguagesHoldEveryControlInTabOrder) {
    const auto templates = testing_support::ReadBothDialogTemplates(IDD_TILE_SETTINGS);
    ASSERT_TRUE(templates) << "a language's template is missing";
    // ES_NUMBER limits typing in the edits to digits. The spins' places in the template do not
    // decide where they show, because UDS_ALIGNRIGHT moves each spin to its buddy's right edge.
    constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL;
    constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    // The English row is longer ("Width" and "Height" need more room, each
    // edit holds its largest number): its controls move right, and the dialog
    // and its buttons with them; "e-mail:" and "10" take a little more room,
    // and the link moves right. Each spin's buddy is the edit before it.
    const testing_support::ExpectedControl controls[] = {
        {-1, "Static", "幅(&W)", "&Width", WS_GROUP, {7, 9, 18, 8}, {{7, 9, 24, 8}}},
        {IDC_TILE_WIDTH_EDIT, "Edit", "", "", kEdit, {29, 7, 32, 12}, {{32, 7, 34, 12}}},
        {IDC_TILE_WIDTH_SPIN, "msctls_updown32", "Spin1", "Spin1", kSpin, {161, 47, 9, 14}},
        {-1, "Static", "高さ(&H)", "&Height", WS_GROUP, {66, 9, 22, 8}, {{69, 9, 27, 8}}},
        {IDC_TILE_HEIGHT_EDIT, "Edit", "", "", kEdit, {92, 7, 32, 12}, {{97, 7, 34, 12}}},
        {IDC_TILE_HEIGHT_SPIN, "msctls_updown32", "Spin1", "Spin1", kSpin, {171, 47, 9, 14}},
        {-1, "Static", "スピード(S)", "&Speed", WS_GROUP, {7, 27, TILE_SPEED_LABEL_WIDTH, 8}},
        {IDC_TILE_SPEED_SLIDER, "msctls_trackbar32", "Slider1", "Slider1", TBS_AUTOTICKS | WS_TABSTOP, {7, 37, 117, 22}},
        {-1, "Static", "0", "0", SS_CENTER | WS_GROUP, {11, 59, 8, 8}},
        {-1, "Static", "10", "10", SS_CENTER | WS_GROUP, {112, 59, 8, 8}, {{110, 59, 12, 8}}},
        {IDOK, "Button", "OK", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {130, 7, 50, 14}, {{137, 7, 50, 14}}},
        {IDCANCEL, "Button", "ｷｬﾝｾﾙ", "Cancel", WS_TABSTOP, {130, 24, 50, 14}, {{137, 24, 50, 14}}},
        {-1, "Static", "Tile savers by vostik", "Tile savers by vostik", WS_GROUP, {7, 76, 89, 8}},
        {-1, "Static", "e-mail:", "e-mail:", WS_GROUP, {7, 84, 21, 8}, {{7, 84, 27, 8}}},
        {kLinkLabelControlId, "Static", "ss@vostik.test", "ss@vostik.test", WS_GROUP, {30, 84, 61, 8}, {{35, 84, 61, 8}}},
    };
    testing_support::ExpectBothTemplates(*templates, {false, TILE_PROGRAM, 187, 99, 194}, controls);
}

}  // namespace
