// A line diff of two texts for test failure messages: every line of both, in order, marked "  " when
// both texts have it, "- " when only the expected text has it and "+ " when only the actual text
// has it. The lines kept in common are a longest common subsequence, so a changed line shows as its
// two versions and a missing or extra one as itself, not as a shift of everything after it. A last line
// without its newline is marked as such, so texts that differ only there still show a difference.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace uxtest {

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + " (no newline at the end)");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline std::string LineDiff(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> a = SplitLines(expected), b = SplitLines(actual);
    // common[i][j]: the length of the longest common subsequence of a[i..] and b[j..]. Transcripts are
    // a few hundred lines at most, so the quadratic table is no burden.
    std::vector<std::vector<size_t>> common(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] =
                a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::string diff;
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            diff += "  " + a[i++] + "\n";
            ++j;
        } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
            diff += "- " + a[i++] + "\n";
        } else {
            diff += "+ " + b[j++] + "\n";
        }
    }
    return diff;
}

} // namespace uxtest
