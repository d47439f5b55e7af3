// Icons and cursors: a colour image and an AND mask (1 = transparent), drawn as (D AND mask) XOR image.
#include <algorithm>

#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/gdi/GdiScopes.h"

namespace plat {
namespace gdi {

// Gives null for a handle that is not an Icon object; cursors are Icon objects too, told apart
// only by isIcon.
Icon* iconFrom(HICON h) {
    return System::current().handles().find<Icon>(h, ObjKind::Icon);
}

namespace {

// A natural size for DI_DEFAULTSIZE: the platform's icon metric.
constexpr int kDefaultIconSize = 32;

// Makes a new bitmap the caller owns and fills it row by row from w x h pixels; if CreateBitmap
// gives no bitmap, nothing is copied and 0 is returned.
HBITMAP BitmapFromPixels(int w, int h, int bpp, const uint32_t* pixels) {
    HBITMAP hbm = CreateBitmap(w, h, 1, bpp, nullptr);
    if (Bitmap* bm = bitmapFrom(hbm)) std::copy(pixels, pixels + static_cast<size_t>(w) * h, bm->px.begin());
    return hbm;
}

} // namespace
} // namespace gdi

using namespace gdi;

// The pixels are copied out of the given bitmaps, so the caller keeps them and may delete them.
// The mask bitmap is required; whether a colour bitmap is present decides which of the two Icon
// layouts is filled.
HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info) return 0;
    Bitmap* mask = bitmapFrom(info->hbmMask);
    Bitmap* colour = bitmapFrom(info->hbmColor);
    if (!mask) return 0;
    auto icon = std::make_unique<Icon>();
    icon->isIcon = info->fIcon != FALSE;
    icon->hotX = static_cast<int>(info->xHotspot);
    icon->hotY = static_cast<int>(info->yHotspot);
    if (colour) {
        // With a colour bitmap the image size comes from it; mask pixels beyond the mask bitmap's
        // size read as 0, which keeps nothing of the destination.
        icon->width = colour->width;
        icon->height = colour->height;
        icon->hasColour = true;
        icon->colour.resize(static_cast<size_t>(icon->width) * icon->height);
        icon->mask.assign(icon->colour.size(), 0);
        for (int y = 0; y < icon->height; ++y)
            for (int x = 0; x < icon->width; ++x) {
                size_t i = static_cast<size_t>(y) * icon->width + x;
                // Colour bitmaps keep their alpha byte: 32-bit icons draw blended.
                icon->colour[i] = colour->mono() ? colour->colourAt(x, y) : colour->row(y)[x];
                // A single non-zero alpha byte anywhere makes the whole icon draw blended.
                icon->hasAlpha = icon->hasAlpha || (icon->colour[i] >> 24) != 0;
                bool inMask = x < mask->width && y < mask->height;
                icon->mask[i] = inMask && mask->colourAt(x, y) ? kMonoWhite : 0;
            }
    } else {
        // A monochrome icon: the mask bitmap holds the AND half above the XOR half.
        if (mask->height < 2) return 0;
        // An odd mask height drops the last row: 33 rows give two halves of 16.
        icon->width = mask->width;
        icon->height = mask->height / 2;
        size_t n = static_cast<size_t>(icon->width) * icon->height;
        icon->mask.resize(n);
        icon->xorMono.resize(n);
        for (int y = 0; y < icon->height; ++y)
            for (int x = 0; x < icon->width; ++x) {
                size_t i = static_cast<size_t>(y) * icon->width + x;
                icon->mask[i] = mask->colourAt(x, y) ? kMonoWhite : 0;
                icon->xorMono[i] = mask->colourAt(x, y + icon->height) ? kMonoWhite : 0;
            }
    }
    // Added without the stock flag, so DestroyIcon can delete it.
    return System::current().handles().add(std::move(icon));
}

// Each call makes new bitmaps that the caller owns and must delete. A mask-only icon gives its two
// halves stacked again in one bitmap of twice the height, with hbmColor 0.
BOOL GetIconInfo(HICON hicon, ICONINFO* out) {
    Icon* icon = iconFrom(hicon);
    if (!icon || !out) return FALSE;
    out->fIcon = icon->isIcon ? TRUE : FALSE;
    out->xHotspot = static_cast<DWORD>(icon->hotX);
    out->yHotspot = static_cast<DWORD>(icon->hotY);
    if (icon->hasColour) {
        out->hbmColor = BitmapFromPixels(icon->width, icon->height, 32, icon->colour.data());
        out->hbmMask = BitmapFromPixels(icon->width, icon->height, 1, icon->mask.data());
    } else {
        std::vector<uint32_t> both(icon->mask);
        both.insert(both.end(), icon->xorMono.begin(), icon->xorMono.end());
        out->hbmColor = 0;
        out->hbmMask = BitmapFromPixels(icon->width, icon->height * 2, 1, both.data());
    }
    return TRUE;
}

HICON CopyIcon(HICON hicon) {
    ICONINFO info;
    if (!GetIconInfo(hicon, &info)) return 0;
    // The bitmaps GetIconInfo hands over; the copy keeps its own.
    const GdiObject mask(info.hbmMask), colour(info.hbmColor);
    // The two GdiObject owners above delete the bitmaps once CreateIconIndirect has copied their
    // pixels; an hbmColor of 0 gives an empty owner, which frees nothing.
    return CreateIconIndirect(&info);
}

BOOL DestroyIcon(HICON hicon) {
    // Checked first, so a handle of another kind is refused rather than destroyed.
    if (!iconFrom(hicon)) return FALSE;
    return System::current().handles().destroy(hicon) ? TRUE : FALSE;
}

BOOL DestroyCursor(HCURSOR cursor) {
    return DestroyIcon(cursor);
}

// The brush argument is unused. Pixels are read and written directly on the DC's surface, one
// destination pixel at a time.
BOOL DrawIconEx(HDC hdc, int x, int y, HICON hicon, int w, int h, UINT step, HBRUSH, UINT flags) {
    DC* dc = dcFrom(hdc);
    Icon* icon = iconFrom(hicon);
    if (!dc || !icon || step != 0) return FALSE; // no animated frames: step 0 only
    if (w == 0) w = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->width;
    if (h == 0) h = (flags & DI_DEFAULTSIZE) ? kDefaultIconSize : icon->height;
    // Flags with neither DI_MASK nor DI_IMAGE set draw as DI_NORMAL.
    if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
    Bitmap* bm = dc->surface();
    // Having nothing to draw still counts as success.
    if (!bm || w <= 0 || h <= 0 || icon->width <= 0 || icon->height <= 0) return TRUE;
    // A one-bit DIB section stores table indices, so its pixels are read through the table and
    // written back as the nearest index.
    bool indexed = bm->dibSection && bm->bpp == 1;
    RECT clip = dc->deviceClip();
    // The DC's origin offset turns logical coordinates into device ones; each pixel is then tested
    // against the device clip.
    int ox = x + dc->origin.x, oy = y + dc->origin.y;
    for (int j = 0; j < h; ++j) {
        int dy = oy + j;
        if (dy < clip.top || dy >= clip.bottom) continue;
        // Nearest-neighbour scaling: a 32-row icon drawn 16 high reads row 10 for j = 5. The
        // product is widened to 64 bits so that large sizes cannot overflow.
        int sy = static_cast<int>(static_cast<int64_t>(j) * icon->height / h);
        for (int i = 0; i < w; ++i) {
            int dx = ox + i;
            if (dx < clip.left || dx >= clip.right) continue;
            int sx = static_cast<int>(static_cast<int64_t>(i) * icon->width / w);
            size_t k = static_cast<size_t>(sy) * icon->width + sx;
            uint32_t& d = bm->row(dy)[dx];
            uint32_t dest = indexed ? bm->tableColour(d) : d;
            // The blended path needs both the mask and the image; it ignores the mask and blends
            // each colour pixel by its alpha.
            if (icon->hasAlpha && (flags & DI_NORMAL) == DI_NORMAL) {
                dest = BlendOver(icon->colour[k], dest);
                d = indexed ? bm->nearestIndex(dest) : dc->toTarget(dest);
                continue;
            }
            // A white mask pixel keeps the destination and a black one clears it, then the image
            // is XORed on: mask 0 with image 0x00FF00 gives 0x00FF00, and a white mask with image
            // 0 leaves the destination unchanged.
            if (flags & DI_MASK) dest &= (icon->mask[k] ? kPixelMask : 0);
            if (flags & DI_IMAGE) {
                uint32_t img = icon->hasColour ? dc->toTarget(icon->colour[k]) : icon->xorMono[k];
                // On an indexed surface the icon's own colour is used and matched to a table index
                // when written, instead of the target conversion.
                if (indexed) img = icon->hasColour ? icon->colour[k] : icon->xorMono[k];
                dest = (flags & DI_MASK) ? (dest ^ img) : img;
            }
            // Masking off the top byte leaves every drawn pixel with alpha 0, as other drawing
            // does.
            d = indexed ? bm->nearestIndex(dest) : (dest & kPixelMask);
        }
    }
    return TRUE;
}

// Draws at the icon's own size, with step 0 and both mask and image.
BOOL DrawIcon(HDC hdc, int x, int y, HICON hicon) {
    return DrawIconEx(hdc, x, y, hicon, 0, 0, 0, 0, DI_NORMAL);
}

} // namespace plat
