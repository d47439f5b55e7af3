// Variant kinds and the conversions the controls rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "uxkit2/host/HostError.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/host/Variant.h"

using namespace plat::host;

namespace {

// The error number a conversion raises, 0 when it succeeds.
int32_t ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.Number();
    }
    return 0;
}

// Each constructor picks a kind by its C++ type: a 16-bit integer gives Integer, an int gives
// Long, and a float gives Single.
TEST(Variant, KindsAndBooleanStorage) {
    EXPECT_EQ(Variant().Type(), VarType::Empty);
    EXPECT_EQ(Variant::Null().Type(), VarType::Null);
    EXPECT_EQ(Variant(int16_t{3}).Type(), VarType::Integer);
    EXPECT_EQ(Variant(3).Type(), VarType::Long);
    // An unsigned value above the signed range still becomes a Long, holding the same 32 bits, so
    // 0x8000000F reads back through CLng as a negative number.
    EXPECT_EQ(Variant(0x8000000Fu).Type(), VarType::Long);
    EXPECT_EQ(CLng(Variant(0x8000000Fu)), static_cast<int32_t>(0x8000000Fu));
    EXPECT_EQ(Variant(1.5f).Type(), VarType::Single);
    EXPECT_EQ(Variant("x").Type(), VarType::String);
    EXPECT_EQ(Variant(ByteArray{1, 2}).Type(), VarType::ByteArray);
    EXPECT_TRUE(Variant::Missing().IsMissing());
    EXPECT_TRUE(Variant::Nothing().IsNothing());
    // Booleans are -1 and 0 as numbers, "True"/"False" as text.
    EXPECT_EQ(CLng(Variant(true)), -1);
    EXPECT_EQ(CLng(Variant(false)), 0);
    EXPECT_EQ(CStr(Variant(true)), "True");
    // Text converts to a Boolean by value after trimming: "  true " is true, "0" is false and any
    // other number such as "-2" is true, while a word like "yes" raises a type mismatch.
    EXPECT_TRUE(CBool(Variant("  true ")));
    EXPECT_FALSE(CBool(Variant("0")));
    EXPECT_TRUE(CBool(Variant("-2")));
    EXPECT_EQ(ErrorOf([] { CBool(Variant("yes")); }), errTypeMismatch);
}

// ReadAsNumber reads the longest leading number and ignores the rest, giving 0 when nothing reads.
// "3rd" gives 3, "1.2.3" stops at its second point, an exponent without digits ("2e", "2e+") is
// dropped, and a comma or a bracket ends the number. With &H and &O, four hex digits wrap as a
// signed 16-bit value (&HFFFF is -1, &H8000 is -32768), eight wrap as 32-bit, and five (&H10000)
// stay positive.
TEST(Variant, ReadAsNumberTable) {
    const std::pair<const char*, double> cases[] = {
        {"", 0},
        {"abc", 0},
        {"3", 3},
        {"3rd", 3},
        {"  -12x", -12},
        {"+7", 7},
        {"1.5", 1.5},
        {".5", 0.5},
        {"-.25", -0.25},
        {"1.2.3", 1.2},
        {"2e3", 2000},
        {"2E-2", 0.02},
        {"2e", 2},
        {"2e+", 2},
        {"1,000", 1},
        {"&H10", 16},
        {"&hFF", 255},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&HFFFFFFFF", -1},
        {"&H10000", 65536},
        {"&O17", 15},
        {"&H", 0},
        {"&Hxyz", 0},
        {"-", 0},
        {".", 0},
        {"\t 42", 42},
        {"0042", 42},
        {"(2)", 0},
        {"2)", 2},
    };
    for (auto [text, expected] : cases)
        EXPECT_DOUBLE_EQ(ReadAsNumber(text), expected) << '"' << text << '"';
    // A too-large exponent reads as infinity instead of raising; only the later conversion to Long
    // raises the overflow.
    EXPECT_TRUE(std::isinf(ReadAsNumber("1e999")));
    EXPECT_EQ(ErrorOf([] { CLng(Variant("1e999")); }), errOverflow);
    // A hex number wider than 32 bits still reads, and its value is then too large for CLng.
    EXPECT_EQ(ErrorOf([] { CLng(Variant(ReadAsNumber("&H1234567890"))); }), errOverflow);
    // Any value: numbers as they are, other kinds 0, never an error.
    EXPECT_DOUBLE_EQ(ReadAsNumber(Variant(true)), -1);
    EXPECT_DOUBLE_EQ(ReadAsNumber(Variant("4 apples")), 4);
    EXPECT_DOUBLE_EQ(ReadAsNumber(Variant::Null()), 0);
    EXPECT_DOUBLE_EQ(ReadAsNumber(Variant(ByteArray{'1'})), 0);
}

// IsNumeric needs the whole trimmed text to read as a number, so "3rd" fails here although
// ReadAsNumber gives 3. An Empty value counts as numeric, but the empty text and Null do not.
TEST(Variant, IsNumeric) {
    EXPECT_TRUE(IsNumeric(Variant()));
    EXPECT_TRUE(IsNumeric(Variant(" 3 ")));
    EXPECT_TRUE(IsNumeric(Variant("-1.5e2")));
    EXPECT_TRUE(IsNumeric(Variant("&HFF")));
    EXPECT_FALSE(IsNumeric(Variant("3rd")));
    EXPECT_FALSE(IsNumeric(Variant("")));
    EXPECT_FALSE(IsNumeric(Variant("Save")));
    EXPECT_FALSE(IsNumeric(Variant::Null()));
}

// CLng and CInt round halves to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2) and then check
// their range: 40000 fits a Long but overflows an Integer, 2147483648.0 overflows both, and
// -32768.4 rounds to -32768, which still fits.
TEST(Variant, IntegerConversionsRoundHalfToEvenAndCheckRange) {
    struct Case {
        Variant in;
        int32_t lng; // expected CLng, or the error number when lngError
        bool lngError;
        // The expected CInt result, or the error number when intError is set.
        int32_t integer;
        bool intError;
    };
    const Case cases[] = {
        {Variant(2.5), 2, false, 2, false},
        {Variant(3.5), 4, false, 4, false},
        {Variant(-2.5), -2, false, -2, false},
        {Variant("1.5"), 2, false, 2, false},
        {Variant(" 12 "), 12, false, 12, false},
        {Variant(), 0, false, 0, false},
        {Variant(40000), 40000, false, errOverflow, true},
        {Variant(-32768.4), -32768, false, -32768, false},
        {Variant(2147483647.0), 2147483647, false, errOverflow, true},
        {Variant(2147483648.0), errOverflow, true, errOverflow, true},
        {Variant("3rd"), errTypeMismatch, true, errTypeMismatch, true},
        {Variant(""), errTypeMismatch, true, errTypeMismatch, true},
        {Variant::Null(), errInvalidUseOfNull, true, errInvalidUseOfNull, true},
        {Variant::Missing(), errTypeMismatch, true, errTypeMismatch, true},
        {Variant(ByteArray{1}), errTypeMismatch, true, errTypeMismatch, true},
    };
    for (const Case& c : cases) {
        // Tags each failure with the value being converted, since the rows otherwise look alike in
        // the output.
        SCOPED_TRACE(DebugString(c.in));
        if (c.lngError)
            EXPECT_EQ(ErrorOf([&] { CLng(c.in); }), c.lng);
        else
            EXPECT_EQ(CLng(c.in), c.lng);
        if (c.intError)
            EXPECT_EQ(ErrorOf([&] { CInt(c.in); }), c.integer);
        else
            EXPECT_EQ(CInt(c.in), c.integer);
    }
    // A negative value overflows CByte, and a finite double beyond a float's range overflows CSng.
    EXPECT_EQ(ErrorOf([] { CByte(Variant(-1)); }), errOverflow);
    EXPECT_EQ(ErrorOf([] { CSng(Variant(1e300)); }), errOverflow);
    // A Single that holds an infinity or NaN converts to itself (form files keep them).
    EXPECT_TRUE(std::isinf(CSng(Variant(std::numeric_limits<float>::infinity()))));
    EXPECT_TRUE(std::isnan(CSng(Variant(std::numeric_limits<float>::quiet_NaN()))));
}

// A Single prints with Single precision (0.1f as "0.1"), a Double with 15 significant digits. 1e20
// and 0.00001 print in E notation with a signed two-digit exponent, while 0.0001 and 100 stay
// plain.
TEST(Variant, ToString) {
    const std::pair<Variant, const char*> cases[] = {
        {Variant(), ""},
        {Variant(int16_t{-5}), "-5"},
        {Variant(8.25f), "8.25"},
        {Variant(0.1f), "0.1"},
        {Variant(1.0 / 3), "0.333333333333333"},
        {Variant(1e20), "1E+20"},
        {Variant(0.00001), "1E-05"},
        {Variant(0.0001), "0.0001"},
        {Variant(100.0), "100"},
        {Variant(false), "False"},
    };
    for (const auto& [in, text] : cases)
        EXPECT_EQ(CStr(in), text);
    // Null has no text: CStr raises rather than returning "".
    EXPECT_EQ(ErrorOf([] { CStr(Variant::Null()); }), errInvalidUseOfNull);
    // An object converts through its default member (a font's Name).
    auto font = std::make_shared<StdFont>("Tahoma", 8.25);
    EXPECT_EQ(CStr(Variant(font)), "Tahoma");
    // Nothing has no default member to read, so the conversion raises object-not-set.
    EXPECT_EQ(ErrorOf([] { CStr(Variant::Nothing()); }), errObjectNotSet);
}

// Compare returns -1, 0 or 1. Two numbers compare as numbers and two texts as text, so "2" sorts
// after "10"; Empty equals both 0 and "".
TEST(Variant, Comparison) {
    EXPECT_EQ(Compare(Variant(2), Variant(10.0)), -1);
    EXPECT_EQ(Compare(Variant("2"), Variant("10")), 1); // text compares as text
    EXPECT_EQ(Compare(Variant(true), Variant(-1)), 0);
    EXPECT_EQ(Compare(Variant(), Variant(0)), 0);
    EXPECT_EQ(Compare(Variant(), Variant("")), 0);
    EXPECT_EQ(Compare(Variant(5), Variant("1")), -1); // a number is less than any text
    // By default case counts and "abc" sorts after "ABC"; passing true as the third argument
    // ignores case.
    EXPECT_EQ(Compare(Variant("abc"), Variant("ABC")), 1);
    EXPECT_EQ(Compare(Variant("abc"), Variant("ABC"), true), 0);
    EXPECT_EQ(ErrorOf([] { Compare(Variant::Null(), Variant(1)); }), errInvalidUseOfNull);
    // Defaults: "0" is not the number 0; fonts compare by attributes.
    EXPECT_FALSE(SameValue(Variant("0"), Variant(0)));
    // An Integer 0 and a Double 0.0 are the same value: the two kinds are compared as numbers.
    EXPECT_TRUE(SameValue(Variant(int16_t{0}), Variant(0.0)));
    // Font names compare without regard to case, but the extra third constructor argument alone
    // makes two fonts differ.
    EXPECT_TRUE(SameValue(Variant(std::make_shared<StdFont>("Arial", 9)),
                          Variant(std::make_shared<StdFont>("ARIAL", 9))));
    EXPECT_FALSE(SameValue(Variant(std::make_shared<StdFont>("Arial", 9, true)),
                           Variant(std::make_shared<StdFont>("Arial", 9))));
    EXPECT_TRUE(SameValue(Variant(ByteArray{1, 2}), Variant(ByteArray{1, 2})));
    // An empty byte array and an empty string are different values even though both hold nothing.
    EXPECT_FALSE(SameValue(Variant(ByteArray{}), Variant("")));
    // Nothing matches Nothing, not the number 0.
    EXPECT_TRUE(SameValue(Variant::Nothing(), Variant::Nothing()));
    EXPECT_FALSE(SameValue(Variant::Nothing(), Variant(0)));
}

} // namespace
