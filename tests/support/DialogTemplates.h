#pragma once
// Dialog templates as a program stores them (both the plain and the extended
// form), read field by field, and the two languages that every saver's
// settings dialog comes in.
#include <windows.h>

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "program/ScreenSaver.h"  // the dialogs' languages

namespace testing_support {

struct DialogLanguage {
    LANGID id;
    const char* name;
};
inline constexpr DialogLanguage kJapanese{kJapaneseDialog, "Japanese"};
inline constexpr DialogLanguage kEnglish{kEnglishDialog, "English"};
inline constexpr DialogLanguage kDialogLanguages[] = {kJapanese, kEnglish};
inline std::ostream& operator<<(std::ostream& out, const DialogLanguage& language) { return out << language.name; }
inline bool IsEnglish(const DialogLanguage& language) { return language.id == kEnglish.id; }

// The language that the savers show their dialogs in when started from this
// test program: Japanese when Wine runs in a Japanese locale (LC_ALL, see
// tools/wine-run), English otherwise. Wine takes the user interface language
// from LC_ALL (ja_JP.UTF-8 gives 0x0411, en_US.UTF-8 0x0409) and hands the
// locale on to the programs a test starts.
DialogLanguage LanguageOfThisRun();

struct DialogItem {
    int id = 0;  // -1 for none, in both forms
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring className;  // as stored; the predefined ordinals as "Button", "Edit", "Static" ...
    std::wstring text;
};

struct DialogTemplateData {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring font;
    std::vector<DialogItem> items;
};

// Reads a template in either form.
DialogTemplateData ReadDialogTemplate(const void* data);

// The template id of exactly that language in module, read; nothing when the
// module has none in that language.
std::optional<DialogTemplateData> ReadDialogTemplate(HMODULE module, WORD id, LANGID language);

// The Japanese and the English template of one dialog of this program.
struct DialogTemplatePair {
    DialogTemplateData japanese;
    DialogTemplateData english;
};
// Both templates of id in the running program; nothing when either is missing.
std::optional<DialogTemplatePair> ReadBothDialogTemplates(WORD id);

// The keyboard shortcuts ("&x") of the controls, in upper
// case, in template order.
std::wstring Mnemonics(const DialogTemplateData& dialog);

// Whether two class names name the same class (names ignore case).
bool SameClass(const std::wstring& a, const std::wstring& b);

// A place in dialog units.
struct DialogPlace {
    short x, y, cx, cy;
};

// A control as both templates of a settings dialog hold it. The English
// template takes the Japanese place unless the row names its own.
struct ExpectedControl {
    int id;  // -1 for none
    const char* className;
    const char* japanese;  // UTF-8; null: any text, the same in both (the author's line)
    const char* english;
    DWORD style;  // beyond WS_CHILD | WS_VISIBLE
    DialogPlace place;
    std::optional<DialogPlace> englishPlace = {};
    DWORD exStyle = 0;
};

// The dialog itself in both templates: at 0, 0 with a modal frame, caption and
// system menu; Japanese in 9-point "ＭＳ Ｐゴシック", English in 8-point
// "MS Shell Dlg".
struct ExpectedDialog {
    bool extended;
    const char* caption;
    short cx, cy;
    std::optional<short> englishCx = {};
};

// Checks both templates against the tables, control by control in tab order,
// and that no shortcut repeats within a template.
void ExpectBothTemplates(const DialogTemplatePair& templates, const ExpectedDialog& dialog,
                         std::span<const ExpectedControl> controls);

}  // namespace testing_support
