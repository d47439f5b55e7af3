// DrawFocusRect and DrawState.
#include "uxkit2/user/UserDraw.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/PixelPainter.h"

namespace plat {
namespace {

constexpr UINT kTypeMask = 0x000F;
// The largest image the state effects work on, as for bitmaps: a larger request fails.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

bool SizeAcceptable(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// An image taken apart for the state effects: its colours and which pixels belong to its shape.
struct StateImage {
    int w = 0, h = 0;
    std::vector<COLORREF> colour;
    std::vector<uint8_t> shape;
    std::vector<uint8_t> present; // drawn by the normal look: an icon's shape, a bitmap's pixels

    StateImage(int width, int height)
        : w(width), h(height), colour(static_cast<size_t>(w) * h, 0), shape(colour.size(), 0),
          present(colour.size(), 0) {}
    size_t index(int i, int j) const { return static_cast<size_t>(j) * w + i; }
};

// The icon stretched to cx x cy with DrawIconEx's sampling; its shape is where the mask is 0.
StateImage FromIcon(const gdi::Icon& icon, int cx, int cy) {
    StateImage img(cx, cy);
    for (int j = 0; j < cy; ++j) {
        int sy = static_cast<int>(static_cast<int64_t>(j) * icon.height / cy);
        for (int i = 0; i < cx; ++i) {
            int sx = static_cast<int>(static_cast<int64_t>(i) * icon.width / cx);
            size_t k = static_cast<size_t>(sy) * icon.width + sx;
            img.colour[img.index(i, j)] = icon.hasColour ? icon.colour[k] : icon.xorMono[k];
            img.shape[img.index(i, j)] = img.present[img.index(i, j)] = icon.mask[k] == 0;
        }
    }
    return img;
}

// The bitmap's top-left cx x cy pixels as a block transfer would copy them (monochrome bits take
// the target's text and background colours); the shape is every pixel that is not white.
StateImage FromBitmap(const gdi::Bitmap& bm, const gdi::DC& target, int cx, int cy) {
    StateImage img(cx, cy);
    bool plainMono = bm.mono() && !bm.dibSection;
    for (int j = 0; j < std::min(cy, bm.height); ++j)
        for (int i = 0; i < std::min(cx, bm.width); ++i) {
            COLORREF c = bm.colourAt(i, j);
            img.colour[img.index(i, j)] =
                plainMono ? gdi::colourFromMono(c, target.st.textColour, target.st.bkColour) : c;
            img.shape[img.index(i, j)] = c != gdi::kMonoWhite;
            img.present[img.index(i, j)] = 1;
        }
    return img;
}

// The picture a drawing procedure paints on a white cx x cy memory bitmap.
bool FromProcedure(HDC hdc, DRAWSTATEPROC proc, intptr_t data, uintptr_t wData, StateImage& img) {
    const MemoryDC mem(hdc, img.w, img.h);
    bool ok = mem.bitmap() != 0;
    if (ok) {
        PatBlt(mem.dc(), 0, 0, img.w, img.h, WHITENESS);
        ok = proc(mem.dc(), data, wData, img.w, img.h) != FALSE;
    }
    if (ok) {
        for (int j = 0; j < img.h; ++j)
            for (int i = 0; i < img.w; ++i) {
                COLORREF c = GetPixel(mem.dc(), i, j);
                img.colour[img.index(i, j)] = c;
                img.shape[img.index(i, j)] = c != gdi::kMonoWhite;
                img.present[img.index(i, j)] = 1;
            }
    }
    return ok;
}

// Text of DST_TEXT (as TextOut writes it) or DST_PREFIXTEXT (one line through DrawText, "&"
// underlining the next character), in the DC's font, in (x, y, x + cx, y + cy).
struct StateText {
    const char* text = nullptr;
    int count = -1;
    bool prefix = false;
    bool right = false;

    void draw(HDC hdc, int x, int y, int cx, int cy) const {
        if (prefix) {
            RECT r{x, y, x + cx, y + cy};
            DrawText(hdc, text, count, &r, DT_SINGLELINE | (right ? DT_RIGHT : DT_LEFT));
            return;
        }
        SIZE size;
        int left = x;
        if (right && GetTextExtentPoint32(hdc, text, count, &size)) left = x + cx - size.cx;
        TextOut(hdc, left, y, text, count);
    }
    SIZE measure(HDC hdc) const {
        SIZE size;
        if (prefix) {
            RECT r{0, 0, 0, 0};
            DrawText(hdc, text, count, &r, DT_SINGLELINE | DT_CALCRECT);
            size = SIZE{r.width(), r.height()};
        } else if (!GetTextExtentPoint32(hdc, text, count, &size)) {
            size = SIZE{};
        }
        return size;
    }
};

// The text's shape: drawn black on a white monochrome bitmap with the target's font, as GrayString
// makes its mask. The image's colour is the target's text colour.
bool FromText(HDC hdc, const StateText& text, StateImage& img) {
    MemoryDC mem(hdc);
    const bool held = mem.SetBitmap(GdiObject(CreateBitmap(img.w, img.h, 1, 1, nullptr)));
    const ScopedSelect font(mem.dc(), GetCurrentObject(hdc, OBJ_FONT));
    bool ok = held && font;
    if (ok) {
        PatBlt(mem.dc(), 0, 0, img.w, img.h, WHITENESS);
        SetTextColor(mem.dc(), RGB(0, 0, 0));
        SetBkMode(mem.dc(), TRANSPARENT);
        text.draw(mem.dc(), 0, 0, img.w, img.h);
        COLORREF ink = GetTextColor(hdc);
        for (int j = 0; j < img.h; ++j)
            for (int i = 0; i < img.w; ++i) {
                size_t k = img.index(i, j);
                img.colour[k] = ink;
                img.shape[k] = img.present[k] = GetPixel(mem.dc(), i, j) == 0;
            }
    }
    return ok;
}

// The colour the brush paints at a logical pixel; false for a null brush. Brush 0 stands for the
// DC's text colour, values 1 to 31 for a system colour, as FillRect allows.
class BrushInk {
  public:
    BrushInk(const gdi::DC& dc, HBRUSH brush) : dc_(dc) {
        if (brush == 0) {
            solid_ = dc.st.textColour;
        } else if (brush <= 31) {
            solid_ = GetSysColor(static_cast<int>(brush) - 1);
        } else if (const gdi::Brush* b = gdi::brushFrom(brush)) {
            if (b->style == BS_SOLID)
                solid_ = b->sysColorIndex >= 0 ? GetSysColor(b->sysColorIndex) : b->colour;
            else if (b->style != BS_NULL)
                pattern_ = b;
        }
    }
    bool paints() const { return solid_ || pattern_; }
    COLORREF at(int x, int y) const {
        if (solid_) return *solid_;
        uint32_t row[8];
        gdi::BrushRow(dc_, pattern_, y + dc_.origin.y, row);
        return row[(x + dc_.origin.x) & 7];
    }

  private:
    const gdi::DC& dc_;
    std::optional<COLORREF> solid_;
    const gdi::Brush* pattern_ = nullptr;
};

void PaintDisabled(user::PixelPainter& painter, const StateImage& img, int x, int y) {
    COLORREF highlight = GetSysColor(COLOR_3DHIGHLIGHT), shadow = GetSysColor(COLOR_3DSHADOW);
    for (int pass = 0; pass < 2; ++pass)
        for (int j = 0; j < img.h; ++j)
            for (int i = 0; i < img.w; ++i)
                if (img.shape[img.index(i, j)])
                    painter.set(x + i + 1 - pass, y + j + 1 - pass, pass == 0 ? highlight : shadow);
}

// Normal: the image as it is. Mono: the shape in the brush colour. Union: the brush on every other
// pixel, starting with the image at the top-left; alone it shows the image on the other pixels,
// with mono the background stays there.
void PaintImage(user::PixelPainter& painter, const StateImage& img, const BrushInk& ink, int x, int y,
                UINT flags) {
    bool mono = flags & DSS_MONO, dithered = flags & DSS_UNION;
    for (int j = 0; j < img.h; ++j)
        for (int i = 0; i < img.w; ++i) {
            size_t k = img.index(i, j);
            if (!(mono ? img.shape[k] : img.present[k])) continue;
            bool brushCell = dithered ? (i + j) % 2 == 1 : mono;
            if (!brushCell) {
                if (!mono) painter.set(x + i, y + j, img.colour[k]);
            } else if (ink.paints()) {
                painter.set(x + i, y + j, ink.at(x + i, y + j));
            }
        }
}

} // namespace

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

BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, intptr_t data, uintptr_t wData, int x, int y,
               int cx, int cy, UINT flags) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    if (!dc || cx < 0 || cy < 0) return FALSE;
    bool effect = flags & (DSS_DISABLED | DSS_MONO | DSS_UNION);
    std::optional<StateImage> img;
    switch (flags & kTypeMask) {
    case DST_ICON: {
        const gdi::Icon* icon = gdi::iconFrom(static_cast<HICON>(data));
        if (!icon) return FALSE;
        if (cx == 0) cx = icon->width;
        if (cy == 0) cy = icon->height;
        if (!effect) return DrawIconEx(hdc, x, y, static_cast<HICON>(data), cx, cy, 0, 0, DI_NORMAL);
        if (!SizeAcceptable(cx, cy) || icon->width <= 0 || icon->height <= 0) return FALSE;
        img = FromIcon(*icon, cx, cy);
        break;
    }
    case DST_BITMAP: {
        const gdi::Bitmap* bm = gdi::bitmapFrom(static_cast<HBITMAP>(data));
        if (!bm) return FALSE;
        // Nothing shows past the bitmap's own edge.
        img = FromBitmap(*bm, *dc, cx ? std::min(cx, bm->width) : bm->width,
                         cy ? std::min(cy, bm->height) : bm->height);
        break;
    }
    case DST_COMPLEX:
        if (!proc || !SizeAcceptable(cx, cy)) return FALSE;
        img.emplace(cx, cy);
        if (!FromProcedure(hdc, proc, data, wData, *img)) return FALSE;
        dc = gdi::dcFrom(hdc); // the procedure may have deleted it
        if (!dc) return FALSE;
        break;
    case DST_TEXT:
    case DST_PREFIXTEXT: {
        // `data` points to UTF-8 text of `wData` bytes (0: up to its terminating zero).
        StateText text{reinterpret_cast<const char*>(data), wData ? static_cast<int>(wData) : -1,
                       (flags & kTypeMask) == DST_PREFIXTEXT, (flags & DSS_RIGHT) != 0};
        if (!text.text || wData > INT32_MAX) return FALSE;
        SIZE size = text.measure(hdc);
        if (cx == 0) cx = size.cx;
        if (cy == 0) cy = size.cy;
        if (cx == 0 || cy == 0) return TRUE; // no text, nothing to draw
        if (!SizeAcceptable(cx, cy)) return FALSE;
        if (!effect) {
            // Plain text is drawn straight onto the target, transparent and cut to cx x cy.
            int saved = SaveDC(hdc);
            IntersectClipRect(hdc, x, y, x + cx, y + cy);
            SetBkMode(hdc, TRANSPARENT);
            text.draw(hdc, x, y, cx, cy);
            RestoreDC(hdc, saved);
            return TRUE;
        }
        img.emplace(cx, cy);
        if (!FromText(hdc, text, *img)) return FALSE;
        break;
    }
    default:
        return FALSE;
    }
    user::PixelPainter painter(hdc);
    if (flags & DSS_DISABLED)
        PaintDisabled(painter, *img, x, y);
    else
        PaintImage(painter, *img, BrushInk(*dc, brush), x, y, flags);
    return TRUE;
}

} // namespace plat
