/*
 * Paints glyph runs and fills boxes onto a DC's bitmap surface, turned by the font's escapement.
 * Turn supplies the rotation. FillBox uses it to map a box's corners forward, and to map pixel
 * centres back for angles other than quarter turns. PaintGlyphs places each glyph's baseline
 * origin with it. SurfaceValue converts a colour into the raw pixel value that these fills write.
 * DecodeText turns UTF-8 input into the code points the layout works on.
 */
#include "uxkit2/text/TextPaint.h"

#include <algorithm>
#include <cmath>

#include "uxkit2/text/Utf8.h"

namespace plat::text {

namespace {

// Cosine and sine of an escapement, exact for the quarter turns.
struct Turn {
    // Multiples of 900 fall on the exact cases, since escapements run from 0 to 3599. For 900, the
    // box point (10, 0) lands 10 pixels above the origin.
    explicit Turn(int angle) : quarter(angle % 900 == 0) {
        switch (angle) {
        case 0:
            c = 1, s = 0;
            break;
        case 900:
            c = 0, s = 1;
            break;
        case 1800:
            c = -1, s = 0;
            break;
        case 2700:
            c = 0, s = -1;
            break;
        default: {
            double a = angle * M_PI / 1800.0;
            c = std::cos(a), s = std::sin(a);
        }
        }
    }
    double x(double u, double v) const { return u * c + v * s; }
    double y(double u, double v) const { return -u * s + v * c; }
    bool quarter;
    double c = 1, s = 0;
};

} // namespace

uint32_t SurfaceValue(const gdi::DC& dc, COLORREF colour) {
    gdi::Bitmap* bm = dc.surface();
    // A 1-bpp DIB section stores the index of its nearest palette entry instead of a converted
    // colour.
    if (bm && bm->dibSection && bm->bpp == 1) return bm->nearestIndex(colour & gdi::kPixelMask);
    return dc.toTarget(colour);
}

void DecodeText(const char* text, size_t n, std::vector<char32_t>& out, std::vector<uint32_t>* offsets) {
    auto* s = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < n) {
        // The offset is pushed before decoding, so `offsets` gains exactly one entry per code
        // point. DecodeUtf8 always advances by at least one byte, so the loop ends.
        if (offsets) offsets->push_back(static_cast<uint32_t>(i));
        out.push_back(DecodeUtf8(s, n, i));
    }
}

void FillDevice(gdi::DC& dc, const RECT& rect, uint32_t value, const RECT& clip) {
    gdi::Bitmap* bm = dc.surface();
    if (!bm) return;
    RECT r = IntersectRects(rect, clip);
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(bm->row(y) + r.left, bm->row(y) + r.right, value);
}

void FillBox(gdi::DC& dc, const Font& font, POINT origin, const RECT& box, uint32_t value, const RECT& clip) {
    if (box.empty()) return;
    Turn t(font.angle);
    double xs[4], ys[4];
    const LONG us[4] = {box.left, box.right, box.left, box.right};
    const LONG vs[4] = {box.top, box.top, box.bottom, box.bottom};
    for (int k = 0; k < 4; ++k)
        xs[k] = origin.x + t.x(us[k], vs[k]), ys[k] = origin.y + t.y(us[k], vs[k]);
    // The device bounds of the turned box, rounded outwards.
    RECT bounds{static_cast<LONG>(std::floor(*std::min_element(xs, xs + 4))),
                static_cast<LONG>(std::floor(*std::min_element(ys, ys + 4))),
                static_cast<LONG>(std::ceil(*std::max_element(xs, xs + 4))),
                static_cast<LONG>(std::ceil(*std::max_element(ys, ys + 4)))};
    if (t.quarter) {
        // At a quarter turn the bounds are exactly the turned box, so it is filled directly.
        FillDevice(dc, bounds, value, clip);
        return;
    }
    // Any other angle: the pixels whose centres lie inside the turned box.
    gdi::Bitmap* bm = dc.surface();
    if (!bm) return;
    RECT r = IntersectRects(bounds, clip);
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = bm->row(y);
        for (int x = r.left; x < r.right; ++x) {
            double dx = x + 0.5 - origin.x, dy = y + 0.5 - origin.y;
            // Inverse of Turn: maps a device pixel centre back into box coordinates. The test is
            // half-open, like the box itself.
            double u = dx * t.c - dy * t.s, v = dx * t.s + dy * t.c;
            if (u >= box.left && u < box.right && v >= box.top && v < box.bottom) row[x] = value;
        }
    }
}

void PaintGlyphs(gdi::DC& dc, Font& font, POINT origin, int du, int dv, const char32_t* cps, const int* xs,
                 size_t n, uint32_t value, const RECT& clip) {
    gdi::Bitmap* bm = dc.surface();
    if (!bm || clip.empty()) return;
    Strike& strike = *font.drawn;
    Turn t(font.angle);
    // Glyphs are drawn from the turned strike, but the baseline comes from the upright strike's
    // ascent.
    int baseline = dv + font.upright->metrics().ascent;
    for (size_t i = 0; i < n; ++i) {
        const Strike::Glyph& g = strike.glyph(cps[i]);
        // Glyphs with no pixels, such as spaces, are skipped.
        if (g.width == 0) continue;
        int u = xs[i] + du;
        // The glyph origin (on the baseline) turned about the box origin; exact for quarter turns.
        long gx = origin.x + std::lround(t.x(u, baseline)) + g.left;
        long gy = origin.y + std::lround(t.y(u, baseline)) - g.top;
        long x0 = std::max<long>(gx, clip.left), x1 = std::min<long>(gx + g.width, clip.right);
        long y0 = std::max<long>(gy, clip.top), y1 = std::min<long>(gy + g.height, clip.bottom);
        if (x0 >= x1 || y0 >= y1) continue;
        const uint8_t* bits = strike.bits(g);
        for (long y = y0; y < y1; ++y) {
            // Glyph bits are one byte per pixel, row after row, g.width bytes wide. Any nonzero
            // byte sets the pixel.
            const uint8_t* src = bits + (y - gy) * g.width + (x0 - gx);
            uint32_t* dst = bm->row(static_cast<int>(y)) + x0;
            for (long k = 0, m = x1 - x0; k < m; ++k)
                if (src[k]) dst[k] = value;
        }
    }
}

} // namespace plat::text
