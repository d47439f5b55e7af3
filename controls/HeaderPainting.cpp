#include "uxkit2/controls/HeaderPainting.h"

#include <algorithm>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Text.h"

namespace uxkit2 {

namespace {

// The one-line caption format: vertically centred, "&" drawn as itself, cut with an ellipsis.
constexpr plat::UINT kCaptionFormat =
    plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX | plat::DT_END_ELLIPSIS | plat::DT_LEFT;

// Halves round down, negative ones too, as the placement arithmetic expects.
int FloorHalf(int n) {
    return n >= 0 ? n / 2 : -((1 - n) / 2);
}

bool Translates(uint32_t colour) {
    return TranslateColour(colour) != plat::CLR_INVALID;
}

plat::SIZE MeasureInDC(plat::HDC hdc, const std::string& text) {
    plat::SIZE size{-1, -1};
    if (!plat::GetTextExtentPoint32(hdc, text.c_str(), static_cast<int>(text.size()), &size)) size = {-1, -1};
    return size;
}

void PaintGradient(plat::HDC hdc, int W, int H, const HeaderLook& look) {
    const plat::COLORREF end = TranslateColour(look.GradientEndColor);
    const plat::COLORREF start = TranslateColour(look.GradientStartColor);
    if (end == plat::CLR_INVALID || start == plat::CLR_INVALID) return;
    // The routine starts at the right (bottom) edge with its first colour: the start colour lands
    // on the left (top).
    DrawGradient(hdc, 0, 0, W, H, end, start, look.Orientation == ccoVertical);
}

// Two lit lines and two of background, every 4 pixels across the whole length.
void PaintBars(plat::HDC hdc, int W, int H, const HeaderLook& look) {
    if (look.Orientation == ccoVertical) {
        for (int x = 0; x <= W; x += 4) {
            DrawLine(hdc, x, 0, x, H, look.ShadowColor);
            DrawLine(hdc, x + 1, 0, x + 1, H, look.HighlightColor);
        }
    } else {
        for (int y = 0; y <= H; y += 4) {
            DrawLine(hdc, 0, y, W, y, look.ShadowColor);
            DrawLine(hdc, 0, y + 1, W, y + 1, look.HighlightColor);
        }
    }
}

// An etched line two pixels thick. Vertically it stops Margin pixels above the bottom, where the
// caption begins; horizontally it is indented by Margin on the caption's side.
void PaintSeparator(plat::HDC hdc, int W, int H, const HeaderLook& look) {
    if (look.Orientation == ccoVertical) {
        // A header only two pixels wide is all line, as a horizontal one two pixels high is.
        if (W > 2)
            Draw3DBox(hdc, FloorHalf(W), 0, 2, H - look.Margin, look.ShadowColor, look.HighlightColor);
        else
            Draw3DBox(hdc, 0, 0, 2, H, look.ShadowColor, look.HighlightColor);
        return;
    }
    // A header only two pixels high is all line.
    const int y = H > 2 ? FloorHalf(H) : 0;
    const int indent = H > 2 ? look.Margin : 0;
    int from = 0, to = W;
    if (look.Alignment == kAlignLeft)
        from = indent;
    else if (look.Alignment == kAlignRight)
        to = W - indent;
    Draw3DBox(hdc, from, y, to - from, 2, look.ShadowColor, look.HighlightColor);
}

// The separator's caption has a space on each side that faces the line.
std::string SpacedCaption(const HeaderLook& look) {
    if (look.Alignment == kAlignCentre) return " " + look.Caption + " ";
    if (look.Alignment == kAlignLeft) return " " + look.Caption;
    if (look.Alignment == kAlignRight) return look.Caption + " ";
    return look.Caption;
}

void DrawHorizontalCaption(plat::HDC hdc, const std::string& text, int x, int W, int H,
                           const HeaderLook& look) {
    if (look.Enabled) {
        if (Translates(look.ForeColor))
            DrawAlignedText(hdc, text, x, 0, W - look.Margin, H, kCaptionFormat, look.ForeColor);
        return;
    }
    // Disabled: a highlight copy one pixel down and right under a shadow copy.
    if (Translates(look.HighlightColor))
        DrawAlignedText(hdc, text, x + 1, 1, W - x, H, kCaptionFormat, look.HighlightColor);
    if (Translates(look.ShadowColor))
        DrawAlignedText(hdc, text, x, 0, W - x, H, kCaptionFormat, look.ShadowColor);
}

void WriteText(plat::HDC hdc, int x, int y, const std::string& text, uint32_t colour) {
    const plat::COLORREF rgb = TranslateColour(colour);
    if (rgb == plat::CLR_INVALID) return;
    plat::SetTextColor(hdc, rgb);
    plat::TextOut(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Written upwards from the bottom margin with the control's font turned by 90 degrees: the text's
// start is (x, H - Margin) and its cells lie to the right of x. Alignment does not move it.
void DrawVerticalCaption(plat::HDC hdc, int W, int H, int th, const HeaderLook& look,
                         const std::shared_ptr<plat::host::StdFont>& font,
                         std::unique_ptr<clsLogFont>& rotated) {
    if (!font) return;
    if (!rotated) {
        rotated = std::make_unique<clsLogFont>();
        rotated->SetRotation(90);
    }
    rotated->SetLOGFONT(font);
    if (!rotated->Handle()) return;
    const plat::ScopedSelect selected(hdc, rotated->Handle());
    if (!selected) return;
    const plat::COLORREF oldColour = plat::GetTextColor(hdc);
    const int x = FloorHalf(W - th), y = H - look.Margin;
    if (look.Enabled) {
        WriteText(hdc, x, y, look.Caption, look.ForeColor);
    } else {
        WriteText(hdc, x + 1, y + 1, look.Caption, look.HighlightColor);
        WriteText(hdc, x, y, look.Caption, look.ShadowColor);
    }
    plat::SetTextColor(hdc, oldColour);
}

void DrawCaption(plat::HDC hdc, int W, int H, const HeaderLook& look, int bw,
                 const std::shared_ptr<plat::host::StdFont>& font, std::unique_ptr<clsLogFont>& rotated,
                 const TextMeasure& measure) {
    // A caption that cannot be measured takes no room.
    const plat::SIZE captionSize = measure(look.Caption);
    const int tw = std::max<int>(captionSize.cx, 0), th = std::max<int>(captionSize.cy, 0);
    const bool vertical = look.Orientation == ccoVertical;
    int x = look.Margin + bw;
    std::string shown = look.Caption;
    if (look.Style == cchsSeparator) {
        shown = SpacedCaption(look);
        int pw = measure(shown).cx;
        if (pw < 0) pw = tw;
        // The line gives way to the caption: its place is cleared to the back colour.
        if (vertical) {
            DrawBoxOutline(hdc, bw, H - (bw + look.Margin + pw), W - 2 * bw, pw, look.BackColor,
                           look.BackColor);
        } else {
            if (look.Alignment == kAlignCentre)
                x = FloorHalf(W - pw);
            else if (look.Alignment == kAlignRight)
                x = W - (bw + look.Margin + pw);
            DrawBoxOutline(hdc, x, bw, pw, H - 2 * bw, look.BackColor, look.BackColor);
        }
    } else if (look.Alignment == kAlignCentre) {
        x = FloorHalf(W - tw);
    } else if (look.Alignment == kAlignRight) {
        x = W - (bw + look.Margin + tw);
    }
    if (vertical)
        DrawVerticalCaption(hdc, W, H, th, look, font, rotated);
    else
        DrawHorizontalCaption(hdc, shown, x, W, H, look);
}

} // namespace

bool HeaderIsOpaque(const HeaderLook& look) {
    return look.BackStyle == ccbsOpaque || look.Style == cchsGradient;
}

void PaintHeader(plat::HDC hdc, int W, int H, const HeaderLook& look, bool runMode,
                 const std::shared_ptr<plat::host::StdFont>& font, std::unique_ptr<clsLogFont>& rotated,
                 const TextMeasure& measure) {
    // One pixel beyond every edge, so nothing of an earlier picture survives at the rims.
    FillSolid(hdc, -1, -1, W + 2, H + 2, look.BackColor);
    switch (look.Style) {
    case cchsGradient:
        PaintGradient(hdc, W, H, look);
        break;
    case cchsBars:
        PaintBars(hdc, W, H, look);
        break;
    case cchsSeparator:
        PaintSeparator(hdc, W, H, look);
        break;
    default:
        break;
    }
    const int bw = BorderWidth(look.BorderStyle);
    if (!look.Caption.empty()) {
        const int oldMode = plat::SetBkMode(hdc, plat::TRANSPARENT);
        TextMeasure inDC = [hdc](const std::string& text) { return MeasureInDC(hdc, text); };
        DrawCaption(hdc, W, H, look, bw, font, rotated, measure ? measure : inDC);
        if (oldMode) plat::SetBkMode(hdc, oldMode);
    }
    DrawControlBorder(hdc, look.BorderStyle, W, H, look.BackColor, look.HighlightColor, look.HighlightDkColor,
                      look.ShadowColor, look.ShadowDkColor, 0, runMode, 0);
}

} // namespace uxkit2
