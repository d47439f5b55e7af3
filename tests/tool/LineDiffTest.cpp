// The line diff the play-script runner shows when a transcript differs: only the lines that differ are
// marked, and a difference in the last newline alone still shows.
#include <gtest/gtest.h>

#include "support/LineDiff.h"

namespace {

TEST(LineDiff, MarksOnlyTheLinesThatDiffer) {
    struct Case {
        const char* what;
        std::string expected, actual, diff;
    };
    const Case cases[] = {
        {"the same", "a\nb\n", "a\nb\n", "  a\n  b\n"},
        {"one changed", "a\nb\nc\n", "a\nx\nc\n", "  a\n- b\n+ x\n  c\n"},
        {"one missing", "a\nb\nc\n", "a\nc\n", "  a\n- b\n  c\n"},
        {"one extra", "a\nc\n", "a\nb\nc\n", "  a\n+ b\n  c\n"},
        {"the order of two swapped", "a\nb\n", "b\na\n", "- a\n  b\n+ a\n"},
        {"nothing expected", "", "a\n", "+ a\n"},
        {"nothing printed", "a\n", "", "- a\n"},
        {"the last newline missing", "a\nb\n", "a\nb", "  a\n- b\n+ b (no newline at the end)\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uxtest::LineDiff(c.expected, c.actual), c.diff) << c.what;
}

} // namespace
