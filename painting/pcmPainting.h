// The picture painting service: draws a picture, or the contents of a device context, onto a target
// device context plain, transparent (one colour keyed out), disabled (embossed), dithered, as a
// single-colour pattern, or tiled.
//
// Every operation works in its own memory contexts, which it creates compatible with the screen and
// deletes before it returns, and selects back into the target whatever it selected out of it. Only
// PaintCheckedPattern leaves a change on the target: its text colour. Nothing is reported: a step
// that cannot be made is skipped and the remaining steps, clean-up included, still run.
//
// Colours are OLE colours, translated with the operation's palette. A palette argument of 0 means
// the instance's halftone palette, except where an operation says otherwise.
#pragma once
#include "core/Types.h"
#include "gdi/Gdi.h"

namespace uxkit2 {

class pcmPainting {
  public:
    pcmPainting();
    ~pcmPainting();
    pcmPainting(const pcmPainting&) = delete;
    pcmPainting& operator=(const pcmPainting&) = delete;

    // Copies Width x Height pixels of hDcSrc at (xSrc, ySrc) to (xDest, yDest), leaving the target
    // unchanged wherever the source pixel is clrMask.
    void PaintTransparentDC(plat::HDC hDCDest, plat::HDC hDcSrc, int xDest, int yDest, int Width, int Height,
                            int xSrc, int ySrc, plat::OLE_COLOR clrMask, plat::HPALETTE hPal = 0);
    // The embossed look: every dark (ink) pixel of the source drawn in clrHighlight one pixel right and
    // down, then in clrShadow in place; light pixels and clrMask pixels leave the target unchanged.
    void PaintDisabledDC(plat::HDC hDCDest, plat::HDC hDcSrc, int xDest, int yDest, int Width, int Height,
                         int xSrc, int ySrc, plat::OLE_COLOR clrMask, plat::OLE_COLOR clrHighlight,
                         plat::OLE_COLOR clrShadow, plat::HPALETTE hPal = 0);
    // Fills the rectangle with the 8 x 8 two-colour pattern at the top left of hDcSrc: the pattern's
    // black pixels take the target's background colour, all others clrRequired, which becomes (and
    // stays) the target's text colour.
    void PaintCheckedPattern(plat::HDC hDCDest, plat::HDC hDcSrc, int xDest, int yDest, int wRequired,
                             int hRequired, plat::OLE_COLOR clrRequired, plat::HPALETTE hPal = 0);

    // The translated colour, or CLR_INVALID (-1) when Color names no colour. hPal is used as given.
    plat::COLORREF TranslateColor(plat::OLE_COLOR Color, plat::HPALETTE hPal = 0) const;

    plat::HPALETTE halftonePalette() const { return halftone_; }

  private:
    plat::HPALETTE PaletteOrDefault(plat::HPALETTE hPal) const { return hPal ? hPal : halftone_; }

    plat::HPALETTE halftone_ = 0;
};

} // namespace uxkit2
