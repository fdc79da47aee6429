// The Zari settings dialog built from the real template and driven through
// the real dialog procedure, with the settings in the real (Wine) registry.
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

// --- The template as stored in the program ---

struct TemplateItem {
    DWORD style;
    short x, y, cx, cy;
    WORD id;
    std::wstring className;
    std::wstring text;
};

struct DialogTemplate {
    DWORD style;
    short cx, cy;
    std::wstring caption;
    WORD pointSize;
    std::wstring font;
    std::vector<TemplateItem> items;
};

class TemplateReader {
public:
    explicit TemplateReader(const BYTE* data) : p_(data) {}
    WORD Word() {
        WORD value;
        std::memcpy(&value, p_, sizeof value);
        p_ += sizeof value;
        return value;
    }
    DWORD Dword() {
        DWORD value;
        std::memcpy(&value, p_, sizeof value);
        p_ += sizeof value;
        return value;
    }
    short Short() { return static_cast<short>(Word()); }
    std::wstring String() {
        std::wstring text;
        for (WORD c = Word(); c != 0; c = Word()) text += static_cast<wchar_t>(c);
        return text;
    }
    // A string or, after 0xFFFF, an ordinal: the predefined classes by name.
    std::wstring StringOrOrdinal() {
        WORD first;
        std::memcpy(&first, p_, sizeof first);
        if (first != 0xFFFF) return String();
        Word();
        switch (const WORD atom = Word()) {
        case 0x80: return L"Button";
        case 0x81: return L"Edit";
        case 0x82: return L"Static";
        default: return L"#" + std::to_wstring(atom);
        }
    }
    void AlignDword(const BYTE* base) {
        while ((p_ - base) % 4 != 0) ++p_;
    }

private:
    const BYTE* p_;
};

DialogTemplate ReadTemplate(WORD id) {
    const HMODULE module = GetModuleHandleA(nullptr);
    const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    EXPECT_NE(nullptr, resource);
    if (resource == nullptr) return {};
    const auto* base = static_cast<const BYTE*>(LockResource(LoadResource(module, resource)));
    TemplateReader read(base);
    DialogTemplate dialog{};
    dialog.style = read.Dword();
    read.Dword();  // extended style
    const WORD count = read.Word();
    read.Short();
    read.Short();
    dialog.cx = read.Short();
    dialog.cy = read.Short();
    read.StringOrOrdinal();  // menu
    read.StringOrOrdinal();  // class
    dialog.caption = read.String();
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = read.Word();
        dialog.font = read.String();
    }
    for (WORD i = 0; i < count; ++i) {
        read.AlignDword(base);
        TemplateItem item{};
        item.style = read.Dword();
        read.Dword();
        item.x = read.Short();
        item.y = read.Short();
        item.cx = read.Short();
        item.cy = read.Short();
        item.id = read.Word();
        item.className = read.StringOrOrdinal();
        item.text = read.StringOrOrdinal();
        const WORD extra = read.Word();
        for (WORD j = 0; j < extra; j += 2) read.Word();
        dialog.items.push_back(item);
    }
    return dialog;
}

bool SameClass(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

TEST(ZariDialogTemplateTest, IsTheSettingsDialogWithItsControlsInTabOrder) {
    const DialogTemplate dialog = ReadTemplate(IDD_ZARI_SETTINGS);
    EXPECT_EQ(static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU),
              dialog.style & ~static_cast<DWORD>(DS_SETFONT));
    EXPECT_EQ(187, dialog.cx);
    EXPECT_EQ(69, dialog.cy);
    EXPECT_EQ(L"Zari", dialog.caption);
    EXPECT_EQ(9, dialog.pointSize);
    EXPECT_EQ(Wide("ＭＳ Ｐゴシック"), dialog.font);

    constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
    const struct {
        WORD id;
        const wchar_t* className;
        const char* text;  // UTF-8; null: any text (the author's line and address)
        short x, y, cx, cy;
        DWORD style;
    } expected[] = {
        {0xFFFF, L"Static", "復活までの時間(&T)", 7, 9, 56, 8, kShown | WS_GROUP},
        {0xFFFF, L"Static", nullptr, 7, 45, 102, 8, kShown | WS_GROUP},
        {0xFFFF, L"Static", "e-mail:", 7, 53, 21, 8, kShown | WS_GROUP},
        {1013, L"Static", nullptr, 30, 53, 61, 8, kShown | WS_GROUP},
        {IDOK, L"Button", "OK", 130, 7, 50, 14, kShown | BS_DEFPUSHBUTTON | WS_TABSTOP},
        {IDCANCEL, L"Button", "ｷｬﾝｾﾙ", 130, 24, 50, 14, kShown | WS_TABSTOP},
        {1001, L"Edit", "", 65, 7, 32, 12, kShown | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL},
        {1002, L"msctls_updown32", "Spin1", 171, 48, 9, 14,
         kShown | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS},
        {0xFFFF, L"Static", "秒", 99, 9, 8, 8, kShown | WS_GROUP},
    };
    ASSERT_EQ(std::size(expected), dialog.items.size());
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("control " + std::to_string(i));
        const auto& want = expected[i];
        const auto& got = dialog.items[i];
        EXPECT_EQ(want.id, got.id);
        EXPECT_TRUE(SameClass(want.className, got.className));
        if (want.text != nullptr) {
            EXPECT_EQ(Wide(want.text), got.text);
        }
        EXPECT_EQ(want.x, got.x);
        EXPECT_EQ(want.y, got.y);
        EXPECT_EQ(want.cx, got.cx);
        EXPECT_EQ(want.cy, got.cy);
        EXPECT_EQ(want.style, got.style) << std::hex << want.style << " " << got.style;
    }
    EXPECT_EQ(Wide(kZariAuthorUrl + 7), dialog.items[3].text) << "the link shows the address it opens";
}

// --- The dialog at work ---

class ZariDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitCommonControls();
        saver.instance = GetModuleHandleA(nullptr);
    }

    // Opens the dialog modally as Configure does, runs the actions on it from
    // inside its message loop, and returns the dialog's result.
    INT_PTR RunDialog(std::function<void(HWND)> actions) {
        saver.window = nullptr;
        pending = std::move(actions);
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, RunPendingActions);
        const INT_PTR result = DialogBoxParamA(saver.instance, MAKEINTRESOURCEA(IDD_ZARI_SETTINGS), nullptr,
                                               SettingsDialogProc, 0);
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

TEST_F(ZariDialogTest, ShowsTheStoredValueClampedAndOkSavesIt) {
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

TEST_F(ZariDialogTest, OkSavesTheEntryAndInvalidEntriesAsSixty) {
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

TEST_F(ZariDialogTest, CancelWritesNothing) {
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

TEST_F(ZariDialogTest, UpDownKeepsItsEditInOneToSixtyAndTheLinkOpensTheAuthorsAddress) {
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

}  // namespace
