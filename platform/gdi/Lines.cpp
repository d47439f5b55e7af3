// Pens, brushes, lines, rectangles, polygons and single pixels.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "uxkit2/gdi/GdiObjects.h"

namespace plat {
namespace gdi {
namespace {

// A binary raster operation: (code - 1) is a truth table indexed by pen bit * 2 + destination bit.
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t dest) {
    // The table is the code minus one, and bit k of it says whether the result bit is set when pen
    // bit * 2 + destination bit equals k. A code of 13 gives table 12, binary 1100: bits 2 and 3
    // are set, both take the pen, and their destination terms together cover every bit, so the
    // result is the pen.
    uint32_t table = static_cast<uint32_t>(rop2 - 1);
    uint32_t result = 0;
    for (int k = 0; k < 4; ++k) {
        if (!((table >> k) & 1)) continue;
        // Each set bit adds its minterm over all 32 bits at once, so the table is applied to every
        // bit position in parallel.
        result |= ((k & 2) ? pen : ~pen) & ((k & 1) ? dest : ~dest);
    }
    // Complementing pen or destination sets bits above the pixel, so the result is masked back to
    // kPixelMask.
    return result & kPixelMask;
}

// Draws with one pen value and raster operation into the DC's surface. Callers pass logical
// coordinates; they are shifted by the DC origin and dropped outside the clip, which is in device
// coordinates. It holds references to the DC and bitmap, so it must not outlive them.
struct Plotter {
    DC& dc;
    Bitmap& bm;
    RECT clip;
    uint32_t value;
    int rop2;
    bool indexed;

    void plot(int x, int y) {
        x += dc.origin.x;
        y += dc.origin.y;
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
        set(bm.row(y)[x]);
    }
    // The pixels x0 .. x1 - 1 of row y, as plot() sets them one by one: borders are mostly such runs.
    void run(int x0, int x1, int y) {
        y += dc.origin.y;
        if (y < clip.top || y >= clip.bottom) return;
        x0 = std::max(x0 + dc.origin.x, static_cast<int>(clip.left));
        x1 = std::min(x1 + dc.origin.x, static_cast<int>(clip.right));
        if (x0 >= x1) return;
        uint32_t* d = bm.row(y);
        // A plain copy onto a non-indexed bitmap is a straight fill; any other operation, or an
        // indexed bitmap, must read each pixel through set().
        if (!indexed && rop2 == R2_COPYPEN) {
            std::fill(d + x0, d + x1, value);
            return;
        }
        for (int x = x0; x < x1; ++x)
            set(d[x]);
    }
    // The pixels y0 .. y1 - 1 of column x.
    void column(int x, int y0, int y1) {
        x += dc.origin.x;
        if (x < clip.left || x >= clip.right) return;
        y0 = std::max(y0 + dc.origin.y, static_cast<int>(clip.top));
        y1 = std::min(y1 + dc.origin.y, static_cast<int>(clip.bottom));
        for (int y = y0; y < y1; ++y)
            set(bm.row(y)[x]);
    }

  private:
    // On an indexed bitmap a pixel holds an index, so it is turned into its table colour, combined
    // with the pen, and mapped back to the nearest index.
    void set(uint32_t& d) const {
        if (indexed) {
            d = bm.nearestIndex(ApplyRop2(rop2, value, bm.tableColour(d)));
        } else {
            d = rop2 == R2_COPYPEN ? value : ApplyRop2(rop2, value, d);
        }
    }
};

std::optional<Plotter> PenPlotter(DC& dc) {
    Pen* pen = penFrom(dc.st.pen);
    Bitmap* bm = dc.surface();
    // No plotter means no outline: callers then draw only the fill, or nothing.
    if (!pen || !bm || pen->style == PS_NULL) return std::nullopt;
    return Plotter{
        dc, *bm, dc.deviceClip(), dc.toTarget(pen->colour), dc.st.rop2, bm->dibSection && bm->bpp == 1};
}

// Bresenham from (x0, y0) towards (x1, y1); the end point itself is not plotted.
void Line(Plotter& p, int x0, int y0, int x1, int y1) {
    // Level and upright lines cover the same pixels as the general walk below, in runs.
    if (y0 == y1) {
        if (x0 < x1) p.run(x0, x1, y0);
        // Right to left the start is included and the end left out, so the run is x1 + 1 .. x0;
        // from 5 to 2 it covers 3, 4 and 5.
        if (x0 > x1) p.run(x1 + 1, x0 + 1, y0);
        return;
    }
    if (x0 == x1) {
        if (y0 < y1) p.column(x0, y0, y1);
        if (y0 > y1) p.column(x0, y1 + 1, y0 + 1);
        return;
    }
    // Keeping dy negative lets one error term serve both axes. From (0, 0) to (3, 1): dx 3, dy -1,
    // err 2; the walk plots (0, 0), (1, 0) and (2, 1), stepping both axes on the second pass, and
    // stops at (3, 1) without plotting it.
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        p.plot(x0, y0);
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// The current system's handle table takes ownership of the brush and returns its handle.
HBRUSH AddBrush(std::unique_ptr<Brush> b) {
    return System::current().handles().add(std::move(b));
}

} // namespace
} // namespace gdi

using namespace gdi;

HPEN CreatePen(int style, int width, COLORREF colour) {
    // An unknown style gives a 0 handle; a width below 1 becomes 1.
    if (style < PS_SOLID || style > PS_NULL) return 0;
    auto p = std::make_unique<Pen>();
    p->style = style;
    p->width = std::max(1, width);
    p->colour = colour & kPixelMask;
    return System::current().handles().add(std::move(p));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto b = std::make_unique<Brush>();
    b->style = BS_SOLID;
    b->colour = colour & kPixelMask;
    return AddBrush(std::move(b));
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
    Bitmap* bm = bitmapFrom(hbm);
    if (!bm) return 0;
    auto b = std::make_unique<Brush>();
    b->style = BS_PATTERN;
    // The modulo repeats a small bitmap: with a width of 3, pattern column 5 takes bitmap column
    // 2.
    b->monoPattern = bm->mono() && !bm->dibSection;
    // The pattern repeats the bitmap's top-left 8 x 8 pixels (a smaller bitmap repeats itself).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            b->pattern[y * 8 + x] = bm->colourAt(x % bm->width, y % bm->height);
    return AddBrush(std::move(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return 0;
    if (lb->lbStyle == BS_SOLID) return CreateSolidBrush(lb->lbColor);
    if (lb->lbStyle == BS_NULL) {
        auto b = std::make_unique<Brush>();
        b->style = BS_NULL;
        return AddBrush(std::move(b));
    }
    // For a pattern brush lbHatch carries the bitmap handle; any other style gives 0.
    if (lb->lbStyle == BS_PATTERN) return CreatePatternBrush(static_cast<HBITMAP>(lb->lbHatch));
    return 0;
}

BOOL LineTo(HDC hdc, int x, int y) {
    DC* dc = dcFrom(hdc);
    if (!dc) return FALSE;
    // The position moves even when there is no pen, so calls chain; as the end point is not
    // plotted, joined segments do not paint shared vertices twice, which matters for XOR-like
    // operations.
    if (auto p = PenPlotter(*dc)) Line(*p, dc->st.position.x, dc->st.position.y, x, y);
    dc->st.position = POINT{x, y};
    return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DC* dc = dcFrom(hdc);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    auto p = PenPlotter(*dc);
    // Without a pen the filled area is one pixel narrower and shorter, as on the original platform.
    RECT inner = p ? RECT{left + 1, top + 1, right - 1, bottom - 1} : RECT{left, top, right - 1, bottom - 1};
    // PatternFill takes device coordinates, while Line adds the origin itself.
    OffsetRect(&inner, dc->origin.x, dc->origin.y);
    PatternFill(*dc, inner, brushFrom(dc->st.brush), PATCOPY);
    if (p && right - left >= 1 && bottom - top >= 1) {
        // Each side leaves out its end point, which the next side starts on, so corners are not
        // painted twice.
        Line(*p, left, top, right - 1, top);
        Line(*p, right - 1, top, right - 1, bottom - 1);
        Line(*p, right - 1, bottom - 1, left, bottom - 1);
        Line(*p, left, bottom - 1, left, top);
    }
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
    DC* dc = dcFrom(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    // Interior: even-odd scan conversion sampling pixel centres.
    int minY = pts[0].y, maxY = pts[0].y;
    for (int i = 1; i < count; ++i) {
        minY = std::min(minY, static_cast<int>(pts[i].y));
        maxY = std::max(maxY, static_cast<int>(pts[i].y));
    }
    const Brush* brush = brushFrom(dc->st.brush);
    std::vector<double> xs;
    // Rows are sampled at their centres. The half-open test counts a vertex on the centre line for
    // one edge only and never counts a level edge, so crossings come in pairs.
    for (int y = minY; y < maxY; ++y) {
        double cy = y + 0.5;
        xs.clear();
        for (int i = 0; i < count; ++i) {
            POINT a = pts[i], b = pts[(i + 1) % count];
            if ((a.y <= cy && b.y > cy) || (b.y <= cy && a.y > cy))
                xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // Pairs of sorted crossings bound the inside spans. For the square (0, 0), (4, 0), (4, 4),
        // (0, 4), row 0 crosses at x = 0 and 4, filling pixels 0 to 3.
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            int x0 = static_cast<int>(xs[k] + 0.5), x1 = static_cast<int>(xs[k + 1] + 0.5);
            RECT span{x0 + dc->origin.x, y + dc->origin.y, x1 + dc->origin.x, y + 1 + dc->origin.y};
            PatternFill(*dc, span, brush, PATCOPY);
        }
    }
    // The outline is drawn after the fill so the pen covers the fill's edges; the index wraps to
    // close the last edge back to the first point.
    if (auto p = PenPlotter(*dc)) {
        for (int i = 0; i < count; ++i) {
            POINT a = pts[i], b = pts[(i + 1) % count];
            Line(*p, a.x, a.y, b.x, b.y);
        }
    }
    return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour) {
    DC* dc = dcFrom(hdc);
    Bitmap* bm = dc ? dc->surface() : nullptr;
    if (!bm) return CLR_INVALID;
    int dx = x + dc->origin.x, dy = y + dc->origin.y;
    POINT p{dx, dy};
    RECT clip = dc->deviceClip();
    // PtInRect leaves the right and bottom edges outside, matching the clip test in plot().
    if (!PtInRect(&clip, p)) return CLR_INVALID;
    uint32_t& d = bm->row(dy)[dx];
    if (bm->dibSection && bm->bpp == 1) {
        d = bm->nearestIndex(colour & kPixelMask);
    } else {
        d = dc->toTarget(colour);
    }
    // The pixel is read back, so the result is the colour actually stored, which on an indexed
    // bitmap can differ from the one asked for.
    return bm->colourAt(dx, dy);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour) {
    return SetPixel(hdc, x, y, colour) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    DC* dc = dcFrom(hdc);
    Bitmap* bm = dc ? dc->surface() : nullptr;
    if (!bm) return CLR_INVALID;
    POINT p{x + dc->origin.x, y + dc->origin.y};
    RECT clip = dc->deviceClip();
    if (!PtInRect(&clip, p)) return CLR_INVALID;
    return bm->colourAt(p.x, p.y);
}

} // namespace plat
