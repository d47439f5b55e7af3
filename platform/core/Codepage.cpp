/*
 * Converts text between UTF-8 and a single-byte encoding in which bytes below 0x80 and from 0xA0
 * to 0xFF stand for the code point of the same value, while the 32 bytes in between take theirs
 * from kHigh. Utf8ToAnsi reads one code point at a time with NextCodePoint and searches kHigh for
 * anything outside those two ranges. AnsiToUtf8 maps each byte and encodes the result with
 * AppendUtf8, which writes one to three bytes; that is enough for every value it is given here.
 */
#include "uxkit2/core/Codepage.h"

#include <cstdint>

namespace plat {

namespace {

// Code points of bytes 0x80..0x9F; undefined bytes map to themselves.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence; malformed input yields U+FFFD and consumes one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = b(i);
    // The sequence length comes from the lead byte's top bits, so a continuation byte (10xxxxxx)
    // or 0xF8..0xFF gives 0; for example 0xC3 >> 5 is 6, so the length is 2.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // 0x7F >> len keeps only the lead byte's payload bits. For "C3 A9" this gives 0xC3 & 0x1F = 3,
    // and (3 << 6) | 0x29 = 0xE9.
    char32_t cp = len == 1 ? c : (c & (0x7F >> len));
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += len;
    return cp;
}

} // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = NextCodePoint(utf8, i);
        // U+FFFD from malformed input falls through to the search and comes out as '?'.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char ch = '?';
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == cp) ch = static_cast<char>(0x80 + k);
        out += ch;
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char ch : ansi) {
        auto c = static_cast<uint8_t>(ch);
        // Bytes 0x80..0x9F go through kHigh and every other byte keeps its value, so a byte string
        // survives a round trip through Utf8ToAnsi.
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c);
    }
    return out;
}

} // namespace plat
