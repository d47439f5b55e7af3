// DrawText and DrawTextEx: measuring (DT_CALCRECT) and drawing of the lines TextLayout makes, with
// alignment, vertical placement, clipping, background, font underline and access-key underline.
#include <algorithm>
#include <cstring>

#include "uxkit2/text/FontEngine.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/text/TextLayout.h"
#include "uxkit2/text/TextPaint.h"

namespace plat {

using text::Font;

// Lays the text out in the rectangle less its margins. It then either reports the size
// (DT_CALCRECT) or paints line by line. The result is the text height. For a single line placed
// with DT_VCENTER or DT_BOTTOM, it is the distance from the rectangle's top to the bottom of the
// text.
int DrawTextEx(HDC hdc, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    Font* font = dc ? text::dcFont(*dc) : nullptr;
    // A null text is accepted only with a count of zero or less, and is then treated as empty.
    if (!font || !rect || (!text && count > 0)) return 0;
    if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
    size_t n = !text ? 0 : count < 0 ? std::strlen(text) : static_cast<size_t>(count);

    // With DT_TABSTOP the second byte of the format is the tab length, not flags.
    int tabChars = params ? params->iTabLength : 0;
    // Example: DT_TABSTOP with 0x04 in the second byte gives tabs 4 characters long. Those bits
    // are then cleared so they are not read as other flags.
    if (format & DT_TABSTOP) {
        tabChars = static_cast<int>((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    int leftMargin = params ? params->iLeftMargin : 0;
    int rightMargin = params ? params->iRightMargin : 0;

    // These thread-local buffers keep their capacity between calls. They are cleared first because
    // every call refills them.
    static thread_local std::vector<char32_t> decoded, display;
    decoded.clear();
    display.clear();
    text::DecodeText(text ? text : "", n, decoded, nullptr);
    // With DT_NOPREFIX, prefix stays -1 and no line gets an access-key underline.
    long prefix = -1;
    if (format & DT_NOPREFIX)
        display = decoded;
    else
        prefix = text::TextLayout::ResolvePrefixes(decoded, display);

    int left = rect->left + leftMargin, right = rect->right - rightMargin;
    static thread_local std::vector<char32_t> laidOut;
    static thread_local std::vector<text::TextLine> lineBuffer;
    text::TextLayout layout(*font->upright, format, tabChars, right - left, laidOut, lineBuffer);
    layout.Run(display, prefix);

    const text::StrikeMetrics& m = font->upright->metrics();
    int lineHeight = m.height() + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    const std::vector<text::TextLine>& lines = layout.lines();
    // Every line has the same height: 3 lines of 13 pixels with no external leading give 39.
    int total = lineHeight * static_cast<int>(lines.size());
    if (params) params->uiLengthDrawn = static_cast<UINT>(n);

    // Measuring only. The right and bottom edges are moved to fit the widest line plus both
    // margins, and nothing is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const text::TextLine& l : lines)
            widest = std::max(widest, l.width);
        rect->right = rect->left + leftMargin + widest + rightMargin;
        rect->bottom = rect->top + total;
        return total;
    }

    int top = rect->top;
    // Vertical placement applies only to single-line text. Centring a 13-pixel line in a 30-pixel
    // rectangle puts it at top + 8.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    // The rectangle is in logical coordinates, so it is shifted by the DC origin before it narrows
    // the device clip.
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
    for (const text::TextLine& l : lines) {
        int x = left;
        if (format & DT_CENTER)
            x = left + (right - left - l.width) / 2;
        else if (format & DT_RIGHT)
            x = right - l.width;
        xs.clear();
        int pen = 0;
        // xs[i] is the pen offset of character i from the line's start. Advance receives the
        // current pen, so an advance may depend on where the character falls.
        for (size_t i = 0; i < l.length; ++i) {
            xs.push_back(pen);
            pen += layout.Advance(chars[l.start + i], pen);
        }
        POINT origin{x + dc->origin.x, y + dc->origin.y};
        // DT_PREFIXONLY skips the background, glyphs, underline and strike-out, and draws only the
        // access-key underline below.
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
            // l.prefix indexes the laid-out characters, so subtracting the line start gives its
            // slot in xs. The underline of the line's last character runs to the line width.
            size_t k = static_cast<size_t>(l.prefix) - l.start;
            int u0 = xs[k], u1 = k + 1 < l.length ? xs[k + 1] : l.width;
            text::FillBox(*dc, *font, origin, RECT{u0, m.underlineTop, u1, m.underlineTop + 1}, ink, clip);
        }
        y += lineHeight;
    }
    // Adds the offset of the placed line: centring 13 pixels in 30 returns 8 + 13 = 21.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + total;
    return total;
}

// Equivalent to DrawTextEx with no margins and no tab length from parameters.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
    return DrawTextEx(hdc, text, count, rect, format, nullptr);
}

} // namespace plat
