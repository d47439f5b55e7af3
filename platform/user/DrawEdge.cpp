// DrawEdge: the classic two-ring 3D borders.
#include <algorithm>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/PixelPainter.h"
#include "uxkit2/user/UserDraw.h"

namespace plat {
namespace {

// The system colours of one ring: top-left and bottom-right sides. -1: the ring is not drawn.
struct RingColours {
    int topLeft = -1;
    int bottomRight = -1;
};

// Outer ring: raised is 3D light over dark shadow, sunken is shadow over highlight. BF_SOFT puts
// the highlight outermost on a raised edge (and the dark shadow on a sunken one), as push buttons do.
RingColours OuterRing(UINT edge, UINT flags) {
    if (!(edge & BDR_OUTER)) return {};
    if (flags & BF_MONO) return {COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
    if (flags & BF_FLAT) return {COLOR_3DSHADOW, COLOR_3DSHADOW};
    bool soft = flags & BF_SOFT;
    if (edge & BDR_RAISEDOUTER) return {soft ? COLOR_3DHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
    return {soft ? COLOR_3DDKSHADOW : COLOR_3DSHADOW, COLOR_3DHIGHLIGHT};
}

// Inner ring: raised is highlight over shadow, sunken is dark shadow over 3D light.
RingColours InnerRing(UINT edge, UINT flags) {
    if (!(edge & BDR_INNER)) return {};
    if (flags & BF_MONO) return {COLOR_WINDOW, COLOR_WINDOW};
    if (flags & BF_FLAT) return {COLOR_3DFACE, COLOR_3DFACE};
    bool soft = flags & BF_SOFT;
    if (edge & BDR_RAISEDINNER) return {soft ? COLOR_3DLIGHT : COLOR_3DHIGHLIGHT, COLOR_3DSHADOW};
    return {soft ? COLOR_3DSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// Paints one ring on the sides named and shrinks `r` past it.
void Ring(user::PixelPainter& painter, RECT& r, RingColours colours, UINT sides) {
    if (colours.topLeft < 0 || r.empty()) return;
    COLORREF tl = GetSysColor(colours.topLeft), br = GetSysColor(colours.bottomRight);
    if (sides & BF_TOP) painter.fill(RECT{r.left, r.top, r.right, r.top + 1}, tl);
    if (sides & BF_LEFT) painter.fill(RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
    if (sides & BF_BOTTOM) painter.fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
    if (sides & BF_RIGHT) painter.fill(RECT{r.right - 1, r.top, r.right, r.bottom}, br);
    if (sides & BF_LEFT) ++r.left;
    if (sides & BF_TOP) ++r.top;
    if (sides & BF_RIGHT) --r.right;
    if (sides & BF_BOTTOM) --r.bottom;
    // A ring wider than the rectangle leaves an empty inside, never an inverted one.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
}

} // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    if (!rect || (flags & BF_DIAGONAL) || !gdi::dcFrom(hdc)) return FALSE;
    user::PixelPainter painter(hdc);
    RECT r = *rect;
    UINT sides = flags & BF_RECT;
    Ring(painter, r, OuterRing(edge, flags), sides);
    Ring(painter, r, InnerRing(edge, flags), sides);
    if ((flags & BF_MIDDLE) && !r.empty())
        painter.fill(r, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

} // namespace plat
