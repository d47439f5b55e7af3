#include "uxkit2/painting/pcmPainting.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace uxkit2 {

namespace {

constexpr plat::COLORREF kWhite = 0xFFFFFF;
constexpr plat::COLORREF kBlack = 0x000000;

// A palette selected into a context as a background palette and realised for the length of a scope;
// the palette it replaced goes back, realised again, when the scope ends.
class RealisedPalette {
  public:
    RealisedPalette(plat::HDC dc, plat::HPALETTE pal) : dc_(dc) {
        if (!pal) return;
        old_ = plat::SelectPalette(dc_, pal, plat::TRUE);
        if (old_) plat::RealizePalette(dc_);
    }
    ~RealisedPalette() {
        if (!old_) return;
        plat::SelectPalette(dc_, old_, plat::TRUE);
        plat::RealizePalette(dc_);
    }
    RealisedPalette(const RealisedPalette&) = delete;
    RealisedPalette& operator=(const RealisedPalette&) = delete;

  private:
    plat::HDC dc_;
    plat::HPALETTE old_ = 0;
};

// A memory context compatible with the screen, holding one bitmap (deleted with the context when
// given as its own) and, when given, a palette. The members end in the reverse order: the bitmap is
// selected back out and deleted before the palette goes back and the context is deleted.
class WorkDC {
  public:
    WorkDC(const plat::WindowDC& screen, plat::GdiObject bitmap, plat::HPALETTE pal)
        : dc_(screen.dc()), palette_(dc_.dc(), pal), owned_(std::move(bitmap)),
          bitmap_(dc_.dc(), owned_.get()) {}
    // The caller keeps the bitmap.
    WorkDC(const plat::WindowDC& screen, plat::HBITMAP borrowed, plat::HPALETTE pal)
        : dc_(screen.dc()), palette_(dc_.dc(), pal), bitmap_(dc_.dc(), borrowed) {}

    plat::HDC get() const { return dc_.dc(); }
    // Usable when the context exists and holds its bitmap.
    bool ready() const { return static_cast<bool>(bitmap_); }

  private:
    plat::MemoryDC dc_;
    RealisedPalette palette_;
    plat::GdiObject owned_;
    plat::ScopedSelect bitmap_;
};

plat::GdiObject ColourBitmap(const plat::WindowDC& screen, int w, int h) {
    return plat::GdiObject(plat::CreateCompatibleBitmap(screen.dc(), w, h));
}

plat::GdiObject MonoBitmap(int w, int h) {
    return plat::GdiObject(plat::CreateBitmap(w, h, 1, 1, nullptr));
}

void FillWith(plat::HDC hdc, int w, int h, plat::COLORREF colour) {
    if (colour == plat::CLR_INVALID) return;
    const plat::GdiObject brush(plat::CreateSolidBrush(colour));
    if (!brush) return;
    plat::RECT r{0, 0, w, h};
    plat::FillRect(hdc, &r, brush.get());
}

void Copy(plat::HDC to, plat::HDC from, int w, int h, plat::DWORD rop = plat::SRCCOPY) {
    plat::BitBlt(to, 0, 0, w, h, from, 0, 0, rop);
}

// A top-down one-bit DIB section whose table reads entry 0 black and entry 1 white.
plat::GdiObject TwoLevelSection(const plat::WindowDC& screen, int w, int h) {
    plat::BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = 40;
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 1;
    bmi.bmiHeader.biCompression = plat::BI_RGB;
    bmi.bmiColors[0] = plat::RGBQUAD{0, 0, 0, 0};
    bmi.bmiColors[1] = plat::RGBQUAD{255, 255, 255, 255};
    return plat::GdiObject(plat::CreateDIBSection(screen.dc(), &bmi, plat::DIB_RGB_COLORS, nullptr, 0, 0));
}

} // namespace

pcmPainting::pcmPainting() = default;

plat::HPALETTE pcmPainting::halftonePalette() const {
    if (!halftone_) {
        const plat::WindowDC screen(0);
        if (screen) halftone_.reset(plat::CreateHalftonePalette(screen.dc()));
    }
    return halftone_.get();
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
    const plat::WindowDC screen(0);

    // A: what the target shows now.
    WorkDC a(screen, ColourBitmap(screen, Width, Height), pal);
    plat::BitBlt(a.get(), 0, 0, Width, Height, hDCDest, xDest, yDest, plat::SRCCOPY);

    // B: the source, a monochrome one expanded with the source's own two colours.
    WorkDC b(screen, ColourBitmap(screen, Width, Height), pal);
    plat::SetBkColor(b.get(), plat::GetBkColor(hDcSrc));
    plat::SetTextColor(b.get(), plat::GetTextColor(hDcSrc));
    plat::BitBlt(b.get(), 0, 0, Width, Height, hDcSrc, xSrc, ySrc, plat::SRCCOPY);

    // M: white where the source has the mask colour, black elsewhere.
    WorkDC m(screen, MonoBitmap(Width, Height), 0);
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
    const plat::WindowDC screen(0);

    // D: the source in two levels, ink black and paper white.
    WorkDC d(screen, TwoLevelSection(screen, Width, Height), 0);
    const plat::COLORREF mask = TranslateColor(clrMask, pal);
    if (TranslateColor(kWhite, pal) == mask) {
        plat::BitBlt(d.get(), 0, 0, Width, Height, hDcSrc, xSrc, ySrc, plat::SRCCOPY);
    } else {
        // The masked pixels must read as paper: key them out over white first.
        WorkDC white(screen, ColourBitmap(screen, Width, Height), pal);
        FillWith(white.get(), Width, Height, kWhite);
        PaintTransparentDC(white.get(), hDcSrc, 0, 0, Width, Height, xSrc, ySrc, mask, pal);
        Copy(d.get(), white.get(), Width, Height);
    }

    // W: the work surface, starting as a copy of the target.
    WorkDC w(screen, ColourBitmap(screen, Width, Height), pal);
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
    WorkDC k(screen, MonoBitmap(Width, Height), pal);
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
    const plat::WindowDC screen(0);

    // P: the source's top-left 8 x 8 pixels.
    WorkDC p(screen, ColourBitmap(screen, 8, 8), pal);
    plat::SetBkColor(p.get(), plat::GetBkColor(hDcSrc));
    plat::SetTextColor(p.get(), plat::GetTextColor(hDcSrc));
    plat::BitBlt(p.get(), 0, 0, 8, 8, hDcSrc, 0, 0, plat::SRCCOPY);

    // Q: 1-bits where the pattern is black.
    WorkDC q(screen, MonoBitmap(8, 8), 0);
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

namespace uxkit2 {

namespace {

short TypeOf(const plat::Picture* pic) {
    return pic ? pic->Type() : plat::PICTYPE_NONE;
}

} // namespace

bool pcmPainting::RunDrawState(plat::HDC hdc, plat::HBRUSH brush, plat::HANDLE image, int x, int y, int cx,
                               int cy, plat::UINT flags) const {
    if (!drawState_) return false;
    drawState_(hdc, brush, nullptr, static_cast<intptr_t>(image), 0, x, y, cx, cy, flags);
    return true;
}

void pcmPainting::PaintStandardPicture(plat::HDC hDCDest, const plat::Picture* picSource, int xDest,
                                       int yDest, int Width, int Height, int xSrc, int ySrc,
                                       plat::HPALETTE hPal) {
    const short type = TypeOf(picSource);
    if (type == plat::PICTYPE_BITMAP) {
        const plat::WindowDC screen(0);
        WorkDC source(screen, picSource->Handle(), PaletteOrDefault(hPal));
        if (source.ready())
            plat::BitBlt(hDCDest, xDest, yDest, Width, Height, source.get(), xSrc, ySrc, plat::SRCCOPY);
    } else if (type == plat::PICTYPE_ICON) {
        plat::DrawIconEx(hDCDest, xDest, yDest, picSource->Handle(), Width, Height, 0, 0, plat::DI_NORMAL);
    }
}

void pcmPainting::PaintTransparentPicture(plat::HDC hDCDest, const plat::Picture* picSource, int xDest,
                                          int yDest, int Width, int Height, int xSrc, int ySrc,
                                          plat::OLE_COLOR clrMask, plat::HPALETTE hPal) {
    const short type = TypeOf(picSource);
    const plat::HPALETTE pal = PaletteOrDefault(hPal);
    const plat::WindowDC screen(0);
    if (type == plat::PICTYPE_BITMAP) {
        WorkDC source(screen, picSource->Handle(), pal);
        if (source.ready())
            PaintTransparentDC(hDCDest, source.get(), xDest, yDest, Width, Height, xSrc, ySrc, clrMask, pal);
    } else if (type == plat::PICTYPE_ICON && Width > 0 && Height > 0) {
        // The icon over a field of the mask colour, so that both the field and the icon's own
        // transparent parts are keyed out.
        const plat::COLORREF mask = TranslateColor(clrMask, 0);
        WorkDC field(screen, ColourBitmap(screen, Width, Height), pal);
        FillWith(field.get(), Width, Height, mask);
        plat::DrawIcon(field.get(), 0, 0, picSource->Handle());
        PaintTransparentDC(hDCDest, field.get(), xDest, yDest, Width, Height, xSrc, ySrc, mask, pal);
    }
}

void pcmPainting::PaintDisabledPicture(plat::HDC hDCDest, const plat::Picture* picSource, int xDest,
                                       int yDest, int Width, int Height, int xSrc, int ySrc,
                                       plat::OLE_COLOR clrMask, plat::HPALETTE hPal) {
    const short type = TypeOf(picSource);
    if (type == plat::PICTYPE_NONE || type == plat::PICTYPE_UNINITIALIZED) return;
    bool ran;
    if (type == plat::PICTYPE_ICON) {
        ran = RunDrawState(hDCDest, 0, picSource->Handle(), xDest, yDest, 0, 0,
                           plat::DSS_DISABLED | plat::DST_ICON);
    } else {
        if (Width <= 0 || Height <= 0) return;
        // The picture over white with the mask colour keyed out: the state look treats white as empty.
        const plat::WindowDC screen(0);
        const plat::GdiObject work = ColourBitmap(screen, Width, Height);
        {
            WorkDC canvas(screen, work.get(), hPal);
            plat::SetBkColor(canvas.get(), kWhite);
            FillWith(canvas.get(), Width, Height, kWhite);
            PaintTransparentPicture(canvas.get(), picSource, 0, 0, Width, Height, xSrc, ySrc, clrMask, 0);
        }
        ran = RunDrawState(hDCDest, 0, work.get(), xDest, yDest, 0, 0, plat::DSS_DISABLED | plat::DST_BITMAP);
    }
    if (!ran)
        PaintDisabledPictureEx(hDCDest, picSource, xDest, yDest, Width, Height, xSrc, ySrc, clrMask,
                               0x80000014, 0x80000010, hPal);
}

void pcmPainting::PaintDisabledPictureEx(plat::HDC hDCDest, const plat::Picture* picSource, int xDest,
                                         int yDest, int Width, int Height, int xSrc, int ySrc,
                                         plat::OLE_COLOR clrMask, plat::OLE_COLOR clrHighlight,
                                         plat::OLE_COLOR clrShadow, plat::HPALETTE hPal) {
    const short type = TypeOf(picSource);
    const plat::HPALETTE pal = PaletteOrDefault(hPal);
    if (type == plat::PICTYPE_BITMAP) {
        const plat::WindowDC screen(0);
        WorkDC source(screen, picSource->Handle(), pal);
        if (source.ready())
            PaintDisabledDC(hDCDest, source.get(), xDest, yDest, Width, Height, xSrc, ySrc, clrMask,
                            clrHighlight, clrShadow, pal);
    } else if (type == plat::PICTYPE_ICON) {
        if (RunDrawState(hDCDest, 0, picSource->Handle(), xDest, yDest, 0, 0,
                         plat::DSS_DISABLED | plat::DST_ICON))
            return;
        if (Width <= 0 || Height <= 0) return;
        // No state drawing: the icon over the mask colour, embossed by hand.
        const plat::WindowDC screen(0);
        const plat::COLORREF mask = TranslateColor(clrMask, 0);
        WorkDC field(screen, ColourBitmap(screen, Width, Height), pal);
        if (mask != plat::CLR_INVALID) plat::SetBkColor(field.get(), mask);
        FillWith(field.get(), Width, Height, mask);
        plat::DrawIcon(field.get(), 0, 0, picSource->Handle());
        PaintDisabledDC(hDCDest, field.get(), xDest, yDest, Width, Height, 0, 0, clrMask, clrHighlight,
                        clrShadow, pal);
    }
}

void pcmPainting::PaintDitheredPicture(plat::HDC hDCDest, const plat::Picture* picSource, int xDest,
                                       int yDest, int Width, int Height, plat::OLE_COLOR DitherColour, int,
                                       int, plat::HPALETTE) {
    const short type = TypeOf(picSource);
    if (type != plat::PICTYPE_BITMAP && type != plat::PICTYPE_ICON) return;
    const plat::COLORREF colour = TranslateColor(DitherColour, 0);
    if (colour == plat::CLR_INVALID) return;
    const plat::GdiObject brush(plat::CreateSolidBrush(colour));
    if (!brush) return;
    const plat::UINT kind = type == plat::PICTYPE_BITMAP ? plat::DST_BITMAP : plat::DST_ICON;
    RunDrawState(hDCDest, brush.get(), picSource->Handle(), xDest, yDest, Width, Height,
                 plat::DSS_UNION | kind);
}

void pcmPainting::TileBitmapToDC(plat::HDC lhDCDest, const plat::Picture* picSource, int, int, int lWidth,
                                 int lHeight, int lDestLeft, int lDestTop, int lDestWidth, int lDestHeight,
                                 plat::HPALETTE lhPal) {
    // A tile of no size would never advance.
    if (TypeOf(picSource) != plat::PICTYPE_BITMAP || lWidth <= 0 || lHeight <= 0) return;
    const plat::WindowDC screen(0);
    WorkDC source(screen, picSource->Handle(), lhPal);
    if (!source.ready()) return;
    const int right = lDestLeft + lDestWidth, bottom = lDestTop + lDestHeight;
    for (int x = lDestLeft; x <= right; x += lWidth) {
        const int cx = x + lWidth > right ? right - x : lWidth;
        for (int y = lDestTop; y <= bottom; y += lHeight) {
            const int cy = y + lHeight > bottom ? bottom - y : lHeight;
            plat::BitBlt(lhDCDest, x, y, cx, cy, source.get(), 0, 0, plat::SRCCOPY);
        }
    }
}

void pcmPainting::TileBitmapToObject(const plat::Picture* picSource, const plat::TileTarget& DestObject) {
    if (TypeOf(picSource) != plat::PICTYPE_BITMAP) return;
    // The tile size as a 16-bit whole number of pixels; a size out of that range tiles nothing.
    const auto toInt16 = [](double v) -> int {
        const long n = std::lround(v);
        return n >= INT16_MIN && n <= INT16_MAX ? static_cast<int>(n) : 0;
    };
    const int w = toInt16(DestObject.ScaleX(picSource->Width(), plat::kScaleHimetric, plat::kScalePixels));
    const int h = toInt16(DestObject.ScaleY(picSource->Height(), plat::kScaleHimetric, plat::kScalePixels));
    TileBitmapToDC(DestObject.hDC(), picSource, 0, 0, w, h, 0, 0,
                   static_cast<int>(std::lround(DestObject.ScaleWidth())),
                   static_cast<int>(std::lround(DestObject.ScaleHeight())), 0);
}

} // namespace uxkit2
