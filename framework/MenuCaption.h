// The caption grammar of popup menu items: one string gives the text shown, the column the entry
// starts, whether it is a header or a separator, its access key and its keyboard shortcut.
//
//   "-"                a separator; nothing else is read
//   "-Recent files"    a leading "-" makes a header
//   "Next|" / "Next^"  a single "|" starts a new column with a dividing bar, a single "^" one without;
//                      every single marker is removed, a doubled one ("||", "^^") stands for the
//                      character itself and starts nothing
//   "&Open\tCtrl+O"    the text after the first tab is the shortcut; the rest is shown
//
// Access keys follow the text-drawing rule: the character after the first "&" that is not part of a
// "&&" pair (which shows one "&"), taken as a whole UTF-8 code point and upper-cased.
//
// Shortcut text is split at "+", each part trimmed, names compared exactly: "Ctrl", "Alt", "Shift",
// one letter or digit, one punctuation character (its key on a US keyboard, so "Ctrl++" is Ctrl and
// the plus key), a named key (Home, End, Left/Right/Up/Down Arrow, Break, Page Up, Page Down, Del,
// Esc, Tab, Enter), or F1 to F24. Anything else is ignored.
//
// Input is treated as hostile: invalid UTF-8 comes out as U+FFFD, and key codes stay within 0 to 255.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace uxkit2 {

// Shortcut modifiers, added together.
constexpr int16_t kShortcutShift = 1;
constexpr int16_t kShortcutCtrl = 2;
constexpr int16_t kShortcutAlt = 4;

struct MenuCaption {
    std::string display;   // "-" exactly for a separator
    std::string accessKey; // the upper-cased access key (one code point), or empty
    std::string shortcutText;
    int16_t shortcutModifiers = 0;
    int16_t shortcutKey = 0; // virtual-key code, 0 for none
    bool header = false;
    bool barBreak = false;
    bool columnBreak = false;
};

MenuCaption ParseMenuCaption(std::string_view caption);

// The access key of a caption as the grammar reads it: one upper-cased code point in UTF-8, or empty.
std::string MenuAccessKey(std::string_view caption);
// The code point an access key stands for, 0 for none.
char32_t AccessKeyCode(std::string_view accessKey);
// Upper case of a code point for access-key matching: Latin (ASCII, Latin-1, Latin Extended-A),
// Greek and Cyrillic letters; other code points are returned unchanged.
char32_t UpperCaseCodePoint(char32_t c);

// Reads shortcut text into modifiers and a key code (both 0 when nothing is recognised).
void ParseShortcutText(std::string_view text, int16_t& modifiers, int16_t& key);

// The text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);
// The text without leading and trailing blanks (spaces and tabs).
std::string_view TrimBlanks(std::string_view text);

} // namespace uxkit2
