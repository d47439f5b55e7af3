// The host's general value: what properties, method arguments, event arguments and property-bag
// entries hold.
//
// The kinds and their numbers are the host's (VarType): Empty, Null, Integer (16-bit), Long (32-bit),
// Single, Double, String (UTF-8), Object (a shared reference to a dispatch object, or Nothing), Error
// (an omitted optional argument), Boolean (stored as -1 or 0), Byte and arrays of bytes (binary
// property values). The conversions follow the host language: CLng/CInt round halves to even and raise
// 6 "Overflow" or 13 "Type mismatch"; "read as a number" (ReadAsNumber) takes the leading numeric text
// and never fails.
#pragma once
#include <compare>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat::host {

class DispatchObject;
using ObjectRef = std::shared_ptr<DispatchObject>;
using ByteArray = std::vector<uint8_t>;

enum class VarType : uint16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    String = 8,
    Object = 9,
    Error = 10,
    Boolean = 11,
    Variant = 12, // only as a declared parameter or property type, never held
    Byte = 17,
    ByteArray = 0x2000 | 17,
};

// The type name the host shows for a kind ("Long", "String", "Byte()").
const char* VarTypeName(VarType type);

// The code an omitted optional argument carries.
constexpr int32_t kParamNotFound = static_cast<int32_t>(0x80020004u);

class Variant {
  public:
    Variant() = default;
    Variant(bool v) : v_(v) {}
    Variant(int16_t v) : v_(v) {}
    Variant(int32_t v) : v_(v) {}
    // Unsigned 32-bit values (OLE colours such as 0x8000000F) are held as Long with the same bits.
    Variant(uint32_t v) : v_(static_cast<int32_t>(v)) {}
    Variant(uint8_t v) : v_(v) {}
    Variant(float v) : v_(v) {}
    Variant(double v) : v_(v) {}
    Variant(const char* v) : v_(std::string(v)) {}
    Variant(std::string v) : v_(std::move(v)) {}
    Variant(std::string_view v) : v_(std::string(v)) {}
    Variant(ByteArray v) : v_(std::move(v)) {}
    // An object reference; a null pointer is Nothing.
    template <class T>
    requires std::is_base_of_v<DispatchObject, T> Variant(std::shared_ptr<T> object)
        : v_(ObjectRef(std::move(object))) {}
    Variant(std::nullptr_t) : v_(ObjectRef()) {}

    static Variant Null() { return Variant(NullTag{}); }
    static Variant Nothing() { return Variant(ObjectRef()); }
    // An omitted optional argument.
    static Variant Missing() { return Variant(ErrorTag{kParamNotFound}); }
    static Variant ErrorValue(int32_t code) { return Variant(ErrorTag{code}); }

    VarType Type() const;
    bool IsEmpty() const { return Type() == VarType::Empty; }
    bool IsNull() const { return Type() == VarType::Null; }
    bool IsObject() const { return Type() == VarType::Object; }
    bool IsNothing() const { return IsObject() && !Object(); }
    bool IsMissing() const { return Type() == VarType::Error && ErrorCode() == kParamNotFound; }
    bool IsString() const { return Type() == VarType::String; }
    // Integer, Long, Single, Double, Boolean or Byte.
    bool HoldsNumber() const;

    // The held value without conversion; valid only for the matching kind.
    const std::string& String() const { return std::get<std::string>(v_); }
    const ObjectRef& Object() const { return std::get<ObjectRef>(v_); }
    const ByteArray& Bytes() const { return std::get<ByteArray>(v_); }
    int32_t ErrorCode() const { return std::get<ErrorTag>(v_).code; }

    friend bool operator==(const Variant& a, const Variant& b);

  private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    struct ErrorTag {
        int32_t code;
        bool operator==(const ErrorTag&) const = default;
    };
    explicit Variant(NullTag t) : v_(t) {}
    explicit Variant(ErrorTag t) : v_(t) {}

    friend double CDbl(const Variant& v);
    friend std::string CStr(const Variant& v);
    friend bool CBool(const Variant& v);

    std::variant<std::monostate, NullTag, int16_t, int32_t, float, double, std::string, ObjectRef, ErrorTag,
                 bool, uint8_t, ByteArray>
        v_;
};

// ---- conversions (raise plat::host::Error) -------------------------------------------------------

// Text read as a number the way the host reads it: leading blanks, an optional sign, digits, an
// optional fraction and exponent; "&H" and "&O" introduce hexadecimal and octal (4 or 8 digits fold
// to a negative 16- or 32-bit value as the host does). Reading stops at the first character that is
// not part of the number; no digits give 0. Never raises: a number beyond a Double (or a radix
// number beyond 32 bits) reads as an infinity, which the integer conversions then refuse with 6.
double ReadAsNumber(std::string_view text);
inline double ReadAsNumber(const std::string& text) {
    return ReadAsNumber(std::string_view(text));
}
inline double ReadAsNumber(const char* text) {
    return ReadAsNumber(std::string_view(text));
}
// Any value read as a number: numbers as they are, Booleans -1/0, text by ReadAsNumber, anything
// else 0. Never raises.
double ReadAsNumber(const Variant& v);
// True for numbers, Booleans and Empty, and for text that is a number as a whole (surrounding blanks
// allowed).
bool IsNumeric(const Variant& v);

double CDbl(const Variant& v);
float CSng(const Variant& v);
int32_t CLng(const Variant& v); // halves round to even; 6 beyond 32 bits
int16_t CInt(const Variant& v); // halves round to even; 6 beyond 16 bits
uint8_t CByte(const Variant& v);
bool CBool(const Variant& v); // numbers: not 0; text: "True"/"False" or numeric text
std::string CStr(const Variant& v);
ByteArray CBytes(const Variant& v);
// An object reference: 424 "Object required" for anything else (Nothing is accepted).
ObjectRef CObj(const Variant& v);

// Rounds to the nearest integer, halves to even, as the host's integer conversions do.
double RoundHalfEven(double x);

// The host's comparison of two values: numbers (and Booleans, Empty) numerically; text with text
// (binary, or ignoring case with textCompare); a number is less than any text; Empty is 0 or "" to
// match the other side. Null on either side raises 94; objects raise 13.
int Compare(const Variant& a, const Variant& b, bool textCompare = false);

// Whether a value equals the default it is written with: the property-bag rule for leaving a value
// out. Kinds that cannot be compared (objects, bytes) are equal only to the same value: the same
// object (or fonts with equal attributes, pictures with the same image; Nothing and a picture of type
// none are both no picture) or equal bytes. Never raises.
bool SameValue(const Variant& a, const Variant& b);

// A readable form for logs and the play tool: text quoted, objects by type name.
std::string DebugString(const Variant& v);

} // namespace plat::host
