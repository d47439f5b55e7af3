/*
 * Fills rectangles and strips with a one-pixel checkerboard through a pattern brush made once in
 * the constructor from a 16 x 8 monochrome bitmap. Rectangle and DrawLine both draw through
 * WithPattern, which selects the brush into the caller's device context, sets the requested
 * colours, runs the drawing and then puts the colours back; the brush selection is undone when its
 * scope ends. When the brush could not be made or selected, nothing is drawn.
 */
#include "uxkit2/framework/pcmDottedGDI.h"

#include "uxkit2/framework/modGDI.h"

namespace uxkit2 {

namespace {

// 16 x 8 pixels, two bytes a row, rows alternating 0x55 0x55 and 0xAA 0xAA: a one-pixel checkerboard
// (the words 0xAAAA5555 laid out little-endian).
constexpr plat::BYTE kCheckerRows[16] = {0x55, 0x55, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA,
                                         0x55, 0x55, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA};

} // namespace

pcmDottedGDI::pcmDottedGDI() {
    // The brush keeps its own copy of the pattern.
    const plat::GdiObject pattern(plat::CreateBitmap(16, 8, 1, 1, kCheckerRows));
    // A bitmap that cannot be made leaves the brush empty, and WithPattern then draws nothing.
    if (pattern) brush_.reset(plat::CreatePatternBrush(pattern.get()));
}

template <class Draw>
void pcmDottedGDI::WithPattern(plat::HDC hDC, plat::OLE_COLOR BackColor, plat::OLE_COLOR ForeColor,
                               Draw draw) {
    if (!brush_) return;
    const plat::ScopedSelect brush(hDC, brush_.get());
    if (!brush) return;
    // Both old colours are read before either changes, so both go back after draw even when only
    // one was set.
    plat::COLORREF oldBack = plat::GetBkColor(hDC), oldText = plat::GetTextColor(hDC);
    if (BackColor != kNoColour) {
        plat::COLORREF back = TranslateColour(BackColor);
        // A colour that does not translate leaves the context's own colour in use.
        if (back != plat::CLR_INVALID) plat::SetBkColor(hDC, back);
    }
    if (ForeColor != kNoColour) {
        plat::COLORREF fore = TranslateColour(ForeColor);
        if (fore != plat::CLR_INVALID) plat::SetTextColor(hDC, fore);
    }
    draw();
    plat::SetBkColor(hDC, oldBack);
    plat::SetTextColor(hDC, oldText);
}

void pcmDottedGDI::Rectangle(plat::HDC hDC, int Left, int Top, int Width, int Height, int Size,
                             plat::DWORD Rop, bool Solid, plat::OLE_COLOR BackColor,
                             plat::OLE_COLOR ForeColor) {
    WithPattern(hDC, BackColor, ForeColor, [&] {
        if (Solid) {
            plat::PatBlt(hDC, Left, Top, Width, Height, Rop);
            return;
        }
        // The right and bottom strips start at Left + Width and Top + Height, outside the given
        // box: with Left 10, Width 20 and Size 1 the right strip covers column 30.
        plat::PatBlt(hDC, Left, Top, Width, Size, Rop);
        plat::PatBlt(hDC, Left + Width, Top, Size, Height, Rop);
        plat::PatBlt(hDC, Left, Top + Height, Width, Size, Rop);
        plat::PatBlt(hDC, Left, Top, Size, Height, Rop);
    });
}

void pcmDottedGDI::DrawLine(plat::HDC hDC, int Left, int Top, int Width, int Height, plat::DWORD Rop,
                            plat::OLE_COLOR BackColor, plat::OLE_COLOR ForeColor) {
    WithPattern(hDC, BackColor, ForeColor, [&] { plat::PatBlt(hDC, Left, Top, Width, Height, Rop); });
}

} // namespace uxkit2
