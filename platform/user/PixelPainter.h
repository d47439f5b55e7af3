// Pixel access to a device context's surface for the USER drawing helpers, which paint their rings
// and glyphs pixel by pixel. Coordinates are logical; the DC's origin and clip apply, and an optional
// limit keeps a frame control inside its own rectangle however small that is.
#pragma once
#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/GdiObjects.h"

namespace plat::user {

class PixelPainter {
  public:
    explicit PixelPainter(HDC hdc, const RECT* limit = nullptr);

    // False when the DC is unknown or has no surface: nothing can be drawn.
    bool ready() const { return bm_ != nullptr; }

    void set(int x, int y, COLORREF colour);
    void fill(const RECT& r, COLORREF colour);
    void invert(int x, int y); // every colour bit flipped, as a DSTINVERT of one pixel

  private:
    bool inside(int dx, int dy) const {
        return dx >= clip_.left && dx < clip_.right && dy >= clip_.top && dy < clip_.bottom;
    }
    void store(uint32_t& pixel, COLORREF colour);

    gdi::DC* dc_ = nullptr;
    gdi::Bitmap* bm_ = nullptr;
    RECT clip_; // device coordinates
    POINT origin_;
    bool indexed_ = false;
};

} // namespace plat::user
