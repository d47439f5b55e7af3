// TextOut, ExtTextOut, text extents and metrics, text alignment and GrayString.
#include "uxkit2/text/Text.h"

#include <cmath>
#include <cstring>

#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/FontEngine.h"
#include "uxkit2/text/TextPaint.h"
#include "uxkit2/text/Utf8.h"

namespace plat {

using text::Font;

namespace {

// A null text counts as empty whatever the count; a negative count means up to the terminating
// zero, and any other count is taken as a byte length as given.
size_t TextLength(const char* text, int count) {
    if (!text) return 0;
    return count < 0 ? std::strlen(text) : static_cast<size_t>(count);
}

// Draws one run of text placed about the reference point by the alignment, with the background,
// clipping and opaque rectangle of ExtTextOut. Returns the run's width.
int DrawRun(gdi::DC& dc, Font& font, POINT ref, UINT align, UINT options, const RECT* rect, const char* text,
            size_t n, const int* dx) {
    // Per-thread scratch buffers are kept across calls so that a warm draw allocates nothing; they
    // must be cleared first because they still hold the previous run.
    static thread_local std::vector<char32_t> cps;
    static thread_local std::vector<int> xs;
    cps.clear();
    xs.clear();
    // From here on everything is indexed by code point, not by byte, so dx[i] is the advance of
    // the i-th decoded code point.
    text::DecodeText(text, n, cps, nullptr);
    int width = 0;
    // xs gets each code point's pen offset from the run start. For example, advances 7, 3 and 7
    // give xs = 0, 7, 10 and width 17.
    for (size_t i = 0; i < cps.size(); ++i) {
        xs.push_back(width);
        width += dx ? dx[i] : font.upright->advance(cps[i]);
    }
    const text::StrikeMetrics& m = font.upright->metrics();
    // TA_CENTER (6) contains the TA_RIGHT bit (2), so the masked value is compared for equality.
    // With width 17, right alignment gives du = -17 and centring gives -8.
    int du = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_CENTER) == TA_RIGHT ? -width : 0;
    // TA_BASELINE (24) likewise contains TA_BOTTOM (8). Baseline alignment lifts the cell by its
    // ascent so the baseline lands on the reference point; bottom alignment lifts it by the whole
    // cell height.
    int dv = (align & TA_BASELINE) == TA_BASELINE ? -m.ascent
             : (align & TA_BASELINE) == TA_BOTTOM ? -m.height()
                                                  : 0;
    // The origin is in device coordinates; du and dv stay offsets within the unrotated text box.
    POINT origin{ref.x + dc.origin.x, ref.y + dc.origin.y};
    RECT clip = dc.deviceClip();
    RECT deviceRect{};
    if (rect) {
        deviceRect = *rect;
        OffsetRect(&deviceRect, dc.origin.x, dc.origin.y);
        // ETO_CLIPPED narrows the clip for the glyphs, the cell background and the lines, but not
        // for the opaque fill below, which uses the DC's own clip.
        if (options & ETO_CLIPPED) clip = IntersectRects(clip, deviceRect);
    }
    // An opaque rectangle replaces the cell background fill, even when the background mode is
    // OPAQUE.
    if (rect && (options & ETO_OPAQUE)) {
        text::FillDevice(dc, deviceRect, text::SurfaceValue(dc, dc.st.bkColour), dc.deviceClip());
    } else if (dc.st.bkMode == OPAQUE) {
        text::FillBox(dc, font, origin, RECT{du, dv, du + width, dv + m.height()},
                      text::SurfaceValue(dc, dc.st.bkColour), clip);
    }
    // The ink is converted once and shared by the glyphs, the underline and the strikeout.
    uint32_t ink = text::SurfaceValue(dc, dc.st.textColour);
    text::PaintGlyphs(dc, font, origin, du, dv, cps.data(), xs.data(), cps.size(), ink, clip);
    // The underline and strikeout span the whole run width, at rows measured from the top of the
    // cell (dv).
    if (font.lf.lfUnderline)
        text::FillBox(dc, font, origin,
                      RECT{du, dv + m.underlineTop, du + width, dv + m.underlineTop + m.underlineThickness},
                      ink, clip);
    if (font.lf.lfStrikeOut)
        text::FillBox(dc, font, origin,
                      RECT{du, dv + m.strikeoutTop, du + width, dv + m.strikeoutTop + m.strikeoutThickness},
                      ink, clip);
    return width;
}

} // namespace

// Any value is stored without checking; only a handle that names no DC yields GDI_ERROR.
UINT SetTextAlign(HDC hdc, UINT align) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    if (!dc) return GDI_ERROR;
    UINT previous = dc->st.textAlign;
    dc->st.textAlign = align;
    return previous;
}

UINT GetTextAlign(HDC hdc) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    return dc ? dc->st.textAlign : GDI_ERROR;
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
                const int* dx) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    Font* font = dc ? text::dcFont(*dc) : nullptr;
    // A null text with a count of zero or less draws an empty run, which still fills the opaque
    // rectangle and still succeeds.
    if (!font || (!text && count > 0)) return FALSE;
    size_t n = TextLength(text, count);
    UINT align = dc->st.textAlign;
    bool updateCp = align & TA_UPDATECP;
    // With TA_UPDATECP the x and y arguments are ignored and the DC's current position is the
    // reference point.
    POINT ref = updateCp ? dc->st.position : POINT{x, y};
    int width = DrawRun(*dc, *font, ref, align, options, rect, text ? text : "", n, dx);
    if (updateCp) {
        // The current position moves along the text direction past the run (back over it when the
        // text is right-aligned on it; a centred run leaves it where it is).
        int step = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_CENTER) == TA_RIGHT ? -width : width;
        // The angle is in tenths of a degree, and y is subtracted because device rows grow
        // downwards. At 900 with step 17, x is unchanged and y drops by 17, so the position moves
        // up the screen.
        double a = font->angle * M_PI / 1800.0;
        dc->st.position.x += static_cast<LONG>(std::lround(step * std::cos(a)));
        dc->st.position.y -= static_cast<LONG>(std::lround(step * std::sin(a)));
    }
    return TRUE;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
    return ExtTextOut(hdc, x, y, 0, nullptr, text, count, nullptr);
}

BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* out) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    Font* font = dc ? text::dcFont(*dc) : nullptr;
    if (!font || !out || (!text && count > 0)) return FALSE;
    size_t n = TextLength(text, count);
    // dx plays no part here. Each DecodeUtf8 call advances i past one code point, and the height
    // is the cell height even for empty text.
    auto* s = reinterpret_cast<const unsigned char*>(text);
    LONG width = 0;
    for (size_t i = 0; i < n;)
        width += font->upright->advance(text::DecodeUtf8(s, n, i));
    *out = SIZE{width, font->upright->metrics().height()};
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* out) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    Font* font = dc ? text::dcFont(*dc) : nullptr;
    if (!font || !out) return FALSE;
    const text::StrikeMetrics& m = font->upright->metrics();
    TEXTMETRIC tm;
    tm.tmHeight = m.height();
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    // A LOGFONT weight of 0 is reported as FW_NORMAL.
    tm.tmWeight = font->lf.lfWeight > 0 ? font->lf.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = gdi::state().logPixels;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = font->lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = font->lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = font->lf.lfStrikeOut ? 1 : 0;
    // The platform's inverted convention applies: the bit is set for a proportional font. The
    // family bits come from the high nibble of the LOGFONT.
    tm.tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                            TMPF_TRUETYPE | (font->lf.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = font->lf.lfCharSet;
    *out = tm;
    return TRUE;
}

BOOL GrayString(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, intptr_t data, int count, int x, int y, int w,
                int h) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    Font* font = dc ? text::dcFont(*dc) : nullptr;
    if (!font) return FALSE;
    const char* str = reinterpret_cast<const char*>(data);
    int n = count;
    // Without a procedure, both 0 and -1 mean the string runs up to its zero.
    if (!proc && str && n <= 0) n = static_cast<int>(std::strlen(str));
    if (w <= 0 || h <= 0) {
        // No size: the text's own extent. Data given to a procedure is not taken for a string, which
        // it need not be: such a call needs its size.
        SIZE extent;
        if (proc || !str || !GetTextExtentPoint32(hdc, str, n, &extent)) return FALSE;
        if (w <= 0) w = extent.cx;
        if (h <= 0) h = extent.cy;
    }
    // An empty string measures zero width, so there is nothing to paint and the call still
    // succeeds.
    if (w <= 0 || h <= 0) return TRUE;
    gdi::Brush* paint = gdi::brushFrom(brush ? brush : GetSysColorBrush(COLOR_GRAYTEXT));
    if (!paint) return FALSE;

    // The mask: black text on white in a monochrome memory DC.
    MemoryDC mem(hdc);
    // The mask is a 1-bit bitmap. The text is drawn black on white in TRANSPARENT mode, so only
    // glyph pixels leave white.
    if (!mem.SetBitmap(GdiObject(CreateBitmap(w, h, 1, 1, nullptr)))) return FALSE;
    const ScopedSelect selectedFont(mem.dc(), font->handle);
    PatBlt(mem.dc(), 0, 0, w, h, WHITENESS);
    SetTextColor(mem.dc(), RGB(0, 0, 0));
    SetBkColor(mem.dc(), RGB(255, 255, 255));
    SetBkMode(mem.dc(), TRANSPARENT);
    BOOL drawn = proc ? proc(mem.dc(), data, count) : TextOut(mem.dc(), 0, 0, str, n);

    if (drawn) {
        // Re-find the objects: the procedure may have created or deleted others.
        dc = gdi::dcFrom(hdc);
        gdi::Bitmap* bits = gdi::bitmapFrom(mem.bitmap());
        gdi::Bitmap* target = dc ? dc->surface() : nullptr;
        paint = gdi::brushFrom(brush ? brush : GetSysColorBrush(COLOR_GRAYTEXT));
        if (bits && target && paint) {
            RECT clip = dc->deviceClip();
            int ox = x + dc->origin.x, oy = y + dc->origin.y;
            uint32_t row8[8];
            // A 1-bit DIB section stores palette indices, so the brush colour must be mapped to
            // the nearest index.
            bool indexed = target->dibSection && target->bpp == 1;
            for (int j = 0; j < h; ++j) {
                int dy = oy + j;
                if (dy < clip.top || dy >= clip.bottom) continue;
                // The brush row holds eight pattern pixels, indexed by dxp & 7, so the pattern
                // stays aligned to device columns.
                gdi::BrushRow(*dc, paint, dy, row8);
                const uint32_t* m = bits->row(j);
                uint32_t* d = target->row(dy);
                for (int i = 0; i < w; ++i) {
                    int dxp = ox + i;
                    // Nonzero mask pixels are the white background; only the black text pixels are
                    // painted.
                    if (m[i] != 0 || dxp < clip.left || dxp >= clip.right) continue;
                    d[dxp] = indexed ? target->nearestIndex(row8[dxp & 7]) : row8[dxp & 7];
                }
            }
        }
    }
    // The result is the drawing result alone: when an object has gone between drawing and
    // painting, nothing is painted but TRUE is returned.
    return drawn ? TRUE : FALSE;
}

} // namespace plat
