// The glyphs of the frame controls as small one-bit pictures, sized from the control's rectangle
// with the proportions of the classic symbol font (a 16-pixel scroll arrow has a 7 x 4 triangle, a
// 13-pixel check box a 7 x 7 tick, a 16 x 14 caption button an 8 x 7 cross).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::user {

struct Glyph {
    Glyph() = default;
    Glyph(int width, int height)
        : w(width > 0 ? width : 0), h(height > 0 ? height : 0), bits(static_cast<size_t>(w) * h, 0) {}

    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && bits[y * w + x]; }
    void set(int x, int y, bool on = true) {
        if (x >= 0 && y >= 0 && x < w && y < h) bits[y * w + x] = on;
    }
    void fill(int x, int y, int width, int height, bool on = true) {
        for (int j = y; j < y + height; ++j)
            for (int i = x; i < x + width; ++i)
                set(i, j, on);
    }

    int w = 0, h = 0;
    std::vector<uint8_t> bits;
};

enum class ArrowDirection { Up, Down, Left, Right };

// A solid triangle for a square of `side` pixels: height (side + 1) / 4, base twice that less one.
Glyph ArrowGlyph(ArrowDirection direction, int side);
// The tick: columns of a third of the glyph's height, falling to a low point a third of the way
// across and rising to the top-right corner; `size` wide and high.
Glyph CheckGlyph(int size);
// A filled round dot of `diameter` pixels (pixels whose centres lie inside the circle).
Glyph DiscGlyph(int diameter);
// A ring of one pixel: the disc of `diameter` less the disc two pixels smaller.
Glyph RingGlyph(int diameter);

// Caption button symbols for a button whose smaller side is `side` pixels.
Glyph CloseGlyph(int side);
Glyph MinimizeGlyph(int side);
Glyph MaximizeGlyph(int side);
Glyph RestoreGlyph(int side);
Glyph HelpGlyph(int side);

} // namespace plat::user
