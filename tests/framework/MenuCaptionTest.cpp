// The popup menu's caption grammar: display text, header, column markers, access keys and shortcuts.
#include <gtest/gtest.h>

#include "uxkit2/framework/MenuCaption.h"

using uxkit2::MenuCaption;
using uxkit2::ParseMenuCaption;

namespace {

// One expected parse per row. The modifiers add up as Shift 1, Ctrl 2 and Alt 4, so Ctrl+Shift+S
// gives 3. The key is 0 when the shortcut text names no key.
struct CaptionCase {
    const char* caption;
    const char* display;
    const char* accessKey;
    const char* shortcut;
    int modifiers, key;
    bool header, bar, column;
};

// A lone "-" stays as display text, while a leading "-" with text makes a header. A single "|" or
// "^" is removed and sets its flag, and a doubled one leaves one literal character. The text after
// the tab is trimmed to form the shortcut. Lower-case "ctrl" sets no modifier, yet "a" still gives
// key 65.
TEST(MenuCaption, ParsesEveryPartOfTheGrammar) {
    const CaptionCase cases[] = {
        {"&Open\tCtrl+O", "&Open", "O", "Ctrl+O", 2, 79, false, false, false},
        {"-", "-", "", "", 0, 0, false, false, false},
        {"-Recent files", "Recent files", "", "", 0, 0, true, false, false},
        {"Next|", "Next", "", "", 0, 0, false, true, false},
        {"A||B", "A|B", "", "", 0, 0, false, false, false},
        {"Col^", "Col", "", "", 0, 0, false, false, true},
        {"A^^B", "A^B", "", "", 0, 0, false, false, false},
        // Several single markers: all go, the flag is set once.
        {"A|B|C^D^", "ABCD", "", "", 0, 0, false, true, true},
        {"x\t F5 ", "x", "", "F5", 0, 116, false, false, false},
        {"x\tCtrl+F5", "x", "", "Ctrl+F5", 2, 116, false, false, false},
        {"x\tCtrl+Shift+S", "x", "", "Ctrl+Shift+S", 3, 83, false, false, false},
        {"x\tAlt+F4", "x", "", "Alt+F4", 4, 115, false, false, false},
        {"x\tCtrl + O", "x", "", "Ctrl + O", 2, 79, false, false, false},
        {"x\tCtrl++", "x", "", "Ctrl++", 2, 0xBB, false, false, false},
        {"x\tCtrl+,", "x", "", "Ctrl+,", 2, 0xBC, false, false, false},
        {"x\tPage Down", "x", "", "Page Down", 0, 34, false, false, false},
        {"x\tShift+Del", "x", "", "Shift+Del", 1, 46, false, false, false},
        // "F" alone is the letter; function keys stop at F24; a repeated modifier counts once.
        {"x\tCtrl+F", "x", "", "Ctrl+F", 2, 70, false, false, false},
        {"x\tF24", "x", "", "F24", 0, 135, false, false, false},
        {"x\tF25", "x", "", "F25", 0, 0, false, false, false},
        {"x\tF99999", "x", "", "F99999", 0, 0, false, false, false},
        {"x\tF0", "x", "", "F0", 0, 0, false, false, false},
        {"x\tCtrl+Ctrl+A", "x", "", "Ctrl+Ctrl+A", 2, 65, false, false, false},
        {"x\tctrl+a", "x", "", "ctrl+a", 0, 65, false, false, false},
        // Access keys: "&&" is an ampersand, the key is a whole code point, upper-cased.
        {"Fish && &Chips", "Fish && &Chips", "C", "", 0, 0, false, false, false},
        {"&&Only", "&&Only", "", "", 0, 0, false, false, false},
        {"Trailing&", "Trailing&", "", "", 0, 0, false, false, false},
        {"&\xC3\xA9t\xC3\xA9", "&\xC3\xA9t\xC3\xA9", "\xC3\x89", "", 0, 0, false, false, false},
        {"&\xD0\xB6", "&\xD0\xB6", "\xD0\x96", "", 0, 0, false, false, false},
        {"\xFF&a", "\xEF\xBF\xBD&a", "A", "", 0, 0, false, false, false},
    };
    for (const CaptionCase& c : cases) {
        // Each failure is labelled with the caption of its row.
        SCOPED_TRACE(c.caption);
        const MenuCaption p = ParseMenuCaption(c.caption);
        EXPECT_EQ(p.display, c.display);
        EXPECT_EQ(p.accessKey, c.accessKey);
        EXPECT_EQ(p.shortcutText, c.shortcut);
        EXPECT_EQ(p.shortcutModifiers, c.modifiers);
        EXPECT_EQ(p.shortcutKey, c.key);
        EXPECT_EQ(p.header, c.header);
        EXPECT_EQ(p.barBreak, c.bar);
        EXPECT_EQ(p.columnBreak, c.column);
    }
}

// Single code points are upper-cased across several scripts. A character with no case, such as the
// division sign, or a digit comes back unchanged.
TEST(MenuCaption, UpperCasesLettersBeyondAscii) {
    EXPECT_EQ(uxkit2::UpperCaseCodePoint(U'a'), U'A');
    EXPECT_EQ(uxkit2::UpperCaseCodePoint(U'\u00FF'), U'\u0178');
    EXPECT_EQ(uxkit2::UpperCaseCodePoint(U'\u0142'), U'\u0141');
    EXPECT_EQ(uxkit2::UpperCaseCodePoint(U'\u03C9'), U'\u03A9');
    EXPECT_EQ(uxkit2::UpperCaseCodePoint(U'\u0451'), U'\u0401');
    EXPECT_EQ(uxkit2::UpperCaseCodePoint(U'\u00F7'), U'\u00F7'); // the division sign has no case
    EXPECT_EQ(uxkit2::UpperCaseCodePoint(U'1'), U'1');
}

} // namespace
