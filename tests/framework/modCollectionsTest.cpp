// The Index-argument rules the collections share: what counts as nothing, as a position and as a
// key, and the upper-case form keys are compared in.
#include <gtest/gtest.h>

#include "uxkit2/framework/modCollections.h"

using namespace uxkit2;
using plat::host::Variant;

namespace {

// Folding covers accented Latin, Latin Extended, Greek and Cyrillic letters. The characters ÷, ß
// and dotless ı stay as they are, and final ς becomes Σ. The two leading raw bytes of \xff\xfeok
// pass through untouched, while the letters after them still fold.
TEST(CollectionsIndex, KeysFoldToUpperCase) {
    struct Case {
        const char* key;
        const char* folded;
    } cases[] = {
        {"open", "OPEN"},
        {"Save As", "SAVE AS"},
        {"àéîõüþ", "ÀÉÎÕÜÞ"},
        {"ÿ÷ß", "Ÿ÷ß"},
        {"łódź", "ŁÓDŹ"},
        {"ščž", "ŠČŽ"},
        {"ĳı", "Ĳı"},
        {"σοφός", "ΣΟΦΌΣ"},
        {"ёлка", "ЁЛКА"},
        {"1a_b", "1A_B"},
        {"\xff\xfeok", "\xff\xfeOK"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyFold(c.key), c.folded) << c.key;
}

// Empty text, the default Variant, Missing, Nothing and Null all mean no index. The number 0
// becomes the key "0". Text with leading digits reads as that position, 4.5 truncates to 4 and
// "1e3" reads as 1000.
TEST(CollectionsIndex, ArgumentsArePositionsKeysOrNothing) {
    using Kind = IndexArgument::Kind;
    struct Case {
        Variant index;
        Kind kind;
        double position;
        const char* key;
    } cases[] = {
        {Variant(), Kind::None, 0, ""},
        {"", Kind::None, 0, ""},
        {Variant::Missing(), Kind::None, 0, ""},
        {Variant::Nothing(), Kind::None, 0, ""},
        {Variant::Null(), Kind::None, 0, ""},
        {"open", Kind::Key, 0, "open"},
        {"0", Kind::Key, 0, "0"},
        {0, Kind::Key, 0, "0"},
        {"12abc", Kind::Position, 12, ""},
        {-3, Kind::Position, -3, ""},
        {4.5, Kind::Position, 4, ""},
        {"1e3", Kind::Position, 1000, ""},
    };
    for (const Case& c : cases) {
        IndexArgument arg = ReadIndexArgument(c.index);
        EXPECT_EQ(arg.kind, c.kind) << DebugString(c.index);
        EXPECT_EQ(arg.position, c.position) << DebugString(c.index);
        EXPECT_EQ(arg.key, c.key) << DebugString(c.index);
    }
    // ReadPosition gives 0 for text with no number, truncates 2.5 to 2 and reads true as -1.
    EXPECT_EQ(ReadPosition("kB"), 0);
    EXPECT_EQ(ReadPosition("2.5"), 2);
    EXPECT_EQ(ReadPosition(true), -1);
}

} // namespace
