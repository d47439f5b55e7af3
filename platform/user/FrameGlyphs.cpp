#include "uxkit2/user/FrameGlyphs.h"

#include <algorithm>
#include <cmath>

namespace plat::user {

namespace {

// The two sizes every caption symbol is built from: the symbol's height and the thickness of its
// bold strokes (2 pixels on the usual 16 x 14 button).
int CaptionSize(int side) {
    return std::max(3, side / 2);
}
int StrokeFor(int size) {
    return std::max(1, (size + 1) / 4);
}

// A window outline: a bold title bar `stroke` rows high and one-pixel sides and bottom.
void WindowOutline(Glyph& g, int x, int y, int w, int h, int stroke) {
    g.fill(x, y, w, h, false);
    g.fill(x, y, w, std::min(stroke, h));
    g.fill(x, y, 1, h);
    g.fill(x + w - 1, y, 1, h);
    g.fill(x, y + h - 1, w, 1);
}

} // namespace

Glyph ArrowGlyph(ArrowDirection direction, int side) {
    int t = std::max(1, (side + 1) / 4);
    int base = 2 * t - 1;
    bool vertical = direction == ArrowDirection::Up || direction == ArrowDirection::Down;
    Glyph g = vertical ? Glyph(base, t) : Glyph(t, base);
    for (int i = 0; i < t; ++i) {
        // Row (or column) i from the tip holds 2i + 1 pixels centred on the middle.
        int tip = direction == ArrowDirection::Up || direction == ArrowDirection::Left ? i : t - 1 - i;
        for (int k = t - 1 - i; k <= t - 1 + i; ++k) {
            if (vertical)
                g.set(k, tip);
            else
                g.set(tip, k);
        }
    }
    return g;
}

Glyph CheckGlyph(int size) {
    Glyph g(size, size);
    if (size <= 0) return g;
    int run = std::max(1, static_cast<int>(std::lround(size * 3.0 / 7.0)));
    int low = (size - 1) / 3;  // column of the lowest point
    int drop = size - run;     // top of the lowest column
    int rise = size - 1 - low; // columns of the long stroke
    for (int x = 0; x < size; ++x) {
        int top = x <= low ? drop - (low - x) : drop - (rise > 0 ? (x - low) * drop / rise : 0);
        g.fill(x, top, 1, run);
    }
    return g;
}

Glyph DiscGlyph(int diameter) {
    Glyph g(diameter, diameter);
    double c = diameter / 2.0, r2 = c * c;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            double dx = x + 0.5 - c, dy = y + 0.5 - c;
            if (dx * dx + dy * dy <= r2) g.set(x, y);
        }
    return g;
}

Glyph RingGlyph(int diameter) {
    Glyph g = DiscGlyph(diameter);
    Glyph inner = DiscGlyph(diameter - 2);
    for (int y = 0; y < inner.h; ++y)
        for (int x = 0; x < inner.w; ++x)
            if (inner.at(x, y)) g.set(x + 1, y + 1, false);
    return g;
}

Glyph CloseGlyph(int side) {
    int n = CaptionSize(side), t = StrokeFor(n);
    Glyph g(n + t - 1, n);
    for (int i = 0; i < n; ++i) {
        g.fill(i, i, t, 1);
        g.fill(n - 1 - i, i, t, 1);
    }
    return g;
}

Glyph MinimizeGlyph(int side) {
    int n = CaptionSize(side), t = StrokeFor(n);
    Glyph g(n + t - 1, n);
    g.fill(0, n - t, g.w - 2, t);
    return g;
}

Glyph MaximizeGlyph(int side) {
    int n = CaptionSize(side), t = StrokeFor(n);
    Glyph g(n + t - 1, n);
    WindowOutline(g, 0, 0, g.w, n, t);
    return g;
}

Glyph RestoreGlyph(int side) {
    int n = CaptionSize(side), t = StrokeFor(n);
    Glyph g(n + t - 1, n);
    // Two smaller windows: the back one up and right, the front one down and left, covering it.
    int w = g.w - 2, h = n - 2;
    WindowOutline(g, g.w - w, 0, w, h, t);
    WindowOutline(g, 0, n - h, w, h, t);
    return g;
}

Glyph HelpGlyph(int side) {
    // A bold question mark on a 6 x 9 grid, a little taller than the other symbols. Whole multiples
    // keep its strokes even; only a button too small for the grid gets it squeezed.
    static const char* const kMark[] = {".XXXX.", "XX..XX", "....XX", "...XX.", "..XX..",
                                        "..XX..", "......", "..XX..", "..XX.."};
    int h = CaptionSize(side) + 2;
    int scale = std::max(1, (h + 4) / 9);
    if (h >= 9) h = 9 * scale;
    int w = h >= 9 ? 6 * scale : std::max(1, static_cast<int>(std::lround(h * 6.0 / 9.0)));
    Glyph g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.set(x, y, kMark[y * 9 / h][x * 6 / w] == 'X');
    return g;
}

} // namespace plat::user
