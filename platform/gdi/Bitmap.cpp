// Bitmaps, DIB sections and the transfer of their bits in the platform's DIB formats.
#include <algorithm>
#include <cstring>

#include "uxkit2/gdi/GdiObjects.h"

namespace plat {
namespace gdi {

namespace {
// An accepted bitmap has at most 16384 pixels on a side and at most 67,108,864 pixels in all. 8192
// x 8192 fits exactly, while 16384 x 16384 is refused even though each side is allowed.
constexpr int64_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

// 64-bit arithmetic keeps the product of two sides from overflowing; zero or negative sides are
// refused.
bool SizeAcceptable(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

// A 30/59/11 weighted average, truncated: pure red gives 7650 / 100 = 76 (black in MonoNearest),
// and pure green gives 150 (white).
int Luminance(COLORREF c) {
    return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
}

COLORREF FromQuad(const RGBQUAD& q) {
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// DIB rows are padded to 32 bits. A 10-pixel row is (240 + 31) / 32 * 4 = 32 bytes at 24 bpp and 4
// bytes at 1 bpp.
int DibStride(int w, int bpp) {
    return ((w * bpp + 31) / 32) * 4;
}

HBITMAP AddBitmap(std::unique_ptr<Bitmap> bm) {
    return System::current().handles().add(std::move(bm));
}
} // namespace

Bitmap::Bitmap(int w, int h, int bitsPerPixel)
    : Object(ObjKind::Bitmap), width(w), height(h), bpp(bitsPerPixel),
      px(static_cast<size_t>(w) * static_cast<size_t>(h), 0) {}

// An index beyond a short table reads as black for 0 and kMonoWhite for anything else.
COLORREF Bitmap::tableColour(uint32_t index) const {
    if (index < colorTable.size()) return FromQuad(colorTable[index]);
    return index ? kMonoWhite : 0;
}

// Only 1-bit DIB sections store table indices; other bitmaps store the colour in the pixel word,
// filtered through kPixelMask, with the alpha read separately from the top byte.
COLORREF Bitmap::colourAt(int x, int y) const {
    uint32_t v = row(y)[x];
    return dibSection && bpp == 1 ? tableColour(v) : (v & kPixelMask);
}

// Uses the squared RGB distance; on a tie the lower index wins, and an empty table gives 0.
uint32_t Bitmap::nearestIndex(COLORREF c) const {
    uint32_t best = 0;
    int bestDist = 1 << 30;
    for (uint32_t i = 0; i < colorTable.size(); ++i) {
        COLORREF t = FromQuad(colorTable[i]);
        int dr = GetRValue(t) - GetRValue(c), dg = GetGValue(t) - GetGValue(c),
            db = GetBValue(t) - GetBValue(c);
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

Bitmap* bitmapFrom(HBITMAP h) {
    return System::current().handles().find<Bitmap>(h, ObjKind::Bitmap);
}

// A colour as a monochrome bitmap stores it when no DC colours decide: the nearer of black and white.
uint32_t MonoNearest(COLORREF c) {
    return Luminance(c) >= 128 ? kMonoWhite : 0;
}

} // namespace gdi

using namespace gdi;

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (planes != 1 || !SizeAcceptable(w, h)) return 0;
    if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return 0;
    // Pixels are kept at 1 or 32 bits, so 24-bit input is widened.
    auto bm = std::make_unique<Bitmap>(w, h, bitsPerPixel == 1 ? 1 : 32);
    if (bits) {
        const auto* src = static_cast<const uint8_t*>(bits);
        // These rows are padded to 16 bits, not 32 as in a DIB: 10 pixels at 24 bpp take (240 +
        // 15) / 16 * 2 = 30 bytes.
        int stride = ((w * static_cast<int>(bitsPerPixel) + 15) / 16) * 2; // rows padded to 16 bits
        for (int y = 0; y < h; ++y) {
            const uint8_t* r = src + static_cast<size_t>(y) * stride;
            uint32_t* out = bm->row(y);
            for (int x = 0; x < w; ++x) {
                if (bitsPerPixel == 1) {
                    // The most significant bit is the leftmost pixel, and a set bit reads as
                    // white.
                    out[x] = (r[x >> 3] & (0x80 >> (x & 7))) ? kMonoWhite : 0;
                } else {
                    const uint8_t* p = r + x * (bitsPerPixel / 8);
                    // Source bytes are in blue, green, red order; the fourth byte of 32-bit input
                    // is skipped, so the stored alpha is 0.
                    out[x] = RGB(p[2], p[1], p[0]);
                }
            }
        }
    }
    return AddBitmap(std::move(bm));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
    if (!bm) return 0;
    return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, nullptr);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int w, int h) {
    DC* dc = dcFrom(hdc);
    if (!dc) return 0;
    // A zero width or height gives a 1 x 1 monochrome bitmap whatever the DC's depth; negative
    // sizes reach CreateBitmap and are refused.
    if (w == 0 || h == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
    return CreateBitmap(w, h, 1, dc->bitsPerPixel() == 1 ? 1 : 32, nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE, DWORD) {
    if (bits) *bits = nullptr; // pixels are reached through the DC calls, not through memory
    if (!bmi || usage != DIB_RGB_COLORS || bmi->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    // A negative height marks a top-down DIB and only its magnitude sets the size; widening first
    // keeps the negation from overflowing.
    int64_t height = h.biHeight < 0 ? -static_cast<int64_t>(h.biHeight) : h.biHeight;
    if (h.biPlanes != 1 || h.biCompression != BI_RGB || !SizeAcceptable(h.biWidth, height)) return 0;
    if (h.biBitCount != 1 && h.biBitCount != 24 && h.biBitCount != 32) return 0;
    auto bm = std::make_unique<Bitmap>(h.biWidth, static_cast<int>(height), h.biBitCount == 1 ? 1 : 32);
    bm->dibSection = true;
    if (h.biBitCount == 1) {
        // A biClrUsed of 0 or above 2 reads two entries from bmiColors; a one-entry table is
        // padded with white.
        uint32_t n = h.biClrUsed ? std::min<uint32_t>(h.biClrUsed, 2) : 2;
        for (uint32_t i = 0; i < n; ++i)
            bm->colorTable.push_back(bmi->bmiColors[i]);
        while (bm->colorTable.size() < 2)
            bm->colorTable.push_back(RGBQUAD{255, 255, 255, 0});
    }
    return AddBitmap(std::move(bm));
}

UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colours) {
    DC* dc = dcFrom(hdc);
    Bitmap* bm = dc ? dc->surface() : nullptr;
    if (!bm || !bm->dibSection || !colours) return 0;
    UINT done = 0;
    // Copying stops at the table's end or after count entries, and the return is the number
    // copied; a start past the end copies none.
    for (UINT i = start; i < bm->colorTable.size() && done < count; ++i, ++done)
        bm->colorTable[i] = colours[done];
    return done;
}

UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colours) {
    DC* dc = dcFrom(hdc);
    Bitmap* bm = dc ? dc->surface() : nullptr;
    if (!bm || !bm->dibSection || !colours) return 0;
    UINT done = 0;
    for (UINT i = start; i < bm->colorTable.size() && done < count; ++i, ++done)
        colours[done] = bm->colorTable[i];
    return done;
}

int GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage) {
    Bitmap* bm = bitmapFrom(hbm);
    if (!dcFrom(hdc) || !bm || !bmi || usage != DIB_RGB_COLORS) return 0;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    // With no bits, only the header is filled in and the height returned. A nonzero biBitCount
    // from the caller is kept, so biSizeImage is sized for the format asked for: 10 x 5 at 32 bpp
    // gives 40 * 5 = 200 bytes.
    if (!bits) {
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = bm->width;
        h.biHeight = bm->height;
        h.biPlanes = 1;
        if (h.biBitCount == 0) h.biBitCount = static_cast<WORD>(bm->bpp);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(bm->width, h.biBitCount) * bm->height);
        return bm->height;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 24 && bpp != 32) return 0;
    if (h.biWidth != bm->width) return 0;
    bool topDown = h.biHeight < 0;
    int stride = DibStride(bm->width, bpp);
    if (bpp == 1) {
        bmi->bmiColors[0] = RGBQUAD{0, 0, 0, 0};
        bmi->bmiColors[1] = RGBQUAD{255, 255, 255, 0};
    }
    auto* out = static_cast<uint8_t*>(bits);
    UINT done = 0;
    // Output row i holds DIB row start + i. The loop stops after lines rows or at the bitmap's
    // end, and the count of rows written is returned.
    for (UINT i = 0; i < lines && start + i < static_cast<UINT>(bm->height); ++i, ++done) {
        UINT dibRow = start + i; // row index in the DIB's own order
        // In a bottom-up DIB, row 0 is the bitmap's last row: with height 5, DIB row 0 is y = 4.
        int y = topDown ? static_cast<int>(dibRow) : bm->height - 1 - static_cast<int>(dibRow);
        uint8_t* r = out + static_cast<size_t>(i) * stride;
        std::memset(r, 0, stride);
        for (int x = 0; x < bm->width; ++x) {
            COLORREF c = bm->colourAt(x, y);
            if (bpp == 1) {
                // A set bit means white, matching the two table entries written above; colours are
                // split at luminance 128.
                if (MonoNearest(c)) r[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            } else {
                uint8_t* p = r + x * (bpp / 8);
                p[0] = GetBValue(c);
                p[1] = GetGValue(c);
                p[2] = GetRValue(c);
                // Alpha comes from the top byte of the stored pixel; for a monochrome source it
                // stays at the 0 left by memset.
                if (bpp == 32 && !bm->mono()) p[3] = static_cast<uint8_t>(bm->row(y)[x] >> 24);
            }
        }
    }
    return static_cast<int>(done);
}

int SetDIBits(HDC, HBITMAP hbm, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
    Bitmap* bm = bitmapFrom(hbm);
    if (!bm || !bits || !bmi || usage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    int bpp = h.biBitCount;
    if (h.biCompression != BI_RGB || (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)) return 0;
    if (h.biWidth != bm->width) return 0;
    bool topDown = h.biHeight < 0;
    int stride = DibStride(bm->width, bpp);
    // For palette formats, biClrUsed 0 means a full 2^bpp table, and a larger count is refused;
    // pixel indices beyond the table become black.
    int tableSize = bpp <= 8 ? static_cast<int>(h.biClrUsed ? h.biClrUsed : (1u << bpp)) : 0;
    if (bpp <= 8 && tableSize > (1 << bpp)) return 0;
    const RGBQUAD* table = bmi->bmiColors;
    const auto* in = static_cast<const uint8_t*>(bits);
    UINT done = 0;
    for (UINT i = 0; i < lines && start + i < static_cast<UINT>(bm->height); ++i, ++done) {
        UINT dibRow = start + i;
        int y = topDown ? static_cast<int>(dibRow) : bm->height - 1 - static_cast<int>(dibRow);
        const uint8_t* r = in + static_cast<size_t>(i) * stride;
        uint32_t* out = bm->row(y);
        for (int x = 0; x < bm->width; ++x) {
            COLORREF c;
            uint32_t alpha = 0;
            if (bpp <= 8) {
                int perByte = 8 / bpp;
                // Pixels are packed from the high bits down. At 4 bpp, x = 3 gives perByte 2 and
                // shift (2 - 1 - 1) * 4 = 0, the low nibble of byte 1.
                int shift = (perByte - 1 - x % perByte) * bpp;
                int index = (r[x / perByte] >> shift) & ((1 << bpp) - 1);
                c = index < tableSize ? RGB(table[index].rgbRed, table[index].rgbGreen, table[index].rgbBlue)
                                      : 0;
            } else {
                const uint8_t* p = r + x * (bpp / 8);
                c = RGB(p[2], p[1], p[0]);
                alpha = bpp == 32 ? p[3] : 0;
            }
            // A 1-bit DIB section stores the nearest table index, a monochrome bitmap stores black
            // or white by luminance, and anything else stores the colour with the alpha in the top
            // byte.
            if (bm->dibSection && bm->bpp == 1)
                out[x] = bm->nearestIndex(c);
            else
                out[x] = bm->mono() ? MonoNearest(c) : (c | (alpha << 24));
        }
    }
    return static_cast<int>(done);
}

LONG GetBitmapBits(HBITMAP hbm, LONG size, void* bits) {
    Bitmap* bm = bitmapFrom(hbm);
    if (!bm || !bits || size <= 0) return 0;
    // Monochrome rows use the same 16-bit padding as CreateBitmap, and other rows take 4 bytes a
    // pixel. Only whole rows are written: a size of 30 with a stride of 8 copies 3 rows and
    // returns 24.
    int stride = bm->mono() ? ((bm->width + 15) / 16) * 2 : bm->width * 4;
    auto* out = static_cast<uint8_t*>(bits);
    LONG written = 0;
    for (int y = 0; y < bm->height && written + stride <= size; ++y) {
        uint8_t* r = out + written;
        std::memset(r, 0, stride);
        for (int x = 0; x < bm->width; ++x) {
            COLORREF c = bm->colourAt(x, y);
            if (bm->mono()) {
                // Any colour other than black sets the bit, including a non-black table colour
                // from a 1-bit DIB section.
                if (c) r[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
            } else {
                r[x * 4] = GetBValue(c);
                r[x * 4 + 1] = GetGValue(c);
                r[x * 4 + 2] = GetRValue(c);
                r[x * 4 + 3] = static_cast<uint8_t>(bm->row(y)[x] >> 24);
            }
        }
        written += stride;
    }
    return written;
}

} // namespace plat
