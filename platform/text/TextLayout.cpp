/*
 * Lays out DrawText's display text into the caller's `out` and `lines` buffers. Run clears both
 * buffers and cuts the text at line breaks. Each piece goes to Paragraph, which wraps it between
 * words when DT_WORDBREAK is set. Each line then goes to Emit, which copies it or shortens it with
 * an ellipsis through Fit and PathSeparator, and records its width and underlined character. Run
 * keeps a pointer to its text, which the private steps read, so that text must stay alive for the
 * whole Run call.
 */
#include "uxkit2/text/TextLayout.h"

#include <algorithm>
#include <iterator>

namespace plat::text {

namespace {

constexpr char32_t kEllipsis[] = {U'.', U'.', U'.'};

} // namespace

TextLayout::TextLayout(Strike& strike, UINT format, int tabChars, int width, std::vector<char32_t>& out,
                       std::vector<TextLine>& lines)
    : strike_(strike), format_(format), width_(width),
      tabWidth_(std::max(1, (tabChars > 0 ? tabChars : 8) * strike.metrics().aveCharWidth)), out_(out),
      lines_(lines) {}

// For example "a&&b&c" gives "a&bc" and returns 3.
long TextLayout::ResolvePrefixes(const std::vector<char32_t>& in, std::vector<char32_t>& out) {
    long prefix = -1;
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != U'&') {
            out.push_back(in[i]);
            continue;
        }
        if (i + 1 >= in.size()) break;
        if (in[i + 1] != U'&') prefix = static_cast<long>(out.size());
        out.push_back(in[++i]);
    }
    return prefix;
}

// Each advance uses the running x, so a tab's width depends on where it falls in the string
// measured from x = 0.
int TextLayout::Measure(const char32_t* s, size_t n) {
    int x = 0;
    for (size_t i = 0; i < n; ++i)
        x += Advance(s[i], x);
    return x;
}

void TextLayout::Run(const std::vector<char32_t>& text, long prefix) {
    text_ = &text;
    prefix_ = prefix;
    out_.clear();
    lines_.clear();
    size_t n = text.size(), p = 0;
    bool single = format_ & DT_SINGLELINE;
    // Empty text still gives one empty line, because Paragraph(0, 0) runs once. "ab\n" gives a
    // single line.
    while (true) {
        size_t end = p;
        if (single)
            end = n;
        else
            while (end < n && text[end] != U'\r' && text[end] != U'\n')
                ++end;
        Paragraph(p, end);
        if (end >= n) break;
        // "\r\n" is one break; a break that ends the text starts no further line.
        p = end + ((text[end] == U'\r' && end + 1 < n && text[end + 1] == U'\n') ? 2 : 1);
        if (p >= n) break;
    }
}

void TextLayout::Paragraph(size_t begin, size_t end) {
    const std::vector<char32_t>& t = *text_;
    // DT_SINGLELINE wins over DT_WORDBREAK: the whole paragraph becomes one line.
    if (!(format_ & DT_WORDBREAK) || (format_ & DT_SINGLELINE)) {
        Emit(begin, end);
        return;
    }
    size_t pos = begin;
    do {
        int x = 0;
        size_t i = pos, lineEnd = end, next = end;
        long lastBreak = -1;
        while (i < end) {
            char32_t c = t[i];
            if (c == U' ') {
                // Only the first space of a run of spaces is remembered, so a wrap cuts before the
                // whole run.
                if (lastBreak < 0 || t[i - 1] != U' ') lastBreak = static_cast<long>(i);
            } else {
                int adv = Advance(c, x);
                // Spaces never start a wrap, and the first character of a line is always kept. For
                // example, at width 50 and advance 10, "abc def" overflows at 'e' and is cut at
                // the space at index 3, giving "abc" and "def".
                if (x + adv > width_ && i > pos) {
                    if (lastBreak > static_cast<long>(pos)) {
                        lineEnd = static_cast<size_t>(lastBreak);
                        next = lineEnd;
                        break;
                    }
                    // Without DT_EDITCONTROL and with no space to break at, the loop runs on, so
                    // the word overflows the line.
                    if (format_ & DT_EDITCONTROL) { // break inside a word too long for a line
                        lineEnd = next = i;
                        break;
                    }
                }
            }
            x += Advance(c, x);
            ++i;
        }
        Emit(pos, lineEnd);
        if (next >= end) break;
        while (next < end && t[next] == U' ')
            ++next; // the spaces at a wrap vanish
        pos = next;
    } while (pos < end);
}

void TextLayout::Emit(size_t begin, size_t end) {
    const std::vector<char32_t>& t = *text_;
    TextLine line;
    line.start = out_.size();
    int full = Measure(t.data() + begin, end - begin);
    // A line is shortened only when it is wider than width_; otherwise the flags change nothing.
    UINT ellipsis = format_ & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
    if (!ellipsis || full <= width_) {
        Copy(begin, end);
    } else if (ellipsis & DT_PATH_ELLIPSIS && PathSeparator(begin, end) >= 0) {
        size_t sep = static_cast<size_t>(PathSeparator(begin, end));
        int tail = Measure(t.data() + sep, end - sep);
        size_t keep = Fit(begin, sep, width_ - tail - Measure(kEllipsis, 3), false);
        Copy(begin, begin + keep);
        out_.insert(out_.end(), std::begin(kEllipsis), std::end(kEllipsis));
        Copy(sep, end);
    } else {
        size_t keep = Fit(begin, end, width_ - Measure(kEllipsis, 3), (ellipsis & DT_WORD_ELLIPSIS) != 0);
        Copy(begin, begin + keep);
        out_.insert(out_.end(), std::begin(kEllipsis), std::end(kEllipsis));
    }
    line.length = out_.size() - line.start;
    line.width = Measure(out_.data() + line.start, line.length);
    // The prefix index is into the whole `out_` buffer, not the line. It is reset after every
    // line. An underlined character cut away by the ellipsis leaves the line with -1.
    line.prefix = linePrefix_;
    linePrefix_ = -1;
    lines_.push_back(line);
}

void TextLayout::Copy(size_t begin, size_t end) {
    // Maps the text index of the underlined character to its laid-out index, when it falls inside
    // the range being copied.
    if (prefix_ >= static_cast<long>(begin) && prefix_ < static_cast<long>(end))
        linePrefix_ = static_cast<long>(out_.size() + (prefix_ - begin));
    out_.insert(out_.end(), text_->begin() + begin, text_->begin() + end);
}

// Returns how many characters from begin fit in `room`. A negative room gives 0. With atWord, the
// cut moves back to the last space and trailing spaces are dropped. For example, with room 45 and
// advance 10, "ab cd" fits 4 characters and atWord cuts back to 2, giving "ab".
size_t TextLayout::Fit(size_t begin, size_t end, int room, bool atWord) {
    const std::vector<char32_t>& t = *text_;
    int x = 0;
    size_t k = begin, lastWord = begin;
    while (k < end) {
        int adv = Advance(t[k], x);
        if (x + adv > room) break;
        x += adv;
        ++k;
        if (k < end && t[k] == U' ') lastWord = k;
    }
    if (atWord && k < end && lastWord > begin) k = lastWord;
    while (atWord && k > begin && t[k - 1] == U' ')
        --k;
    return k - begin;
}

// Searches from the end, so it finds the last separator, at any index down to begin.
long TextLayout::PathSeparator(size_t begin, size_t end) const {
    for (size_t k = end; k > begin; --k)
        if ((*text_)[k - 1] == U'\\' || (*text_)[k - 1] == U'/') return static_cast<long>(k - 1);
    return -1;
}

} // namespace plat::text
