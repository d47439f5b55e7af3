/*
 * Draws the parts of popup menus that take more than one GDI call: masked check glyphs,
 * right-to-left gradient bands, a lightened colour computed through hue, saturation and lightness,
 * tiled backgrounds and disabled icons. The glyph bitmap and the display-depth answer live in a
 * MenuDrawingState held as a service of the current plat::System, whose destructor frees the
 * bitmap. LighterColour's one-entry cache is a function static instead, shared by every system.
 */
#include "uxkit2/framework/MenuDrawing.h"

#include <algorithm>
#include <cmath>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/user/User.h"
#include "uxkit2/user/UserDraw.h"

namespace uxkit2 {

namespace {

// One monochrome bitmap for every check mark and bullet, and the depth of the display.
struct MenuDrawingState {
    explicit MenuDrawingState(plat::System&) {}
    ~MenuDrawingState() { ReleaseGlyphs(); }

    // The original object is selected back before the bitmap is deleted, because GDI does not
    // delete a bitmap still selected into a DC.
    void ReleaseGlyphs() {
        if (!glyphDC) return;
        plat::SelectObject(glyphDC, replaced);
        plat::DeleteObject(glyphBitmap);
        plat::DeleteDC(glyphDC);
        glyphDC = glyphBitmap = replaced = 0;
        width = height = 0;
    }

    plat::HDC glyphDC = 0;
    plat::HBITMAP glyphBitmap = 0;
    plat::HGDIOBJ replaced = 0;
    int width = 0, height = 0;
    bool depthKnown = false;
    bool moreThan8Bits = true;
};

MenuDrawingState& State() {
    return plat::System::current().service<MenuDrawingState>();
}

// Rounds to the nearest integer and clamps to 0..255, so 255.6 gives 255 and -0.4 gives 0.
uint8_t Channel(double value) {
    return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0));
}

double HueToValue(double m1, double m2, double hue) {
    hue -= std::floor(hue);
    if (hue < 1.0 / 6) return m1 + (m2 - m1) * hue * 6;
    if (hue < 0.5) return m2;
    if (hue < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
    return m1;
}

} // namespace

void DrawCheckGlyph(plat::HDC target, const plat::RECT& rect, plat::UINT state) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    MenuDrawingState& s = State();
    if (!s.glyphDC || w > s.width || h > s.height) {
        s.ReleaseGlyphs();
        // A memory DC made from no device starts with a monochrome bitmap, so the compatible
        // bitmap is monochrome too.
        s.glyphDC = plat::CreateCompatibleDC(0);
        s.glyphBitmap = plat::CreateCompatibleBitmap(s.glyphDC, w, h);
        s.replaced = plat::SelectObject(s.glyphDC, s.glyphBitmap);
        plat::SetBkColor(s.glyphDC, 0xFFFFFF);
    }
    // These fields take the requested size even when a larger bitmap was kept; CheckGlyphCacheSize
    // reads the real size from the bitmap.
    s.width = w;
    s.height = h;
    const plat::RECT glyph{0, 0, w, h};
    plat::DrawFrameControl(s.glyphDC, &glyph, plat::DFC_MENU, state);
    // Copying the monochrome bitmap maps white bits to the target's background colour and black
    // bits to its text colour. With white here, SRCAND leaves the target unchanged where the glyph
    // is blank and ANDs it with the text colour where the glyph is drawn.
    plat::SetBkColor(target, 0xFFFFFF);
    plat::BitBlt(target, rect.left, rect.top, w, h, s.glyphDC, 0, 0, plat::SRCAND);
}

void ReleaseCheckGlyphCache() {
    State().ReleaseGlyphs();
}

bool CheckGlyphCacheSize(int& width, int& height) {
    MenuDrawingState& s = State();
    width = height = 0;
    if (!s.glyphBitmap) return false;
    plat::BITMAP bm;
    plat::GetObject(s.glyphBitmap, sizeof bm, &bm);
    width = bm.bmWidth;
    height = bm.bmHeight;
    return true;
}

void FillGradient(plat::HDC hdc, const plat::RECT& rect, plat::COLORREF start, plat::COLORREF end) {
    const int d = rect.right - rect.left;
    if (d <= 0) {
        plat::GdiObject brush(plat::CreateSolidBrush(start));
        plat::FillRect(hdc, &rect, brush.get());
        return;
    }
    // At least 3 pixels per band and at most about 255 bands: a width of 300 gives 3, a width of
    // 1020 gives 4.
    const int step = d / 255 > 2 ? d / 255 : 3;
    plat::COLORREF colour = end;
    plat::RECT band = rect;
    for (int t = d; t >= 0; t -= step) {
        band.left = std::max(band.right - step, rect.left);
        plat::GdiObject brush(plat::CreateSolidBrush(colour));
        plat::FillRect(hdc, &band, brush.get());
        band.right = band.left;
        // The next band's colour moves from end towards start by the share of width already
        // covered. With width 6 and step 3, both bands are in end, and the half-way colour reached
        // at t = 0 falls on a band of no width.
        const double f = static_cast<double>(d - t) / d;
        auto mix = [&](int shift) {
            const int a = (end >> shift) & 0xFF, b = (start >> shift) & 0xFF;
            return static_cast<plat::COLORREF>(Channel(a + (b - a) * f)) << shift;
        };
        colour = mix(0) | mix(8) | mix(16);
    }
}

plat::COLORREF LighterColour(plat::OLE_COLOR colour) {
    plat::COLORREF rgb = 0;
    if (plat::OleTranslateColor(colour, 0, &rgb) != 0) rgb = colour & 0xFFFFFF;
    // Keyed on the colour as translated: a system colour means different colours in different schemes.
    static plat::COLORREF lastIn = plat::CLR_INVALID, lastOut = 0;
    if (rgb == lastIn) return lastOut;

    const double r = (rgb & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = ((rgb >> 16) & 0xFF) / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    double l = (hi + lo) / 2;
    double hue = 0, sat = 0;
    if (hi > lo) { // greys have no hue: the chromatic formulas would divide by hi - lo = 0
        const double span = hi - lo;
        sat = l <= 0.5 ? span / (hi + lo) : span / (2 - hi - lo);
        if (r == hi)
            hue = (g - b) / span;
        else if (g == hi)
            hue = 2 + (b - r) / span;
        else
            hue = 4 + (r - g) / span;
        hue /= 6;
    }
    // Lightness grows by a quarter up to 1, or shrinks by a fifth when nearly white. Grey 0x808080
    // has lightness 0.502 and becomes 0xA0A0A0; white becomes 0xCCCCCC.
    l = l > 0.99 ? l * 0.8 : std::min(l * 1.25, 1.0);

    double nr = l, ng = l, nb = l;
    if (sat > 0) {
        const double m2 = l <= 0.5 ? l * (1 + sat) : l + sat - l * sat;
        const double m1 = 2 * l - m2;
        nr = HueToValue(m1, m2, hue + 1.0 / 3);
        ng = HueToValue(m1, m2, hue);
        nb = HueToValue(m1, m2, hue - 1.0 / 3);
    }
    lastIn = rgb;
    lastOut = plat::COLORREF{Channel(nr * 255)} | plat::COLORREF{Channel(ng * 255)} << 8 |
              plat::COLORREF{Channel(nb * 255)} << 16;
    return lastOut;
}

bool DisplayHasMoreThan8Bits() {
    MenuDrawingState& s = State();
    if (!s.depthKnown) {
        plat::OwnedDC display(plat::CreateDC("DISPLAY", nullptr, nullptr, nullptr));
        const int bits = plat::GetDeviceCaps(display.get(), plat::BITSPIXEL);
        // A depth of 0 is not remembered, and more than 8 bits is assumed.
        if (bits == 0) return true; // asked again next time
        s.depthKnown = true;
        s.moreThan8Bits = bits > 8;
    }
    return s.moreThan8Bits;
}

void TileBitmap(plat::HDC target, const plat::RECT& rect, plat::HDC source, int width, int height) {
    if (width <= 0 || height <= 0 || rect.right <= rect.left || rect.bottom <= rect.top) return;
    // Rounds down to a multiple of the size for negative values too: floorTo(-5, 4) is -8, so
    // tiles stay on the grid anchored at 0.
    auto floorTo = [](int v, int size) { return v - (((v % size) + size) % size); };
    for (int y = floorTo(rect.top, height); y < rect.bottom; y += height) {
        for (int x = floorTo(rect.left, width); x < rect.right; x += width) {
            const int x0 = std::max(x, static_cast<int>(rect.left)),
                      y0 = std::max(y, static_cast<int>(rect.top));
            const int x1 = std::min(x + width, static_cast<int>(rect.right));
            const int y1 = std::min(y + height, static_cast<int>(rect.bottom));
            plat::BitBlt(target, x0, y0, x1 - x0, y1 - y0, source, x0 - x, y0 - y, plat::SRCCOPY);
        }
    }
}

void DrawDisabledImage(plat::HDC target, plat::HIMAGELIST list, int i, int x, int y) {
    plat::OwnedIcon icon(plat::ImageList_GetIcon(list, i, plat::ILD_NORMAL));
    if (!icon) return;
    plat::DrawState(target, 0, nullptr, static_cast<intptr_t>(icon.get()), 0, x, y, 16, 16,
                    plat::DST_ICON | plat::DSS_DISABLED);
}

} // namespace uxkit2
