// The Orvalis settings dialog built from the program's own template and driven
// by its real procedure, with the settings in the real (Wine) registry.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "DialogTemplates.h"
#include "OrvalisSaver.h"
#include "SettingsDialog.h"
#include "StoredSettings.h"
#include "WinTestSupport.h"
#include "resource.h"

namespace {

using testing_support::DialogLanguage;
using testing_support::ScratchRegistryKey;
using testing_support::SettingsDialog;

using testing_support::ExpectStoredRecord;
using testing_support::StoreRecord;

// Fields in the record's order: size, spots, speed, combination type, shapes.
constexpr OrvalisSettings kDefaults{50, 10, 5, 0, 15};
// This is a record holding both circle and star (1 | 4 = 5) and speed 3. It stays in the key when
// Cancel is pressed, and it differs from the defaults in every field but the combination type.
constexpr OrvalisSettings kStored{60, 20, 3, 0, 5};

// --- The dialog -----------------------------------------------------------

constexpr int kShapeBoxes[] = {IDC_SHAPE_CIRCLE, IDC_SHAPE_ELLIPSE, IDC_SHAPE_STAR, IDC_SHAPE_SQUARE};

// Every dialog test runs in both languages: the dialog procedure cannot tell
// the templates apart.
class OrvalisDialogTest : public ::testing::TestWithParam<DialogLanguage> {
protected:
    // Registers the up-down and trackbar classes once for the whole suite. Without them the
    // template's msctls_updown32 and msctls_trackbar32 controls could not be created and Open
    // would fail.
    static void SetUpTestSuite() {
        const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
    }

    // Rebuilds the shape bit mask from the four check boxes, setting bit i for kShapeBoxes[i]. For
    // example, circle and star checked give 1 | 4 = 5, the same encoding the record's shapes field
    // uses.
    std::int32_t ShapesChecked() const {
        std::int32_t mask = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (dialog.Checked(kShapeBoxes[bit])) mask |= 1 << bit;
        return mask;
    }
    // Reads the slider's thumb position, which the dialog sets from the speed value.
    LRESULT SpeedPosition() const { return dialog.Send(IDC_SPEED_SLIDER, TBM_GETPOS); }

    // Members are built in declaration order, so the key exists before the saver and dialog are
    // built and is destroyed after them.
    const ScratchRegistryKey key{OrvalisSettings::kKey};
    OrvalisSaver saver;
    // Each test instance opens the template of its parameter's language.
    SettingsDialog dialog{saver, GetParam()};
};

TEST_P(OrvalisDialogTest, ControlsTakeTheirRangesFromTheSettings) {
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(0, dialog.Send(IDC_SPEED_SLIDER, TBM_GETRANGEMIN));
    EXPECT_EQ(10, dialog.Send(IDC_SPEED_SLIDER, TBM_GETRANGEMAX));
    // UDM_GETRANGE packs the maximum into the low word and the minimum into the high word. So size
    // runs 4..128 and count runs 1..50.
    EXPECT_EQ(MAKELONG(128, 4), dialog.Send(IDC_SIZE_SPIN, UDM_GETRANGE));
    EXPECT_EQ(MAKELONG(50, 1), dialog.Send(IDC_COUNT_SPIN, UDM_GETRANGE));
}

TEST_P(OrvalisDialogTest, ShowsTheLoadedSettingsAndOkSavesWhatTheControlsHold) {
    const struct {
        const char* name;
        std::optional<OrvalisSettings> stored;
        const char* size;
        const char* count;
        std::int32_t shapes;
        bool xor_;
        LRESULT speed;
        OrvalisSettings saved;
    } cases[] = {
        {"no key: the defaults", std::nullopt, "50", "10", 15, false, 5, kDefaults},
        // Any combination type but 0 shows XOR and goes back as 1.
        {"stored values", OrvalisSettings{60, 20, 3, 7, 5}, "60", "20", 5, true, 3, {60, 20, 3, 1, 5}},
    };
    // Each case deletes the key first, so the record an earlier case saved through OK cannot be
    // what the next case loads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key.Delete();
        if (c.stored) StoreRecord(key, *c.stored);
        ASSERT_TRUE(dialog.Open());
        EXPECT_EQ(c.size, dialog.Text(IDC_SIZE_EDIT));
        EXPECT_EQ(c.count, dialog.Text(IDC_COUNT_EDIT));
        EXPECT_EQ(c.shapes, ShapesChecked());
        EXPECT_EQ(!c.xor_, dialog.Checked(IDC_COMBINE_OR));
        EXPECT_EQ(c.xor_, dialog.Checked(IDC_COMBINE_XOR));
        EXPECT_EQ(c.speed, SpeedPosition());
        // After opening, the key exists only if the case stored it, so loading falls back to
        // defaults without writing them.
        EXPECT_EQ(c.stored.has_value(), key.Exists()) << "opening writes nothing";

        dialog.Command(IDOK);
        // OK writes every field. The stored combination type 7 comes back as 1, because only the
        // XOR radio button's state is saved.
        ExpectStoredRecord(key, c.saved);
    }
}

TEST_P(OrvalisDialogTest, OkSavesEditedControls) {
    ASSERT_TRUE(dialog.Open());
    dialog.SetText(IDC_SIZE_EDIT, "77");
    dialog.SetText(IDC_COUNT_EDIT, "3");
    dialog.Send(IDC_SPEED_SLIDER, TBM_SETPOS, TRUE, 8);
    dialog.Click(IDC_COMBINE_XOR);
    dialog.Click(IDC_SHAPE_ELLIPSE);
    dialog.Click(IDC_SHAPE_SQUARE);
    dialog.Command(IDOK);
    ExpectStoredRecord(key, OrvalisSettings{77, 3, 8, 1, 5});
}

// Text that does not parse or lies outside the range is saved at the upper bound: size 128 and
// count 50, even for "2", "0" and negative entries. The bounds 4 and 50 themselves are kept as
// typed.
TEST_P(OrvalisDialogTest, InvalidEntriesAreSavedAtABound) {
    const struct {
        const char* name;
        const char* size;
        const char* count;
        std::int32_t storedSize, storedCount;
    } cases[] = {
        {"letters", "abc", "xyz", 128, 50},
        {"below the range", "2", "0", 128, 50},
        {"above the range", "129", "51", 128, 50},
        {"empty", "", "", 128, 50},
        {"negative", "-5", "-1", 128, 50},
        {"bounds themselves", "4", "50", 4, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        key.Delete();
        ASSERT_TRUE(dialog.Open());
        dialog.SetText(IDC_SIZE_EDIT, c.size);
        dialog.SetText(IDC_COUNT_EDIT, c.count);
        dialog.Command(IDOK);
        // The key was deleted, so the other fields keep the defaults: speed 5, OR (0) and all four
        // shapes (15).
        ExpectStoredRecord(key, OrvalisSettings{c.storedSize, c.storedCount, 5, 0, 15});
    }
}

TEST_P(OrvalisDialogTest, CancelWritesNothing) {
    // Both cases are covered: Cancel must neither overwrite an existing record nor create a
    // missing key.
    for (const bool keyPresent : {false, true}) {
        SCOPED_TRACE(keyPresent ? "key present" : "no key");
        key.Delete();
        if (keyPresent) StoreRecord(key, kStored);
        ASSERT_TRUE(dialog.Open());
        dialog.SetText(IDC_SIZE_EDIT, "99");
        dialog.Click(IDC_COMBINE_XOR);
        dialog.Click(IDC_SHAPE_CIRCLE);
        dialog.Command(IDCANCEL);
        if (keyPresent)
            ExpectStoredRecord(key, kStored);
        else
            EXPECT_FALSE(key.Exists());
    }
}

// The dialog never lets the mask fall to 0. Clearing the last checked box checks the circle (bit
// 1), while clearing one of several boxes just drops it. For example, stored 5 with a click on the
// circle leaves 4.
TEST_P(OrvalisDialogTest, AtLeastOneShapeStaysChecked) {
    const struct {
        const char* name;
        std::int32_t stored;
        int clicked;
        std::int32_t checked;
    } cases[] = {
        {"clearing the only star checks the circle", 4, IDC_SHAPE_STAR, 1},
        {"clearing the only circle checks it again", 1, IDC_SHAPE_CIRCLE, 1},
        {"clearing the only square checks the circle", 8, IDC_SHAPE_SQUARE, 1},
        {"clearing the circle beside the star leaves the star", 5, IDC_SHAPE_CIRCLE, 4},
        {"checking a box adds it", 4, IDC_SHAPE_ELLIPSE, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the shapes differ between cases; the other fields are the defaults.
        StoreRecord(key, OrvalisSettings{50, 10, 5, 0, c.stored});
        ASSERT_TRUE(dialog.Open());
        dialog.Click(c.clicked);
        EXPECT_EQ(c.checked, ShapesChecked());
        dialog.Command(IDOK);
        // Reads the "Shape" value directly, so the test checks the stored mask itself and not only
        // what the dialog shows.
        EXPECT_EQ(std::optional<DWORD>(c.checked), key.ReadDword("Shape"));
    }
}

TEST_P(OrvalisDialogTest, OkAndCancelEndTheDialogAndOtherCommandsAreNotHandled) {
    ASSERT_TRUE(dialog.Open());
    // DialogProc returns FALSE for messages it leaves to the default handling, such as an edit's
    // EN_CHANGE or a timer. It returns TRUE for IDCANCEL, which also ends the dialog.
    EXPECT_FALSE(saver.DialogProc(WM_COMMAND, MAKEWPARAM(IDC_SIZE_EDIT, EN_CHANGE), 0));
    EXPECT_FALSE(saver.DialogProc(WM_TIMER, 1, 0));
    EXPECT_TRUE(saver.DialogProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0));
    EXPECT_FALSE(dialog.Shown());
}

TEST_P(OrvalisDialogTest, ControlsShowTheTemplateAndTheLinkIsAttached) {
    ASSERT_TRUE(dialog.Open());
    dialog.ExpectShowsItsTemplate();
    dialog.ExpectAuthorLink(kOrvalisAuthorUrl);
    // Each up-down control serves the edit before it.
    EXPECT_EQ(dialog.Item(IDC_SIZE_EDIT), reinterpret_cast<HWND>(dialog.Send(IDC_SIZE_SPIN, UDM_GETBUDDY)));
    EXPECT_EQ(dialog.Item(IDC_COUNT_EDIT), reinterpret_cast<HWND>(dialog.Send(IDC_COUNT_SPIN, UDM_GETBUDDY)));
}

// Every TEST_P above runs once per entry of kDialogLanguages, named by DialogLanguageName.
INSTANTIATE_TEST_SUITE_P(BothLanguages, OrvalisDialogTest, ::testing::ValuesIn(testing_support::kDialogLanguages),
                         testing_support::DialogLanguageName);

// --- The templates themselves -----------------------------------------------

TEST(OrvalisDialogTemplateTest, BothLanguagesHoldEveryControlInTabOrder) {
    const auto templates = testing_support::ReadBothDialogTemplates(IDD_ORVALIS_SETTINGS);
    // Asserting here stops the test before *templates is dereferenced when either language lacks
    // the dialog.
    ASSERT_TRUE(templates) << "a language's template is missing";
    // These are the styles every spin, edit and check box must carry; the templates are compared
    // against them exactly.
    constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    // In each row the first text and rectangle are the other language's. The second text is
    // English, and the optional second rectangle is English too, given only where the English
    // layout differs.
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    // The English texts need other room: the first row is shared out anew,
    // each edit wide enough for its largest number, and "e-mail:", the first
    // check box and "10" take a little more.
    const testing_support::ExpectedControl controls[] = {
        {-1, "Static", "大きさ(&B)", "Si&ze", WS_GROUP, {7, 9, 28, 8}, {{7, 9, 18, 8}}},
        {1000, "Edit", "", "", kEdit, {36, 7, 32, 12}, {{26, 7, 34, 12}}},
        {1003, "msctls_updown32", "Spin1", "Spin1", kSpin, {161, 47, 9, 14}},
        {-1, "Static", "数(&N)", "&Number", WS_GROUP, {72, 9, 17, 8}, {{63, 9, 30, 8}}},
        {1004, "Edit", "", "", kEdit, {92, 7, 32, 12}, {{94, 7, 30, 12}}},
        {1005, "msctls_updown32", "Spin1", "Spin1", kSpin, {171, 47, 9, 14}},
        {-1, "Button", "形(&H)", "S&hape", BS_GROUPBOX, {7, 28, 62, 64}},
        {1009, "Button", "円(&C)", "&Circle", kCheck, {15, 39, 32, 10}, {{15, 39, 34, 10}}},
        {1010, "Button", "楕円(&E)", "&Ellipse", kCheck, {15, 51, 38, 10}},
        {1011, "Button", "星(&T)", "S&tar", kCheck, {15, 63, 31, 10}},
        {1012, "Button", "正方形(&A)", "Squ&are", kCheck, {15, 75, 46, 10}},
        {-1, "Button", "重なり(&M)", "&Overlap", BS_GROUPBOX, {72, 28, 52, 64}},
        {1006, "Button", "OR", "OR", BS_AUTORADIOBUTTON | WS_GROUP, {78, 46, 25, 10}},
        {1007, "Button", "XOR", "XOR", BS_AUTORADIOBUTTON, {78, 68, 29, 10}},
        {-1, "Static", "スピード(&S)", "&Speed", WS_GROUP, {7, 97, 33, 8}},
        {1002, "msctls_trackbar32", "Slider1", "Slider1", TBS_AUTOTICKS | WS_TABSTOP, {7, 107, 117, 22}},
        {-1, "Static", "0", "0", WS_GROUP, {13, 129, 8, 8}},
        {-1, "Static", "10", "10", WS_GROUP, {113, 129, 8, 8}, {{113, 129, 11, 8}}},
        {-1, "Static", "Orvalis 1.0  by Vostik", "Orvalis 1.0  by Vostik", WS_GROUP, {7, 142, 102, 8}},
        {-1, "Static", "e-mail:", "e-mail:", WS_GROUP, {7, 150, 21, 8}, {{7, 150, 27, 8}}},
        {1013, "Static", "ov@vostik.test", "ov@vostik.test", WS_GROUP, {30, 150, 61, 8}, {{35, 150, 61, 8}}},
        {1, "Button", "OK", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {130, 7, 50, 14}},
        {2, "Button", "ｷｬﾝｾﾙ", "Cancel", WS_TABSTOP, {130, 24, 50, 14}},
    };
    testing_support::ExpectBothTemplates(*templates, {false, "Orvalis", 187, 165}, controls);
}

}  // namespace
