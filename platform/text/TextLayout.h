// The line layout of DrawText: the display text (prefixes resolved) cut into lines at line breaks
// and, with DT_WORDBREAK, between words; lines too wide shortened with an ellipsis (end, word or
// path); tabs expanded to tab stops.
#pragma once
#include <cstddef>
#include <vector>

#include "uxkit2/core/Types.h"
#include "uxkit2/text/Strike.h"
#include "uxkit2/text/Text.h"

namespace plat::text {

struct TextLine {
    size_t start = 0; // into the laid-out characters
    size_t length = 0;
    int width = 0;
    long prefix = -1; // laid-out index of the underlined character, -1 for none
};

class TextLayout {
  public:
    // `format` holds the DT_ flags; `width` is the room for a line. `out` and `lines` are the
    // caller's buffers, reused from call to call.
    TextLayout(Strike& strike, UINT format, int tabChars, int width, std::vector<char32_t>& out,
               std::vector<TextLine>& lines);

    // Resolves the access-key prefixes into `out`: "&&" shows one "&", "&x" shows x underlined (the
    // last such character when there are several), a lone "&" at the end shows nothing. Returns the
    // index in `out` of the underlined character, -1 for none.
    static long ResolvePrefixes(const std::vector<char32_t>& in, std::vector<char32_t>& out);

    // Lays out the display text; `prefix` is its underlined character (-1 for none).
    void Run(const std::vector<char32_t>& text, long prefix);

    const std::vector<TextLine>& lines() const { return lines_; }
    const std::vector<char32_t>& chars() const { return out_; }

    // The advance of a character at line position x: tabs reach the next tab stop when expanded
    // and take no room otherwise.
    int Advance(char32_t c, int x) {
        if (c == U'\t') return (format_ & DT_EXPANDTABS) ? (x / tabWidth_ + 1) * tabWidth_ - x : 0;
        return strike_.advance(c);
    }
    int Measure(const char32_t* s, size_t n);

  private:
    void Paragraph(size_t begin, size_t end);
    void Emit(size_t begin, size_t end);
    void Copy(size_t begin, size_t end);
    size_t Fit(size_t begin, size_t end, int room, bool atWord);
    long PathSeparator(size_t begin, size_t end) const;

    Strike& strike_;
    UINT format_;
    int width_;
    int tabWidth_;
    const std::vector<char32_t>* text_ = nullptr;
    long prefix_ = -1;
    long linePrefix_ = -1;
    std::vector<char32_t>& out_;
    std::vector<TextLine>& lines_;
};

} // namespace plat::text
