/*
 * Defines how a Variant converts to each target type, compares and prints. Numeric conversions all
 * go through CDbl: text is parsed by ParseNumber and objects are read through their default
 * member. Every failure raises a host error with the same source. Compare and SameValue are built
 * on these conversions, and DebugString renders values for listings.
 */
#include "uxkit2/host/Variant.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/HostError.h"

namespace plat::host {

namespace {

// Every conversion error passes through here, so all of them carry the same source.
[[noreturn]] void Raise(int32_t number) {
    throw Error(number, kConversionErrorSource);
}

// Only space and tab count as blanks; a newline does not, so "5\n" is not numeric.
bool IsSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

// Compares byte by byte; passing unsigned char to tolower keeps bytes above 127 out of negative
// values.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The value of an object is its default member (DISPID 0, read with no arguments).
Variant DefaultValueOf(const ObjectRef& object) {
    // Nothing raises errObjectNotSet instead of being converted.
    if (!object) Raise(errObjectNotSet);
    return object->GetDefault();
}

// Parses a number from the front of text; returns the count of characters used (0: none) and the value.
// With radix prefixes "&H"/"&O" the digits fold to negative 16- or 32-bit values as the host's literals do.
size_t ParseNumber(std::string_view text, double& out) {
    size_t i = 0;
    out = 0;
    // The radix form needs at least two characters; "&" alone or "&X" falls through to the decimal
    // parse, which finds no digits and returns 0.
    if (i + 1 < text.size() && text[i] == '&') {
        char r = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
        if (r == 'H' || r == 'O') {
            int base = r == 'H' ? 16 : 8;
            uint64_t v = 0;
            size_t j = i + 2, digits = 0;
            for (; j < text.size(); ++j) {
                // A non-digit maps to 99, so the test d >= base ends the scan; in octal, '8' and
                // '9' stop it as well.
                int d = std::isdigit(static_cast<unsigned char>(text[j])) ? text[j] - '0'
                        : base == 16 && std::isxdigit(static_cast<unsigned char>(text[j]))
                            ? std::toupper(static_cast<unsigned char>(text[j])) - 'A' + 10
                            : 99;
                if (d >= base) break;
                // Once the value reaches 2^40 it stops growing while digits are still counted, so
                // long runs of digits cannot overflow and still reach the HUGE_VAL case.
                if (v < (uint64_t{1} << 40))
                    v = v * base + d; // beyond 32 bits the value is out of range anyway
                ++digits;
            }
            if (digits == 0) return 0;
            // "&HFFFF" has 4 digits and the value 65535, giving -1; "&H8000" gives -32768;
            // "&H10000" is 65536 and stays positive; "&O177777" gives -1.
            if (v <= 0xFFFF && (base == 16 ? digits <= 4 : digits <= 6) && v >= 0x8000)
                out = static_cast<int16_t>(v);
            else if (v <= 0xFFFFFFFFu && v >= 0x80000000u)
                out = static_cast<int32_t>(static_cast<uint32_t>(v));
            else if (v > 0xFFFFFFFFu)
                out = HUGE_VAL;
            else
                out = static_cast<double>(v);
            return j;
        }
    }
    size_t start = i;
    // The decimal form: an optional sign, digits, an optional fraction and an optional exponent. A
    // sign alone returns 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissa = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    size_t intDigits = i - mantissa;
    size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        size_t f = i + 1;
        while (f < text.size() && std::isdigit(static_cast<unsigned char>(text[f])))
            ++f;
        fracDigits = f - i - 1;
        // A dot is consumed only when some digit stands on either side: "5." and ".5" parse, while
        // "." alone returns 0.
        if (intDigits + fracDigits > 0) i = f;
    }
    if (intDigits + fracDigits == 0) return 0;
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        size_t expDigits = e;
        while (e < text.size() && std::isdigit(static_cast<unsigned char>(text[e])))
            ++e;
        // An exponent is taken only when it has digits: "1e" and "1e+" parse as 1, ending after
        // the "1".
        if (e > expDigits) end = e;
    }
    std::string number(text.substr(start, end - start));
    // strtod reads exactly the span that was accepted; an overflowing exponent gives HUGE_VAL,
    // which TextToDouble turns into errOverflow.
    out = std::strtod(number.c_str(), nullptr);
    return end;
}

// The whole text (blanks around it allowed) as a number, or false.
bool WholeTextAsNumber(std::string_view text, double& out) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpaceOrTab(text[b]))
        ++b;
    while (e > b && IsSpaceOrTab(text[e - 1]))
        --e;
    if (b == e) return false;
    // The trimmed text must be consumed whole: " 12 " gives 12, while "12abc" fails.
    return ParseNumber(text.substr(b, e - b), out) == e - b;
}

double TextToDouble(const std::string& s) {
    double v;
    if (!WholeTextAsNumber(s, v)) Raise(errTypeMismatch);
    // "1e400" parses to infinity, so it raises overflow rather than type mismatch.
    if (!std::isfinite(v)) Raise(errOverflow);
    return v;
}

// The host's display of a floating value: up to 7 (Single) or 15 (Double) significant digits, no
// trailing zeros, exponent form "1E+20" / "1E-05" when the number is very large or small.
std::string FormatFloat(double v, int digits) {
    // -0.0 also equals 0, so it prints as "0" rather than "-0".
    if (v == 0) return "0";
    char buf[64];
    // A Double of 0.1 gives "0.1"; a Single of one third, at 7 digits, gives "0.3333333".
    std::snprintf(buf, sizeof buf, "%.*G", digits, v);
    return buf; // %G keeps at least two exponent digits, as the host's display does
}

} // namespace

const char* VarTypeName(VarType type) {
    switch (type) {
    case VarType::Empty:
        return "Empty";
    case VarType::Null:
        return "Null";
    case VarType::Integer:
        return "Integer";
    case VarType::Long:
        return "Long";
    case VarType::Single:
        return "Single";
    case VarType::Double:
        return "Double";
    case VarType::String:
        return "String";
    case VarType::Object:
        return "Object";
    case VarType::Error:
        return "Error";
    case VarType::Boolean:
        return "Boolean";
    case VarType::Variant:
        return "Variant";
    case VarType::Byte:
        return "Byte";
    case VarType::ByteArray:
        return "Byte()";
    }
    return "Unknown";
}

VarType Variant::Type() const {
    // The entries must follow the order of v_'s alternatives, because v_.index() selects the kind;
    // VarType::Variant never results.
    static constexpr VarType kinds[] = {VarType::Empty,   VarType::Null,   VarType::Integer,
                                        VarType::Long,    VarType::Single, VarType::Double,
                                        VarType::String,  VarType::Object, VarType::Error,
                                        VarType::Boolean, VarType::Byte,   VarType::ByteArray};
    return kinds[v_.index()];
}

bool Variant::HoldsNumber() const {
    switch (Type()) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Boolean:
    case VarType::Byte:
        return true;
    default:
        return false;
    }
}

bool operator==(const Variant& a, const Variant& b) {
    // Compares the held kind and the value exactly, so Integer 1 differs from Long 1; SameValue is
    // the looser test.
    return a.v_ == b.v_;
}

// A lenient read that never raises: leading blanks are skipped, the longest numeric prefix is used
// and the rest ignored. "12abc" gives 12 and "abc" gives 0.
double ReadAsNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpaceOrTab(text[i]))
        ++i;
    double v = 0;
    ParseNumber(text.substr(i), v);
    return v;
}

double ReadAsNumber(const Variant& v) {
    if (v.HoldsNumber()) return CDbl(v);
    if (v.IsString()) return ReadAsNumber(std::string_view(v.String()));
    // Null, objects and anything else that is neither a number nor a string read as 0 rather than
    // raising.
    return 0;
}

bool IsNumeric(const Variant& v) {
    // Empty counts as numeric; a string counts only when its whole trimmed text parses; anything
    // else does not.
    if (v.IsEmpty() || v.HoldsNumber()) return true;
    double d;
    return v.IsString() && WholeTextAsNumber(v.String(), d);
}

double CDbl(const Variant& v) {
    switch (v.Type()) {
    case VarType::Empty:
        return 0;
    case VarType::Null:
        Raise(errInvalidUseOfNull);
    case VarType::Integer:
        return std::get<int16_t>(v.v_);
    case VarType::Long:
        return std::get<int32_t>(v.v_);
    case VarType::Single:
        return std::get<float>(v.v_);
    case VarType::Double:
        return std::get<double>(v.v_);
    case VarType::Boolean:
        // True converts to -1.
        return std::get<bool>(v.v_) ? -1 : 0;
    case VarType::Byte:
        return std::get<uint8_t>(v.v_);
    case VarType::String:
        return TextToDouble(v.String());
    case VarType::Object:
        // An object converts through its default member, recursively, so Nothing raises
        // errObjectNotSet.
        return CDbl(DefaultValueOf(v.Object()));
    default:
        Raise(errTypeMismatch);
    }
}

double RoundHalfEven(double x) {
    // nearbyint follows the current rounding mode; under the default, 2.5 gives 2, 3.5 gives 4 and
    // -0.5 gives -0.
    return std::nearbyint(x);
} // the default rounding mode: to even

float CSng(const Variant& v) {
    double d = CDbl(v);
    // Only a finite number too large overflows: infinities and NaN (which a Single holds as well, read
    // from a form file) stay what they are.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Raise(errOverflow);
    return static_cast<float>(d);
}

int32_t CLng(const Variant& v) {
    double d = RoundHalfEven(CDbl(v));
    // The negated range test also rejects NaN; 2147483647.5 rounds to 2147483648 and overflows.
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) Raise(errOverflow);
    return static_cast<int32_t>(d);
}

int16_t CInt(const Variant& v) {
    double d = RoundHalfEven(CDbl(v));
    // CInt(32767.4) gives 32767; 32767.5 rounds to 32768 and overflows; -32768.5 rounds to -32768
    // and passes.
    if (!(d >= -32768.0 && d <= 32767.0)) Raise(errOverflow);
    return static_cast<int16_t>(d);
}

uint8_t CByte(const Variant& v) {
    double d = RoundHalfEven(CDbl(v));
    // -0.4 rounds to -0, which passes d >= 0 and gives 0.
    if (!(d >= 0 && d <= 255)) Raise(errOverflow);
    return static_cast<uint8_t>(d);
}

bool CBool(const Variant& v) {
    switch (v.Type()) {
    case VarType::Boolean:
        return std::get<bool>(v.v_);
    case VarType::String: {
        std::string_view s = v.String();
        while (!s.empty() && IsSpaceOrTab(s.front()))
            s.remove_prefix(1);
        while (!s.empty() && IsSpaceOrTab(s.back()))
            s.remove_suffix(1);
        // Trimmed "True" and "False" match without regard to case; other text must be a number, so
        // "2" gives true, "0" false, and "yes" raises type mismatch.
        if (EqualIgnoringCase(s, "True")) return true;
        if (EqualIgnoringCase(s, "False")) return false;
        return TextToDouble(v.String()) != 0;
    }
    case VarType::Object:
        return CBool(DefaultValueOf(v.Object()));
    default:
        // Empty gives false; Null raises through CDbl.
        return CDbl(v) != 0;
    }
}

std::string CStr(const Variant& v) {
    switch (v.Type()) {
    case VarType::Empty:
        return "";
    case VarType::Null:
        Raise(errInvalidUseOfNull);
    case VarType::Integer:
        return std::to_string(std::get<int16_t>(v.v_));
    case VarType::Long:
        return std::to_string(std::get<int32_t>(v.v_));
    case VarType::Byte:
        return std::to_string(std::get<uint8_t>(v.v_));
    case VarType::Single:
        return FormatFloat(std::get<float>(v.v_), 7);
    case VarType::Double:
        return FormatFloat(std::get<double>(v.v_), 15);
    case VarType::Boolean:
        return std::get<bool>(v.v_) ? "True" : "False";
    case VarType::String:
        return v.String();
    case VarType::ByteArray:
        // Each byte becomes one char, with no decoding.
        return std::string(v.Bytes().begin(), v.Bytes().end());
    case VarType::Object:
        return CStr(DefaultValueOf(v.Object()));
    default:
        Raise(errTypeMismatch);
    }
}

ByteArray CBytes(const Variant& v) {
    if (v.Type() == VarType::ByteArray) return v.Bytes();
    // Text is copied byte for byte, Empty gives an empty array, and any other kind raises.
    if (v.IsString()) return ByteArray(v.String().begin(), v.String().end());
    if (v.IsEmpty()) return {};
    Raise(errTypeMismatch);
}

ObjectRef CObj(const Variant& v) {
    // Only a non-object raises; an Object variant holding Nothing is returned as it is.
    if (!v.IsObject()) Raise(errObjectRequired);
    return v.Object();
}

int Compare(const Variant& a, const Variant& b, bool textCompare) {
    if (a.IsNull() || b.IsNull()) Raise(errInvalidUseOfNull);
    if (a.IsObject() || b.IsObject() || a.Type() == VarType::Error || b.Type() == VarType::Error)
        Raise(errTypeMismatch);
    bool aText = a.IsString() || a.Type() == VarType::ByteArray;
    bool bText = b.IsString() || b.Type() == VarType::ByteArray;
    // Two Empties are equal; Empty against text compares as "", and Empty against a number
    // compares as 0 through CDbl.
    if (a.IsEmpty() && b.IsEmpty()) return 0;
    if ((aText || a.IsEmpty()) && (bText || b.IsEmpty())) {
        std::string x = CStr(a), y = CStr(b);
        if (textCompare) {
            // Text comparison upper-cases byte by byte, so "abc" against "ABD" gives -1.
            for (char& c : x)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            for (char& c : y)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        int c = x.compare(y);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    // Text is never converted: "abc" and even "5" compare greater than the number 5.
    if (aText) return 1; // text is greater than any number
    if (bText) return -1;
    double x = CDbl(a), y = CDbl(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

bool SameValue(const Variant& a, const Variant& b) {
    if (a.IsObject() || b.IsObject()) {
        // An object never equals a non-object. Nothing equals Nothing, and it equals a blank
        // object such as a picture of type none.
        if (!a.IsObject() || !b.IsObject()) return false;
        if (!a.Object() || !b.Object()) {
            const ObjectRef& some = a.Object() ? a.Object() : b.Object();
            return !some || some->IsBlank();
        }
        // The same reference, or equal in the class's own SameValueAs.
        return a.Object() == b.Object() || a.Object()->SameValueAs(*b.Object());
    }
    if (a.Type() == VarType::ByteArray || b.Type() == VarType::ByteArray)
        return a.Type() == b.Type() && a.Bytes() == b.Bytes();
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    // Error values, Missing among them, must be exactly equal.
    if (a.Type() == VarType::Error || b.Type() == VarType::Error) return a == b;
    try {
        // Everything else goes through Compare: Empty, 0 and "" all count as the same, Integer 1
        // equals Double 1.0, and "1" differs from 1. Any Error raised gives false.
        return Compare(a, b) == 0;
    } catch (const Error&) {
        return false;
    }
}

std::string DebugString(const Variant& v) {
    switch (v.Type()) {
    case VarType::Empty:
        return "Empty";
    case VarType::Null:
        return "Null";
    case VarType::Error:
        // Missing is shown apart from other Error values.
        return v.IsMissing() ? "Missing" : "Error " + std::to_string(v.ErrorCode());
    case VarType::String: {
        std::string out = "\"";
        for (char c : v.String()) {
            // Quotes and backslashes are escaped: a"b prints as "a\"b".
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }
    case VarType::Object:
        return v.Object() ? v.Object()->TypeName() : "Nothing";
    case VarType::ByteArray:
        return "Byte(" + std::to_string(v.Bytes().size()) + ")";
    default:
        // Numbers and Booleans print as CStr gives them.
        return CStr(v);
    }
}

} // namespace plat::host
