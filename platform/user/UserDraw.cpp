// DrawFocusRect and DrawState.
#include "user/UserDraw.h"

#include "gdi/Gdi.h"
#include "user/PixelPainter.h"

namespace plat {

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    if (!rect || !gdi::dcFrom(hdc)) return FALSE;
    user::PixelPainter painter(hdc);
    const RECT& r = *rect;
    if (r.empty()) return TRUE;
    // Each outline pixel is visited once, so that a second call undoes the first exactly.
    auto dot = [&](int x, int y) {
        if (((x - r.left) + (y - r.top)) % 2 == 0) painter.invert(x, y);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 > r.left) dot(r.right - 1, y);
    }
    return TRUE;
}

} // namespace plat
