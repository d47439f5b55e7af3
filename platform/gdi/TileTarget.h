// What picture tiling needs of a drawing surface (a form, a picture box, a control's surface): its
// device context, its inner size in its own scale units and the conversion between scales. The host's
// surfaces implement it; the library's tiling takes any of them.
#pragma once
#include "uxkit2/core/Types.h"

namespace plat {

// Scale modes of a surface, by the host's numbering.
constexpr int kScalePixels = 3;
constexpr int kScaleHimetric = 8;

class TileTarget {
  public:
    virtual ~TileTarget() = default;
    virtual HDC hDC() const = 0;
    // Inner width and height in the surface's scale mode.
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    // A horizontal or vertical extent converted from one scale mode to another.
    virtual double ScaleX(double value, int fromScale, int toScale) const = 0;
    virtual double ScaleY(double value, int fromScale, int toScale) const = 0;
};

} // namespace plat
