// Block transfers and pattern fills with ternary raster operations.
//
// A ternary raster operation is a truth table over pattern, source and destination bits (bits 16..23
// of the code). EvaluateRop3 applies it literally; the transfer loops instantiate it once per code at
// compile time so that each of the 256 operations is a straight-line, vectorisable row loop.
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "uxkit2/gdi/GdiObjects.h"

namespace plat {
namespace gdi {

namespace {

template <uint8_t R, int K> constexpr uint32_t Minterm(uint32_t p, uint32_t s, uint32_t d) {
    if constexpr (((R >> K) & 1) == 0) {
        return 0;
    } else {
        return ((K & 4) ? p : ~p) & ((K & 2) ? s : ~s) & ((K & 1) ? d : ~d);
    }
}

template <uint8_t R> constexpr uint32_t ApplyRop(uint32_t p, uint32_t s, uint32_t d) {
    return (Minterm<R, 0>(p, s, d) | Minterm<R, 1>(p, s, d) | Minterm<R, 2>(p, s, d) |
            Minterm<R, 3>(p, s, d) | Minterm<R, 4>(p, s, d) | Minterm<R, 5>(p, s, d) |
            Minterm<R, 6>(p, s, d) | Minterm<R, 7>(p, s, d)) &
           kPixelMask;
}

using RowFn = void (*)(uint32_t* d, const uint32_t* s, const uint32_t* p, int n);

template <uint8_t R>
void RopRow(uint32_t* __restrict d, const uint32_t* __restrict s, const uint32_t* __restrict p, int n) {
    constexpr bool usesS = (((R >> 2) ^ R) & 0x33) != 0;
    constexpr bool usesP = (((R >> 4) ^ R) & 0x0F) != 0;
    for (int i = 0; i < n; ++i) {
        uint32_t pv = 0, sv = 0;
        if constexpr (usesP) pv = p[i];
        if constexpr (usesS) sv = s[i];
        d[i] = ApplyRop<R>(pv, sv, d[i]);
    }
}

template <size_t... I> constexpr std::array<RowFn, 256> MakeRowTable(std::index_sequence<I...>) {
    return {&RopRow<static_cast<uint8_t>(I)>...};
}

constexpr std::array<RowFn, 256> kRowFns = MakeRowTable(std::make_index_sequence<256>{});

bool RopUsesSource(uint8_t r) {
    return (((r >> 2) ^ r) & 0x33) != 0;
}
bool RopUsesPattern(uint8_t r) {
    return (((r >> 4) ^ r) & 0x0F) != 0;
}

bool IsIndexed(const Bitmap& bm) {
    return bm.dibSection && bm.bpp == 1;
}

// Converts a source row into the destination's representation, following the platform's rules:
// monochrome to colour takes the destination DC's text colour for 0 bits and background colour for
// 1 bits; colour to monochrome gives 1 where the pixel equals the source DC's background colour.
void ConvertSourceRow(const DC& sdc, const Bitmap& sbm, int sx, int sy, const DC& ddc, bool destMono, int n,
                      uint32_t* out) {
    const uint32_t* in = sbm.row(sy) + sx;
    bool srcIndexed = IsIndexed(sbm);
    if (sbm.mono() && !srcIndexed) {
        if (destMono) {
            std::memcpy(out, in, n * sizeof(uint32_t));
        } else {
            COLORREF zero = ddc.st.textColour & kPixelMask, one = ddc.st.bkColour & kPixelMask;
            for (int i = 0; i < n; ++i)
                out[i] = in[i] ? one : zero;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        COLORREF c = srcIndexed ? sbm.tableColour(in[i]) : in[i];
        out[i] = destMono ? monoFromColour(c, sdc.st.bkColour) : c;
    }
}

} // namespace

void BrushRow(const DC& dc, const Brush* brush, int deviceY, uint32_t out[8]) {
    if (!brush || brush->style == BS_NULL) {
        for (int i = 0; i < 8; ++i)
            out[i] = 0;
        return;
    }
    if (brush->style == BS_SOLID) {
        COLORREF c = brush->sysColorIndex >= 0 ? GetSysColor(brush->sysColorIndex) : brush->colour;
        uint32_t v = dc.toTarget(c);
        for (int i = 0; i < 8; ++i)
            out[i] = v;
        return;
    }
    int py = ((deviceY - dc.st.brushOrg.y - dc.origin.y) % 8 + 8) % 8;
    int shift = ((dc.st.brushOrg.x + dc.origin.x) % 8 + 8) % 8;
    bool mono = dc.targetMono();
    for (int i = 0; i < 8; ++i) {
        uint32_t v = brush->pattern[py * 8 + ((i - shift + 8) % 8)];
        if (brush->monoPattern)
            out[i] = mono ? v : colourFromMono(v, dc.st.textColour, dc.st.bkColour);
        else
            out[i] = dc.toTarget(v);
    }
}

namespace {

// Fills row buffer `out` (n pixels starting at device x) with the brush's pattern.
void ExpandPattern(const uint32_t row8[8], int deviceX, int n, uint32_t* out) {
    for (int i = 0; i < n; ++i)
        out[i] = row8[(deviceX + i) & 7];
}

// The row buffers of the raster operations, kept from one operation to the next: a control repaints
// with many small operations (a pattern here, a copy there), and its repaint should not allocate once
// the buffers have grown to its widest row. An operation never starts another, so one set serves all.
struct RowBuffers {
    std::vector<uint32_t> pat, src, tmp;
};

RowBuffers& KeptRowBuffers() {
    thread_local RowBuffers buffers;
    return buffers;
}

// A buffer of at least n pixels; what it held is overwritten before it is read.
std::vector<uint32_t>& AtLeast(std::vector<uint32_t>& buffer, int n) {
    if (buffer.size() < static_cast<size_t>(n)) buffer.resize(n);
    return buffer;
}

// Runs one raster operation over a device rectangle of a DC's surface. `source` gives the source
// pixels of each row in the destination's representation (nullptr when the operation has none).
template <class SourceRow>
void RunRop(DC& dc, Bitmap& bm, const RECT& r, const Brush* brush, uint8_t rop, SourceRow&& sourceRow) {
    int n = r.width();
    if (n <= 0 || r.height() <= 0) return;
    bool usesP = RopUsesPattern(rop), usesS = RopUsesSource(rop);
    bool indexed = IsIndexed(bm);
    RowBuffers& kept = KeptRowBuffers();
    std::vector<uint32_t>& pat = AtLeast(kept.pat, usesP ? n : 0);
    std::vector<uint32_t>& src = AtLeast(kept.src, usesS ? n : 0);
    std::vector<uint32_t>& tmp = AtLeast(kept.tmp, indexed ? n : 0);
    RowFn fn = kRowFns[rop];
    uint32_t row8[8];
    int lastPatternRow = -1;
    for (int y = r.top; y < r.bottom; ++y) {
        if (usesP) {
            int phase = brush && brush->style == BS_PATTERN ? y : 0;
            if (phase != lastPatternRow || lastPatternRow < 0) {
                BrushRow(dc, brush, y, row8);
                ExpandPattern(row8, r.left, n, pat.data());
                lastPatternRow = phase;
            }
        }
        const uint32_t* s = usesS ? sourceRow(y, src.data()) : nullptr;
        uint32_t* d = bm.row(y) + r.left;
        if (indexed) {
            // Work on colours and store the nearest table entry.
            for (int i = 0; i < n; ++i)
                tmp[i] = bm.tableColour(d[i]);
            fn(tmp.data(), s, pat.data(), n);
            for (int i = 0; i < n; ++i)
                d[i] = bm.nearestIndex(tmp[i]);
        } else if (rop == 0xCC && s) {
            std::memcpy(d, s, n * sizeof(uint32_t));
        } else if (rop == 0xF0) {
            std::memcpy(d, pat.data(), n * sizeof(uint32_t));
        } else {
            fn(d, s, pat.data(), n);
        }
    }
}

} // namespace

namespace {

// Fills n pixels with one value. Long runs use the processor's string store, which on current x86
// parts writes whole cache lines without reading them first (what makes memset fast); vector stores
// would read every line before writing it and run at about half that speed.
void FillBlock(uint32_t* d, size_t n, uint32_t value) {
#if defined(__x86_64__) || defined(__i386__)
    if (n >= 256) {
        asm volatile("rep stosl" : "+D"(d), "+c"(n) : "a"(value) : "memory");
        return;
    }
#endif
    std::fill(d, d + n, value);
}

} // namespace

void PatternFill(DC& dc, const RECT& deviceRect, const Brush* brush, DWORD rop) {
    Bitmap* bm = dc.surface();
    if (!bm) return;
    RECT r = IntersectRects(deviceRect, dc.deviceClip());
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    if (RopUsesSource(code)) return;
    if (!r.empty() && code == 0xF0 && brush && brush->style == BS_SOLID && !IsIndexed(*bm)) {
        // The common solid fill: one value per row.
        uint32_t row8[8];
        BrushRow(dc, brush, r.top, row8);
        if (r.left == 0 && r.right == bm->width) { // whole rows lie end to end: one fill of the block
            FillBlock(bm->row(r.top), static_cast<size_t>(r.height()) * bm->width, row8[0]);
            return;
        }
        for (int y = r.top; y < r.bottom; ++y)
            FillBlock(bm->row(y) + r.left, r.width(), row8[0]);
        return;
    }
    RunRop(dc, *bm, r, brush, code, [](int, uint32_t*) -> const uint32_t* { return nullptr; });
}

} // namespace gdi

using namespace gdi;

uint32_t EvaluateRop3(DWORD rop, uint32_t pattern, uint32_t source, uint32_t dest) {
    uint32_t table = (rop >> 16) & 0xFF;
    uint32_t result = 0;
    for (int bit = 0; bit < 24; ++bit) {
        uint32_t p = (pattern >> bit) & 1, s = (source >> bit) & 1, d = (dest >> bit) & 1;
        uint32_t index = (p << 2) | (s << 1) | d;
        result |= ((table >> index) & 1) << bit;
    }
    return result;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    DC* dc = dcFrom(hdc);
    if (!dc) return FALSE;
    if (RopUsesSource(static_cast<uint8_t>((rop >> 16) & 0xFF))) return FALSE;
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    RECT r = MakeRect(x + dc->origin.x, y + dc->origin.y, w, h);
    PatternFill(*dc, r, brushFrom(dc->st.brush), rop);
    return TRUE;
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH hbr) {
    DC* dc = dcFrom(hdc);
    if (!dc || !rect) return 0;
    const Brush* brush =
        (hbr >= 1 && hbr <= 31) ? brushFrom(GetSysColorBrush(static_cast<int>(hbr) - 1)) : brushFrom(hbr);
    if (!brush) return 0;
    RECT r = *rect;
    OffsetRect(&r, dc->origin.x, dc->origin.y);
    PatternFill(*dc, r, brush, PATCOPY);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH hbr) {
    if (!rect || rect->empty()) return rect ? 1 : 0;
    const RECT& r = *rect;
    RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                     {r.left, r.bottom - 1, r.right, r.bottom},
                     {r.left, r.top, r.left + 1, r.bottom},
                     {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& s : sides)
        if (!FillRect(hdc, &s, hbr)) return 0;
    return 1;
}

BOOL BitBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xSrc, int ySrc, DWORD rop) {
    DC* dc = dcFrom(hdst);
    if (!dc) return FALSE;
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    if (!RopUsesSource(code)) return PatBlt(hdst, x, y, w, h, rop);
    DC* sdc = dcFrom(hsrc);
    Bitmap* dbm = dc->surface();
    Bitmap* sbm = sdc ? sdc->surface() : nullptr;
    if (!sdc || !sbm) return FALSE;
    if (!dbm || w <= 0 || h <= 0) return TRUE;

    // Work in device coordinates; clip the destination, then keep the source inside its bitmap.
    int dx = x + dc->origin.x, dy = y + dc->origin.y;
    int sx = xSrc + sdc->origin.x, sy = ySrc + sdc->origin.y;
    RECT dr = IntersectRects(MakeRect(dx, dy, w, h), dc->deviceClip());
    // The source is limited by its surface (and a window's visible part), never by its clip region.
    RECT srcBounds{0, 0, sbm->width, sbm->height};
    if (sdc->visible) srcBounds = IntersectRects(srcBounds, *sdc->visible);
    RECT sr = MakeRect(sx + (dr.left - dx), sy + (dr.top - dy), dr.width(), dr.height());
    RECT sClipped = IntersectRects(sr, srcBounds);
    dr.left += sClipped.left - sr.left;
    dr.top += sClipped.top - sr.top;
    dr.right = dr.left + sClipped.width();
    dr.bottom = dr.top + sClipped.height();
    if (dr.empty()) return TRUE;
    int offX = sClipped.left - dr.left, offY = sClipped.top - dr.top;

    bool destMono = dbm->mono() && !IsIndexed(*dbm);
    // Same bitmap on both sides: take a snapshot of the source first so overlaps copy correctly.
    std::vector<uint32_t> snapshot;
    const Bitmap* from = sbm;
    std::unique_ptr<Bitmap> copy;
    if (sbm == dbm) {
        copy = std::make_unique<Bitmap>(sbm->width, sbm->height, sbm->bpp);
        copy->dibSection = sbm->dibSection;
        copy->colorTable = sbm->colorTable;
        for (int yy = sClipped.top; yy < sClipped.bottom; ++yy)
            std::memcpy(copy->row(yy) + sClipped.left, sbm->row(yy) + sClipped.left,
                        sClipped.width() * sizeof(uint32_t));
        from = copy.get();
    }
    bool direct = (from->mono() == dbm->mono()) && !IsIndexed(*from) && !IsIndexed(*dbm);
    // Whole rows of equally wide bitmaps lie end to end: one copy of the block lets the C library use
    // its fastest path (non-temporal stores for large blocks) instead of a copy per row.
    if (code == 0xCC && direct && offX == 0 && dr.left == 0 && dr.right == dbm->width &&
        from->width == dbm->width) {
        std::memcpy(dbm->row(dr.top), from->row(dr.top + offY),
                    static_cast<size_t>(dr.height()) * dbm->width * sizeof(uint32_t));
        return TRUE;
    }
    if (code == 0xCC && direct) {
        // Part of each row: a copy per row, without the work rows of the general path.
        for (int yy = dr.top; yy < dr.bottom; ++yy)
            std::memcpy(dbm->row(yy) + dr.left, from->row(yy + offY) + dr.left + offX,
                        static_cast<size_t>(dr.width()) * sizeof(uint32_t));
        return TRUE;
    }
    RunRop(*dc, *dbm, dr, brushFrom(dc->st.brush), code, [&](int yy, uint32_t* buf) -> const uint32_t* {
        int syy = yy + offY, sxx = dr.left + offX;
        if (direct) return from->row(syy) + sxx;
        ConvertSourceRow(*sdc, *from, sxx, syy, *dc, destMono, dr.width(), buf);
        return buf;
    });
    return TRUE;
}

} // namespace plat
