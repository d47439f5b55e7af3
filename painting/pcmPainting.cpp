#include "painting/pcmPainting.h"

#include <initializer_list>

namespace uxkit2 {

namespace {

constexpr plat::COLORREF kWhite = 0xFFFFFF;
constexpr plat::COLORREF kBlack = 0x000000;

// The screen's device context for the length of one operation.
class ScreenDC {
  public:
    ScreenDC() : dc_(plat::GetDC(0)) {}
    ~ScreenDC() {
        if (dc_) plat::ReleaseDC(0, dc_);
    }
    ScreenDC(const ScreenDC&) = delete;
    ScreenDC& operator=(const ScreenDC&) = delete;
    plat::HDC get() const { return dc_; }

  private:
    plat::HDC dc_;
};

// A memory context compatible with the screen, holding one bitmap (deleted with the context when
// owned) and, when given, a palette selected as a background palette and realised. Everything is
// selected back out before the context is deleted.
class WorkDC {
  public:
    WorkDC(const ScreenDC& screen, plat::HBITMAP bitmap, bool ownsBitmap, plat::HPALETTE pal)
        : dc_(plat::CreateCompatibleDC(screen.get())), bitmap_(bitmap), owns_(ownsBitmap) {
        if (!dc_) return;
        if (pal) {
            oldPal_ = plat::SelectPalette(dc_, pal, plat::TRUE);
            if (oldPal_) plat::RealizePalette(dc_);
        }
        if (bitmap_) oldBitmap_ = plat::SelectObject(dc_, bitmap_);
    }
    ~WorkDC() {
        DeselectBitmap();
        if (owns_ && bitmap_) plat::DeleteObject(bitmap_);
        if (oldPal_) {
            plat::SelectPalette(dc_, oldPal_, plat::TRUE);
            plat::RealizePalette(dc_);
        }
        if (dc_) plat::DeleteDC(dc_);
    }
    WorkDC(const WorkDC&) = delete;
    WorkDC& operator=(const WorkDC&) = delete;

    plat::HDC get() const { return dc_; }
    // Usable when the context exists and holds its bitmap.
    bool ready() const { return dc_ && oldBitmap_; }
    void DeselectBitmap() {
        if (oldBitmap_) plat::SelectObject(dc_, oldBitmap_);
        oldBitmap_ = 0;
    }

  private:
    plat::HDC dc_;
    plat::HBITMAP bitmap_;
    bool owns_;
    plat::HGDIOBJ oldBitmap_ = 0;
    plat::HPALETTE oldPal_ = 0;
};

plat::HBITMAP ColourBitmap(const ScreenDC& screen, int w, int h) {
    return plat::CreateCompatibleBitmap(screen.get(), w, h);
}

plat::HBITMAP MonoBitmap(int w, int h) {
    return plat::CreateBitmap(w, h, 1, 1, nullptr);
}

void FillWith(plat::HDC hdc, int w, int h, plat::COLORREF colour) {
    if (colour == plat::CLR_INVALID) return;
    plat::HBRUSH brush = plat::CreateSolidBrush(colour);
    if (!brush) return;
    plat::RECT r{0, 0, w, h};
    plat::FillRect(hdc, &r, brush);
    plat::DeleteObject(brush);
}

void Copy(plat::HDC to, plat::HDC from, int w, int h, plat::DWORD rop = plat::SRCCOPY) {
    plat::BitBlt(to, 0, 0, w, h, from, 0, 0, rop);
}

// A top-down one-bit DIB section whose table reads entry 0 black and entry 1 white.
plat::HBITMAP TwoLevelSection(const ScreenDC& screen, int w, int h) {
    plat::BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = 40;
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 1;
    bmi.bmiHeader.biCompression = plat::BI_RGB;
    bmi.bmiColors[0] = plat::RGBQUAD{0, 0, 0, 0};
    bmi.bmiColors[1] = plat::RGBQUAD{255, 255, 255, 255};
    return plat::CreateDIBSection(screen.get(), &bmi, plat::DIB_RGB_COLORS, nullptr, 0, 0);
}

} // namespace

pcmPainting::pcmPainting() {
    ScreenDC screen;
    if (screen.get()) halftone_ = plat::CreateHalftonePalette(screen.get());
}

pcmPainting::~pcmPainting() {
    if (halftone_) plat::DeleteObject(halftone_);
}

plat::COLORREF pcmPainting::TranslateColor(plat::OLE_COLOR Color, plat::HPALETTE hPal) const {
    plat::COLORREF rgb = 0;
    if (plat::OleTranslateColor(Color, hPal, &rgb) != plat::S_OK) return plat::CLR_INVALID;
    return rgb;
}

void pcmPainting::PaintTransparentDC(plat::HDC hDCDest, plat::HDC hDcSrc, int xDest, int yDest, int Width,
                                     int Height, int xSrc, int ySrc, plat::OLE_COLOR clrMask,
                                     plat::HPALETTE hPal) {
    if (Width <= 0 || Height <= 0) return;
    const plat::HPALETTE pal = PaletteOrDefault(hPal);
    const plat::COLORREF mask = TranslateColor(clrMask, pal);
    ScreenDC screen;

    // A: what the target shows now.
    WorkDC a(screen, ColourBitmap(screen, Width, Height), true, pal);
    plat::BitBlt(a.get(), 0, 0, Width, Height, hDCDest, xDest, yDest, plat::SRCCOPY);

    // B: the source, a monochrome one expanded with the source's own two colours.
    WorkDC b(screen, ColourBitmap(screen, Width, Height), true, pal);
    plat::SetBkColor(b.get(), plat::GetBkColor(hDcSrc));
    plat::SetTextColor(b.get(), plat::GetTextColor(hDcSrc));
    plat::BitBlt(b.get(), 0, 0, Width, Height, hDcSrc, xSrc, ySrc, plat::SRCCOPY);

    // M: white where the source has the mask colour, black elsewhere.
    WorkDC m(screen, MonoBitmap(Width, Height), true, 0);
    plat::SetBkColor(b.get(), mask);
    plat::SetTextColor(b.get(), kWhite);
    if (mask != plat::CLR_INVALID)
        Copy(m.get(), b.get(), Width, Height);
    else
        plat::PatBlt(m.get(), 0, 0, Width, Height, plat::BLACKNESS); // no colour to key: all opaque

    // Black out the masked pixels of the source copy...
    plat::SetTextColor(b.get(), kBlack);
    plat::SetBkColor(b.get(), kWhite);
    Copy(b.get(), m.get(), Width, Height, plat::DSna);
    // ...and the opaque pixels of the background copy, then merge the two.
    Copy(a.get(), m.get(), Width, Height, plat::SRCAND);
    Copy(a.get(), b.get(), Width, Height, plat::SRCPAINT);

    plat::BitBlt(hDCDest, xDest, yDest, Width, Height, a.get(), 0, 0, plat::SRCCOPY);
}

void pcmPainting::PaintDisabledDC(plat::HDC hDCDest, plat::HDC hDcSrc, int xDest, int yDest, int Width,
                                  int Height, int xSrc, int ySrc, plat::OLE_COLOR clrMask,
                                  plat::OLE_COLOR clrHighlight, plat::OLE_COLOR clrShadow,
                                  plat::HPALETTE hPal) {
    if (Width <= 0 || Height <= 0) return;
    const plat::HPALETTE pal = PaletteOrDefault(hPal);
    const plat::COLORREF shadow = TranslateColor(clrShadow, pal);
    const plat::COLORREF highlight = TranslateColor(clrHighlight, pal);
    ScreenDC screen;

    // D: the source in two levels, ink black and paper white.
    WorkDC d(screen, TwoLevelSection(screen, Width, Height), true, 0);
    const plat::COLORREF mask = TranslateColor(clrMask, pal);
    if (TranslateColor(kWhite, pal) == mask) {
        plat::BitBlt(d.get(), 0, 0, Width, Height, hDcSrc, xSrc, ySrc, plat::SRCCOPY);
    } else {
        // The masked pixels must read as paper: key them out over white first.
        WorkDC white(screen, ColourBitmap(screen, Width, Height), true, pal);
        FillWith(white.get(), Width, Height, kWhite);
        PaintTransparentDC(white.get(), hDcSrc, 0, 0, Width, Height, xSrc, ySrc, mask, pal);
        Copy(d.get(), white.get(), Width, Height);
    }

    // W: the work surface, starting as a copy of the target.
    WorkDC w(screen, ColourBitmap(screen, Width, Height), true, pal);
    plat::BitBlt(w.get(), 0, 0, Width, Height, hDCDest, xDest, yDest, plat::SRCCOPY);

    // The key colour keys out the paper; it must differ from both colours that draw ink.
    plat::COLORREF key = 0;
    for (plat::COLORREF candidate : {kBlack, plat::COLORREF{0x0000FF}, plat::COLORREF{0xFF0000}}) {
        key = TranslateColor(candidate, pal);
        if (key != highlight && key != shadow) break;
    }

    // Ink white, paper black: copied into a monochrome bitmap the ink becomes the 1-bits.
    const plat::RGBQUAD swapped[2] = {plat::RGBQUAD{255, 255, 255, 255}, plat::RGBQUAD{0, 0, 0, 0}};
    plat::SetDIBColorTable(d.get(), 0, 2, swapped);

    // K expands 1-bits to its background colour (the ink colour) and 0-bits to the key colour.
    WorkDC k(screen, MonoBitmap(Width, Height), true, pal);
    plat::SetMapMode(k.get(), plat::GetMapMode(hDcSrc));
    plat::SetBkColor(k.get(), highlight);
    plat::SetTextColor(k.get(), key);
    Copy(k.get(), d.get(), Width, Height);
    PaintTransparentDC(w.get(), k.get(), 1, 1, Width, Height, 0, 0, key, pal);

    plat::SetBkColor(k.get(), shadow);
    Copy(k.get(), d.get(), Width, Height);
    PaintTransparentDC(w.get(), k.get(), 0, 0, Width, Height, 0, 0, key, pal);

    plat::BitBlt(hDCDest, xDest, yDest, Width, Height, w.get(), 0, 0, plat::SRCCOPY);
}

void pcmPainting::PaintCheckedPattern(plat::HDC hDCDest, plat::HDC hDcSrc, int xDest, int yDest,
                                      int wRequired, int hRequired, plat::OLE_COLOR clrRequired,
                                      plat::HPALETTE hPal) {
    const plat::HPALETTE pal = PaletteOrDefault(hPal);
    const plat::COLORREF required = TranslateColor(clrRequired, pal);
    ScreenDC screen;

    // P: the source's top-left 8 x 8 pixels.
    WorkDC p(screen, ColourBitmap(screen, 8, 8), true, pal);
    plat::SetBkColor(p.get(), plat::GetBkColor(hDcSrc));
    plat::SetTextColor(p.get(), plat::GetTextColor(hDcSrc));
    plat::BitBlt(p.get(), 0, 0, 8, 8, hDcSrc, 0, 0, plat::SRCCOPY);

    // Q: 1-bits where the pattern is black.
    WorkDC q(screen, MonoBitmap(8, 8), true, 0);
    plat::SetBkColor(p.get(), kBlack);
    plat::SetTextColor(p.get(), kWhite);
    Copy(q.get(), p.get(), 8, 8);

    if (required != plat::CLR_INVALID) plat::SetTextColor(hDCDest, required);

    // Tile Q over the rectangle; the last column and row of tiles are cut to what is left.
    const int right = xDest + wRequired, bottom = yDest + hRequired;
    for (int x = xDest; x <= right; x += 8) {
        const int cx = x + 8 > right ? right - x : 8;
        for (int y = yDest; y <= bottom; y += 8) {
            const int cy = y + 8 > bottom ? bottom - y : 8;
            plat::BitBlt(hDCDest, x, y, cx, cy, q.get(), 0, 0, plat::SRCCOPY);
        }
    }
}

} // namespace uxkit2
