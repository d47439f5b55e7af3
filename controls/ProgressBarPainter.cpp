#include "uxkit2/controls/ProgressBarPainter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/text/Text.h"

namespace uxkit2 {

namespace {

using Wide = __int128; // products of a 32-bit value range and a pixel count never overflow it

// What clearing the surface fills it with: the host surface's own back colour, button face.
constexpr plat::OLE_COLOR kSurfaceClearColour = 0x8000000F;

// p / q to the nearest whole number, halves to the even neighbour (q > 0). In whole numbers, so that an
// exact half stays a half, which a fraction in floating point need not.
int64_t NearestRatio(Wide p, Wide q) {
    const bool negative = p < 0;
    if (negative) p = -p;
    Wide whole = p / q, rest = p % q;
    if (2 * rest > q || (2 * rest == q && (whole & 1))) ++whole;
    return static_cast<int64_t>(negative ? -whole : whole);
}

// p / q rounded down (q > 0). In whole numbers, so that 29 of 100 is 29 per cent (0.29 x 100 in floating
// point is 28.999...).
int64_t FloorRatio(int64_t p, int64_t q) {
    int64_t whole = p / q;
    return whole * q > p ? whole - 1 : whole;
}

plat::RECT Intersect(const plat::RECT& a, const plat::RECT& b) {
    return plat::RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                      std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const plat::RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool IsBitmap(const plat::PicturePtr& picture) {
    return picture && picture->Type() == plat::PICTYPE_BITMAP;
}

bool HasBarPicture(const ProgressBarLook& look) {
    return look.BarPicture && look.BarPicture->Type() != plat::PICTYPE_NONE;
}

// A picture's own size in the surface's pixels (its HiMetric size converted as the host does).
plat::SIZE TileSize(const plat::Picture& picture) {
    using plat::host::ControlSurface;
    return plat::SIZE{static_cast<plat::LONG>(std::lround(ControlSurface::ScaleX(
                          picture.Width(), plat::host::vbHimetric, plat::host::vbPixels))),
                      static_cast<plat::LONG>(std::lround(ControlSurface::ScaleY(
                          picture.Height(), plat::host::vbHimetric, plat::host::vbPixels)))};
}

void AppendNumber(std::string& out, int64_t n) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    if (ec == std::errc()) out.append(digits, end);
}

} // namespace

void FormatProgressCaption(std::string& out, std::string_view caption, bool runMode, int32_t value,
                           int32_t min, int32_t max, int64_t percent) {
    // One pass gives what replacing "~V", "~M", "~X" and "~P" one after the other gives: no replacement
    // holds a tilde or starts with one of the letters, so none can make a new placeholder.
    out.clear();
    auto put = [&](int64_t number, const char* designText) {
        if (runMode)
            AppendNumber(out, number);
        else
            out.append(designText);
    };
    for (size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        const char next = i + 1 < caption.size() ? caption[i + 1] : '\0';
        if (c != '~') {
            out += c;
            continue;
        }
        switch (next) {
        case 'V':
        case 'v':
            put(value, "(Val)");
            break;
        case 'M':
        case 'm':
            put(min, "(Min)");
            break;
        case 'X':
        case 'x':
            put(max, "(Max)");
            break;
        case 'P':
        case 'p':
            put(percent, "(Per)");
            break;
        default:
            out += c;
            continue;
        }
        ++i;
    }
}

// ---- layers -----------------------------------------------------------------------------------------

bool ProgressBarPainter::Layer::Make(plat::HDC like, int width, int height) {
    if (image && w == width && h == height) return true;
    Release();
    image = plat::MemoryDC(like, width, height);
    if (!image.bitmap()) {
        Release();
        return false;
    }
    w = width;
    h = height;
    return true;
}

void ProgressBarPainter::Layer::Release() {
    *this = Layer{};
}

void ProgressBarPainter::Release() {
    frame_.Release();
    full_.Release();
    ready_ = false;
}

ProgressBarPainter::Key ProgressBarPainter::KeyOf(const ProgressBarLook& look, int W, int H, bool runMode) {
    return Key{TranslateColour(look.BackColor),
               TranslateColour(look.BarColor),
               TranslateColour(look.HighlightColor),
               TranslateColour(look.HighlightDkColor),
               TranslateColour(look.ShadowColor),
               TranslateColour(look.ShadowDkColor),
               look.Picture.get(),
               look.BarPicture.get(),
               look.BorderStyle,
               look.Orientation,
               look.Scrolling,
               W,
               H,
               runMode};
}

void ProgressBarPainter::Prepare(plat::HDC target, const ProgressBarLook& look, const Key& key) {
    ready_ = false;
    const int W = key.W, H = key.H;
    if (!frame_.Make(target, W, H)) return;
    const int bw = BorderWidth(look.BorderStyle);
    const plat::HDC dc = frame_.dc();
    // The surface is cleared (to the host's button face) and then filled with BackColor, so that a
    // BackColor that names no colour still leaves a defined background.
    FillSolid(dc, 0, 0, W, H, kSurfaceClearColour);
    FillSolid(dc, -1, -1, W + 4, H + 4, look.BackColor);
    if (IsBitmap(look.Picture)) {
        const plat::SIZE tile = TileSize(*look.Picture);
        pictures_.TileBitmapToDC(dc, look.Picture.get(), 0, 0, tile.cx, tile.cy, 0, 0, W, H);
    }
    DrawControlBorder(dc, look.BorderStyle, W, H, look.BackColor, look.HighlightColor, look.HighlightDkColor,
                      look.ShadowColor, look.ShadowDkColor, 0, key.runMode, 0);
    // The bar never touches the border.
    DrawBoxOutline(dc, bw, bw, W - 2 * bw, H - 2 * bw, look.BackColor);
    const plat::RECT inner{bw + 1, bw + 1, W - bw - 1, H - bw - 1};

    // The bar's shape along its length.
    bar_ = Bar{};
    bar_.vertical = look.Orientation == ccoVertical;
    bar_.border = bw;
    bar_.extent = bar_.vertical ? H : W;
    bar_.band = HasBarPicture(look) || look.Scrolling == pbssSmooth;
    if (bar_.band) {
        bar_.span = bar_.extent - bw;
    } else {
        // Blocks two thirds as long as they are thick, one pixel apart. Blocks of no size (a bar too
        // thin for its border) are no blocks, and keep the count from dividing by zero.
        const int thick = bar_.vertical ? W - 2 * bw : H - 2 * bw;
        bar_.length = bar_.vertical ? NearestRatio(2 * thick, 3) : FloorRatio(2 * thick, 3);
        if (thick > 0 && bar_.length > 0) {
            const int64_t capacity = bar_.extent / (bw + bar_.length) + 1;
            bar_.blocks = bar_.vertical ? capacity : capacity + 1;
        }
    }

    // The full bar over a copy of the frame, cut to the inner area: any bar is its first part.
    drawsBar_ = full_.Make(target, W, H) && PaintFullBar(look, key, inner);
    if (!drawsBar_) full_.Release();
    key_ = key;
    ready_ = true;
}

bool ProgressBarPainter::PaintFullBar(const ProgressBarLook& look, const Key& key, const plat::RECT& inner) {
    const plat::HDC dc = full_.dc();
    plat::BitBlt(dc, 0, 0, key.W, key.H, frame_.dc(), 0, 0, plat::SRCCOPY);
    if (IsEmpty(inner)) return false;
    if (HasBarPicture(look)) {
        // Tiles start at the bar's origin. Only a bitmap tiles: another kind of picture leaves the bar
        // empty.
        if (!IsBitmap(look.BarPicture)) return false;
        const plat::SIZE tile = TileSize(*look.BarPicture);
        const int bw = bar_.border;
        plat::IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);
        pictures_.TileBitmapToDC(dc, look.BarPicture.get(), 0, 0, tile.cx, tile.cy, bw, bw, key.W - bw,
                                 key.H - bw);
        plat::SelectClipRgn(dc, 0);
        return true;
    }
    if (key.bar == plat::CLR_INVALID) return false;
    const plat::GdiObject brush(plat::CreateSolidBrush(key.bar));
    if (!brush) return false;
    if (bar_.band) {
        plat::FillRect(dc, &inner, brush.get());
    } else {
        const int bw = bar_.border;
        const int thick = bar_.vertical ? key.W - 2 * bw : key.H - 2 * bw;
        const int64_t end = bar_.vertical ? inner.bottom : inner.right;
        for (int64_t i = 0; i < bar_.blocks; ++i) {
            const int64_t at = bw + i * (bar_.length + 1);
            if (at >= end) break; // the rest lie past the inner area
            const int a = static_cast<int>(at), l = static_cast<int>(bar_.length);
            const plat::RECT block = Intersect(
                bar_.vertical ? plat::MakeRect(bw, a, thick, l) : plat::MakeRect(a, bw, l, thick), inner);
            if (!IsEmpty(block)) plat::FillRect(dc, &block, brush.get());
        }
    }
    return true;
}

// ---- painting ---------------------------------------------------------------------------------------

int64_t ProgressBarPainter::BarEnd(int64_t done, int64_t whole) const {
    // Where the bar of done / whole ends along its length, exclusive: a band of nearest(span x f)
    // pixels from the border, or the end of the last of nearest(blocks x f) blocks.
    int64_t end = 0;
    if (bar_.band) {
        end = bar_.border + NearestRatio(Wide{done} * bar_.span, whole);
    } else if (bar_.blocks > 0) {
        const int64_t shown = NearestRatio(Wide{done} * bar_.blocks, whole);
        if (shown > 0) end = bar_.border + (shown - 1) * (bar_.length + 1) + bar_.length;
    }
    return std::clamp<int64_t>(end, 0, bar_.extent);
}

bool ProgressBarPainter::Paint(plat::HDC target, int W, int H, const ProgressBarLook& look, int32_t value,
                               bool runMode) {
    caption_.clear();
    // Max equal to Min has no fraction: the surface keeps what it shows.
    if (look.Max == look.Min || !target || W <= 0 || H <= 0) return false;
    const Key key = KeyOf(look, W, H, runMode);
    if (!ready_ || !(key == key_)) Prepare(target, look, key);
    if (!ready_) return false;

    // The designer shows a bar at Min full, so that it can be seen.
    const int32_t shown = !runMode && value == look.Min ? look.Max : value;
    // The fraction done / whole. A value outside the range (Min and Max are not kept consistent with
    // it) shows its true share in the caption, but the bar is held to 0..1: empty or full, never
    // drawn past the control.
    int64_t done = int64_t{shown} - look.Min, whole = int64_t{look.Max} - look.Min;
    if (whole < 0) done = -done, whole = -whole;
    const int64_t percent = FloorRatio(done * 100, whole);
    done = std::clamp<int64_t>(done, 0, whole);

    // Two copies that make up the surface: the full bar's layer up to the bar's end, the frame after.
    const int end = drawsBar_ ? static_cast<int>(BarEnd(done, whole)) : 0;
    if (bar_.vertical) {
        if (end > 0) plat::BitBlt(target, 0, 0, W, end, full_.dc(), 0, 0, plat::SRCCOPY);
        plat::BitBlt(target, 0, end, W, H - end, frame_.dc(), 0, end, plat::SRCCOPY);
    } else {
        if (end > 0) plat::BitBlt(target, 0, 0, end, H, full_.dc(), 0, 0, plat::SRCCOPY);
        plat::BitBlt(target, end, 0, W - end, H, frame_.dc(), end, 0, plat::SRCCOPY);
    }
    PaintCaption(target, W, H, look, shown, runMode, percent);
    return true;
}

void ProgressBarPainter::PaintCaption(plat::HDC target, int W, int H, const ProgressBarLook& look,
                                      int32_t shown, bool runMode, int64_t percent) {
    if (look.Caption.empty()) return;
    FormatProgressCaption(caption_, look.Caption, runMode, shown, look.Min, look.Max, percent);
    const plat::COLORREF fore = TranslateColour(look.ForeColor);
    if (fore != plat::CLR_INVALID) plat::SetTextColor(target, fore);
    plat::SetBkMode(target, plat::TRANSPARENT);
    const int n = static_cast<int>(caption_.size());
    plat::SIZE extent{};
    if (!plat::GetTextExtentPoint32(target, caption_.data(), n, &extent)) return;
    const int bw = BorderWidth(look.BorderStyle);
    double x = (W - extent.cx) / 2.0;
    if (look.Alignment == kAlignLeft)
        x = bw + 4;
    else if (look.Alignment == kAlignRight)
        x = W - (extent.cx + bw + 4);
    const double y = (H - extent.cy) / 2.0;
    // Halves are placed as the surface places its text position.
    plat::TextOut(target, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), caption_.data(),
                  n);
}

} // namespace uxkit2
