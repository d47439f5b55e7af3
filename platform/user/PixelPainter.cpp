/*
 * Writes pixels of a DC's surface directly. The constructor resolves the DC to its bitmap and
 * records the origin and the clip in device coordinates. set, fill and invert shift logical points
 * by that origin and touch only pixels inside that clip. Every call does nothing when no surface
 * was found.
 */
#include "uxkit2/user/PixelPainter.h"

#include <algorithm>

namespace plat::user {

PixelPainter::PixelPainter(HDC hdc, const RECT* limit) {
    dc_ = gdi::dcFrom(hdc);
    bm_ = dc_ ? dc_->surface() : nullptr;
    if (!bm_) return;
    origin_ = dc_->origin;
    clip_ = dc_->deviceClip();
    if (limit) {
        RECT device = *limit;
        // The limit is logical, so it is shifted by the origin before it narrows the clip: origin
        // (10, 5) and limit (0, 0, 4, 4) give device (10, 5, 14, 9).
        OffsetRect(&device, origin_.x, origin_.y);
        clip_ = IntersectRects(clip_, device);
    }
    // 1-bit DIB sections hold colour-table indices, not colours, so store and invert go through
    // the table.
    indexed_ = bm_->dibSection && bm_->bpp == 1;
}

void PixelPainter::store(uint32_t& pixel, COLORREF colour) {
    pixel = indexed_ ? bm_->nearestIndex(colour & gdi::kPixelMask) : dc_->toTarget(colour);
}

void PixelPainter::set(int x, int y, COLORREF colour) {
    if (!bm_) return;
    int dx = x + origin_.x, dy = y + origin_.y;
    if (inside(dx, dy)) store(bm_->row(dy)[dx], colour);
}

void PixelPainter::fill(const RECT& r, COLORREF colour) {
    if (!bm_) return;
    RECT device = r;
    OffsetRect(&device, origin_.x, origin_.y);
    device = IntersectRects(device, clip_);
    if (device.empty()) return;
    uint32_t value = 0;
    // The stored value is worked out once and copied into every row.
    store(value, colour);
    for (int y = device.top; y < device.bottom; ++y) {
        uint32_t* row = bm_->row(y);
        std::fill(row + device.left, row + device.right, value);
    }
}

void PixelPainter::invert(int x, int y) {
    if (!bm_) return;
    int dx = x + origin_.x, dy = y + origin_.y;
    if (!inside(dx, dy)) return;
    uint32_t& pixel = bm_->row(dy)[dx];
    if (indexed_)
        pixel = bm_->nearestIndex(~bm_->tableColour(pixel) & gdi::kPixelMask);
    else
        pixel = ~pixel & gdi::kPixelMask;
}

} // namespace plat::user
