// The settings dialog from the real template, driven through the real dialog
// procedure, with the settings in the real (Wine) registry.
#include "VadiSaver.h"

#include <commctrl.h>
#include <commdlg.h>
#include <colordlg.h>
#include <gtest/gtest.h>

#include <functional>

#include "DialogTemplates.h"
#include "SettingsDialog.h"
#include "VadiWinTestSupport.h"
#include "resource.h"

namespace {

using namespace vadi_test;

// --- The templates ----------------------------------------------------------

using testing_support::DialogLanguage;

// Reads the settings template in both languages and checks each control's id, class, texts, style
// and rectangle in tab order. Where a row carries a second rectangle, the other language places
// that control differently.
TEST(VadiDialogTemplateTest, BothLanguagesHoldEveryControlInTabOrder) {
    const auto templates = testing_support::ReadBothDialogTemplates(IDD_VADI_SETTINGS);
    ASSERT_TRUE(templates) << "a language's template is missing";
    // These shared style masks let each row spell out only what differs.
    const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
    const DWORD radio = BS_AUTORADIOBUTTON;
    // "Passage width" and "One colour" need more room than their Japanese
    // texts, "e-mail:", "Random" and "10" a little more in the English font.
    const testing_support::ExpectedControl controls[] = {
        {-1, "static", "通路の幅(&W)", "Passage &width", WS_GROUP, {7, 9, 38, 8}, {{7, 9, 54, 8}}},
        {1000, "edit", "", "", WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, {46, 7, 32, 12}, {{62, 7, 30, 12}}},
        {1001, "msctls_updown32", "Spin1", "Spin1",
         UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, {78, 7, 9, 12},
         {{92, 7, 9, 12}}},
        {-1, "button", "壁の色(&C)", "Wall &colour", BS_GROUPBOX, {7, 24, 117, 44}},
        {1006, "button", "1色", "One colour", radio | WS_GROUP, {15, 37, 26, 10}, {{15, 37, 52, 10}}},
        {1007, "button", "ランダム", "Random", radio, {15, 51, 41, 10}, {{15, 51, 43, 10}}},
        {1008, "static", "", "", SS_OWNERDRAW | WS_GROUP, {54, 35, 24, 13}, {{69, 35, 13, 13}}, WS_EX_CLIENTEDGE},
        {1009, "button", "選択(&O)...", "Ch&oose...", push, {82, 35, 36, 13}, {{84, 35, 38, 13}}},
        {-1, "button", "歩いた跡の色(&P)", "&Trail colour", BS_GROUPBOX, {7, 73, 117, 44}},
        {1011, "button", "1色", "One colour", radio | WS_GROUP, {15, 87, 26, 10}, {{15, 87, 52, 10}}},
        {1012, "button", "ランダム", "Random", radio, {15, 101, 41, 10}, {{15, 101, 43, 10}}},
        {1014, "static", "", "", SS_OWNERDRAW | WS_GROUP, {54, 85, 24, 13}, {{69, 85, 13, 13}}, WS_EX_CLIENTEDGE},
        {1015, "button", "選択(&H)...", "C&hoose...", push, {82, 85, 36, 13}, {{84, 85, 38, 13}}},
        {-1, "static", "スピード(S)", "&Speed", WS_GROUP, {7, 125, 32, 8}},
        {1010, "msctls_trackbar32", "Slider1", "Slider1", TBS_AUTOTICKS | WS_TABSTOP, {7, 135, 117, 22}},
        {-1, "static", "0", "0", SS_CENTER | WS_GROUP, {11, 157, 8, 8}},
        {-1, "static", "10", "10", SS_CENTER | WS_GROUP, {112, 157, 8, 8}, {{110, 157, 12, 8}}},
        {-1, "static", nullptr, nullptr, WS_GROUP, {7, 171, 89, 8}},  // the author
        {-1, "static", "e-mail:", "e-mail:", WS_GROUP, {7, 179, 21, 8}, {{7, 179, 27, 8}}},
        {1013, "static", "vd@vostik.test", "vd@vostik.test", WS_GROUP, {31, 179, 61, 8}, {{35, 179, 61, 8}}},
        {1, "button", "OK", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {130, 7, 50, 14}},
        {2, "button", "ｷｬﾝｾﾙ", "Cancel", WS_TABSTOP, {130, 24, 50, 14}},
    };
    testing_support::ExpectBothTemplates(*templates, {true, "Vadi", 187, 193}, controls);
}

// --- The dialog -------------------------------------------------------------

// Runs an action on the colour dialog as soon as it is up, from a timer that
// the colour dialog's own modal loop dispatches.
class ColorDialogScript {
public:
    // Publishes this object through the static pointer and starts a windowless 20 ms thread timer.
    // Such a timer is dispatched by any message loop on the thread, including the colour dialog's
    // own modal loop. Only one script can be active at a time.
    explicit ColorDialogScript(std::function<void(HWND)> action) : action_(std::move(action)) {
        active = this;
        timer_ = SetTimer(nullptr, 0, 20, OnTimer);
    }
    // Stops the timer before clearing the pointer, so no later tick can reach a destroyed script.
    ~ColorDialogScript() {
        KillTimer(nullptr, timer_);
        active = nullptr;
    }
    // Copying is deleted because the static pointer refers to this exact object.
    ColorDialogScript(const ColorDialogScript&) = delete;
    ColorDialogScript& operator=(const ColorDialogScript&) = delete;
    bool ran() const { return ran_; }

    // What the colour dialog shows as its current colour.
    static COLORREF Shown(HWND colorDialog) {
        // Reads the three edit fields as unsigned numbers and packs them with RGB, red in the low
        // byte.
        return RGB(GetDlgItemInt(colorDialog, COLOR_RED, nullptr, FALSE),
                   GetDlgItemInt(colorDialog, COLOR_GREEN, nullptr, FALSE),
                   GetDlgItemInt(colorDialog, COLOR_BLUE, nullptr, FALSE));
    }
    // Types the colour into the red, green and blue fields.
    static void Select(HWND colorDialog, COLORREF color) {
        // Typing into the fields is the whole selection; the tests rely on the colour dialog
        // taking these values when OK is pressed.
        SetDlgItemInt(colorDialog, COLOR_RED, GetRValue(color), FALSE);
        SetDlgItemInt(colorDialog, COLOR_GREEN, GetGValue(color), FALSE);
        SetDlgItemInt(colorDialog, COLOR_BLUE, GetBValue(color), FALSE);
    }
    static void Press(HWND colorDialog, int id) { SendMessageA(GetDlgItem(colorDialog, id), BM_CLICK, 0, 0); }

private:
    // Matches a visible, enabled window of the standard dialog class that has a red field, which
    // tells the colour dialog apart from the settings dialog. Returning FALSE stops the
    // enumeration at the first match.
    static BOOL CALLBACK FindColorDialog(HWND window, LPARAM found) {
        char className[16] = {};
        GetClassNameA(window, className, sizeof className);
        if (IsWindowVisible(window) && IsWindowEnabled(window) && lstrcmpA(className, "#32770") == 0 &&
            GetDlgItem(window, COLOR_RED) != nullptr) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
        // Ticks do nothing until a colour dialog exists, and nothing after the action has run
        // once.
        if (active == nullptr || active->ran_) return;
        HWND colorDialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindColorDialog, reinterpret_cast<LPARAM>(&colorDialog));
        if (colorDialog == nullptr) return;
        // The flag is set before the action runs, so a tick dispatched during the action's own
        // clicks cannot start it again.
        active->ran_ = true;
        active->action_(colorDialog);
    }

    // The timer callback receives no user data, so the script is reached through this pointer.
    static inline ColorDialogScript* active = nullptr;
    std::function<void(HWND)> action_;
    UINT_PTR timer_ = 0;
    bool ran_ = false;
};

// Every dialog test runs in both languages: the dialog procedure cannot tell
// the templates apart.
class VadiDialogTest : public ::testing::TestWithParam<DialogLanguage> {
protected:
    void SetUp() override {
        // Registers the common control classes (up-down, trackbar) that the template uses. The
        // custom colours are then set to RGB(1, 2, 3), so a test can see whether opening resets
        // them.
        InitCommonControls();
        for (COLORREF& color : customColors) color = RGB(1, 2, 3);
    }

    // The colour a swatch paints, through the dialog's own owner drawing.
    COLORREF SwatchColor(int id) const {
        // Sends WM_DRAWITEM straight to the dialog with an 8 by 8 memory bitmap as the target,
        // then reads the centre pixel. The result is what the owner-draw code actually paints, not
        // a stored value. The previous object is selected back before the bitmap is deleted.
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(id);
        item.hwndItem = dialog.Item(id);
        item.hDC = memory;
        item.rcItem = {0, 0, 8, 8};
        SendMessageA(dialog.window(), WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
        const COLORREF color = GetPixel(memory, 4, 4);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return color;
    }

    // Members are constructed in declaration order and destroyed in reverse, so the key outlives
    // the saver and the dialog.
    ScratchVadiKey key;
    VadiSaver saver;
    // The test parameter chooses which language's template the dialog is built from.
    testing_support::SettingsDialog dialog{saver, GetParam()};
};

TEST_P(VadiDialogTest, WithoutAKeyShowsTheDefaults) {
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(8u, GetDlgItemInt(dialog.window(), IDC_WIDTH_EDIT, nullptr, FALSE));
    EXPECT_EQ(8, LOWORD(dialog.Send(IDC_WIDTH_SPIN, UDM_GETPOS)));
    // UDM_GETRANGE returns the maximum in the low word and the minimum in the high word, so this
    // expects a range of 4 to 32.
    EXPECT_EQ(MAKELONG(32, 4), dialog.Send(IDC_WIDTH_SPIN, UDM_GETRANGE));
    EXPECT_TRUE(dialog.Checked(IDC_WALL_FIXED));
    EXPECT_FALSE(dialog.Checked(IDC_WALL_RANDOM));
    EXPECT_TRUE(dialog.Enabled(IDC_WALL_CHOOSE));
    EXPECT_EQ(RGB(255, 255, 255), SwatchColor(IDC_WALL_SWATCH));
    EXPECT_FALSE(dialog.Checked(IDC_TRAIL_FIXED));
    EXPECT_TRUE(dialog.Checked(IDC_TRAIL_RANDOM));
    // The trail's Choose button is disabled because the default trail type is random.
    EXPECT_FALSE(dialog.Enabled(IDC_TRAIL_CHOOSE));
    EXPECT_EQ(RGB(255, 0, 0), SwatchColor(IDC_TRAIL_SWATCH));
    EXPECT_EQ(10, dialog.Send(IDC_SPEED, TBM_GETPOS));
    EXPECT_EQ(0, dialog.Send(IDC_SPEED, TBM_GETRANGEMIN));
    EXPECT_EQ(10, dialog.Send(IDC_SPEED, TBM_GETRANGEMAX));
    for (const COLORREF color : customColors) EXPECT_EQ(RGB(255, 255, 255), color);
    EXPECT_FALSE(key.Exists()) << "opening writes nothing";
}

TEST_P(VadiDialogTest, ShowsItsTemplateAndTheLinkLabel) {
    ASSERT_TRUE(dialog.Open());
    dialog.ExpectShowsItsTemplate();
    dialog.ExpectAuthorLink(kVadiAuthorUrl);
}

TEST_P(VadiDialogTest, StoredSettingsAreShown) {
    // The record order is width, wall type, corridor type, wall colour, corridor colour, speed, as
    // the saved values in the later tests confirm.
    key.Store({17, 1, 0, 0x00FF00, 0x804020, 3});
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(17u, GetDlgItemInt(dialog.window(), IDC_WIDTH_EDIT, nullptr, FALSE));
    EXPECT_TRUE(dialog.Checked(IDC_WALL_RANDOM));
    EXPECT_FALSE(dialog.Enabled(IDC_WALL_CHOOSE));
    EXPECT_EQ(0x00FF00u, SwatchColor(IDC_WALL_SWATCH)) << "the stored colour, whatever the type";
    EXPECT_TRUE(dialog.Checked(IDC_TRAIL_FIXED));
    EXPECT_TRUE(dialog.Enabled(IDC_TRAIL_CHOOSE));
    EXPECT_EQ(0x804020u, SwatchColor(IDC_TRAIL_SWATCH));
    // The trackbar position is the stored speed itself.
    EXPECT_EQ(3, dialog.Send(IDC_SPEED, TBM_GETPOS));
}

// Pressing OK on a fresh dialog ends it and writes exactly six values, matching a
// value-initialised VadiSettings.
TEST_P(VadiDialogTest, OkWithoutAKeyCreatesTheSixValues) {
    ASSERT_TRUE(dialog.Open());
    dialog.Click(IDOK);
    EXPECT_FALSE(dialog.Shown()) << "the dialog ended";
    EXPECT_EQ(6u, key.ValueCount());
    testing_support::ExpectStoredRecord(key, VadiSettings{});
}

TEST_P(VadiDialogTest, OkSavesWidthAndSpeedAsEntered) {
    const struct {
        const char* entered;
        DWORD saved;
    } cases[] = {
        {"12", 12}, {"4", 4}, {"32", 32},
        {"100", 32},  // no valid position: the whole reply is large and clamps to the maximum
        {"", 32},
    };
    // Each case deletes the key and reopens the dialog, so every save starts from nothing. An
    // empty field also saves 32.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width \"" << c.entered << "\"");
        key.Delete();
        ASSERT_TRUE(dialog.Open());
        dialog.SetText(IDC_WIDTH_EDIT, c.entered);
        // The speed is moved to 4 through the trackbar itself, with redraw.
        dialog.Send(IDC_SPEED, TBM_SETPOS, TRUE, 4);
        dialog.Click(IDOK);
        EXPECT_EQ(c.saved, key.ReadDword("Width"));
        EXPECT_EQ(4u, key.ReadDword("Speed"));
    }
}

// Random only disables Choose; the swatch keeps the stored colour and OK saves it unchanged.
// Switching the trail back to fixed enables its button again.
TEST_P(VadiDialogTest, RandomDisablesTheChooseButtonAndKeepsTheColour) {
    key.Store({8, 0, 0, 0x00FF00, 0x123456, 10});
    ASSERT_TRUE(dialog.Open());
    dialog.Click(IDC_WALL_RANDOM);
    EXPECT_FALSE(dialog.Enabled(IDC_WALL_CHOOSE));
    EXPECT_EQ(0x00FF00u, SwatchColor(IDC_WALL_SWATCH));
    dialog.Click(IDC_TRAIL_RANDOM);
    EXPECT_FALSE(dialog.Enabled(IDC_TRAIL_CHOOSE));
    dialog.Click(IDC_TRAIL_FIXED);
    EXPECT_TRUE(dialog.Enabled(IDC_TRAIL_CHOOSE));
    dialog.Click(IDOK);
    EXPECT_EQ(1u, key.ReadDword("Wall Color Type"));
    EXPECT_EQ(0x00FF00u, key.ReadDword("Wall Color"));
    EXPECT_EQ(0u, key.ReadDword("Corridor Color Type"));
    EXPECT_EQ(0x123456u, key.ReadDword("Corridor Color"));
}

TEST_P(VadiDialogTest, ChosenColourIsShownSavedAndOfferedNextTime) {
    ASSERT_TRUE(dialog.Open());
    {
        COLORREF offered = 0;
        // Picks RGB(0, 128, 255), adds it to the custom colours, then confirms with OK.
        ColorDialogScript script([&](HWND colorDialog) {
            offered = ColorDialogScript::Shown(colorDialog);
            ColorDialogScript::Select(colorDialog, RGB(0, 128, 255));
            ColorDialogScript::Press(colorDialog, COLOR_ADD);  // also a custom colour
            ColorDialogScript::Press(colorDialog, IDOK);
        });
        // The click blocks inside the colour dialog's modal loop, where the timer runs the script.
        dialog.Click(IDC_WALL_CHOOSE);
        ASSERT_TRUE(script.ran());
        EXPECT_EQ(RGB(255, 255, 255), offered) << "starts from the current wall colour";
    }
    EXPECT_EQ(RGB(0, 128, 255), SwatchColor(IDC_WALL_SWATCH));
    EXPECT_EQ(RGB(0, 128, 255), customColors[0]) << "custom colours live in the shared array";
    {
        COLORREF offered = 0;
        ColorDialogScript script([&](HWND colorDialog) {
            offered = ColorDialogScript::Shown(colorDialog);
            ColorDialogScript::Select(colorDialog, RGB(9, 9, 9));
            ColorDialogScript::Press(colorDialog, IDCANCEL);
        });
        dialog.Click(IDC_WALL_CHOOSE);
        ASSERT_TRUE(script.ran());
        EXPECT_EQ(RGB(0, 128, 255), offered);
    }
    EXPECT_EQ(RGB(0, 128, 255), SwatchColor(IDC_WALL_SWATCH)) << "cancelled: unchanged";
    dialog.Click(IDOK);
    // 0xFF8000 is RGB(0, 128, 255) in this layout: red 0 in the low byte, green 0x80, blue 0xFF.
    EXPECT_EQ(0xFF8000u, key.ReadDword("Wall Color"));

    // Custom colours are white again the next time the dialog opens.
    ASSERT_TRUE(dialog.Open());
    for (const COLORREF color : customColors) EXPECT_EQ(RGB(255, 255, 255), color);
}

// Toggled types, a newly chosen trail colour and width 20 are all discarded when Cancel is
// pressed.
TEST_P(VadiDialogTest, CancelWritesNothingAfterAnyChange) {
    key.Store({8, 0, 0, 0x00FF00, 0x123456, 10});
    ASSERT_TRUE(dialog.Open());
    dialog.Click(IDC_WALL_RANDOM);
    dialog.Click(IDC_TRAIL_RANDOM);
    dialog.Click(IDC_TRAIL_FIXED);
    ColorDialogScript script([](HWND colorDialog) {
        ColorDialogScript::Select(colorDialog, RGB(1, 2, 3));
        ColorDialogScript::Press(colorDialog, IDOK);
    });
    dialog.Click(IDC_TRAIL_CHOOSE);
    ASSERT_TRUE(script.ran());
    EXPECT_EQ(RGB(1, 2, 3), SwatchColor(IDC_TRAIL_SWATCH));
    dialog.SetText(IDC_WIDTH_EDIT, "20");
    dialog.Click(IDCANCEL);
    EXPECT_FALSE(dialog.Shown());
    EXPECT_EQ(0u, key.ReadDword("Wall Color Type"));
    EXPECT_EQ(0x123456u, key.ReadDword("Corridor Color"));
    EXPECT_EQ(8u, key.ReadDword("Width"));
}

// The framework's configure mode: a modal dialog whose result tells OK from cancel.
TEST_P(VadiDialogTest, ModalDialogEndsWithOneOnOkAndTwoOnCancel) {
    // The modal result equals the button id pressed, IDOK being 1 and IDCANCEL 2, and only OK
    // creates the key.
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        key.Delete();
        const INT_PTR result = dialog.RunModal([button](testing_support::SettingsDialog& shown) { shown.Click(button); });
        EXPECT_EQ(button == IDOK ? 1 : 2, result);
        EXPECT_EQ(button == IDOK, key.Exists());
    }
}

// Runs each dialog test once per entry in kDialogLanguages, naming each instance with
// DialogLanguageName.
INSTANTIATE_TEST_SUITE_P(BothLanguages, VadiDialogTest, ::testing::ValuesIn(testing_support::kDialogLanguages),
                         testing_support::DialogLanguageName);

}  // namespace
