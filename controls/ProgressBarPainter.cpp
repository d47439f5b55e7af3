#include "controls/ProgressBarPainter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "host/ControlSurface.h"
#include "text/Text.h"

namespace uxkit2 {

namespace {

using Wide = __int128; // products of a 32-bit value range and a pixel count never overflow it

// What clearing the surface fills it with: the host surface's own back colour, button face.
constexpr plat::OLE_COLOR kSurfaceClearColour = 0x8000000F;

// p / q to the nearest whole number, halves to the even neighbour (q > 0). Whole-number arithmetic, so
// that 29 of 100 is 29 per cent and a half is a half, where a fraction in floating point is not.
int64_t NearestRatio(Wide p, Wide q) {
    const bool negative = p < 0;
    if (negative) p = -p;
    Wide whole = p / q, rest = p % q;
    if (2 * rest > q || (2 * rest == q && (whole & 1))) ++whole;
    return static_cast<int64_t>(negative ? -whole : whole);
}

// p / q rounded down (q > 0).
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
                           int32_t min, int32_t max, int32_t percent) {
    // One pass gives what replacing "~V", "~M", "~X" and "~P" one after the other gives: no replacement
    // holds a tilde or starts with one of the letters, so none can make a new placeholder.
    out.clear();
    auto put = [&](int32_t number, const char* designText) {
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
    if (dc && w == width && h == height) return true;
    Release();
    dc = plat::CreateCompatibleDC(like);
    bitmap = dc ? plat::CreateCompatibleBitmap(like, width, height) : 0;
    if (!bitmap) {
        Release();
        return false;
    }
    old = plat::SelectObject(dc, bitmap);
    w = width;
    h = height;
    return true;
}

void ProgressBarPainter::Layer::Release() {
    if (dc && old) plat::SelectObject(dc, old);
    if (bitmap) plat::DeleteObject(bitmap);
    if (dc) plat::DeleteDC(dc);
    *this = Layer{};
}

void ProgressBarPainter::Release() {
    frame_.Release();
    barLayer_.Release();
    if (barBrush_) plat::DeleteObject(barBrush_);
    barBrush_ = 0;
    ready_ = false;
}

ProgressBarPainter::Colours ProgressBarPainter::Translate(const ProgressBarLook& look) {
    return Colours{TranslateColour(look.BackColor),      TranslateColour(look.BarColor),
                   TranslateColour(look.HighlightColor), TranslateColour(look.HighlightDkColor),
                   TranslateColour(look.ShadowColor),    TranslateColour(look.ShadowDkColor)};
}

void ProgressBarPainter::Prepare(plat::HDC target, int W, int H, const ProgressBarLook& look, bool runMode,
                                 const Colours& colours) {
    ready_ = false;
    if (!frame_.Make(target, W, H)) return;
    const int bw = BorderWidth(look.BorderStyle);
    const plat::HDC dc = frame_.dc;
    // The surface is cleared (to the host's button face) and then filled with BackColor, so that a
    // BackColor that names no colour still leaves a defined background.
    FillSolid(dc, 0, 0, W, H, kSurfaceClearColour);
    FillSolid(dc, -1, -1, W + 4, H + 4, look.BackColor);
    if (IsBitmap(look.Picture)) {
        const plat::SIZE tile = TileSize(*look.Picture);
        pictures_.TileBitmapToDC(dc, look.Picture.get(), 0, 0, tile.cx, tile.cy, 0, 0, W, H);
    }
    DrawControlBorder(dc, look.BorderStyle, W, H, look.BackColor, look.HighlightColor, look.HighlightDkColor,
                      look.ShadowColor, look.ShadowDkColor, 0, runMode, 0);
    // The bar never touches the border.
    DrawBoxOutline(dc, bw, bw, W - 2 * bw, H - 2 * bw, look.BackColor);
    inner_ = plat::RECT{bw + 1, bw + 1, W - bw - 1, H - bw - 1};

    if (barBrush_) plat::DeleteObject(barBrush_);
    barBrush_ = 0;
    barLayer_.Release();
    if (HasBarPicture(look)) {
        // Tiles start at the bar's origin; any bar is a part of this layer. Only a bitmap tiles: another
        // kind of picture leaves the bar empty.
        fill_ = IsBitmap(look.BarPicture) && barLayer_.Make(target, W, H) ? BarFill::Picture : BarFill::None;
        if (fill_ == BarFill::Picture) {
            const plat::SIZE tile = TileSize(*look.BarPicture);
            pictures_.TileBitmapToDC(barLayer_.dc, look.BarPicture.get(), 0, 0, tile.cx, tile.cy, bw, bw,
                                     W - bw, H - bw);
        }
    } else {
        barBrush_ = colours.bar == plat::CLR_INVALID ? 0 : plat::CreateSolidBrush(colours.bar);
        fill_ = barBrush_ ? BarFill::Colour : BarFill::None;
    }
    colours_ = colours;
    runMode_ = runMode;
    ready_ = true;
}

// ---- painting ---------------------------------------------------------------------------------------

bool ProgressBarPainter::Paint(plat::HDC target, int W, int H, const ProgressBarLook& look, int32_t value,
                               bool runMode) {
    caption_.clear();
    // Max equal to Min has no fraction: the surface keeps what it shows.
    if (look.Max == look.Min || !target || W <= 0 || H <= 0) return false;
    const Colours colours = Translate(look);
    if (!ready_ || frame_.w != W || frame_.h != H || runMode != runMode_ || !(colours == colours_))
        Prepare(target, W, H, look, runMode, colours);
    if (!ready_) return false;
    plat::BitBlt(target, 0, 0, W, H, frame_.dc, 0, 0, plat::SRCCOPY);

    // The designer shows a bar at Min full, so that it can be seen.
    const int32_t shown = !runMode && value == look.Min ? look.Max : value;
    // The fraction done / whole, held to 0..1: a value outside the range (Min and Max are not kept
    // consistent with it) draws an empty or a full bar, never past the control.
    int64_t done = int64_t{shown} - look.Min, whole = int64_t{look.Max} - look.Min;
    if (whole < 0) done = -done, whole = -whole;
    done = std::clamp<int64_t>(done, 0, whole);
    PaintBar(target, W, H, look, done, whole);
    PaintCaption(target, W, H, look, shown, runMode, static_cast<int32_t>(FloorRatio(done * 100, whole)));
    return true;
}

void ProgressBarPainter::FillInner(plat::HDC target, plat::RECT box) const {
    box = Intersect(box, inner_);
    if (IsEmpty(box)) return;
    if (fill_ == BarFill::Picture)
        plat::BitBlt(target, box.left, box.top, box.right - box.left, box.bottom - box.top, barLayer_.dc,
                     box.left, box.top, plat::SRCCOPY);
    else
        plat::FillRect(target, &box, barBrush_);
}

void ProgressBarPainter::PaintBar(plat::HDC target, int W, int H, const ProgressBarLook& look, int64_t done,
                                  int64_t whole) const {
    if (fill_ == BarFill::None) return;
    const int bw = BorderWidth(look.BorderStyle);
    const bool vertical = look.Orientation == ccoVertical;
    if (HasBarPicture(look) || look.Scrolling == pbssSmooth) {
        // One band from the top left; it may reach under the border, which hides that part.
        if (vertical) {
            const auto length = static_cast<int>(NearestRatio(Wide{done} * (H - bw), whole));
            FillInner(target, plat::MakeRect(bw, bw, W - 2 * bw, length));
        } else {
            const auto length = static_cast<int>(NearestRatio(Wide{done} * (W - bw), whole));
            FillInner(target, plat::MakeRect(bw, bw, length, H - 2 * bw));
        }
        return;
    }
    // Blocks two thirds as long as they are thick, one pixel apart. Blocks of no size (a bar too thin
    // for its border) draw nothing, and keep the block count from dividing by zero.
    const int thick = vertical ? W - 2 * bw : H - 2 * bw;
    const int64_t length = vertical ? NearestRatio(2 * thick, 3) : FloorRatio(2 * thick, 3);
    if (thick <= 0 || length <= 0) return;
    const int64_t capacity = (vertical ? H : W) / (bw + length) + 1;
    const int64_t blocks = NearestRatio(Wide{done} * (vertical ? capacity : capacity + 1), whole);
    const int64_t end = vertical ? inner_.bottom : inner_.right;
    for (int64_t i = 0; i < blocks; ++i) {
        const int64_t at = bw + i * (length + 1);
        if (at >= end) break; // the rest lie past the inner area
        const int a = static_cast<int>(at), l = static_cast<int>(length);
        FillInner(target, vertical ? plat::MakeRect(bw, a, thick, l) : plat::MakeRect(a, bw, l, thick));
    }
}

void ProgressBarPainter::PaintCaption(plat::HDC target, int W, int H, const ProgressBarLook& look,
                                      int32_t shown, bool runMode, int32_t percent) {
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
