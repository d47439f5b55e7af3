// DrawFrameControl in the classic look: caption buttons, scroll arrows and size grips, check boxes,
// radio buttons and push buttons, and the menu glyphs.
//
// Every part is painted with a painter limited to the control's rectangle, so nothing outside it
// changes whatever its size. Rings come from DrawEdge; glyphs from FrameGlyphs, centred in the
// rectangle, moved by (1, 1) when pushed and embossed (highlight below right, shadow on top) when
// inactive.
#include <algorithm>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/FrameGlyphs.h"
#include "uxkit2/user/PixelPainter.h"
#include "uxkit2/user/UserDraw.h"

namespace plat {
namespace {

using user::Glyph;
using user::PixelPainter;

constexpr UINT kPartMask = 0x00FF;

// Rounds a half towards minus infinity so that glyphs larger than their room stay centred.
int HalfOf(int n) {
    return n >= 0 ? n / 2 : -((1 - n) / 2);
}

void PaintGlyph(PixelPainter& painter, const Glyph& g, int x, int y, COLORREF colour) {
    for (int j = 0; j < g.h; ++j)
        for (int i = 0; i < g.w; ++i)
            if (g.at(i, j)) painter.set(x + i, y + j, colour);
}

// The glyph centred in `r`, moved by (1, 1) when pushed, in `colour` or embossed when inactive.
void PaintCentred(PixelPainter& painter, const Glyph& g, const RECT& r, UINT state, COLORREF colour) {
    int x = r.left + HalfOf(r.width() - g.w), y = r.top + HalfOf(r.height() - g.h);
    if (state & DFCS_PUSHED) {
        ++x;
        ++y;
    }
    if (state & DFCS_INACTIVE) {
        PaintGlyph(painter, g, x + 1, y + 1, GetSysColor(COLOR_3DHIGHLIGHT));
        PaintGlyph(painter, g, x, y, GetSysColor(COLOR_3DSHADOW));
    } else {
        PaintGlyph(painter, g, x, y, colour);
    }
}

// Options of DrawEdge that the state asks for: the flat and mono rings and the face fill.
UINT EdgeOptions(UINT state) {
    UINT flags = BF_RECT;
    if (!(state & DFCS_TRANSPARENT)) flags |= BF_MIDDLE;
    if (state & DFCS_MONO)
        flags |= BF_MONO;
    else if (state & DFCS_FLAT)
        flags |= BF_FLAT;
    return flags;
}

void Edge(HDC hdc, RECT r, UINT edge, UINT flags) {
    DrawEdge(hdc, &r, edge, flags);
}

// The largest square centred in the rectangle: check boxes and radio buttons keep their shape.
RECT CentredSquare(const RECT& r) {
    int side = std::min(r.width(), r.height());
    int x = r.left + (r.width() - side) / 2, y = r.top + (r.height() - side) / 2;
    return RECT{x, y, x + side, y + side};
}

// A 50 % checker of face and highlight: the latched look of checked push buttons and of
// indeterminate check boxes. It starts with highlight at the top-left pixel of `r`.
void FillChecker(PixelPainter& painter, const RECT& r) {
    COLORREF face = GetSysColor(COLOR_3DFACE), light = GetSysColor(COLOR_3DHIGHLIGHT);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            painter.set(x, y, ((x - r.left) + (y - r.top)) % 2 == 0 ? light : face);
}

BOOL DrawCaption(HDC hdc, PixelPainter& painter, const RECT& r, UINT state) {
    int side = std::min(r.width(), r.height());
    Glyph g;
    switch (state & kPartMask) {
    case DFCS_CAPTIONCLOSE:
        g = user::CloseGlyph(side);
        break;
    case DFCS_CAPTIONMIN:
        g = user::MinimizeGlyph(side);
        break;
    case DFCS_CAPTIONMAX:
        g = user::MaximizeGlyph(side);
        break;
    case DFCS_CAPTIONRESTORE:
        g = user::RestoreGlyph(side);
        break;
    case DFCS_CAPTIONHELP:
        g = user::HelpGlyph(side);
        break;
    default:
        return FALSE;
    }
    Edge(hdc, r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, EdgeOptions(state));
    PaintCentred(painter, g, r, state, GetSysColor(COLOR_BTNTEXT));
    return TRUE;
}

// Ridges of the size grip along the corner's diagonal: from the corner outwards a gap, two shadow
// lines and a highlight line, repeated over three quarters of the grip's size.
void PaintSizeGrip(PixelPainter& painter, const RECT& r, bool mirrored) {
    int side = std::min(r.width(), r.height());
    int extent = side * 3 / 4 / 4 * 4;
    COLORREF shadow = GetSysColor(COLOR_3DSHADOW), light = GetSysColor(COLOR_3DHIGHLIGHT);
    for (int y = r.bottom - extent; y < r.bottom; ++y)
        for (int i = 0; i < extent; ++i) {
            int x = mirrored ? r.left + i : r.right - 1 - i;
            int k = i + (r.bottom - 1 - y);
            if (k >= extent || k % 4 == 0) continue;
            painter.set(x, y, k % 4 == 3 ? light : shadow);
        }
}

BOOL DrawScroll(HDC hdc, PixelPainter& painter, const RECT& r, UINT state) {
    UINT part = state & kPartMask;
    if (part == DFCS_SCROLLSIZEGRIP || part == DFCS_SCROLLSIZEGRIPRIGHT) {
        if (!(state & DFCS_TRANSPARENT)) painter.fill(r, GetSysColor(COLOR_3DFACE));
        PaintSizeGrip(painter, r, part == DFCS_SCROLLSIZEGRIPRIGHT);
        return TRUE;
    }
    user::ArrowDirection direction;
    switch (part) {
    case DFCS_SCROLLUP:
        direction = user::ArrowDirection::Up;
        break;
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX:
        direction = user::ArrowDirection::Down;
        break;
    case DFCS_SCROLLLEFT:
        direction = user::ArrowDirection::Left;
        break;
    case DFCS_SCROLLRIGHT:
        direction = user::ArrowDirection::Right;
        break;
    default:
        return FALSE;
    }
    // A pushed scroll arrow is flat: one shadow ring around the face.
    UINT flags = EdgeOptions(state) | ((state & DFCS_PUSHED) ? BF_FLAT : 0);
    Edge(hdc, r, EDGE_RAISED, flags);
    Glyph g = user::ArrowGlyph(direction, std::min(r.width(), r.height()));
    PaintCentred(painter, g, r, state, GetSysColor(COLOR_BTNTEXT));
    return TRUE;
}

void DrawPushButton(HDC hdc, PixelPainter& painter, const RECT& r, UINT state) {
    bool down = state & (DFCS_PUSHED | DFCS_CHECKED);
    RECT inside = r;
    DrawEdge(hdc, &inside, down ? EDGE_SUNKEN : EDGE_RAISED, EdgeOptions(state) | BF_SOFT | BF_ADJUST);
    if ((state & DFCS_CHECKED) && !(state & DFCS_PUSHED) && !(state & DFCS_TRANSPARENT))
        FillChecker(painter, inside);
}

// The ring of a check box or radio button: the sunken 3D edge, or one shadow (flat) or window
// frame (mono) ring with the window colour inside.
bool FlatOrMono(UINT state) {
    return state & (DFCS_FLAT | DFCS_MONO);
}
COLORREF FlatRingColour(UINT state) {
    return GetSysColor((state & DFCS_MONO) ? COLOR_WINDOWFRAME : COLOR_3DSHADOW);
}

// The inside of a check box or radio button: window colour, face colour while pushed or inactive.
COLORREF InsideColour(UINT state) {
    return GetSysColor((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW);
}

COLORREF MarkColour(UINT state) {
    bool grey = (state & DFCS_INACTIVE) || (state & DFCS_BUTTON3STATE);
    return GetSysColor(grey ? COLOR_3DSHADOW : COLOR_WINDOWTEXT);
}

void DrawCheckBox(HDC hdc, PixelPainter& painter, const RECT& rect, UINT state) {
    RECT box = CentredSquare(rect);
    RECT inside = box;
    if (FlatOrMono(state)) {
        // A flat box keeps the window colour up to its single ring.
        if (!(state & DFCS_TRANSPARENT)) painter.fill(box, InsideColour(state));
        Edge(hdc, box, BDR_SUNKENOUTER, BF_RECT | ((state & DFCS_MONO) ? BF_MONO : BF_FLAT));
        InflateRect(&inside, -2, -2);
    } else {
        DrawEdge(hdc, &inside, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        if (!(state & DFCS_TRANSPARENT)) {
            bool indeterminate = (state & DFCS_BUTTON3STATE) && (state & DFCS_CHECKED);
            if (indeterminate)
                FillChecker(painter, inside);
            else
                painter.fill(inside, InsideColour(state));
        }
    }
    if (!(state & DFCS_CHECKED) || inside.empty()) return;
    int size = std::min((box.width() * 7 + 6) / 13, inside.width()); // 7 of 13, rounded
    Glyph g = user::CheckGlyph(size);
    PaintGlyph(painter, g, inside.left + HalfOf(inside.width() - g.w),
               inside.top + HalfOf(inside.height() - g.h), MarkColour(state));
}

// Paints the glyph's pixels at (x, y): those on the top-left side of the anti-diagonal through
// the centre (included) in `topLeft`, the others in `bottomRight`.
void PaintSplitRing(PixelPainter& painter, const Glyph& g, int x, int y, COLORREF topLeft,
                    COLORREF bottomRight) {
    for (int j = 0; j < g.h; ++j)
        for (int i = 0; i < g.w; ++i)
            if (g.at(i, j)) painter.set(x + i, y + j, i + j + 1 <= g.w ? topLeft : bottomRight);
}

void DrawRadio(PixelPainter& painter, const RECT& rect, UINT state) {
    RECT box = CentredSquare(rect);
    int side = box.width();
    if (!(state & DFCS_TRANSPARENT)) {
        Glyph inside = user::DiscGlyph(side - 2);
        PaintGlyph(painter, inside, box.left + 1, box.top + 1, InsideColour(state));
    }
    Glyph outer = user::RingGlyph(side);
    if (FlatOrMono(state)) {
        PaintGlyph(painter, outer, box.left, box.top, FlatRingColour(state));
    } else {
        PaintSplitRing(painter, outer, box.left, box.top, GetSysColor(COLOR_3DSHADOW),
                       GetSysColor(COLOR_3DHIGHLIGHT));
        PaintSplitRing(painter, user::RingGlyph(side - 2), box.left + 1, box.top + 1,
                       GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    if (!(state & DFCS_CHECKED)) return;
    Glyph dot = user::DiscGlyph(std::max(1, (side + 1) / 3));
    PaintGlyph(painter, dot, box.left + (side - dot.w) / 2, box.top + (side - dot.h) / 2, MarkColour(state));
}

BOOL DrawButton(HDC hdc, PixelPainter& painter, const RECT& r, UINT state) {
    if (state & DFCS_BUTTONPUSH)
        DrawPushButton(hdc, painter, r, state);
    else if (state & DFCS_BUTTONRADIO)
        DrawRadio(painter, r, state);
    else
        DrawCheckBox(hdc, painter, r, state);
    return TRUE;
}

// Menu glyphs are black on white whatever the state: menus use them as masks over their own colours.
BOOL DrawMenu(PixelPainter& painter, const RECT& r, UINT state) {
    int side = std::min(r.width(), r.height());
    Glyph g;
    switch (state & kPartMask) {
    case DFCS_MENUARROW:
        g = user::ArrowGlyph(user::ArrowDirection::Right, side);
        break;
    case DFCS_MENUARROWRIGHT:
        g = user::ArrowGlyph(user::ArrowDirection::Left, side);
        break;
    case DFCS_MENUCHECK:
        g = user::CheckGlyph((side * 7 + 6) / 13);
        break;
    case DFCS_MENUBULLET:
        g = user::DiscGlyph((side * 5 + 6) / 13);
        break;
    default:
        return FALSE;
    }
    painter.fill(r, RGB(255, 255, 255));
    PaintCentred(painter, g, r, 0, RGB(0, 0, 0));
    return TRUE;
}

} // namespace

BOOL DrawFrameControl(HDC hdc, const RECT* rect, UINT type, UINT state) {
    if (!rect || !gdi::dcFrom(hdc)) return FALSE;
    if (type < DFC_CAPTION || type > DFC_BUTTON) return FALSE;
    PixelPainter painter(hdc, rect);
    switch (type) {
    case DFC_CAPTION:
        return DrawCaption(hdc, painter, *rect, state);
    case DFC_MENU:
        return DrawMenu(painter, *rect, state);
    case DFC_SCROLL:
        return DrawScroll(hdc, painter, *rect, state);
    default:
        return DrawButton(hdc, painter, *rect, state);
    }
}

} // namespace plat
