/*
 * Keeps image lists as handle objects that store many same-sized images with a per-pixel
 * transparency mask, and draws them onto device contexts. Adding cuts a bitmap into list-wide
 * slices, or scales an icon, into slots that StoreSlice and StoreIcon fill pixel by pixel. Each
 * store also records whether the image uses alpha. Slots live in blocks that only grow. Removing,
 * copying and swapping work by moving whole slots, and changing the image size drops every image.
 * ImageList_DrawEx reads a slot back, either writing colours directly or mixing with the target
 * under masking, alpha, blending and palettes.
 */
#include "uxkit2/comctl/ImageList.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/gdi/GdiScopes.h"

namespace plat {

namespace {

using gdi::Bitmap;
using gdi::kMonoWhite;
using gdi::kPixelMask;

// Applied to both sides at creation and by ImageList_SetIconSize; at 4096 x 4096 an image alone
// reaches kMaxBlockPixels, so each block then holds one image.
constexpr int kMaxSide = 4096;

// A block made at creation or by one growth step stays below this many pixels: the sizes are the
// creator's estimate, not a promise worth gigabytes.
constexpr size_t kMaxBlockPixels = size_t{1} << 24;

// The images live in blocks: the first holds the `initial` images reserved at creation, each further
// one `grow` images, made when the blocks before it are full. Growing never moves a stored image, so
// adding n images costs n stores and n / grow allocations however large the list gets.
struct ImageListObject : Object {
    // A negative initial count becomes 0, and a growth step below 1 becomes 1.
    ImageListObject(int w, int h, UINT f, int initialImages, int growImages)
        : Object(ObjKind::ImageList), cx(w), cy(h), flags(f), initial(std::max(initialImages, 0)),
          grow(std::max(growImages, 1)) {
        restart(w, h);
    }

    int cx, cy;
    UINT flags;
    int initial, grow; // as asked for at creation
    COLORREF background = CLR_NONE;
    int count = 0;

    size_t pixels() const { return static_cast<size_t>(cx) * cy; }
    bool masked() const { return (flags & ILC_MASK) != 0; }
    // Compares only the colour-depth bits with ILC_COLOR32, so the mask flag in bit 0 does not
    // matter.
    bool keepsAlpha() const { return (flags & 0xFE) == ILC_COLOR32; }
    // blocks always has at least one entry, possibly a null first block of zero images, so this
    // never counts a block that is not there.
    int room() const { return firstImages + static_cast<int>(blocks.size() - 1) * stepImages; }

    // Image i's colours 0xAABBGGRR (alpha kept for ILC_COLOR32 lists only), its mask (1 = transparent;
    // all 0 when the list has no mask) and whether some pixel has a non-zero alpha byte.
    uint32_t* colourOf(int i) { return reinterpret_cast<uint32_t*>(slot(i)); }
    // The mask follows the 4 * pixels() colour bytes, one byte per pixel; the alpha flag is the
    // single byte after it.
    uint8_t* maskOf(int i) { return slot(i) + 4 * pixels(); }
    uint8_t& alphaOf(int i) { return slot(i)[5 * pixels()]; }

    // Every stored byte of image `from` onto image `to`.
    void copyImage(int from, int to) { std::memcpy(slot(to), slot(from), slotBytes()); }
    void swapImages(int a, int b) { std::swap_ranges(slot(a), slot(a) + slotBytes(), slot(b)); }

    // Only grows: lowering the count keeps the blocks. With initial 4 and grow 2, resize(7) adds a
    // block of 2 (room 6), then another (room 8), then sets count to 7.
    void resize(int n) {
        while (room() < n)
            blocks.push_back(std::make_unique_for_overwrite<uint8_t[]>(stepImages * slotBytes()));
        count = n;
    }
    // A new image size: every image goes, and the room is what the creator asked for at the new size.
    void restart(int w, int h) {
        cx = w;
        cy = h;
        count = 0;
        // The most images a block may hold under kMaxBlockPixels, at least 1: 16 x 16 images give
        // 65536, so asking for 100000 reserves 65536.
        const int most = std::max(1, static_cast<int>(kMaxBlockPixels / pixels()));
        firstImages = std::min(initial, most);
        stepImages = std::min(grow, most);
        blocks.clear();
        // With no initial images the first block is null; slot() never reads it then, since no
        // index is below firstImages.
        blocks.push_back(firstImages ? std::make_unique_for_overwrite<uint8_t[]>(firstImages * slotBytes())
                                     : nullptr);
    }
    void noteAlpha(int i) {
        const uint32_t* c = colourOf(i);
        // The flag is set when any pixel's top byte is non-zero; ImageList_DrawEx then blends that
        // image over its target.
        alphaOf(i) = std::any_of(c, c + pixels(), [](uint32_t p) { return (p >> 24) != 0; });
    }

  private:
    int firstImages = 0, stepImages = 1;
    // Each image takes one slot: its colours, then its mask, then its alpha flag.
    std::vector<std::unique_ptr<uint8_t[]>> blocks;

    // Rounded up so that every slot's colours start on a 16-byte boundary, as the blocks do.
    size_t slotBytes() const { return (5 * pixels() + 1 + 15) & ~size_t{15}; }
    uint8_t* slot(int i) {
        // Images past the first block fill further blocks of stepImages each: with firstImages 4
        // and stepImages 2, image 7 is the second slot of the third block.
        if (i < firstImages) return blocks[0].get() + i * slotBytes();
        const int k = i - firstImages;
        return blocks[1 + k / stepImages].get() + (k % stepImages) * slotBytes();
    }
};

ImageListObject* ListFrom(HIMAGELIST h) {
    // Callers treat a null result as an invalid handle.
    return System::current().handles().find<ImageListObject>(h, ObjKind::ImageList);
}

// Reads a bitmap's pixels as stored: the alpha byte of colour bitmaps comes along.
uint32_t RawPixel(const Bitmap& bm, int x, int y) {
    // Mono bitmaps and DIB sections go through colourAt; other colour bitmaps are read straight
    // from their rows.
    return bm.mono() || bm.dibSection ? bm.colourAt(x, y) : bm.row(y)[x];
}

// Writes image `slot` from the slice of `image` starting at column x0. `isMasked(x, y)` tells which
// source pixels are transparent.
template <class MaskFn>
void StoreSlice(ImageListObject& list, int slot, const Bitmap& image, int x0, MaskFn isMasked) {
    uint32_t* c = list.colourOf(slot);
    uint8_t* m = list.maskOf(slot);
    const bool raw = !image.mono() && !image.dibSection;
    // Lists without 32-bit colour drop the alpha byte.
    const uint32_t keep = list.keepsAlpha() ? 0xFFFFFFFFu : kPixelMask;
    for (int y = 0; y < list.cy; ++y, c += list.cx, m += list.cx) {
        // Columns past the source's width, and rows past its height, are cleared to colour 0 with
        // the mask set whenever the list is masked. For a list 16 wide and a source 40 wide, the
        // slice at x0 = 32 copies 8 columns and clears 8.
        const int inside = y < image.height ? std::clamp(image.width - x0, 0, list.cx) : 0;
        const uint32_t* src = raw && inside ? image.row(y) + x0 : nullptr;
        const bool masked = list.masked();
        if (src) { // plain colour pixels: a branch-free loop the compiler vectorises
            for (int x = 0; x < inside; ++x) {
                const bool transparent = masked && isMasked(x0 + x, y);
                m[x] = transparent;
                c[x] = transparent ? 0 : (src[x] & keep);
            }
        } else {
            for (int x = 0; x < inside; ++x) {
                const bool transparent = masked && isMasked(x0 + x, y);
                m[x] = transparent;
                c[x] = transparent ? 0 : (RawPixel(image, x0 + x, y) & keep);
            }
        }
        std::fill(c + inside, c + list.cx, 0u);
        std::fill(m + inside, m + list.cx, static_cast<uint8_t>(list.masked()));
    }
    list.noteAlpha(slot);
}

// Cuts the bitmap into as many whole images as fit across it; any narrower remainder is ignored,
// so 40 columns at 16 each give two images. Returns the index of the first new image, or -1 when
// not even one fits.
int AddSlices(ImageListObject& list, const Bitmap& image, auto isMasked) {
    const int n = image.width / list.cx;
    if (n <= 0) return -1;
    const int first = list.count;
    list.resize(first + n);
    for (int i = 0; i < n; ++i)
        StoreSlice(list, first + i, image, i * list.cx, isMasked);
    return first;
}

// A white pixel in the mask bitmap marks a transparent pixel. Pixels outside the mask, or all
// pixels when there is no mask, stay opaque.
auto MaskFromBitmap(const Bitmap* mask) {
    return [mask](int x, int y) {
        return mask && x < mask->width && y < mask->height &&
               (mask->colourAt(x, y) & kPixelMask) == kMonoWhite;
    };
}

void StoreIcon(ImageListObject& list, int slot, const gdi::Icon& icon) {
    uint32_t* c = list.colourOf(slot);
    uint8_t* m = list.maskOf(slot);
    for (int y = 0; y < list.cy; ++y)
        for (int x = 0; x < list.cx; ++x) {
            const size_t k = static_cast<size_t>(y) * list.cx + x;
            // Icons of another size are scaled to the list's by nearest pixel.
            const int sx = x * icon.width / list.cx, sy = y * icon.height / list.cy;
            const size_t s = static_cast<size_t>(sy) * icon.width + sx;
            uint32_t p = icon.hasColour ? icon.colour[s] : icon.xorMono[s];
            if (!list.keepsAlpha()) p &= kPixelMask;
            // A pixel that carries alpha stays opaque in the mask even when the icon's mask marks
            // it, so its alpha still applies when drawing.
            const bool transparent = list.masked() && icon.mask[s] != 0 && (p >> 24) == 0;
            m[k] = transparent;
            c[k] = transparent ? 0 : p;
        }
    list.noteAlpha(slot);
}

// Mixes each colour channel by weight with rounding and drops the alpha byte: a channel of 200
// mixed 25% with 100 gives (15000 + 2500 + 50) / 100 = 175.
uint32_t Mix(uint32_t a, uint32_t b, int bWeightPercent) {
    auto ch = [&](int shift) {
        const int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        return static_cast<uint32_t>((x * (100 - bWeightPercent) + y * bWeightPercent + 50) / 100) << shift;
    };
    return ch(0) | ch(8) | ch(16);
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    // Returns 0 when either side is outside 1 to kMaxSide.
    if (cx < 1 || cy < 1 || cx > kMaxSide || cy > kMaxSide) return 0;
    return System::current().handles().add(std::make_unique<ImageListObject>(cx, cy, flags, initial, grow));
}

BOOL ImageList_Destroy(HIMAGELIST h) {
    // The kind check comes first, so a handle of another kind is not destroyed here.
    return ListFrom(h) && System::current().handles().destroy(h) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
    const ImageListObject* list = ListFrom(h);
    return list ? list->count : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
    const ImageListObject* list = ListFrom(h);
    if (!list || !cx || !cy) return FALSE;
    *cx = list->cx;
    *cy = list->cy;
    return TRUE;
}

BOOL ImageList_SetIconSize(HIMAGELIST h, int cx, int cy) {
    ImageListObject* list = ListFrom(h);
    if (!list || cx < 1 || cy < 1 || cx > kMaxSide || cy > kMaxSide) return FALSE;
    // Drops every image; the list then holds room for the creator's counts at the new size.
    list->restart(cx, cy);
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF colour) {
    ImageListObject* list = ListFrom(h);
    if (!list) return CLR_NONE;
    // Stores the colour without its top byte and returns the previous background.
    return std::exchange(list->background, colour == CLR_NONE ? CLR_NONE : (colour & kPixelMask));
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
    const ImageListObject* list = ListFrom(h);
    return list ? list->background : CLR_NONE;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
    ImageListObject* list = ListFrom(h);
    const Bitmap* bm = gdi::bitmapFrom(image);
    if (!list || !bm) return -1;
    const Bitmap* mk = gdi::bitmapFrom(mask);
    // A mask handle that does not name a bitmap fails the call; a null mask means every pixel is
    // opaque.
    if (mask && !mk) return -1;
    return AddSlices(*list, *bm, MaskFromBitmap(mk));
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF maskColour) {
    ImageListObject* list = ListFrom(h);
    const Bitmap* bm = gdi::bitmapFrom(image);
    if (!list || !bm) return -1;
    const COLORREF key = maskColour & kPixelMask;
    if (!bm->mono() && !bm->dibSection)
        return AddSlices(*list, *bm, [bm, key](int x, int y) { return (bm->row(y)[x] & kPixelMask) == key; });
    return AddSlices(*list, *bm, [bm, key](int x, int y) { return bm->colourAt(x, y) == key; });
}

int ImageList_ReplaceIcon(HIMAGELIST h, int i, HICON hicon) {
    ImageListObject* list = ListFrom(h);
    const gdi::Icon* icon = gdi::iconFrom(hicon);
    if (!list || !icon || icon->width <= 0 || icon->height <= 0 || i < -1 || i >= list->count) return -1;
    // An index of -1 appends the icon as a new image.
    if (i == -1) {
        i = list->count;
        list->resize(list->count + 1);
    }
    StoreIcon(*list, i, *icon);
    return i;
}

BOOL ImageList_Replace(HIMAGELIST h, int i, HBITMAP image, HBITMAP mask) {
    ImageListObject* list = ListFrom(h);
    const Bitmap* bm = gdi::bitmapFrom(image);
    const Bitmap* mk = gdi::bitmapFrom(mask);
    // Only the slice at column 0 of the bitmap is used.
    if (!list || !bm || i < 0 || i >= list->count || (mask && !mk)) return FALSE;
    StoreSlice(*list, i, *bm, 0, MaskFromBitmap(mk));
    return TRUE;
}

BOOL ImageList_Remove(HIMAGELIST h, int i) {
    ImageListObject* list = ListFrom(h);
    if (!list || i < -1 || i >= list->count) return FALSE;
    // An index of -1 empties the list but keeps its storage.
    if (i == -1) {
        list->resize(0);
        return TRUE;
    }
    // Later images move down one slot each, so indices above i drop by one.
    for (int k = i + 1; k < list->count; ++k)
        list->copyImage(k, k - 1);
    --list->count;
    return TRUE;
}

BOOL ImageList_Copy(HIMAGELIST dst, int iDst, HIMAGELIST src, int iSrc, UINT flags) {
    ImageListObject* list = ListFrom(dst);
    // Copies only within one list, and both indices must name existing images.
    if (!list || dst != src || iDst < 0 || iSrc < 0 || iDst >= list->count || iSrc >= list->count)
        return FALSE;
    if (iDst == iSrc) return TRUE;
    if (flags & ILCF_SWAP)
        list->swapImages(iSrc, iDst);
    else
        list->copyImage(iSrc, iDst);
    return TRUE;
}

HIMAGELIST ImageList_Duplicate(HIMAGELIST h) {
    ImageListObject* list = ListFrom(h);
    if (!list) return 0;
    // The copy is built with the same size, flags and growth counts, then filled image by image.
    auto copy = std::make_unique<ImageListObject>(list->cx, list->cy, list->flags, list->initial, list->grow);
    copy->background = list->background;
    copy->resize(list->count);
    for (int i = 0; i < list->count; ++i) {
        std::copy(list->colourOf(i), list->colourOf(i) + list->pixels(), copy->colourOf(i));
        std::copy(list->maskOf(i), list->maskOf(i) + list->pixels(), copy->maskOf(i));
        copy->alphaOf(i) = list->alphaOf(i);
    }
    return System::current().handles().add(std::move(copy));
}

HICON ImageList_GetIcon(HIMAGELIST h, int i, UINT) {
    ImageListObject* list = ListFrom(h);
    if (!list || i < 0 || i >= list->count) return 0;
    // The icon keeps its own copies of the two bitmaps.
    const GdiObject colour(CreateBitmap(list->cx, list->cy, 1, 32, nullptr));
    const GdiObject mask(CreateBitmap(list->cx, list->cy, 1, 1, nullptr));
    Bitmap* cb = gdi::bitmapFrom(colour.get());
    Bitmap* mb = gdi::bitmapFrom(mask.get());
    if (!cb || !mb) return 0;
    std::copy(list->colourOf(i), list->colourOf(i) + list->pixels(), cb->px.begin());
    const uint8_t* m = list->maskOf(i);
    // A transparent mask byte becomes a white pixel in the icon's mask bitmap.
    for (size_t k = 0; k < list->pixels(); ++k)
        mb->px[k] = m[k] ? kMonoWhite : 0;
    ICONINFO info;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return CreateIconIndirect(&info);
}

BOOL ImageList_Draw(HIMAGELIST h, int i, HDC hdc, int x, int y, UINT style) {
    // Draws at full size with the list's background and the highlight colour for blending.
    return ImageList_DrawEx(h, i, hdc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST h, int i, HDC hdc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
    ImageListObject* list = ListFrom(h);
    gdi::DC* dc = gdi::dcFrom(hdc);
    if (!list || !dc || i < 0 || i >= list->count) return FALSE;
    Bitmap* bm = dc->surface();
    if (!bm) return FALSE;
    // A width or height of 0 or less draws the whole image; a larger one is capped at the image's
    // size.
    const int w = dx > 0 ? std::min(dx, list->cx) : list->cx;
    const int ht = dy > 0 ? std::min(dy, list->cy) : list->cy;

    if (background == CLR_DEFAULT) background = list->background;
    // Masked pixels are left untouched when ILD_TRANSPARENT is set or the background is CLR_NONE;
    // otherwise they are filled with the background.
    const bool transparent = (style & ILD_TRANSPARENT) || background == CLR_NONE;
    // ILD_BLEND50 takes precedence over ILD_BLEND25.
    const int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    // A CLR_NONE foreground blends with the pixel already on the target instead of a colour.
    const bool blendWithTarget = foreground == CLR_NONE;
    if (foreground == CLR_DEFAULT) foreground = GetSysColor(COLOR_HIGHLIGHT);

    const uint32_t* colour = list->colourOf(i);
    const uint8_t* mask = list->maskOf(i);
    const bool alpha = list->alphaOf(i) != 0;
    const bool indexed = bm->dibSection && bm->bpp == 1;
    const RECT clip = dc->deviceClip();
    const int ox = x + dc->origin.x, oy = y + dc->origin.y;
    // The drawn range, in image pixels, is cut to the device clip: an image placed at device x -5
    // with the clip starting at 0 draws from its column 5.
    const int x0 = std::max(ox, static_cast<int>(clip.left)) - ox;
    const int x1 = std::min(ox + w, static_cast<int>(clip.right)) - ox;
    const int y0 = std::max(oy, static_cast<int>(clip.top)) - oy;
    const int y1 = std::min(oy + ht, static_cast<int>(clip.bottom)) - oy;
    // Direct writes are possible only on a true-colour target with no blending, no mask output and
    // no alpha in the image.
    const bool plain = !indexed && !bm->mono() && !blend && !(style & ILD_MASK) && !alpha;
    for (int sy = y0; sy < y1; ++sy) {
        uint32_t* row = bm->row(oy + sy);
        if (plain) { // the common case: a true-colour target, no blending
            const uint32_t* c = colour + static_cast<size_t>(sy) * list->cx;
            const uint8_t* m = mask + static_cast<size_t>(sy) * list->cx;
            for (int sx = x0; sx < x1; ++sx) {
                if (!m[sx])
                    row[ox + sx] = c[sx] & kPixelMask;
                else if (!transparent)
                    row[ox + sx] = background;
            }
            continue;
        }
        for (int sx = x0; sx < x1; ++sx) {
            const size_t k = static_cast<size_t>(sy) * list->cx + sx;
            uint32_t& d = row[ox + sx];
            const COLORREF under = indexed ? bm->tableColour(d) : (d & kPixelMask);
            COLORREF out;
            if (style & ILD_MASK) {
                out = mask[k] ? kMonoWhite : 0;
            } else if (alpha) {
                out = gdi::BlendOver(colour[k], under);
            } else if (mask[k]) {
                if (transparent) continue;
                out = background;
            } else {
                out = colour[k] & kPixelMask;
            }
            // Neither mask output nor masked pixels filled with the background are blended.
            if (blend && !(style & ILD_MASK) && !(mask[k] && !alpha))
                out = Mix(out, blendWithTarget ? under : foreground, blend);
            // On 1-bit DIB sections the nearest palette index is written; on other targets the
            // colour is converted for the target.
            d = indexed ? bm->nearestIndex(out) : dc->toTarget(out);
        }
    }
    return TRUE;
}

} // namespace plat
