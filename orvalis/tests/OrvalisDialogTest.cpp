// The Orvalis settings through the real registry, and the settings dialog
// built from the program's own template and driven by its real procedure.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "DialogTemplates.h"
#include "LinkLabel.h"
#include "OrvalisSaver.h"
#include "SettingsStore.h"
#include "WinTestSupport.h"
#include "resource.h"

namespace {

using testing_support::DialogLanguage;
using testing_support::ScratchRegistryKey;
using testing_support::Wide;
using testing_support::WindowTextW;

// The stored value, if it is a DWORD.
std::optional<std::int32_t> Stored(const ScratchRegistryKey& key, const char* name) {
    const std::optional<DWORD> value = key.ReadDword(name);
    if (!value) return std::nullopt;
    return static_cast<std::int32_t>(*value);
}

struct Values {
    std::int32_t size, numSpots, speed, combinationType, shapeMask;
};

void StoreAll(const ScratchRegistryKey& key, const Values& values) {
    key.SetDword("Size", static_cast<DWORD>(values.size));
    key.SetDword("Num Spots", static_cast<DWORD>(values.numSpots));
    key.SetDword("Shape", static_cast<DWORD>(values.shapeMask));
    key.SetDword("Combination Type", static_cast<DWORD>(values.combinationType));
    key.SetDword("Speed", static_cast<DWORD>(values.speed));
}

void ExpectStored(const ScratchRegistryKey& key, const Values& expected) {
    EXPECT_EQ(expected.size, Stored(key, "Size"));
    EXPECT_EQ(expected.numSpots, Stored(key, "Num Spots"));
    EXPECT_EQ(expected.shapeMask, Stored(key, "Shape"));
    EXPECT_EQ(expected.combinationType, Stored(key, "Combination Type"));
    EXPECT_EQ(expected.speed, Stored(key, "Speed"));
}

void ExpectSettings(const Values& expected, const OrvalisSettings& settings) {
    EXPECT_EQ(expected.size, settings.size);
    EXPECT_EQ(expected.numSpots, settings.numSpots);
    EXPECT_EQ(expected.speed, settings.speed);
    EXPECT_EQ(expected.combinationType, settings.combinationType);
    EXPECT_EQ(expected.shapeMask, settings.shapeMask);
}

constexpr Values kDefaults{50, 10, 5, 0, 15};
constexpr Values kStored{60, 20, 3, 0, 5};

TEST(OrvalisSettingsTest, LoadsDefaultsOrClampedValuesFromTheRegistry) {
    const struct {
        const char* name;
        bool keyPresent;
        const char* changed;  // the value stored differently from kStored; null for none
        DWORD type;
        std::int32_t value;
        Values expected;
    } cases[] = {
        {"missing key", false, nullptr, REG_DWORD, 0, kDefaults},
        {"values in range", true, nullptr, REG_DWORD, 0, kStored},
        {"shape 0", true, "Shape", REG_DWORD, 0, {60, 20, 3, 0, 15}},
        {"shape 16", true, "Shape", REG_DWORD, 16, {60, 20, 3, 0, 15}},
        {"shape 18 keeps its low bits", true, "Shape", REG_DWORD, 18, {60, 20, 3, 0, 2}},
        {"no spots", true, "Num Spots", REG_DWORD, 0, {60, 1, 3, 0, 5}},
        {"negative spots", true, "Num Spots", REG_DWORD, -7, {60, 1, 3, 0, 5}},
        {"too many spots", true, "Num Spots", REG_DWORD, 51, {60, 50, 3, 0, 5}},
        {"size 500", true, "Size", REG_DWORD, 500, {128, 20, 3, 0, 5}},
        {"size 3", true, "Size", REG_DWORD, 3, {4, 20, 3, 0, 5}},
        {"speed -3", true, "Speed", REG_DWORD, -3, {60, 20, 0, 0, 5}},
        {"speed 11", true, "Speed", REG_DWORD, 11, {60, 20, 10, 0, 5}},
        {"combination type 7 is kept", true, "Combination Type", REG_DWORD, 7, {60, 20, 3, 7, 5}},
        {"a value of another type", true, "Speed", REG_SZ, 0, kDefaults},
        {"a value of eight bytes", true, "Size", REG_QWORD, 0, kDefaults},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchRegistryKey key(OrvalisSettings::kKey);
        if (c.keyPresent) StoreAll(key, kStored);
        if (c.changed != nullptr) {
            const std::uint64_t data = static_cast<std::uint32_t>(c.value);
            const DWORD size = c.type == REG_QWORD ? 8 : c.type == REG_SZ ? 2 : 4;
            key.Set(c.changed, c.type, c.type == REG_SZ ? static_cast<const void*>("1") : &data, size);
        }
        OrvalisSettings settings{1, 2, 3, 4, 5};
        LoadSettings(settings);
        ExpectSettings(c.expected, settings);
        EXPECT_EQ(c.keyPresent, key.Exists()) << "loading never creates the key";
    }
}

TEST(OrvalisSettingsTest, SavingCreatesTheKeyWithClampedValues) {
    const ScratchRegistryKey key(OrvalisSettings::kKey);
    OrvalisSettings settings{500, -2, 12, 7, 0x13};
    SaveSettings(settings, nullptr);
    ExpectStored(key, {128, 1, 10, 7, 3});
}

// --- The dialog -----------------------------------------------------------

constexpr int kShapeBoxes[] = {IDC_SHAPE_CIRCLE, IDC_SHAPE_ELLIPSE, IDC_SHAPE_STAR, IDC_SHAPE_SQUARE};

// Every dialog test runs in both languages: the dialog procedure cannot tell
// the templates apart.
class OrvalisDialogTest : public ::testing::TestWithParam<DialogLanguage> {
protected:
    static void SetUpTestSuite() {
        const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
    }

    void TearDown() override {
        if (IsWindow(dialog)) DestroyWindow(dialog);
    }

    // The template of the test's language, chosen as Configure chooses it.
    void Open() {
        saver.instance = GetModuleHandleA(nullptr);
        saver.userInterfaceLanguage = [language = GetParam().id] { return language; };
        const DLGTEMPLATE* found = FindDialogTemplate(saver.instance, IDD_ORVALIS_SETTINGS, saver.DialogLanguage());
        ASSERT_NE(nullptr, found);
        dialog = CreateDialogIndirectParamA(saver.instance, found, nullptr, SettingsDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        ASSERT_EQ(dialog, saver.window);
    }

    void Command(int id) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    // A click on a check box: the box toggles, then tells the dialog.
    void Click(int id) { SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0); }
    bool Checked(int id) const { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
    std::int32_t ShapesChecked() const {
        std::int32_t mask = 0;
        for (int bit = 0; bit < 4; ++bit)
            if (Checked(kShapeBoxes[bit])) mask |= 1 << bit;
        return mask;
    }
    std::string EditText(int id) const {
        char text[64] = {};
        GetDlgItemTextA(dialog, id, text, sizeof text);
        return text;
    }
    LRESULT SpeedPosition() const { return SendDlgItemMessageA(dialog, IDC_SPEED_SLIDER, TBM_GETPOS, 0, 0); }

    const ScratchRegistryKey key{OrvalisSettings::kKey};
    OrvalisSaver saver;
    HWND dialog = nullptr;
};

TEST_P(OrvalisDialogTest, ShowsTheDefaultsWithoutAKeyAndOkStoresThem) {
    Open();
    EXPECT_EQ("50", EditText(IDC_SIZE_EDIT));
    EXPECT_EQ("10", EditText(IDC_COUNT_EDIT));
    EXPECT_EQ(15, ShapesChecked());
    EXPECT_TRUE(Checked(IDC_COMBINE_OR));
    EXPECT_FALSE(Checked(IDC_COMBINE_XOR));
    EXPECT_EQ(5, SpeedPosition());
    EXPECT_EQ(0, SendDlgItemMessageA(dialog, IDC_SPEED_SLIDER, TBM_GETRANGEMIN, 0, 0));
    EXPECT_EQ(10, SendDlgItemMessageA(dialog, IDC_SPEED_SLIDER, TBM_GETRANGEMAX, 0, 0));
    EXPECT_EQ(MAKELONG(128, 4), SendDlgItemMessageA(dialog, IDC_SIZE_SPIN, UDM_GETRANGE, 0, 0));
    EXPECT_EQ(MAKELONG(50, 1), SendDlgItemMessageA(dialog, IDC_COUNT_SPIN, UDM_GETRANGE, 0, 0));
    EXPECT_FALSE(key.Exists());

    Command(IDOK);
    ExpectStored(key, kDefaults);
}

TEST_P(OrvalisDialogTest, ShowsStoredValuesAndOkSavesWhatTheControlsHold) {
    StoreAll(key, {60, 20, 3, 7, 5});
    Open();
    EXPECT_EQ("60", EditText(IDC_SIZE_EDIT));
    EXPECT_EQ("20", EditText(IDC_COUNT_EDIT));
    EXPECT_EQ(5, ShapesChecked());
    EXPECT_FALSE(Checked(IDC_COMBINE_OR));
    EXPECT_TRUE(Checked(IDC_COMBINE_XOR));
    EXPECT_EQ(3, SpeedPosition());

    Command(IDOK);  // the combination type goes back as 1
    ExpectStored(key, {60, 20, 3, 1, 5});
}

TEST_P(OrvalisDialogTest, OkSavesEditedControls) {
    Open();
    SetDlgItemTextA(dialog, IDC_SIZE_EDIT, "77");
    SetDlgItemTextA(dialog, IDC_COUNT_EDIT, "3");
    SendDlgItemMessageA(dialog, IDC_SPEED_SLIDER, TBM_SETPOS, TRUE, 8);
    Click(IDC_COMBINE_XOR);
    Click(IDC_SHAPE_ELLIPSE);
    Click(IDC_SHAPE_SQUARE);
    Command(IDOK);
    ExpectStored(key, {77, 3, 8, 1, 5});
}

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
        Open();
        SetDlgItemTextA(dialog, IDC_SIZE_EDIT, c.size);
        SetDlgItemTextA(dialog, IDC_COUNT_EDIT, c.count);
        Command(IDOK);
        ExpectStored(key, {c.storedSize, c.storedCount, 5, 0, 15});
        DestroyWindow(dialog);
        saver.window = nullptr;
    }
}

TEST_P(OrvalisDialogTest, CancelWritesNothing) {
    for (const bool keyPresent : {false, true}) {
        SCOPED_TRACE(keyPresent ? "key present" : "no key");
        key.Delete();
        if (keyPresent) StoreAll(key, kStored);
        Open();
        SetDlgItemTextA(dialog, IDC_SIZE_EDIT, "99");
        Click(IDC_COMBINE_XOR);
        Click(IDC_SHAPE_CIRCLE);
        Command(IDCANCEL);
        if (keyPresent)
            ExpectStored(key, kStored);
        else
            EXPECT_FALSE(key.Exists());
        DestroyWindow(dialog);
        saver.window = nullptr;
    }
}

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
        StoreAll(key, {50, 10, 5, 0, c.stored});
        Open();
        Click(c.clicked);
        EXPECT_EQ(c.checked, ShapesChecked());
        Command(IDOK);
        EXPECT_EQ(c.checked, Stored(key, "Shape"));
        DestroyWindow(dialog);
        saver.window = nullptr;
    }
}

TEST_P(OrvalisDialogTest, OkAndCancelEndTheDialogAndOtherCommandsAreNotHandled) {
    Open();
    EXPECT_FALSE(saver.DialogProc(WM_COMMAND, MAKEWPARAM(IDC_SIZE_EDIT, EN_CHANGE), 0));
    EXPECT_FALSE(saver.DialogProc(WM_TIMER, 1, 0));
    EXPECT_TRUE(saver.DialogProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0));
    EXPECT_FALSE(IsWindowVisible(dialog));
}

TEST_P(OrvalisDialogTest, ControlsShowTheTemplateTextsAndTheLinkIsAttached) {
    Open();
    const bool english = testing_support::IsEnglish(GetParam());
    const struct {
        int id;
        const char* japanese;
        const char* english;
    } texts[] = {
        {IDC_SHAPE_CIRCLE, "円(&C)", "&Circle"},     {IDC_SHAPE_ELLIPSE, "楕円(&E)", "&Ellipse"},
        {IDC_SHAPE_STAR, "星(&T)", "S&tar"},         {IDC_SHAPE_SQUARE, "正方形(&A)", "Squ&are"},
        {IDC_COMBINE_OR, "OR", "OR"},                {IDC_COMBINE_XOR, "XOR", "XOR"},
        {IDOK, "OK", "OK"},                          {IDCANCEL, "ｷｬﾝｾﾙ", "Cancel"},
    };
    EXPECT_EQ(L"Orvalis", WindowTextW(dialog));
    for (const auto& t : texts) {
        SCOPED_TRACE(t.id);
        EXPECT_EQ(Wide(english ? t.english : t.japanese), WindowTextW(GetDlgItem(dialog, t.id)));
    }
    // The controls without an id, in their window order.
    std::vector<std::wstring> unnamed;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgCtrlID(child) == IDC_STATIC || GetDlgCtrlID(child) == 0xFFFF) unnamed.push_back(WindowTextW(child));
    const std::vector<std::wstring> expected =
        english ? std::vector<std::wstring>{L"Si&ze", L"&Number", L"S&hape", L"&Overlap", L"&Speed", L"0", L"10",
                                            L"Orvalis 1.0  by Vostik", L"e-mail:"}
                : std::vector<std::wstring>{Wide("大きさ(&B)"), Wide("数(&N)"), Wide("形(&H)"), Wide("重なり(&M)"),
                                            Wide("スピード(&S)"), L"0", L"10", L"Orvalis 1.0  by Vostik", L"e-mail:"};
    EXPECT_EQ(expected, unnamed);

    const HWND link = GetDlgItem(dialog, kLinkLabelControlId);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(LinkLabelProc), GetWindowLongPtrA(link, GWLP_WNDPROC));
    // Each up-down control serves the edit before it.
    EXPECT_EQ(GetDlgItem(dialog, IDC_SIZE_EDIT),
              reinterpret_cast<HWND>(SendDlgItemMessageA(dialog, IDC_SIZE_SPIN, UDM_GETBUDDY, 0, 0)));
    EXPECT_EQ(GetDlgItem(dialog, IDC_COUNT_EDIT),
              reinterpret_cast<HWND>(SendDlgItemMessageA(dialog, IDC_COUNT_SPIN, UDM_GETBUDDY, 0, 0)));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, OrvalisDialogTest, ::testing::ValuesIn(testing_support::kDialogLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The templates themselves -----------------------------------------------

struct Place {
    short x, y, cx, cy;
};

TEST(OrvalisDialogTemplateTest, BothLanguagesHoldEveryControlInTabOrder) {
    const auto templates = testing_support::ReadBothDialogTemplates(IDD_ORVALIS_SETTINGS);
    ASSERT_TRUE(templates) << "a language's template is missing";
    const struct {
        const testing_support::DialogTemplateData& dialog;
        bool english;
        WORD pointSize;
        const char* font;
    } languages[] = {{templates->japanese, false, 9, "ＭＳ Ｐゴシック"}, {templates->english, true, 8, "MS Shell Dlg"}};

    constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    constexpr DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    // English takes the Japanese place unless it names its own: "Number" needs
    // more room than its Japanese label, and its edit gives it; "e-mail:"
    // needs a little more in the English font.
    const struct {
        int id;
        const wchar_t* className;
        const char* japanese;
        const char* english;
        DWORD style;
        Place place;
        std::optional<Place> englishPlace;
    } expected[] = {
        {-1, L"Static", "大きさ(&B)", "Si&ze", WS_GROUP, {7, 9, 28, 8}, {}},
        {1000, L"Edit", "", "", kEdit, {36, 7, 32, 12}, {}},
        {1003, L"msctls_updown32", "Spin1", "Spin1", kSpin, {161, 47, 9, 14}, {}},
        {-1, L"Static", "数(&N)", "&Number", WS_GROUP, {72, 9, 17, 8}, Place{72, 9, 27, 8}},
        {1004, L"Edit", "", "", kEdit, {92, 7, 32, 12}, Place{99, 7, 25, 12}},
        {1005, L"msctls_updown32", "Spin1", "Spin1", kSpin, {171, 47, 9, 14}, {}},
        {-1, L"Button", "形(&H)", "S&hape", BS_GROUPBOX, {7, 28, 62, 64}, {}},
        {1009, L"Button", "円(&C)", "&Circle", kCheck, {15, 39, 32, 10}, {}},
        {1010, L"Button", "楕円(&E)", "&Ellipse", kCheck, {15, 51, 38, 10}, {}},
        {1011, L"Button", "星(&T)", "S&tar", kCheck, {15, 63, 31, 10}, {}},
        {1012, L"Button", "正方形(&A)", "Squ&are", kCheck, {15, 75, 46, 10}, {}},
        {-1, L"Button", "重なり(&M)", "&Overlap", BS_GROUPBOX, {72, 28, 52, 64}, {}},
        {1006, L"Button", "OR", "OR", BS_AUTORADIOBUTTON | WS_GROUP, {78, 46, 25, 10}, {}},
        {1007, L"Button", "XOR", "XOR", BS_AUTORADIOBUTTON, {78, 68, 29, 10}, {}},
        {-1, L"Static", "スピード(&S)", "&Speed", WS_GROUP, {7, 97, 33, 8}, {}},
        {1002, L"msctls_trackbar32", "Slider1", "Slider1", TBS_AUTOTICKS | WS_TABSTOP, {7, 107, 117, 22}, {}},
        {-1, L"Static", "0", "0", WS_GROUP, {13, 129, 8, 8}, {}},
        {-1, L"Static", "10", "10", WS_GROUP, {113, 129, 8, 8}, {}},
        {-1, L"Static", "Orvalis 1.0  by Vostik", "Orvalis 1.0  by Vostik", WS_GROUP, {7, 142, 102, 8}, {}},
        {-1, L"Static", "e-mail:", "e-mail:", WS_GROUP, {7, 150, 21, 8}, Place{7, 150, 23, 8}},
        {1013, L"Static", "ov@vostik.test", "ov@vostik.test", WS_GROUP, {30, 150, 61, 8}, {}},
        {1, L"Button", "OK", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, {130, 7, 50, 14}, {}},
        {2, L"Button", "ｷｬﾝｾﾙ", "Cancel", WS_TABSTOP, {130, 24, 50, 14}, {}},
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.english ? "English" : "Japanese");
        const testing_support::DialogTemplateData& dialog = language.dialog;
        EXPECT_FALSE(dialog.extended);
        EXPECT_EQ(static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT), dialog.style);
        EXPECT_EQ(187, dialog.cx);
        EXPECT_EQ(165, dialog.cy);
        EXPECT_EQ(L"Orvalis", dialog.caption);
        EXPECT_EQ(language.pointSize, dialog.pointSize);
        EXPECT_EQ(Wide(language.font), dialog.font);
        ASSERT_EQ(std::size(expected), dialog.items.size());
        for (std::size_t i = 0; i < dialog.items.size(); ++i) {
            const auto& e = expected[i];
            const testing_support::DialogItem& item = dialog.items[i];
            SCOPED_TRACE("control " + std::to_string(i) + ", id " + std::to_string(e.id));
            EXPECT_EQ(e.id, item.id);
            EXPECT_TRUE(testing_support::SameClass(e.className, item.className))
                << "class " << std::string(item.className.begin(), item.className.end());
            EXPECT_EQ(Wide(language.english ? e.english : e.japanese), item.text);
            EXPECT_EQ(WS_CHILD | WS_VISIBLE | e.style, item.style);
            EXPECT_EQ(0u, item.exStyle);
            const Place place = language.english && e.englishPlace ? *e.englishPlace : e.place;
            EXPECT_EQ(place.x, item.x);
            EXPECT_EQ(place.y, item.y);
            EXPECT_EQ(place.cx, item.cx);
            EXPECT_EQ(place.cy, item.cy);
        }
        const std::wstring keys = testing_support::Mnemonics(dialog);
        for (const wchar_t key : keys)
            EXPECT_EQ(1, std::count(keys.begin(), keys.end(), key)) << "shortcut " << static_cast<char>(key) << " twice";
    }
}

}  // namespace
