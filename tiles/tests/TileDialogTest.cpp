// The tile settings and their dialog from the program's real template, driven
// in this process with real messages and the real (Wine) registry. Built once
// per program: TILE_SAVER_HEADER, TILE_SAVER, TILE_PROGRAM and
// TILE_SPEED_LABEL_WIDTH name the program under test.
#include TILE_SAVER_HEADER

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "DialogTemplates.h"
#include "LinkLabel.h"
#include "SettingsStore.h"
#include "TileDialog.h"
#include "TileTestSupport.h"

namespace {

using namespace tile_testing;
using testing_support::DialogLanguage;
using testing_support::Wide;
using testing_support::WindowTextW;
using Settings = decltype(TILE_SAVER::settings);

std::string ItemText(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

TEST(TileSettingsStoreTest, LoadsClampedValuesOrAllDefaults) {
    const struct {
        const char* name;
        void (*store)(const ScratchRegistryKey&);
        std::int32_t speed, cx, cy;
    } cases[] = {
        {"no key", [](const ScratchRegistryKey&) {}, 5, 48, 48},
        {"all stored",
         [](const ScratchRegistryKey& k) { k.SetDword("speed", 2); k.SetDword("cx", 16); k.SetDword("cy", 100); }, 2,
         16, 100},
        {"cy missing", [](const ScratchRegistryKey& k) { k.SetDword("speed", 2); k.SetDword("cx", 16); }, 5, 48, 48},
        {"cx a string",
         [](const ScratchRegistryKey& k) { k.SetDword("speed", 2); k.SetString("cx", "16"); k.SetDword("cy", 100); },
         5, 48, 48},
        {"99 and 2",
         [](const ScratchRegistryKey& k) { k.SetDword("speed", 99); k.SetDword("cx", 2); k.SetDword("cy", 200); }, 10,
         8, 128},
        {"top bit set",
         [](const ScratchRegistryKey& k) {
             k.SetDword("speed", 0x80000000u);
             k.SetDword("cx", 0xFFFFFFFFu);
             k.SetDword("cy", 0x80000030u);
         },
         0, 8, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchRegistryKey key(Settings::kKey);
        c.store(key);
        Settings settings;
        settings.speed = settings.cx = settings.cy = 77;
        LoadSettings(settings);
        EXPECT_EQ(c.speed, settings.speed);
        EXPECT_EQ(c.cx, settings.cx);
        EXPECT_EQ(c.cy, settings.cy);
        EXPECT_EQ(&c != &cases[0], key.Exists()) << "loading never creates the key";
    }
}

TEST(TileSettingsStoreTest, SavesClampedValuesCreatingTheKey) {
    const ScratchRegistryKey key(Settings::kKey);
    Settings settings;
    settings.speed = -3;
    settings.cx = 300;
    settings.cy = 20;
    SaveSettings(settings, nullptr);
    EXPECT_EQ(0u, key.ReadDword("speed"));
    EXPECT_EQ(128u, key.ReadDword("cx"));
    EXPECT_EQ(20u, key.ReadDword("cy"));
}

// Every dialog test runs in both languages: the dialog procedure cannot tell
// the templates apart.
class TileDialogTest : public ::testing::TestWithParam<DialogLanguage> {
protected:
    void SetUp() override {
        saver.instance = GetModuleHandleA(nullptr);
        saver.userInterfaceLanguage = [language = GetParam().id] { return language; };
        ASSERT_EQ(&saver, currentSaver);
    }
    void TearDown() override {
        if (dialog != nullptr) DestroyWindow(dialog);
    }

    // The real template of the test's language and the real dialog
    // procedure, as Configure opens them.
    void Open() {
        const DLGTEMPLATE* found = FindDialogTemplate(saver.instance, IDD_TILE_SETTINGS, saver.DialogLanguage());
        ASSERT_NE(nullptr, found);
        dialog = CreateDialogIndirectParamA(saver.instance, found, nullptr, SettingsDialogProc, 0);
        ASSERT_NE(nullptr, dialog);
        ASSERT_EQ(dialog, saver.window);
    }
    void Click(int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    HWND Item(int id) const { return GetDlgItem(dialog, id); }
    LRESULT SliderPos() const { return SendMessageA(Item(IDC_TILE_SPEED_SLIDER), TBM_GETPOS, 0, 0); }

    ScratchRegistryKey key{Settings::kKey};
    TILE_SAVER saver;
    HWND dialog = nullptr;
};

TEST_P(TileDialogTest, ShowsTheProgramsCaptionAndTexts) {
    Open();
    const bool english = testing_support::IsEnglish(GetParam());
    EXPECT_EQ(Wide(TILE_PROGRAM), WindowTextW(dialog));
    EXPECT_EQ(Wide("OK"), WindowTextW(Item(IDOK)));
    EXPECT_EQ(Wide(english ? "Cancel" : "ｷｬﾝｾﾙ"), WindowTextW(Item(IDCANCEL)));

    // The statics without an id, in template order; English takes the
    // Japanese place unless it names its own ("Width" and "e-mail:" need
    // more room).
    const struct {
        const char* japanese;
        const char* english;
        RECT units;  // x, y, width, height in dialog units
        std::optional<RECT> englishUnits;
    } statics[] = {
        {"幅(&W)", "&Width", {7, 9, 18, 8}, RECT{7, 9, 21, 8}},
        {"高さ(&H)", "&Height", {66, 9, 22, 8}, {}},
        {"スピード(S)", "&Speed", {7, 27, TILE_SPEED_LABEL_WIDTH, 8}, {}},
        {"0", "0", {11, 59, 8, 8}, {}},
        {"10", "10", {112, 59, 8, 8}, {}},
        {"e-mail:", "e-mail:", {7, 84, 21, 8}, RECT{7, 84, 23, 8}},
    };
    for (const auto& s : statics) {
        const char* text = english ? s.english : s.japanese;
        SCOPED_TRACE(text);
        HWND found = nullptr;
        for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
            if (WindowTextW(child) == Wide(text)) found = child;
        ASSERT_NE(nullptr, found);
        // The template's x, y, width and height are each converted on their own.
        RECT expected = english && s.englishUnits ? *s.englishUnits : s.units;
        MapDialogRect(dialog, &expected);
        RECT actual{};
        GetWindowRect(found, &actual);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(expected.left, actual.left);
        EXPECT_EQ(expected.top, actual.top);
        EXPECT_EQ(expected.right, actual.right - actual.left);
    }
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
        {"cy missing", [](const ScratchRegistryKey& k) { k.SetDword("speed", 3); k.SetDword("cx", 20); }, "48", "48",
         5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchRegistryKey scratch(Settings::kKey);
        c.store(scratch);
        saver.window = nullptr;
        Open();
        EXPECT_EQ(c.width, ItemText(dialog, IDC_TILE_WIDTH_EDIT));
        EXPECT_EQ(c.height, ItemText(dialog, IDC_TILE_HEIGHT_EDIT));
        EXPECT_EQ(c.speed, SliderPos());
        DestroyWindow(dialog);
        dialog = nullptr;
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchRegistryKey scratch(Settings::kKey);
        saver.window = nullptr;
        Open();
        c.change(dialog);
        Click(IDOK);
        EXPECT_FALSE(IsWindowVisible(dialog)) << "the dialog ends";
        EXPECT_EQ(c.speed, scratch.ReadDword("speed"));
        EXPECT_EQ(c.cx, scratch.ReadDword("cx"));
        EXPECT_EQ(c.cy, scratch.ReadDword("cy"));
        DestroyWindow(dialog);
        dialog = nullptr;
    }
}

TEST_P(TileDialogTest, CancelWritesNothing) {
    Open();
    SetDlgItemTextA(dialog, IDC_TILE_WIDTH_EDIT, "20");
    SendDlgItemMessageA(dialog, IDC_TILE_SPEED_SLIDER, TBM_SETPOS, TRUE, 9);
    Click(IDCANCEL);
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the dialog ends";
    EXPECT_FALSE(key.Exists());
}

// Makes creating the program's key fail: a volatile key cannot hold the
// lasting key below it. Needs the makers' key free of other programs' keys.
class VolatileParentKey {
public:
    static constexpr char kParent[] = "Software\\vostik\\ssaver";
    VolatileParentKey() {
        RegDeleteKeyA(HKEY_CURRENT_USER, kParent);  // fails while other keys live below it
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kParent, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition) == ERROR_SUCCESS) {
            ready_ = disposition == REG_CREATED_NEW_KEY;
            RegCloseKey(key);
        }
    }
    ~VolatileParentKey() {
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
    if (!parent.ready()) GTEST_SKIP() << "other keys live below " << VolatileParentKey::kParent;
    Open();

    // The message box runs its own loop on this thread: another thread
    // answers every box it finds and notes its owner.
    std::atomic<bool> done{false};
    std::atomic<int> boxes{0};
    std::atomic<HWND> owner{nullptr};
    std::thread answerer([&] {
        while (!done) {
            if (const HWND box = FindWindowA("#32770", "Registry Error")) {
                owner = GetWindow(box, GW_OWNER);
                ++boxes;
                SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                while (IsWindow(box) && !done) Sleep(10);
            }
            Sleep(10);
        }
    });
    Click(IDOK);
    Sleep(300);  // room for a second box, which must not come
    done = true;
    answerer.join();

    EXPECT_EQ(1, boxes.load());
    EXPECT_EQ(dialog, owner.load());
    EXPECT_FALSE(IsWindowVisible(dialog)) << "the dialog still ends";
    EXPECT_FALSE(key.Exists());
}

TEST_P(TileDialogTest, SpinArrowsStopAtTheBounds) {
    Open();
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
        SendDlgItemMessageA(dialog, c.spin, UDM_SETPOS, 0, MAKELONG(c.start, 0));
        SendDlgItemMessageA(dialog, c.edit, WM_KEYDOWN, c.key, 0);
        SendDlgItemMessageA(dialog, c.edit, WM_KEYUP, c.key, 0);
        EXPECT_EQ(c.once, ItemText(dialog, c.edit));
        SendDlgItemMessageA(dialog, c.edit, WM_KEYDOWN, c.key, 0);
        SendDlgItemMessageA(dialog, c.edit, WM_KEYUP, c.key, 0);
        EXPECT_EQ(c.twice, ItemText(dialog, c.edit));
    }
}

TEST_P(TileDialogTest, TheAddressBecomesALinkLabel) {
    Open();
    const HWND link = Item(kLinkLabelControlId);
    ASSERT_NE(nullptr, link);
    const LinkLabelEntry* entry = nullptr;
    for (const LinkLabelEntry& slot : linkLabels)
        if (slot.control == link) entry = &slot;
    ASSERT_NE(nullptr, entry);
    EXPECT_STREQ(kTileAuthorUrl, entry->url);
    EXPECT_NE(nullptr, entry->cursor) << "the hand cursor of the program";
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, TileDialogTest, ::testing::ValuesIn(testing_support::kDialogLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// The English template is the Japanese one control for control: ids,
// classes, styles, tab order (and so each spin's buddy, the edit before it)
// and places, but for the texts, the font and the room that "Width" and
// "e-mail:" need.
TEST(TileDialogTemplateTest, EnglishIsTheJapaneseTemplateWithItsOwnTexts) {
    const auto templates = testing_support::ReadBothDialogTemplates(IDD_TILE_SETTINGS);
    ASSERT_TRUE(templates) << "a language's template is missing";
    const testing_support::DialogTemplateData* japanese = &templates->japanese;
    const testing_support::DialogTemplateData* english = &templates->english;
    EXPECT_EQ(japanese->style, english->style);
    EXPECT_EQ(japanese->cx, english->cx);
    EXPECT_EQ(japanese->cy, english->cy);
    EXPECT_EQ(Wide(TILE_PROGRAM), english->caption);
    EXPECT_EQ(9, japanese->pointSize);
    EXPECT_EQ(Wide("ＭＳ Ｐゴシック"), japanese->font);
    EXPECT_EQ(8, english->pointSize);
    EXPECT_EQ(L"MS Shell Dlg", english->font);

    const struct {
        const char* japanese;
        const char* english;
        short englishCx;  // 0: the Japanese width
    } texts[] = {
        {"幅(&W)", "&Width", 21}, {"", "", 0}, {"Spin1", "Spin1", 0}, {"高さ(&H)", "&Height", 0}, {"", "", 0},
        {"Spin1", "Spin1", 0}, {"スピード(S)", "&Speed", 0}, {"Slider1", "Slider1", 0}, {"0", "0", 0},
        {"10", "10", 0}, {"OK", "OK", 0}, {"ｷｬﾝｾﾙ", "Cancel", 0}, {"Tile savers by vostik", "Tile savers by vostik", 0},
        {"e-mail:", "e-mail:", 23}, {"ss@vostik.test", "ss@vostik.test", 0},
    };
    ASSERT_EQ(std::size(texts), japanese->items.size());
    ASSERT_EQ(std::size(texts), english->items.size());
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE("control " + std::to_string(i));
        const testing_support::DialogItem& ja = japanese->items[i];
        const testing_support::DialogItem& en = english->items[i];
        EXPECT_EQ(Wide(texts[i].japanese), ja.text);
        EXPECT_EQ(Wide(texts[i].english), en.text);
        EXPECT_EQ(ja.id, en.id);
        EXPECT_TRUE(testing_support::SameClass(ja.className, en.className));
        EXPECT_EQ(ja.style, en.style);
        EXPECT_EQ(ja.exStyle, en.exStyle);
        EXPECT_EQ(ja.x, en.x);
        EXPECT_EQ(ja.y, en.y);
        EXPECT_EQ(texts[i].englishCx != 0 ? texts[i].englishCx : ja.cx, en.cx);
        EXPECT_EQ(ja.cy, en.cy);
    }
    for (const auto* dialog : {&*japanese, &*english}) {
        const std::wstring keys = testing_support::Mnemonics(*dialog);
        for (const wchar_t key : keys)
            EXPECT_EQ(1, std::count(keys.begin(), keys.end(), key)) << "shortcut " << static_cast<char>(key) << " twice";
    }
}

}  // namespace
