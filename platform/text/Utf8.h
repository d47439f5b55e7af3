// UTF-8 decoding for the text calls: one code point at a time, never reading past the end, every
// invalid byte (stray continuation, overlong form, surrogate, out of range, cut sequence) giving one
// U+FFFD and advancing by that single byte.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::text {

constexpr char32_t kReplacementChar = 0xFFFD;

// Decodes the code point at s[i] (i < n) and advances i past it.
inline char32_t DecodeUtf8(const unsigned char* s, size_t n, size_t& i) {
    unsigned char b0 = s[i];
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    char32_t cp;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacementChar;
    }
    if (n - i < static_cast<size_t>(len)) {
        ++i;
        return kReplacementChar;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char b = s[i + k];
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacementChar;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacementChar;
    }
    i += len;
    return cp;
}

} // namespace plat::text
