// A one-pixel checkerboard drawn with a pattern brush: the dotted outline of borderless controls in
// design mode and the dotted highlights of the controls. Pattern pixels take the device context's
// text colour (0-bits) and background colour (1-bits).
#pragma once
#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"

namespace uxkit2 {

class pcmDottedGDI {
  public:
    // Creates the pattern brush; it lives as long as the object.
    pcmDottedGDI();
    pcmDottedGDI(const pcmDottedGDI&) = delete;
    pcmDottedGDI& operator=(const pcmDottedGDI&) = delete;

    // Solid: fills (Left, Top, Width, Height) with the pattern. Otherwise four strips Size pixels
    // thick: along the top, down the right from Left + Width, along the bottom from Top + Height and
    // down the left. BackColor and ForeColor (kNoColour: keep the DC's) colour the pattern for the
    // call only.
    void Rectangle(plat::HDC hDC, int Left, int Top, int Width, int Height, int Size, plat::DWORD Rop,
                   bool Solid, plat::OLE_COLOR BackColor, plat::OLE_COLOR ForeColor);
    // One pattern strip (Left, Top, Width, Height) with Rop.
    void DrawLine(plat::HDC hDC, int Left, int Top, int Width, int Height, plat::DWORD Rop,
                  plat::OLE_COLOR BackColor, plat::OLE_COLOR ForeColor);

  private:
    template <class Draw>
    void WithPattern(plat::HDC hDC, plat::OLE_COLOR BackColor, plat::OLE_COLOR ForeColor, Draw draw);

    plat::GdiObject brush_;
};

} // namespace uxkit2
