/*
 * GDI drawing for the controls: fills, lines, 3-D boxes, borders by style, text, gradients and
 * item placement. Colours mostly arrive as OLE colours and go through TranslateColour. Drawing is
 * skipped when a colour cannot be translated or a pen or brush cannot be made, and kNoColour marks
 * an optional fill or line as absent. The border functions build on Draw3DBox and DrawBoxOutline,
 * which walk the corners from top-right to top-left, bottom-left, bottom-right and back up.
 */
#include "uxkit2/framework/modGDI.h"

#include <algorithm>
#include <cmath>

#include "uxkit2/framework/pcmDottedGDI.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/UserDraw.h"

namespace uxkit2 {

namespace {

// Draws a move-to / line-to path with a 1-pixel solid pen, selecting the pen back out afterwards.
// Returns false (drawing nothing) when the pen cannot be made. Borders are drawn on every repaint:
// the system's shared pen of the colour is used, so a repaint makes no pen; only past the shared
// pens' limit is a pen made (and deleted) here.
class PenScope {
  public:
    // With CLR_INVALID no pen is asked for at all; otherwise a created pen is only made when no
    // shared one comes back, and the selector takes whichever exists.
    PenScope(plat::HDC hdc, plat::COLORREF colour)
        : shared_(colour == plat::CLR_INVALID ? 0 : plat::gdi::SharedSolidPen(colour)),
          pen_(shared_ || colour == plat::CLR_INVALID ? 0 : plat::CreatePen(plat::PS_SOLID, 1, colour)),
          selected_(hdc, shared_ ? shared_ : pen_.get()) {}

    bool ready() const { return static_cast<bool>(selected_); }

  private:
    plat::HPEN shared_; // not owned: the system keeps it
    plat::GdiObject pen_;
    plat::ScopedSelect selected_; // ends before pen_ is deleted
};

// LineTo leaves out its end pixel, so the last line runs to y - 1 to reach the starting pixel: for
// 0, 0, 4, 3 the path is (3,0), (0,0), (0,2), (3,2), (3,-1).
void Box(plat::HDC hdc, int x, int y, int w, int h, plat::OLE_COLOR first, plat::OLE_COLOR second) {
    plat::MoveToEx(hdc, x + w - 1, y, nullptr);
    {
        PenScope pen(hdc, TranslateColour(first));
        if (pen.ready()) {
            plat::LineTo(hdc, x, y);
            plat::LineTo(hdc, x, y + h - 1);
        }
    }
    // The second colour carries on from the bottom-left corner even if the first could not draw.
    plat::MoveToEx(hdc, x, y + h - 1, nullptr);
    PenScope pen(hdc, TranslateColour(second));
    if (!pen.ready()) return;
    plat::LineTo(hdc, x + w - 1, y + h - 1);
    plat::LineTo(hdc, x + w - 1, y - 1);
}

void FillRgb(plat::HDC hdc, int left, int top, int right, int bottom, plat::COLORREF rgb) {
    // Right and bottom are exclusive, so an empty or inverted rectangle fills nothing.
    if (rgb == plat::CLR_INVALID || right <= left || bottom <= top) return;
    const plat::GdiObject brush(plat::CreateSolidBrush(rgb));
    if (!brush) return;
    plat::RECT r{left, top, right, bottom};
    plat::FillRect(hdc, &r, brush.get());
}

} // namespace

plat::COLORREF TranslateColour(plat::OLE_COLOR colour) {
    plat::COLORREF rgb = 0;
    // Any failed translation gives CLR_INVALID, and the callers here test for it before drawing.
    if (plat::OleTranslateColor(colour, 0, &rgb) != plat::S_OK) return plat::CLR_INVALID;
    return rgb;
}

void FillSolid(plat::HDC hdc, int x, int y, int w, int h, plat::OLE_COLOR colour) {
    FillRgb(hdc, x, y, x + w, y + h, TranslateColour(colour));
}

void SetPixelColour(plat::HDC hdc, int x, int y, plat::OLE_COLOR colour) {
    plat::COLORREF rgb = TranslateColour(colour);
    if (rgb != plat::CLR_INVALID) plat::SetPixelV(hdc, x, y, rgb);
}

void DrawLine(plat::HDC hdc, int x1, int y1, int x2, int y2, plat::OLE_COLOR colour) {
    // -1 as an end coordinate repeats the start: DrawLine(hdc, 0, 5, 10, -1, c) draws along y = 5
    // from x = 0 up to x = 9.
    if (x2 == -1) x2 = x1;
    if (y2 == -1) y2 = y1;
    plat::COLORREF rgb = colour == kNoColour ? plat::GetTextColor(hdc) : TranslateColour(colour);
    PenScope pen(hdc, rgb);
    if (!pen.ready()) return;
    plat::MoveToEx(hdc, x1, y1, nullptr);
    plat::LineTo(hdc, x2, y2);
}

void Draw3DBox(plat::HDC hdc, int x, int y, int w, int h, plat::OLE_COLOR topLeftColour,
               plat::OLE_COLOR bottomRightColour, plat::OLE_COLOR fillColour) {
    // The fill goes first, so the edges are drawn over it.
    if (fillColour != kNoColour) FillSolid(hdc, x, y, w, h, fillColour);
    Box(hdc, x, y, w, h, topLeftColour, bottomRightColour);
}

void DrawBoxOutline(plat::HDC hdc, int x, int y, int w, int h, plat::OLE_COLOR lineColour,
                    plat::OLE_COLOR fillColour) {
    if (fillColour != kNoColour) FillSolid(hdc, x, y, w, h, fillColour);
    if (lineColour == kNoColour) return;
    PenScope pen(hdc, TranslateColour(lineColour));
    if (!pen.ready()) return;
    plat::MoveToEx(hdc, x + w - 1, y, nullptr);
    plat::LineTo(hdc, x, y);
    plat::LineTo(hdc, x, y + h - 1);
    plat::LineTo(hdc, x + w - 1, y + h - 1);
    plat::LineTo(hdc, x + w - 1, y - 1);
}

// The pixels each border style takes from every side; tbbsNone and unknown styles take none.
int BorderWidth(int style) {
    switch (style) {
    case tbbsRaised:
    case tbbsInset:
        return 1;
    case tbbsRaisedDouble:
    case tbbsInsetDouble:
    case tbbsEtched:
        return 2;
    default:
        return 0;
    }
}

namespace {

// The boxes of one border style; shared by the rectangle and the whole-control borders. The etched
// corner pixels sit at the far corners of the outer box: bottom-left and top-right.
void StyleBoxes(plat::HDC hdc, int x, int y, int w, int h, int style, plat::OLE_COLOR highlight,
                plat::OLE_COLOR highlightDk, plat::OLE_COLOR shadow, plat::OLE_COLOR shadowDk) {
    switch (style) {
    // Raised lights the top-left and shades the bottom-right, and inset swaps the two; the double
    // styles add a box one pixel further in that uses the other shade of each pair.
    case tbbsRaised:
        Draw3DBox(hdc, x, y, w, h, highlight, shadow);
        break;
    case tbbsInset:
        Draw3DBox(hdc, x, y, w, h, shadow, highlight);
        break;
    case tbbsRaisedDouble:
        Draw3DBox(hdc, x, y, w, h, highlight, shadowDk);
        Draw3DBox(hdc, x + 1, y + 1, w - 2, h - 2, highlightDk, shadow);
        break;
    case tbbsInsetDouble:
        Draw3DBox(hdc, x, y, w, h, shadow, highlight);
        Draw3DBox(hdc, x + 1, y + 1, w - 2, h - 2, shadowDk, highlightDk);
        break;
    case tbbsEtched:
        // Two outlines one pixel apart: for 0, 0, 4, 3 the shadow box spans x 0..2, y 0..1 and the
        // highlight box spans x 1..3, y 1..2.
        DrawBoxOutline(hdc, x + 1, y + 1, w - 1, h - 1, highlight);
        DrawBoxOutline(hdc, x, y, w - 1, h - 1, shadow);
        // These fill (0, 2) and (3, 0) in that example, the outer corners that neither outline
        // reaches.
        SetPixelColour(hdc, x, y + h - 1, highlight);
        SetPixelColour(hdc, x + w - 1, y, highlight);
        break;
    default:
        break;
    }
}

} // namespace

void DrawBorderRect(plat::HDC hdc, int x, int y, int w, int h, int style, plat::OLE_COLOR fillColour,
                    plat::OLE_COLOR highlight, plat::OLE_COLOR highlightDk, plat::OLE_COLOR shadow,
                    plat::OLE_COLOR shadowDk) {
    // A box outlined and filled in one colour, so the edge pixels get the fill even where the
    // style draws nothing.
    if (fillColour != kNoColour) DrawBoxOutline(hdc, x, y, w, h, fillColour, fillColour);
    StyleBoxes(hdc, x, y, w, h, style, highlight, highlightDk, shadow, shadowDk);
}

void DrawControlBorder(plat::HDC hdc, int style, int W, int H, plat::OLE_COLOR backColour,
                       plat::OLE_COLOR highlight, plat::OLE_COLOR highlightDk, plat::OLE_COLOR shadow,
                       plat::OLE_COLOR shadowDk, int topLine, bool runMode, int topOffset) {
    // With H = 20, topOffset = 0 and topLine = 1, the box covers rows 1..19, and the separating
    // line sits on row 0.
    const int e = topOffset + topLine;
    const int D = H - e;
    const bool separator = topLine == 1 && topOffset == 0;
    switch (style) {
    case tbbsNone:
        // Design mode only: a dotted rectangle marks a borderless control's bounds, and controls
        // no more than 2 pixels high get none.
        if (!runMode && H > 2) {
            pcmDottedGDI dotted;
            dotted.Rectangle(hdc, 0, e, W - 1, D - 1, 1, plat::PATCOPY, false, backColour, shadow);
        }
        return;
    case tbbsRaised:
        // The separating line takes the colour that contrasts with the box's top edge.
        if (separator) DrawLine(hdc, 0, e - 1, W, -1, shadow);
        break;
    case tbbsInset:
        if (separator) DrawLine(hdc, 0, e - 1, W, -1, highlight);
        break;
    default:
        break;
    }
    StyleBoxes(hdc, 0, e, W, D, style, highlight, highlightDk, shadow, shadowDk);
}

plat::RECT DrawAlignedText(plat::HDC hdc, const std::string& text, int x, int y, int w, int h,
                           plat::UINT format, plat::OLE_COLOR colour) {
    if (colour != kNoColour) {
        const plat::COLORREF rgb = TranslateColour(colour);
        if (rgb != plat::CLR_INVALID) plat::SetTextColor(hdc, rgb);
    }
    plat::RECT r = plat::MakeRect(x, y, w, h);
    plat::DRAWTEXTPARAMS params; // 20 bytes, no margins, default tab length
    // The rectangle is returned as DrawTextEx leaves it, so a format that computes the size passes
    // the measured bounds back.
    plat::DrawTextEx(hdc, text.c_str(), static_cast<int>(text.size()), &r, format, &params);
    return r;
}

void DrawGrayText(plat::HDC hdc, const std::string& text, int x, int y, int w, int h,
                  plat::OLE_COLOR colour) {
    // GrayString is given the text as its data with no output function, so it draws the text
    // itself.
    if (text.empty()) return;
    const plat::COLORREF rgb = TranslateColour(colour);
    if (rgb == plat::CLR_INVALID) return;
    const plat::GdiObject brush(plat::CreateSolidBrush(rgb));
    if (!brush) return;
    plat::GrayString(hdc, brush.get(), nullptr, reinterpret_cast<intptr_t>(text.c_str()),
                     static_cast<int>(text.size()), x, y, w, h);
}

void DrawFocusBox(plat::HDC hdc, int x, int y, int w, int h) {
    const plat::RECT r = plat::MakeRect(x, y, w, h);
    plat::DrawFocusRect(hdc, &r);
}

void DrawEdgeRect(plat::HDC hdc, int x, int y, int w, int h, plat::UINT edge, plat::UINT flags) {
    plat::RECT r = plat::MakeRect(x, y, w, h);
    plat::DrawEdge(hdc, &r, edge, flags);
}

void DrawFrameControlRect(plat::HDC hdc, int x, int y, int w, int h, plat::UINT type, plat::UINT state) {
    const plat::RECT r = plat::MakeRect(x, y, w, h);
    plat::DrawFrameControl(hdc, &r, type, state);
}

void DrawGradient(plat::HDC hdc, int x, int y, int w, int h, plat::COLORREF firstRGB,
                  plat::COLORREF secondRGB, bool vertical) {
    const int d = vertical ? h : w;
    // An empty extent has no bands (and the colour steps below divide by it).
    if (d <= 0 || (vertical ? w : h) <= 0) return;
    // d = 1000 gives bands of 3 pixels (1000 / 255 = 3), d = 1020 gives 4, and d = 300 falls back
    // to 3.
    const int step = d / 255 > 2 ? d / 255 : 3;
    const int first[3] = {plat::GetRValue(firstRGB), plat::GetGValue(firstRGB), plat::GetBValue(firstRGB)};
    const int second[3] = {plat::GetRValue(secondRGB), plat::GetGValue(secondRGB),
                           plat::GetBValue(secondRGB)};
    plat::COLORREF current = plat::RGB(first[0], first[1], first[2]);
    // Each pass paints with the colour the previous pass computed. With d = 9, the bands 6..9,
    // 3..6 and 0..3 get fractions 0, 0 and 1/3, and the last pass's band 0..0 is empty.
    for (int r = d; r >= 0; r -= step) {
        // The band just before counter r, cut at the near edge.
        int from = std::max(r - step, 0), to = r;
        if (vertical)
            FillRgb(hdc, x, y + from, x + w, y + to, current);
        else
            FillRgb(hdc, x + from, y, x + to, y + h, current);
        int c[3];
        for (int i = 0; i < 3; ++i)
            c[i] = static_cast<int>(
                std::lround(first[i] + (second[i] - first[i]) * static_cast<double>(d - r) / d));
        current = plat::RGB(c[0], c[1], c[2]);
    }
}

plat::POINT AlignItem(int alignment, int baseX, int baseY, int areaW, int areaH, int itemW, int itemH,
                      int offsetX, int offsetY, bool clip) {
    // An item larger than the area is treated as the area's size, so it cannot align to a negative
    // offset.
    if (clip) {
        itemW = std::min(itemW, areaW);
        itemH = std::min(itemH, areaH);
    }
    int x0 = 0, y0 = 0;
    if (alignment >= ccalTopLeft && alignment <= ccalBottomRight) {
        // Columns left, centre, right and rows top, centre, bottom, three alignments a row.
        const int column = alignment % 3, row = alignment / 3;
        // Centring halves the spare space, rounding toward zero: an area of 10 and an item of 3
        // give 3.
        x0 = column == 0 ? 0 : column == 1 ? (areaW - itemW) / 2 : areaW - itemW;
        y0 = row == 0 ? 0 : row == 1 ? (areaH - itemH) / 2 : areaH - itemH;
    }
    return plat::POINT{x0 + offsetX + baseX, y0 + offsetY + baseY};
}

} // namespace uxkit2
