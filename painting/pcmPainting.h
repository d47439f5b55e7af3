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
#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/gdi/TileTarget.h"
#include "uxkit2/user/UserDraw.h"

namespace uxkit2 {

class pcmPainting {
  public:
    pcmPainting();
    pcmPainting(const pcmPainting&) = delete;
    pcmPainting& operator=(const pcmPainting&) = delete;

    // The picture operations accept a null picture and draw nothing for it, nor for any type they do
    // not name.

    // Bitmap: the Width x Height part at (xSrc, ySrc) copied opaque. Icon: drawn stretched to
    // Width x Height (xSrc and ySrc unused).
    void PaintStandardPicture(plat::HDC hDCDest, const plat::Picture* picSource, int xDest, int yDest,
                              int Width, int Height, int xSrc = 0, int ySrc = 0, plat::HPALETTE hPal = 0);
    // Bitmap or icon with clrMask keyed out (an icon's own transparent parts too).
    void PaintTransparentPicture(plat::HDC hDCDest, const plat::Picture* picSource, int xDest, int yDest,
                                 int Width, int Height, int xSrc, int ySrc, plat::OLE_COLOR clrMask,
                                 plat::HPALETTE hPal = 0);
    // The platform's disabled state look; a bitmap is first drawn over white with clrMask keyed out. A
    // metafile draws as a blank. Falls back to PaintDisabledPictureEx in the system 3D colours only
    // when the platform cannot draw states at all. hPal 0 stays 0 here.
    void PaintDisabledPicture(plat::HDC hDCDest, const plat::Picture* picSource, int xDest, int yDest,
                              int Width, int Height, int xSrc, int ySrc, plat::OLE_COLOR clrMask,
                              plat::HPALETTE hPal = 0);
    // Bitmap: PaintDisabledDC in the given colours. Icon: the platform's disabled state look (the
    // colours are used only where the platform cannot draw states).
    void PaintDisabledPictureEx(plat::HDC hDCDest, const plat::Picture* picSource, int xDest, int yDest,
                                int Width, int Height, int xSrc, int ySrc, plat::OLE_COLOR clrMask,
                                plat::OLE_COLOR clrHighlight, plat::OLE_COLOR clrShadow,
                                plat::HPALETTE hPal = 0);
    // The platform's dithered (union) state look in DitherColour. xSrc, ySrc and hPal are unused.
    void PaintDitheredPicture(plat::HDC hDCDest, const plat::Picture* picSource, int xDest, int yDest,
                              int Width, int Height, plat::OLE_COLOR DitherColour, int xSrc = 0, int ySrc = 0,
                              plat::HPALETTE hPal = 0);
    // Covers the destination rectangle with copies of the bitmap's top-left lWidth x lHeight pixels;
    // the last column and row are cut to what is left. lLeft and lTop are accepted and unused; a
    // tile of no size draws nothing. lhPal 0 stays 0.
    void TileBitmapToDC(plat::HDC lhDCDest, const plat::Picture* picSource, int lLeft, int lTop, int lWidth,
                        int lHeight, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                        plat::HPALETTE lhPal = 0);
    // Tiles the whole surface with the bitmap at its own size (its HiMetric size in the surface's
    // pixels).
    void TileBitmapToObject(const plat::Picture* picSource, const plat::TileTarget& DestObject);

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

    // The instance's own halftone palette, made when it is first needed: most users (a push button
    // without a picture) never draw through it and so never pay for its 256 entries.
    plat::HPALETTE halftonePalette() const;

    // The platform's state drawing. Null stands for a platform without it, where the disabled
    // pictures fall back to drawing the embossed look themselves.
    using StateDrawing = decltype(&plat::DrawState);
    void SetStateDrawing(StateDrawing drawState) { drawState_ = drawState; }

  private:
    plat::HPALETTE PaletteOrDefault(plat::HPALETTE hPal) const { return hPal ? hPal : halftonePalette(); }

    // True when the state drawing ran, whatever it returned.
    bool RunDrawState(plat::HDC hdc, plat::HBRUSH brush, plat::HANDLE image, int x, int y, int cx, int cy,
                      plat::UINT flags) const;

    mutable plat::GdiObject halftone_;
    StateDrawing drawState_ = &plat::DrawState;
};

} // namespace uxkit2
