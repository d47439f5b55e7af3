/*
 * Parses popup menu item captions into display text, header and column flags, access key and
 * keyboard shortcut. ParseMenuCaption repairs the UTF-8 first, then strips the header dash, the
 * bar and column markers, and the tab-separated shortcut; ParseShortcutText turns that shortcut
 * into modifier flags and a key code. The access key is read from what remains, decoded and
 * upper-cased a whole code point at a time.
 */
#include "uxkit2/framework/MenuCaption.h"

#include <array>
#include <utility>
#include <vector>

#include "uxkit2/text/Utf8.h"

namespace uxkit2 {

namespace {

// Encodes one code point as 1 to 4 bytes by range: U+00E9 is below 0x800, so it becomes 0xC0|3 and
// 0x80|0x29, that is C3 A9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Removes every single `marker` and turns every doubled one into the character; true when a single
// one was found.
bool TakeMarker(std::string& text, char marker) {
    std::string out;
    out.reserve(text.size());
    bool found = false;
    // With marker '|', "A||B|" becomes "A|B" and returns true; "A||B" becomes "A|B" and returns
    // false.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != marker) {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == marker) {
            out += marker;
            ++i;
        } else {
            found = true;
        }
    }
    text = std::move(out);
    return found;
}

// Named keys; "Page Down" completes the paging pair.
constexpr std::array<std::pair<std::string_view, int16_t>, 13> kNamedKeys{{{"Home", 36},
                                                                           {"End", 35},
                                                                           {"Left Arrow", 37},
                                                                           {"Right Arrow", 39},
                                                                           {"Up Arrow", 38},
                                                                           {"Down Arrow", 40},
                                                                           {"Break", 12},
                                                                           {"Page Up", 33},
                                                                           {"Page Down", 34},
                                                                           {"Del", 46},
                                                                           {"Esc", 27},
                                                                           {"Tab", 9},
                                                                           {"Enter", 13}}};

// The key a one-character part names: letters and digits by their upper-case code (the platform's key
// codes for them), punctuation by the key that types it on a US keyboard; 0 for anything else.
int16_t SingleCharacterKey(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    // Both characters on one US key share its code, so a shifted character gives the same key as
    // the unshifted one, and no Shift is added to the modifiers.
    switch (c) {
    case ';':
    case ':':
        return 0xBA;
    case '=':
    case '+':
        return 0xBB;
    case ',':
    case '<':
        return 0xBC;
    case '-':
    case '_':
        return 0xBD;
    case '.':
    case '>':
        return 0xBE;
    case '/':
    case '?':
        return 0xBF;
    case '`':
    case '~':
        return 0xC0;
    case '[':
    case '{':
        return 0xDB;
    case '\\':
    case '|':
        return 0xDC;
    case ']':
    case '}':
        return 0xDD;
    case '\'':
    case '"':
        return 0xDE;
    default:
        return 0;
    }
}

// F1 (112) to F24 (135); 0 for any other part beginning with "F".
int16_t FunctionKey(std::string_view part) {
    const std::string_view digits = part.substr(1);
    // Rejects "F" alone, more than two digits, and a leading zero such as "F05". "F12" gives 112 +
    // 11 = 123, and "F25" gives 0.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return 0;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 24 ? static_cast<int16_t>(112 + n - 1) : 0;
}

} // namespace

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const char32_t c = plat::text::DecodeUtf8(s, text.size(), i);
        // A replacement character after exactly one byte of 0x80 or above marks an invalid byte,
        // which is written as encoded U+FFFD. Anything else, including a real three-byte U+FFFD,
        // is copied byte for byte from the input.
        if (c == plat::text::kReplacementChar && i == start + 1 && s[start] >= 0x80)
            AppendUtf8(out, c);
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

char32_t UpperCaseCodePoint(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c < 0x80) return c;
    // Latin-1 small letters sit 0x20 above their capitals. 0xF7 is the division sign, and 0xFF has
    // its capital in Latin Extended-A.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A pairs a capital with the small letter after it, with two runs offset by one.
    if (c >= 0x100 && c <= 0x137) return c & ~char32_t{1};
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : c - 1;
    if (c >= 0x14A && c <= 0x177) return c & ~char32_t{1};
    if (c == 0x17A || c == 0x17C || c == 0x17E) return c - 1;
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    // Final sigma has no capital of its own and maps to the ordinary capital sigma.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

std::string MenuAccessKey(std::string_view caption) {
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        // A trailing "&" marks nothing, so the caption has no access key.
        if (i + 1 >= caption.size()) return {};
        if (caption[i + 1] == '&') {
            ++i; // "&&" shows an ampersand and marks nothing
            continue;
        }
        // The whole code point after the ampersand is decoded, so "&é" gives "É" as two bytes, and
        // "R&&D &x" gives "X".
        size_t next = i + 1;
        const char32_t c = plat::text::DecodeUtf8(reinterpret_cast<const unsigned char*>(caption.data()),
                                                  caption.size(), next);
        std::string key;
        AppendUtf8(key, UpperCaseCodePoint(c));
        return key;
    }
    return {};
}

char32_t AccessKeyCode(std::string_view accessKey) {
    if (accessKey.empty()) return 0;
    size_t i = 0;
    return plat::text::DecodeUtf8(reinterpret_cast<const unsigned char*>(accessKey.data()), accessKey.size(),
                                  i);
}

void ParseShortcutText(std::string_view text, int16_t& modifiers, int16_t& key) {
    modifiers = 0;
    key = 0;
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t plus = text.find('+', start);
        // With no further plus, the length npos takes the rest of the text, so the last part is
        // always pushed. Empty parts are kept.
        parts.push_back(TrimBlanks(text.substr(start, plus == std::string_view::npos ? plus : plus - start)));
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        // "Ctrl++" splits into "Ctrl", "" and "": the first empty part sees the second, sets the
        // plus key 0xBB and skips it. A lone empty part, as in "Ctrl+", sets nothing.
        if (part.empty()) {
            // Two separators with nothing between them and nothing after: the plus key itself.
            if (i + 1 < parts.size() && parts[i + 1].empty()) {
                key = SingleCharacterKey('+');
                ++i;
            }
            continue;
        }
        // Each recognised key part replaces the one before, so "A+B" gives B. An unrecognised
        // single character leaves the key as it was.
        if (part.size() == 1) {
            if (const int16_t k = SingleCharacterKey(part[0])) key = k;
        } else if (part == "Ctrl") {
            modifiers |= kShortcutCtrl; // a repeated modifier counts once
        } else if (part == "Alt") {
            modifiers |= kShortcutAlt;
        } else if (part == "Shift") {
            modifiers |= kShortcutShift;
        } else if (part[0] == 'F' && FunctionKey(part)) {
            key = FunctionKey(part);
        } else {
            for (const auto& [name, code] : kNamedKeys)
                if (part == name) key = code;
        }
    }
}

MenuCaption ParseMenuCaption(std::string_view raw) {
    MenuCaption out;
    std::string caption = ValidUtf8(raw);
    // Only an exact "-" is a separator, checked after the UTF-8 repair and before anything is
    // stripped.
    if (caption == "-") {
        out.display = caption;
        return out;
    }
    if (!caption.empty() && caption[0] == '-') {
        out.header = true;
        caption.erase(0, 1);
    }
    // Markers are removed from the whole caption before the tab is looked for, so markers inside
    // the shortcut text go too. The access key is read from the text without them.
    out.barBreak = TakeMarker(caption, '|');
    out.columnBreak = TakeMarker(caption, '^');
    // Example: "&Open\tCtrl+Shift+F5" gives display "&Open", access key "O", modifiers 2 | 1 = 3
    // and key 112 + 4 = 116.
    const size_t tab = caption.find('\t');
    if (tab != std::string::npos) {
        out.shortcutText = std::string(TrimBlanks(std::string_view(caption).substr(tab + 1)));
        ParseShortcutText(out.shortcutText, out.shortcutModifiers, out.shortcutKey);
        caption.erase(tab);
    }
    out.display = std::move(caption);
    out.accessKey = MenuAccessKey(out.display);
    return out;
}

} // namespace uxkit2
