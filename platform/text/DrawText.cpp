// DrawText and DrawTextEx: prefix processing, line breaks, word wrapping, tab expansion, ellipses,
// alignment, measuring (DT_CALCRECT) and drawing.
//
// The text goes through three steps: the access-key prefixes are resolved into the display text
// (remembering which character is underlined), the display text is cut into lines (line breaks,
// then word wrapping to the width), and each line that is too wide is shortened with an ellipsis.
#include <algorithm>
#include <cstring>

#include "text/FontEngine.h"
#include "text/Text.h"
#include "text/TextPaint.h"

namespace plat {

using text::Font;

namespace {

constexpr char32_t kEllipsis[] = {U'.', U'.', U'.'};

struct Line {
    size_t start = 0; // into the laid-out characters
    size_t length = 0;
    int width = 0;
    long prefix = -1; // laid-out index of the underlined character, -1 for none
};

class Layout {
  public:
    // `out` and `lines` are the caller's buffers, reused from call to call.
    Layout(Font& font, UINT format, int tabChars, int width, std::vector<char32_t>& out,
           std::vector<Line>& lines)
        : strike_(*font.upright), format_(format), width_(width), out_(out), lines_(lines) {
        tabWidth_ = std::max(1, (tabChars > 0 ? tabChars : 8) * strike_.metrics().aveCharWidth);
    }

    // Advance of a character at line position x; tabs reach the next tab stop when expanded.
    int Advance(char32_t c, int x) {
        if (c == U'\t') return (format_ & DT_EXPANDTABS) ? (x / tabWidth_ + 1) * tabWidth_ - x : 0;
        return strike_.advance(c);
    }

    int Measure(const char32_t* s, size_t n, int x = 0) {
        int start = x;
        for (size_t i = 0; i < n; ++i)
            x += Advance(s[i], x);
        return x - start;
    }

    // Cuts the display text into lines and shortens the ones too wide; the result is in lines().
    void Run(const std::vector<char32_t>& text, long prefix) {
        text_ = &text;
        prefix_ = prefix;
        out_.clear();
        lines_.clear();
        size_t n = text.size(), p = 0;
        bool single = format_ & DT_SINGLELINE;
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

    const std::vector<Line>& lines() const { return lines_; }
    const std::vector<char32_t>& chars() const { return out_; }

  private:
    void Paragraph(size_t begin, size_t end) {
        const std::vector<char32_t>& t = *text_;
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
                    if (lastBreak < 0 || t[i - 1] != U' ') lastBreak = static_cast<long>(i);
                } else {
                    int adv = Advance(c, x);
                    if (x + adv > width_ && i > pos) {
                        if (lastBreak > static_cast<long>(pos)) {
                            lineEnd = static_cast<size_t>(lastBreak);
                            next = lineEnd;
                            break;
                        }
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

    // Appends one line [begin, end) of the display text, shortened with an ellipsis when needed.
    void Emit(size_t begin, size_t end) {
        const std::vector<char32_t>& t = *text_;
        Line line;
        line.start = out_.size();
        int full = Measure(t.data() + begin, end - begin);
        UINT ellipsis = format_ & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
        if (!ellipsis || full <= width_) {
            Copy(begin, end);
        } else if (ellipsis & DT_PATH_ELLIPSIS && PathSeparator(begin, end) >= 0) {
            size_t sep = static_cast<size_t>(PathSeparator(begin, end));
            int tail = Measure(t.data() + sep, end - sep);
            size_t keep = Fit(begin, sep, width_ - tail - EllipsisWidth(), false);
            Copy(begin, begin + keep);
            out_.insert(out_.end(), std::begin(kEllipsis), std::end(kEllipsis));
            Copy(sep, end);
        } else {
            size_t keep = Fit(begin, end, width_ - EllipsisWidth(), (ellipsis & DT_WORD_ELLIPSIS) != 0);
            Copy(begin, begin + keep);
            out_.insert(out_.end(), std::begin(kEllipsis), std::end(kEllipsis));
        }
        line.length = out_.size() - line.start;
        line.width = Measure(out_.data() + line.start, line.length);
        line.prefix = linePrefix_;
        linePrefix_ = -1;
        lines_.push_back(line);
    }

    void Copy(size_t begin, size_t end) {
        if (prefix_ >= static_cast<long>(begin) && prefix_ < static_cast<long>(end))
            linePrefix_ = static_cast<long>(out_.size() + (prefix_ - begin));
        out_.insert(out_.end(), text_->begin() + begin, text_->begin() + end);
    }

    // How many characters from `begin` fit in `room` pixels; at a word boundary when asked (any
    // character when no boundary fits).
    size_t Fit(size_t begin, size_t end, int room, bool atWord) {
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

    long PathSeparator(size_t begin, size_t end) const {
        for (size_t k = end; k > begin; --k)
            if ((*text_)[k - 1] == U'\\' || (*text_)[k - 1] == U'/') return static_cast<long>(k - 1);
        return -1;
    }

    int EllipsisWidth() { return Measure(kEllipsis, 3); }

    text::Strike& strike_;
    UINT format_;
    int width_;
    int tabWidth_ = 8;
    const std::vector<char32_t>* text_ = nullptr;
    long prefix_ = -1;
    long linePrefix_ = -1;
    std::vector<char32_t>& out_;
    std::vector<Line>& lines_;
};

// Resolves the access-key prefixes: "&&" shows one "&", "&x" shows x underlined (the last such
// character when there are several), a lone "&" at the end shows nothing.
long ResolvePrefixes(const std::vector<char32_t>& in, std::vector<char32_t>& out) {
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

} // namespace

int DrawTextEx(HDC hdc, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    Font* font = dc ? text::dcFont(*dc) : nullptr;
    if (!font || !rect || (!text && count > 0)) return 0;
    if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
    size_t n = !text ? 0 : count < 0 ? std::strlen(text) : static_cast<size_t>(count);

    // With DT_TABSTOP the second byte of the format is the tab length, not flags.
    int tabChars = params ? params->iTabLength : 0;
    if (format & DT_TABSTOP) {
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    int leftMargin = params ? params->iLeftMargin : 0;
    int rightMargin = params ? params->iRightMargin : 0;

    static thread_local std::vector<char32_t> decoded, display;
    decoded.clear();
    display.clear();
    text::DecodeText(text ? text : "", n, decoded, nullptr);
    long prefix = -1;
    if (format & DT_NOPREFIX)
        display = decoded;
    else
        prefix = ResolvePrefixes(decoded, display);

    int left = rect->left + leftMargin, right = rect->right - rightMargin;
    static thread_local std::vector<char32_t> laidOut;
    static thread_local std::vector<Line> lineBuffer;
    Layout layout(*font, format, tabChars, right - left, laidOut, lineBuffer);
    layout.Run(display, prefix);

    const text::StrikeMetrics& m = font->upright->metrics();
    int lineHeight = m.height() + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    const std::vector<Line>& lines = layout.lines();
    int total = lineHeight * static_cast<int>(lines.size());
    if (params) params->uiLengthDrawn = static_cast<UINT>(n);

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& l : lines)
            widest = std::max(widest, l.width);
        rect->right = rect->left + leftMargin + widest + rightMargin;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    RECT clip = dc->deviceClip();
    if (!(format & DT_NOCLIP)) {
        RECT r = *rect;
        OffsetRect(&r, dc->origin.x, dc->origin.y);
        clip = IntersectRects(clip, r);
    }
    uint32_t ink = text::SurfaceValue(*dc, dc->st.textColour);
    uint32_t paper = text::SurfaceValue(*dc, dc->st.bkColour);
    static thread_local std::vector<int> xs;
    const std::vector<char32_t>& chars = layout.chars();
    int y = top;
    for (const Line& l : lines) {
        int x = left;
        if (format & DT_CENTER)
            x = left + (right - left - l.width) / 2;
        else if (format & DT_RIGHT)
            x = right - l.width;
        xs.clear();
        int pen = 0;
        for (size_t i = 0; i < l.length; ++i) {
            xs.push_back(pen);
            pen += layout.Advance(chars[l.start + i], pen);
        }
        POINT origin{x + dc->origin.x, y + dc->origin.y};
        if (!(format & DT_PREFIXONLY)) {
            if (dc->st.bkMode == OPAQUE)
                text::FillBox(*dc, *font, origin, RECT{0, 0, l.width, m.height()}, paper, clip);
            text::PaintGlyphs(*dc, *font, origin, 0, 0, chars.data() + l.start, xs.data(), l.length, ink,
                              clip);
            if (font->lf.lfUnderline)
                text::FillBox(*dc, *font, origin,
                              RECT{0, m.underlineTop, l.width, m.underlineTop + m.underlineThickness}, ink,
                              clip);
            if (font->lf.lfStrikeOut)
                text::FillBox(*dc, *font, origin,
                              RECT{0, m.strikeoutTop, l.width, m.strikeoutTop + m.strikeoutThickness}, ink,
                              clip);
        }
        if (l.prefix >= 0 && !(format & DT_HIDEPREFIX)) {
            size_t k = static_cast<size_t>(l.prefix) - l.start;
            int u0 = xs[k], u1 = k + 1 < l.length ? xs[k + 1] : l.width;
            text::FillBox(*dc, *font, origin, RECT{u0, m.underlineTop, u1, m.underlineTop + 1}, ink, clip);
        }
        y += lineHeight;
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + total;
    return total;
}

int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
    return DrawTextEx(hdc, text, count, rect, format, nullptr);
}

} // namespace plat
