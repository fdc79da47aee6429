// The settings dialog from the real template, driven through the real dialog
// procedure, with the settings in the real (Wine) registry.
#include "VadiSaver.h"

#include <commctrl.h>
#include <commdlg.h>
#include <colordlg.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "DialogTemplates.h"
#include "LinkLabel.h"
#include "VadiWinTestSupport.h"
#include "resource.h"

namespace {

using namespace vadi_test;

// --- The templates ----------------------------------------------------------

using testing_support::DialogLanguage;

struct Place {
    short x, y, cx, cy;
};

TEST(VadiDialogTemplateTest, BothLanguagesHoldEveryControlInTabOrder) {
    const auto templates = testing_support::ReadBothDialogTemplates(IDD_VADI_SETTINGS);
    ASSERT_TRUE(templates) << "a language's template is missing";
    const struct {
        const testing_support::DialogTemplateData& dialog;
        bool english;
        WORD pointSize;
        const char* font;
    } languages[] = {{templates->japanese, false, 9, "ＭＳ Ｐゴシック"}, {templates->english, true, 8, "MS Shell Dlg"}};

    const DWORD push = BS_PUSHBUTTON | WS_TABSTOP;
    const DWORD radio = BS_AUTORADIOBUTTON;
    // English takes the Japanese place unless it names its own: "Passage
    // width" and "One colour" need more room than their Japanese texts,
    // "e-mail:" a little more in the English font.
    const struct {
        int id;  // -1 for none
        const char* className;
        const char* japanese;  // UTF-8; null: any text (the author's line and address)
        const char* english;
        Place place;
        std::optional<Place> englishPlace;
        DWORD style;  // beyond WS_CHILD | WS_VISIBLE
        DWORD exStyle;
    } expected[] = {
        {-1, "static", "通路の幅(&W)", "Passage &width", {7, 9, 38, 8}, Place{7, 9, 50, 8}, WS_GROUP, 0},
        {1000, "edit", "", "", {46, 7, 32, 12}, Place{58, 7, 32, 12},
         WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 0},
        {1001, "msctls_updown32", "Spin1", "Spin1", {78, 7, 9, 12}, Place{90, 7, 9, 12},
         UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS, 0},
        {-1, "button", "壁の色(&C)", "Wall &colour", {7, 24, 117, 44}, {}, BS_GROUPBOX, 0},
        {1006, "button", "1色", "One colour", {15, 37, 26, 10}, Place{15, 37, 50, 10}, radio | WS_GROUP, 0},
        {1007, "button", "ランダム", "Random", {15, 51, 41, 10}, {}, radio, 0},
        {1008, "static", "", "", {54, 35, 24, 13}, Place{66, 35, 16, 13}, SS_OWNERDRAW | WS_GROUP, WS_EX_CLIENTEDGE},
        {1009, "button", "選択(&O)...", "Ch&oose...", {82, 35, 36, 13}, Place{84, 35, 38, 13}, push, 0},
        {-1, "button", "歩いた跡の色(&P)", "&Trail colour", {7, 73, 117, 44}, {}, BS_GROUPBOX, 0},
        {1011, "button", "1色", "One colour", {15, 87, 26, 10}, Place{15, 87, 50, 10}, radio | WS_GROUP, 0},
        {1012, "button", "ランダム", "Random", {15, 101, 41, 10}, {}, radio, 0},
        {1014, "static", "", "", {54, 85, 24, 13}, Place{66, 85, 16, 13}, SS_OWNERDRAW | WS_GROUP, WS_EX_CLIENTEDGE},
        {1015, "button", "選択(&H)...", "C&hoose...", {82, 85, 36, 13}, Place{84, 85, 38, 13}, push, 0},
        {-1, "static", "スピード(S)", "&Speed", {7, 125, 32, 8}, {}, WS_GROUP, 0},
        {1010, "msctls_trackbar32", "Slider1", "Slider1", {7, 135, 117, 22}, {}, TBS_AUTOTICKS | WS_TABSTOP, 0},
        {-1, "static", "0", "0", {11, 157, 8, 8}, {}, SS_CENTER | WS_GROUP, 0},
        {-1, "static", "10", "10", {112, 157, 8, 8}, {}, SS_CENTER | WS_GROUP, 0},
        {-1, "static", nullptr, nullptr, {7, 171, 89, 8}, {}, WS_GROUP, 0},  // the author
        {-1, "static", "e-mail:", "e-mail:", {7, 179, 21, 8}, Place{7, 179, 23, 8}, WS_GROUP, 0},
        {1013, "static", nullptr, nullptr, {31, 179, 61, 8}, {}, WS_GROUP, 0},  // the author's address
        {1, "button", "OK", "OK", {130, 7, 50, 14}, {}, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
        {2, "button", "ｷｬﾝｾﾙ", "Cancel", {130, 24, 50, 14}, {}, WS_TABSTOP, 0},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.english ? "English" : "Japanese");
        const testing_support::DialogTemplateData& dialog = language.dialog;
        EXPECT_TRUE(dialog.extended);
        EXPECT_EQ(0u, dialog.exStyle);
        EXPECT_EQ(static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT), dialog.style);
        EXPECT_EQ(0, dialog.x);
        EXPECT_EQ(0, dialog.y);
        EXPECT_EQ(187, dialog.cx);
        EXPECT_EQ(193, dialog.cy);
        EXPECT_EQ(L"Vadi", dialog.caption);
        EXPECT_EQ(language.pointSize, dialog.pointSize);
        EXPECT_EQ(Wide(language.font), dialog.font);
        ASSERT_EQ(std::size(expected), dialog.items.size());
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            const auto& want = expected[i];
            const testing_support::DialogItem& item = dialog.items[i];
            SCOPED_TRACE(testing::Message() << "control " << i << ", id " << want.id);
            EXPECT_EQ(want.exStyle, item.exStyle);
            EXPECT_EQ(WS_CHILD | WS_VISIBLE | want.style, item.style);
            const Place place = language.english && want.englishPlace ? *want.englishPlace : want.place;
            EXPECT_EQ(place.x, item.x);
            EXPECT_EQ(place.y, item.y);
            EXPECT_EQ(place.cx, item.cx);
            EXPECT_EQ(place.cy, item.cy);
            EXPECT_EQ(want.id, item.id);
            EXPECT_TRUE(testing_support::SameClass(Wide(want.className), item.className));
            const char* text = language.english ? want.english : want.japanese;
            if (text != nullptr) {
                EXPECT_EQ(Wide(text), item.text);
            }
        }
        const std::wstring keys = testing_support::Mnemonics(dialog);
        for (const wchar_t key : keys)
            EXPECT_EQ(1, std::count(keys.begin(), keys.end(), key)) << "shortcut " << static_cast<char>(key) << " twice";
    }
    // Both show the same author's line and address.
    for (const std::size_t i : {std::size_t{17}, std::size_t{19}}) EXPECT_EQ(templates->japanese.items[i].text, templates->english.items[i].text);
}

// --- The dialog -------------------------------------------------------------

// Runs an action on the colour dialog as soon as it is up, from a timer that
// the colour dialog's own modal loop dispatches.
class ColorDialogScript {
public:
    explicit ColorDialogScript(std::function<void(HWND)> action) : action_(std::move(action)) {
        active = this;
        timer_ = SetTimer(nullptr, 0, 20, OnTimer);
    }
    ~ColorDialogScript() {
        KillTimer(nullptr, timer_);
        active = nullptr;
    }
    ColorDialogScript(const ColorDialogScript&) = delete;
    ColorDialogScript& operator=(const ColorDialogScript&) = delete;
    bool ran() const { return ran_; }

    // What the colour dialog shows as its current colour.
    static COLORREF Shown(HWND colorDialog) {
        return RGB(GetDlgItemInt(colorDialog, COLOR_RED, nullptr, FALSE),
                   GetDlgItemInt(colorDialog, COLOR_GREEN, nullptr, FALSE),
                   GetDlgItemInt(colorDialog, COLOR_BLUE, nullptr, FALSE));
    }
    // Types the colour into the red, green and blue fields.
    static void Select(HWND colorDialog, COLORREF color) {
        SetDlgItemInt(colorDialog, COLOR_RED, GetRValue(color), FALSE);
        SetDlgItemInt(colorDialog, COLOR_GREEN, GetGValue(color), FALSE);
        SetDlgItemInt(colorDialog, COLOR_BLUE, GetBValue(color), FALSE);
    }
    static void Press(HWND colorDialog, int id) { SendMessageA(GetDlgItem(colorDialog, id), BM_CLICK, 0, 0); }

private:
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
        if (active == nullptr || active->ran_) return;
        HWND colorDialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindColorDialog, reinterpret_cast<LPARAM>(&colorDialog));
        if (colorDialog == nullptr) return;
        active->ran_ = true;
        active->action_(colorDialog);
    }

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
        InitCommonControls();
        saver.instance = GetModuleHandleA(nullptr);
        saver.userInterfaceLanguage = [language = GetParam().id] { return language; };
        for (COLORREF& color : customColors) color = RGB(1, 2, 3);
    }
    void TearDown() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }

    // The template of the test's language, chosen as Configure chooses it.
    void Open() {
        const DLGTEMPLATE* found = FindDialogTemplate(saver.instance, IDD_VADI_SETTINGS, saver.DialogLanguage());
        ASSERT_NE(nullptr, found);
        dialog = CreateDialogIndirectParamA(saver.instance, found, nullptr, SettingsDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        ASSERT_EQ(dialog, saver.window);
    }
    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    void Click(int id) const { SendMessageA(Item(id), BM_CLICK, 0, 0); }
    bool Checked(int id) const { return SendMessageA(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }

    // The colour a swatch paints, through the dialog's own owner drawing.
    COLORREF SwatchColor(int id) const {
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        const HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_STATIC;
        item.CtlID = static_cast<UINT>(id);
        item.hwndItem = Item(id);
        item.hDC = memory;
        item.rcItem = {0, 0, 8, 8};
        SendMessageA(dialog, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
        const COLORREF color = GetPixel(memory, 4, 4);
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
        return color;
    }

    ScratchVadiKey key;
    VadiSaver saver;
    HWND dialog = nullptr;
};

TEST_P(VadiDialogTest, WithoutAKeyShowsTheDefaults) {
    Open();
    EXPECT_EQ(8u, GetDlgItemInt(dialog, IDC_WIDTH_EDIT, nullptr, FALSE));
    EXPECT_EQ(8, LOWORD(SendMessageA(Item(IDC_WIDTH_SPIN), UDM_GETPOS, 0, 0)));
    EXPECT_EQ(MAKELONG(32, 4), SendMessageA(Item(IDC_WIDTH_SPIN), UDM_GETRANGE, 0, 0));
    EXPECT_TRUE(Checked(IDC_WALL_FIXED));
    EXPECT_FALSE(Checked(IDC_WALL_RANDOM));
    EXPECT_TRUE(Enabled(IDC_WALL_CHOOSE));
    EXPECT_EQ(RGB(255, 255, 255), SwatchColor(IDC_WALL_SWATCH));
    EXPECT_FALSE(Checked(IDC_TRAIL_FIXED));
    EXPECT_TRUE(Checked(IDC_TRAIL_RANDOM));
    EXPECT_FALSE(Enabled(IDC_TRAIL_CHOOSE));
    EXPECT_EQ(RGB(255, 0, 0), SwatchColor(IDC_TRAIL_SWATCH));
    EXPECT_EQ(10, SendMessageA(Item(IDC_SPEED), TBM_GETPOS, 0, 0));
    EXPECT_EQ(0, SendMessageA(Item(IDC_SPEED), TBM_GETRANGEMIN, 0, 0));
    EXPECT_EQ(10, SendMessageA(Item(IDC_SPEED), TBM_GETRANGEMAX, 0, 0));
    for (const COLORREF color : customColors) EXPECT_EQ(RGB(255, 255, 255), color);
    EXPECT_FALSE(key.Exists()) << "opening writes nothing";
}

TEST_P(VadiDialogTest, ShowsItsTextsAndTheLinkLabel) {
    Open();
    EXPECT_EQ(L"Vadi", WindowTextW(dialog));
    const struct {
        int id;
        const char* japanese;
        const char* english;
    } texts[] = {
        {IDC_WALL_FIXED, "1色", "One colour"},  {IDC_WALL_RANDOM, "ランダム", "Random"},
        {IDC_WALL_CHOOSE, "選択(&O)...", "Ch&oose..."}, {IDC_TRAIL_FIXED, "1色", "One colour"},
        {IDC_TRAIL_RANDOM, "ランダム", "Random"}, {IDC_TRAIL_CHOOSE, "選択(&H)...", "C&hoose..."},
        {IDOK, "OK", "OK"},                     {IDCANCEL, "ｷｬﾝｾﾙ", "Cancel"},
    };
    const bool english = testing_support::IsEnglish(GetParam());
    for (const auto& t : texts)
        EXPECT_EQ(Wide(english ? t.english : t.japanese), WindowTextW(Item(t.id))) << "control " << t.id;
    bool linked = false;
    for (const LinkLabelEntry& entry : linkLabels)
        if (entry.control == Item(kLinkLabelControlId)) {
            linked = true;
            EXPECT_STREQ(kVadiAuthorUrl, entry.url);
            EXPECT_NE(nullptr, entry.cursor);
        }
    EXPECT_TRUE(linked);
}

TEST_P(VadiDialogTest, StoredSettingsAreShown) {
    key.Store({17, 1, 0, 0x00FF00, 0x804020, 3});
    Open();
    EXPECT_EQ(17u, GetDlgItemInt(dialog, IDC_WIDTH_EDIT, nullptr, FALSE));
    EXPECT_TRUE(Checked(IDC_WALL_RANDOM));
    EXPECT_FALSE(Enabled(IDC_WALL_CHOOSE));
    EXPECT_EQ(0x00FF00u, SwatchColor(IDC_WALL_SWATCH)) << "the stored colour, whatever the type";
    EXPECT_TRUE(Checked(IDC_TRAIL_FIXED));
    EXPECT_TRUE(Enabled(IDC_TRAIL_CHOOSE));
    EXPECT_EQ(0x804020u, SwatchColor(IDC_TRAIL_SWATCH));
    EXPECT_EQ(3, SendMessageA(Item(IDC_SPEED), TBM_GETPOS, 0, 0));
}

TEST_P(VadiDialogTest, OkWithoutAKeyCreatesTheSixValues) {
    Open();
    Click(IDOK);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the dialog ended";
    EXPECT_EQ(6u, key.ValueCount());
    EXPECT_EQ(8u, key.ReadDword("Width"));
    EXPECT_EQ(0xFFFFFFu, key.ReadDword("Wall Color"));
    EXPECT_EQ(0u, key.ReadDword("Wall Color Type"));
    EXPECT_EQ(0x0000FFu, key.ReadDword("Corridor Color"));
    EXPECT_EQ(1u, key.ReadDword("Corridor Color Type"));
    EXPECT_EQ(10u, key.ReadDword("Speed"));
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
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "width \"" << c.entered << "\"");
        key.Delete();
        saver.window = nullptr;
        Open();
        SetDlgItemTextA(dialog, IDC_WIDTH_EDIT, c.entered);
        SendMessageA(Item(IDC_SPEED), TBM_SETPOS, TRUE, 4);
        Click(IDOK);
        EXPECT_EQ(c.saved, key.ReadDword("Width"));
        EXPECT_EQ(4u, key.ReadDword("Speed"));
        DestroyWindow(dialog);
    }
}

TEST_P(VadiDialogTest, RandomDisablesTheChooseButtonAndKeepsTheColour) {
    key.Store({8, 0, 0, 0x00FF00, 0x123456, 10});
    Open();
    Click(IDC_WALL_RANDOM);
    EXPECT_FALSE(Enabled(IDC_WALL_CHOOSE));
    EXPECT_EQ(0x00FF00u, SwatchColor(IDC_WALL_SWATCH));
    Click(IDC_TRAIL_RANDOM);
    EXPECT_FALSE(Enabled(IDC_TRAIL_CHOOSE));
    Click(IDC_TRAIL_FIXED);
    EXPECT_TRUE(Enabled(IDC_TRAIL_CHOOSE));
    Click(IDOK);
    EXPECT_EQ(1u, key.ReadDword("Wall Color Type"));
    EXPECT_EQ(0x00FF00u, key.ReadDword("Wall Color"));
    EXPECT_EQ(0u, key.ReadDword("Corridor Color Type"));
    EXPECT_EQ(0x123456u, key.ReadDword("Corridor Color"));
}

TEST_P(VadiDialogTest, ChosenColourIsShownSavedAndOfferedNextTime) {
    Open();
    {
        COLORREF offered = 0;
        ColorDialogScript script([&](HWND colorDialog) {
            offered = ColorDialogScript::Shown(colorDialog);
            ColorDialogScript::Select(colorDialog, RGB(0, 128, 255));
            ColorDialogScript::Press(colorDialog, COLOR_ADD);  // also a custom colour
            ColorDialogScript::Press(colorDialog, IDOK);
        });
        Click(IDC_WALL_CHOOSE);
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
        Click(IDC_WALL_CHOOSE);
        ASSERT_TRUE(script.ran());
        EXPECT_EQ(RGB(0, 128, 255), offered);
    }
    EXPECT_EQ(RGB(0, 128, 255), SwatchColor(IDC_WALL_SWATCH)) << "cancelled: unchanged";
    Click(IDOK);
    EXPECT_EQ(0xFF8000u, key.ReadDword("Wall Color"));

    // Custom colours are white again the next time the dialog opens.
    DestroyWindow(dialog);
    saver.window = nullptr;
    Open();
    for (const COLORREF color : customColors) EXPECT_EQ(RGB(255, 255, 255), color);
}

TEST_P(VadiDialogTest, CancelWritesNothingAfterAnyChange) {
    key.Store({8, 0, 0, 0x00FF00, 0x123456, 10});
    Open();
    Click(IDC_WALL_RANDOM);
    Click(IDC_TRAIL_RANDOM);
    Click(IDC_TRAIL_FIXED);
    ColorDialogScript script([](HWND colorDialog) {
        ColorDialogScript::Select(colorDialog, RGB(1, 2, 3));
        ColorDialogScript::Press(colorDialog, IDOK);
    });
    Click(IDC_TRAIL_CHOOSE);
    ASSERT_TRUE(script.ran());
    EXPECT_EQ(RGB(1, 2, 3), SwatchColor(IDC_TRAIL_SWATCH));
    SetDlgItemTextA(dialog, IDC_WIDTH_EDIT, "20");
    Click(IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(0u, key.ReadDword("Wall Color Type"));
    EXPECT_EQ(0x123456u, key.ReadDword("Corridor Color"));
    EXPECT_EQ(8u, key.ReadDword("Width"));
}

// The framework's configure mode: a modal dialog whose result tells OK from cancel.
int buttonToPress = 0;

void CALLBACK PressWhenOpen(HWND, UINT, UINT_PTR timer, DWORD) {
    if (currentSaver->window == nullptr) return;
    KillTimer(nullptr, timer);
    SendMessageA(GetDlgItem(currentSaver->window, buttonToPress), BM_CLICK, 0, 0);
}

TEST_P(VadiDialogTest, ModalDialogEndsWithOneOnOkAndTwoOnCancel) {
    for (const int button : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(button);
        key.Delete();
        saver.window = nullptr;
        buttonToPress = button;
        SetTimer(nullptr, 0, 20, PressWhenOpen);
        const INT_PTR result = DialogBoxIndirectParamA(
            saver.instance, FindDialogTemplate(saver.instance, IDD_VADI_SETTINGS, saver.DialogLanguage()), nullptr,
            SettingsDialogProc, 0);
        EXPECT_EQ(button == IDOK ? 1 : 2, result);
        EXPECT_EQ(button == IDOK, key.Exists());
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, VadiDialogTest, ::testing::ValuesIn(testing_support::kDialogLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
