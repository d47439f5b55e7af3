/*
 * Reads the Index arguments that collections take, and folds keys into one case so they can be
 * compared. ReadIndexArgument and ReadPosition first replace an object by its default value.
 * ReadIndexArgument then sorts the value into None, a rounded Position or a Key. KeyFold walks the
 * key one UTF-8 sequence at a time with Decode, raises each character through UpperOf and writes
 * changed characters back with Encode.
 */
#include "uxkit2/framework/modCollections.h"

#include <cstdint>

#include "uxkit2/host/DispatchObject.h"

namespace uxkit2 {

using plat::host::Variant;

namespace {

// Only the exact empty string counts as nothing; any other text goes on to be read.
bool NamesNothing(const Variant& v) {
    return v.IsEmpty() || v.IsNull() || v.IsMissing() || v.IsNothing() ||
           (v.IsString() && v.String().empty());
}

// Lower-case letter to upper case for the scripts keys are usually written in.
char32_t UpperOf(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0xE0) return c;
    if (c <= 0xFE) return c == 0xF7 ? c : c - 0x20; // à..þ, not the division sign
    if (c == 0xFF) return 0x178;                    // ÿ
    // In this block each upper-case letter sits at the even code with its lower case one above:
    // 0x101 becomes 0x100, and 0x100 stays.
    if (c >= 0x100 && c <= 0x137 && c != 0x130 && c != 0x131) return c & 1 ? c - 1 : c;
    // Here the pairing flips and upper case sits at the odd code: 0x13A becomes 0x139.
    if (c >= 0x139 && c <= 0x148) return c & 1 ? c : c - 1;
    if (c >= 0x14A && c <= 0x177) return c & 1 ? c - 1 : c;
    if (c >= 0x179 && c <= 0x17E) return c & 1 ? c : c - 1;
    if (c == 0x3C2) return 0x3A3; // final sigma
    if (c >= 0x3B1 && c <= 0x3CB) return c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    return c;
}

// Decodes one UTF-8 sequence at text[i]; 0 length for an invalid one.
size_t Decode(std::string_view text, size_t i, char32_t& c) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    uint8_t b = byte(i);
    // The lead byte gives the length: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three and
    // 11110xxx four; a continuation byte or any other lead gives 0.
    size_t n = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    // A sequence cut off by the end of the text is also invalid.
    if (n == 0 || i + n > text.size()) return 0;
    // 0x7F >> n keeps the payload bits of the lead byte: for n = 2 the mask is 0x1F, five bits.
    c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        c = (c << 6) | (byte(i + k) & 0x3F);
    }
    return n;
}

// Writes one to three bytes; KeyFold only calls it with a code that UpperOf changed, and each such
// result is below 0x800.
void Encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

IndexArgument ReadIndexArgument(const Variant& index) {
    Variant v = index;
    // A null object reference is left as it is, for NamesNothing to judge.
    if (v.IsObject() && v.Object()) v = v.Object()->GetDefault();
    IndexArgument arg;
    if (NamesNothing(v)) return arg;
    double number = plat::host::ReadAsNumber(v);
    // Zero is never a position, so text reading as 0 becomes a key; 2.5 rounds to 2 and 3.5 to 4.
    if (number != 0) {
        arg.kind = IndexArgument::Kind::Position;
        arg.position = plat::host::RoundHalfEven(number);
        return arg;
    }
    arg.kind = IndexArgument::Kind::Key;
    arg.key = plat::host::CStr(v);
    return arg;
}

double ReadPosition(const Variant& index) {
    Variant v = index;
    if (v.IsObject() && v.Object()) v = v.Object()->GetDefault();
    return plat::host::RoundHalfEven(plat::host::ReadAsNumber(v));
}

std::string KeyFold(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (size_t i = 0; i < key.size();) {
        char32_t c = 0;
        size_t n = Decode(key, i, c);
        // An invalid byte is copied alone and the walk moves on by one byte, so the valid parts of
        // broken text still fold.
        if (n == 0) {
            out += key[i++];
            continue;
        }
        char32_t upper = UpperOf(c);
        // Unchanged characters keep their original bytes rather than being encoded again.
        if (upper == c)
            out.append(key.substr(i, n));
        else
            Encode(upper, out);
        i += n;
    }
    return out;
}

} // namespace uxkit2
