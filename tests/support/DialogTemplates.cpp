/*
 * Reads dialog resources of the running test program into DialogTemplateData, in both the plain
 * and the extended template layout, and checks the Japanese and English templates of a dialog
 * against tables of expected controls. Reader is a forward-only cursor over the raw resource
 * bytes: ReadDialogTemplate pulls the header, the optional font block and each item from it in
 * layout order. Any change to the order of Take calls shifts every later field. Mnemonics gathers
 * the "&x" shortcuts that ExpectBothTemplates checks for repeats. LanguageOfThisRun picks the
 * language from LC_ALL, falling back to the user interface language.
 */
#include "DialogTemplates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

#include "WinTestSupport.h"

namespace testing_support {

namespace {

// Cursor over template bytes. It keeps no end, so every read relies on the template being well
// formed.
class Reader {
public:
    explicit Reader(const void* data) : start_(static_cast<const BYTE*>(data)), at_(start_) {}
    template <typename T>
    T Take() {
        // memcpy rather than a cast, because template fields are not necessarily aligned for T.
        T value;
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }
    std::wstring Text() {
        std::wstring text;
        // Reads UTF-16 units up to and including the terminating 0, which is consumed but not
        // kept.
        for (WORD c = Take<WORD>(); c != 0; c = Take<WORD>()) text += static_cast<wchar_t>(c);
        return text;
    }
    // A text, or an ordinal after 0xFFFF (the predefined classes by name).
    std::wstring TextOrOrdinal() {
        // Peeks at the first WORD without advancing. A plain text is then read from the same
        // position.
        WORD first;
        std::memcpy(&first, at_, sizeof first);
        if (first != 0xFFFF) return Text();
        Take<WORD>();
        switch (const WORD ordinal = Take<WORD>()) {
        case 0x80: return L"Button";
        case 0x81: return L"Edit";
        case 0x82: return L"Static";
        case 0x83: return L"ListBox";
        case 0x84: return L"ScrollBar";
        case 0x85: return L"ComboBox";
        // Ordinals outside the predefined classes keep their number, e.g. 0x0065 gives "#101".
        default: return L"#" + std::to_wstring(ordinal);
        }
    }
    void Skip(std::size_t bytes) { at_ += bytes; }
    // Alignment is measured from start_, the beginning of the template, so the template has to
    // begin on a DWORD boundary for this to match the layout.
    void AlignDword() {
        while ((at_ - start_) % 4 != 0) ++at_;
    }

private:
    const BYTE* start_;
    const BYTE* at_;
};

}  // namespace

DialogLanguage LanguageOfThisRun() {
    char locale[64] = {};
    // GetEnvironmentVariableA returns 0 when LC_ALL is not set.
    if (GetEnvironmentVariableA("LC_ALL", locale, sizeof locale) == 0)
        return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? kJapanese : kEnglish;
    // "ja_JP.UTF-8" gives Japanese; any other LC_ALL value, such as "en_US.UTF-8", gives English.
    return std::strncmp(locale, "ja", 2) == 0 ? kJapanese : kEnglish;
}

DialogTemplateData ReadDialogTemplate(const void* data) {
    Reader read(data);
    DialogTemplateData dialog;
    WORD count = 0;
    const WORD version = read.Take<WORD>();
    const WORD signature = read.Take<WORD>();
    // An extended template starts with version 1 and signature 0xFFFF. In a plain one, these two
    // WORDs are the low and high halves of the style.
    dialog.extended = version == 1 && signature == 0xFFFF;
    if (dialog.extended) {
        // The two layouts store style and exStyle in opposite order.
        read.Take<DWORD>();  // help id
        dialog.exStyle = read.Take<DWORD>();
        dialog.style = read.Take<DWORD>();
    } else {
        dialog.style = MAKELONG(version, signature);
        dialog.exStyle = read.Take<DWORD>();
    }
    count = read.Take<WORD>();
    dialog.x = read.Take<short>();
    dialog.y = read.Take<short>();
    dialog.cx = read.Take<short>();
    dialog.cy = read.Take<short>();
    read.TextOrOrdinal();  // menu
    read.TextOrOrdinal();  // class
    dialog.caption = read.Text();
    // The font block exists only when the style asks for a font.
    if (dialog.style & (DS_SETFONT | DS_SHELLFONT)) {
        dialog.pointSize = read.Take<WORD>();
        if (dialog.extended) {
            read.Take<WORD>();  // weight
            read.Take<BYTE>();  // italic
            read.Take<BYTE>();  // character set
        }
        dialog.font = read.Text();
    }
    for (WORD i = 0; i < count; ++i) {
        read.AlignDword();
        DialogItem item;
        if (dialog.extended) {
            read.Take<DWORD>();  // help id
            item.exStyle = read.Take<DWORD>();
            item.style = read.Take<DWORD>();
        } else {
            item.style = read.Take<DWORD>();
            item.exStyle = read.Take<DWORD>();
        }
        item.x = read.Take<short>();
        item.y = read.Take<short>();
        item.cx = read.Take<short>();
        item.cy = read.Take<short>();
        // A plain id is a WORD read as short and an extended one a DWORD cast to int, so 0xFFFF
        // and 0xFFFFFFFF both come out as -1.
        item.id = dialog.extended ? static_cast<int>(read.Take<DWORD>()) : read.Take<short>();
        item.className = read.TextOrOrdinal();
        item.text = read.TextOrOrdinal();
        // The leading WORD gives the number of creation-data bytes that follow, and they are
        // skipped unread.
        read.Skip(read.Take<WORD>());  // creation data
        dialog.items.push_back(item);
    }
    return dialog;
}

std::optional<DialogTemplateData> ReadDialogTemplate(HMODULE module, WORD id, LANGID language) {
    // FindResourceExA matches only this exact language, with no fallback to another one.
    const HRSRC found = FindResourceExA(module, MAKEINTRESOURCEA(5) /* RT_DIALOG */, MAKEINTRESOURCEA(id), language);
    if (found == nullptr) return std::nullopt;
    return ReadDialogTemplate(LockResource(LoadResource(module, found)));
}

std::optional<DialogTemplatePair> ReadBothDialogTemplates(WORD id) {
    // The module handle for nullptr is the test executable itself, whose resources hold the
    // dialogs.
    const HMODULE module = GetModuleHandleA(nullptr);
    std::optional<DialogTemplateData> japanese = ReadDialogTemplate(module, id, kJapanese.id);
    std::optional<DialogTemplateData> english = ReadDialogTemplate(module, id, kEnglish.id);
    if (!japanese || !english) return std::nullopt;
    return DialogTemplatePair{std::move(*japanese), std::move(*english)};
}

std::wstring Mnemonics(const DialogTemplateData& dialog) {
    std::wstring keys;
    const auto add = [&](const std::wstring& text) {
        // Stopping at size - 1 ignores a trailing "&". For example, "Save && &Quit" yields only
        // "Q". The dialog caption is not scanned.
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != L'&') continue;
            if (text[i + 1] == L'&') {
                ++i;  // "&&" shows one "&"
                continue;
            }
            keys += static_cast<wchar_t>(std::towupper(text[i + 1]));
        }
    };
    for (const DialogItem& item : dialog.items) add(item.text);
    return keys;
}

// lstrcmpiW compares without regard to case, so a stored "BUTTON" matches "Button".
bool SameClass(const std::wstring& a, const std::wstring& b) { return lstrcmpiW(a.c_str(), b.c_str()) == 0; }

void ExpectBothTemplates(const DialogTemplatePair& templates, const ExpectedDialog& expected,
                         std::span<const ExpectedControl> controls) {
    const struct {
        const DialogTemplateData& dialog;
        bool english;
        WORD pointSize;
        const char* font;
    } languages[] = {{templates.japanese, false, 9, "ＭＳ Ｐゴシック"}, {templates.english, true, 8, "MS Shell Dlg"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.english ? "English" : "Japanese");
        const DialogTemplateData& dialog = language.dialog;
        EXPECT_EQ(expected.extended, dialog.extended);
        // The dialog style must be exactly these bits; any extra style fails.
        EXPECT_EQ(static_cast<DWORD>(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT), dialog.style);
        EXPECT_EQ(0u, dialog.exStyle);
        EXPECT_EQ(0, dialog.x);
        EXPECT_EQ(0, dialog.y);
        EXPECT_EQ(language.english ? expected.englishCx.value_or(expected.cx) : expected.cx, dialog.cx);
        EXPECT_EQ(expected.cy, dialog.cy);
        EXPECT_EQ(Wide(expected.caption), dialog.caption);
        EXPECT_EQ(language.pointSize, dialog.pointSize);
        EXPECT_EQ(Wide(language.font), dialog.font);
        // ASSERT returns from the whole function, so if the Japanese item count is wrong, the
        // English template goes unchecked.
        ASSERT_EQ(controls.size(), dialog.items.size());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const ExpectedControl& want = controls[i];
            const DialogItem& item = dialog.items[i];
            SCOPED_TRACE(testing::Message() << "control " << i << ", id " << want.id);
            EXPECT_EQ(want.id, item.id);
            EXPECT_TRUE(SameClass(Wide(want.className), item.className))
                << "class " << std::string(item.className.begin(), item.className.end());
            const char* text = language.english ? want.english : want.japanese;
            // A null text in the table means the English item must repeat the Japanese item's text
            // at the same index, whatever that text is.
            EXPECT_EQ(text != nullptr ? Wide(text) : templates.japanese.items[i].text, item.text);
            // The item style must be exactly WS_CHILD | WS_VISIBLE plus the row's bits.
            EXPECT_EQ(WS_CHILD | WS_VISIBLE | want.style, item.style) << std::hex << item.style;
            EXPECT_EQ(want.exStyle, item.exStyle);
            const DialogPlace place = language.english ? want.englishPlace.value_or(want.place) : want.place;
            EXPECT_EQ(place.x, item.x);
            EXPECT_EQ(place.y, item.y);
            EXPECT_EQ(place.cx, item.cx);
            EXPECT_EQ(place.cy, item.cy);
        }
        const std::wstring keys = Mnemonics(dialog);
        // A repeated key is reported once for each time it occurs.
        for (const wchar_t key : keys)
            EXPECT_EQ(1, std::count(keys.begin(), keys.end(), key)) << "shortcut " << static_cast<char>(key) << " twice";
    }
}

}  // namespace testing_support
