/*
 * Draws one laid-out toolbar button into a device context. PaintToolbarButton fills the face and,
 * when BoldOnChecked asks, turns the shared caption font bold for a checked button. It then either
 * draws a separator or handle, or frames the main part and any arrow part, places and draws the
 * image, and writes the caption, horizontally or through a rotated font. ButtonImages resolves the
 * image list once per repaint and turns picture references into 1-based image numbers.
 * ArrowPatches keeps a painted copy of the drop-down arrow for each enabled state, until the
 * colours or arrow picture change. PlaceImage's result feeds both caption painters, which place
 * the text relative to the image.
 */
#include "uxkit2/toolbar/ToolbarPainting.h"

#include <exception>

#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/framework/modImageLists.h"
#include "uxkit2/framework/resDropDownBitmap.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/Extender.h"
#include "uxkit2/host/Variant.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/text/Text.h"

namespace uxkit2 {

namespace {

// DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER: one line, cut with an ellipsis.
constexpr plat::UINT kCaptionFormat = 0x8024;
constexpr uint32_t kArrowMask = 0xFF00FF;

// Any button whose Value is tbbvPressed looks checked, whatever its style. This drives the frame,
// the dither, the bold font and the choice of the down picture.
bool IsCheckedLook(const Button& b) {
    return b.Value() == tbbvPressed;
}

// The frame of a main or arrow part; tbbsNone when the part shows none.
int FrameStyle(const ToolbarLook& look, bool runMode, bool down, bool checked, bool hovered) {
    // Standard appearance always gives a double frame, inset while down or checked and raised
    // otherwise.
    if (look.Appearance != ccaFlat) return down || checked ? tbbsInsetDouble : tbbsRaisedDouble;
    // Flat with SolidChecked: a checked part keeps the deep inset frame even when the pointer is
    // elsewhere.
    if (checked && look.SolidChecked) return tbbsInsetDouble;
    // Flat at run time: an idle part shows no frame until it is hovered. At design time (runMode
    // false) every part keeps its thin frame.
    if (!hovered && !checked && runMode) return tbbsNone;
    return down || checked ? tbbsInset : tbbsRaised;
}

// tbbsNone leaves the face as it was filled, with no border.
void Frame(plat::HDC hdc, const ToolbarLook& look, int x, int y, int w, int h, int style) {
    if (style == tbbsNone) return;
    DrawBorderRect(hdc, x, y, w, h, style, kNoColour, look.HighlightColor, look.HighlightDkColor,
                   look.ShadowColor, look.ShadowDkColor);
}

// The arrow is left out when there is no arrow picture or no painter. Both paint calls draw the
// full arrow size from the picture's origin.
void PaintArrow(const ButtonCanvas& c, bool enabled, int x, int y) {
    if (!c.arrow || !c.painter) return;
    if (enabled)
        c.painter->PaintTransparentPicture(c.hdc, c.arrow, x, y, kDropDownArrowWidth, kDropDownArrowHeight, 0,
                                           0, kArrowMask);
    else
        c.painter->PaintDisabledPicture(c.hdc, c.arrow, x, y, kDropDownArrowWidth, kDropDownArrowHeight, 0, 0,
                                        kArrowMask);
}

// The drop-down arrow part's arrow: copied from a patch where it can be, painted otherwise.
void PaintDropDownArrow(const ButtonCanvas& c, const ToolbarLook& look, bool enabled, int x, int y,
                        const plat::RECT& part) {
    // Inside the part's frame, whose style is at most two pixels deep.
    const plat::RECT face{part.left + 2, part.top + 2, part.right - 2, part.bottom - 2};
    // The kept patch is tried first. Copy gives false when the face colour does not translate,
    // when the patch would stick out of the face rectangle (the part less two pixels each side),
    // or when its memory bitmap cannot be made. In each of these cases the arrow is painted
    // directly.
    if (c.arrows && c.arrow && c.painter &&
        c.arrows->Copy(c.hdc, c.arrow, c.painter, TranslateColour(look.BackColor), enabled, x, y, face))
        return;
    PaintArrow(c, enabled, x, y);
}

// A colour that does not translate writes nothing and leaves the DC's text colour alone. Callers
// restore the text colour themselves.
void WriteText(plat::HDC hdc, int x, int y, const std::string& text, uint32_t colour) {
    const plat::COLORREF rgb = TranslateColour(colour);
    if (rgb == plat::CLR_INVALID) return;
    plat::SetTextColor(hdc, rgb);
    plat::TextOut(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Where PlaceImage put the image. An n of 0 tells both caption painters there is no image, so they
// centre the text instead.
struct ImagePlace {
    int n = 0; // 1-based image number, 0 for none
    int iw = 0, ih = 0;
    int x = 0, y = 0; // press included
};

// Chooses the picture, turns it into an image number and places it. mw is the main part's width,
// so a drop-down's arrow part is never covered. The result has n 0 when there is no list, the
// picture names no image, or the list's image size is unknown.
ImagePlace PlaceImage(const ButtonCanvas& c, const ToolbarLook& look, const Button& b, bool pushed,
                      bool hovered, int bw, int press, int mw) {
    ImagePlace p;
    if (!c.images || !c.images->list) return p;
    const plat::host::Variant* picture = &b.Picture();
    if (hovered && !IsNoPicture(b.PictureOver())) picture = &b.PictureOver();
    // Down is tried after over, so a pushed or checked button shows its down picture even while
    // hovered.
    if ((pushed || IsCheckedLook(b)) && !IsNoPicture(b.PictureDown())) picture = &b.PictureDown();
    p.n = c.images->IndexOf(*picture);
    // An image without a known size cannot be placed, so it is treated as absent.
    if (p.n == 0 || !c.images->sized) {
        p.n = 0;
        return p;
    }
    p.iw = c.images->width;
    p.ih = c.images->height;
    const int L = b.Left(), T = b.Top(), H = b.Height();
    const bool captioned = !b.Caption().empty();
    // Centred in the main part by default. Example: L 10, mw 40, iw 16 gives x = 10 + 12 = 22.
    p.x = L + (mw - p.iw) / 2;
    if (!c.vertical) {
        p.y = T + (H - p.ih) / 2;
        if (captioned) {
            switch (look.CaptionAlignment) {
            // Caption on top puts the image low. Example: T 0, H 30, ih 16, bw 2 gives y = 30 - 16
            // - 2 - 4 = 8.
            case tbcaCaptionOnTop:
                p.y = T + H - p.ih - bw - 4;
                break;
            case tbcaCaptionOnBottom:
                p.y = T + bw + 4;
                break;
            case tbcaCaptionOnLeft:
                // Against the right end of the main part, clear of a drop-down button's arrow part.
                p.x = L + mw - bw - p.iw - 4;
                break;
            default:
                // Caption on the right, and any other alignment value, puts the image 4 pixels
                // inside the left border.
                p.x = L + bw + 4;
                break;
            }
        }
    } else {
        // On a vertical toolbar a captioned button's image goes to the foot, below the
        // upward-running caption.
        p.y = captioned ? T + H - p.ih - bw - 2 : T + (H - p.ih) / 2;
    }
    // press comes from PaintToolbarButton and moves the image and caption together, down and to
    // the right.
    p.x += press;
    p.y += press;
    return p;
}

// Measures the caption and centres it, or places it beside, above or below the image by
// CaptionAlignment. It clips the text to the main part and draws it in one of three looks: normal,
// ghosted grey, or disabled as a highlight with a shadow over it.
void PaintHorizontalCaption(const ButtonCanvas& c, const ToolbarLook& look, const Button& b, bool hovered,
                            const ImagePlace& image, int press, int mw) {
    // Ghosted captions are both measured and drawn without their access-key marks.
    const std::string text = b.Ghosted() ? StripAccessKeyMarks(b.Caption()) : b.Caption();
    const plat::SIZE size = c.measure(text);
    // One pixel wider than measured, less one "&" when the text still holds a mark that will not
    // show. Example: "&File" is measured with its ampersand, which is then taken off.
    int tw = size.cx + 1;
    if (HasAccessKeyMark(text)) tw -= c.measure("&").cx;
    const int th = size.cy;
    const int L = b.Left(), T = b.Top(), H = b.Height();
    int ty = T + (H - th) / 2;
    int tx = L + (mw - tw) / 2;
    if (image.n != 0) {
        switch (look.CaptionAlignment) {
        case tbcaCaptionOnTop:
            ty = T + 4;
            break;
        case tbcaCaptionOnBottom:
            ty = T + H - th - 4;
            break;
        case tbcaCaptionOnLeft:
            // Caption on the left runs from 4 pixels in up to the image, which PlaceImage pushed
            // to the right end of the main part.
            tx = L + 4;
            tw = image.x - tx;
            break;
        default:
            // Caption on the right is centred in the room after the image. Example: L 0, mw 60, iw
            // 16, tw 20 gives tx = 0 + 24 + (60 - 16 - 20 - 12) / 2 = 30.
            tx = L + (image.iw != 0 ? image.iw + 8 : 4) + (mw - image.iw - tw - 12) / 2;
            break;
        }
    }
    // Cut at the end of the main part, so that the text stays clear of the arrow part.
    if (tx + tw > L + mw) tw = L + mw - tx - 4;
    const int x = tx + press, y = ty + press;
    const bool hot = hovered && look.HotTracking;
    // The normal look needs both the toolbar and the button enabled. HotTrackingColor replaces the
    // fore or ghost colour only while HotTracking is on and the pointer is over the button.
    if (c.enabled && b.Enabled()) {
        if (!b.Ghosted())
            DrawAlignedText(c.hdc, text, x, y, tw, th, kCaptionFormat,
                            hot ? look.HotTrackingColor : look.ForeColor);
        else
            DrawGrayText(c.hdc, text, x, y, tw, th, hot ? look.HotTrackingColor : look.ShadowColor);
        return;
    }
    // Disabled: a highlight copy one pixel down and to the right, then the shadow copy drawn over
    // it.
    DrawAlignedText(c.hdc, text, x + 1, y + 1, tw, th, kCaptionFormat, look.HighlightColor);
    DrawAlignedText(c.hdc, text, x, y, tw, th, kCaptionFormat, look.ShadowColor);
}

// Writes the caption turned by 90 degrees through a font kept in the canvas and created on first
// use. Access-key marks are always dropped. It returns quietly when there is no caption font, no
// slot for the rotated font, or no font handle.
void PaintVerticalCaption(const ButtonCanvas& c, const ToolbarLook& look, const Button& b, bool hovered,
                          const ImagePlace& image, int press) {
    const std::string text = StripAccessKeyMarks(b.Caption());
    if (text.empty() || !c.font || !c.verticalFont) return;
    std::unique_ptr<clsLogFont>& rotated = *c.verticalFont;
    if (!rotated) {
        rotated = std::make_unique<clsLogFont>();
        rotated->SetRotation(90);
    }
    // The LOGFONT is set on every call, so the rotated font follows the caption font, including
    // the temporary bold of a checked button.
    rotated->SetLOGFONT(c.font);
    if (!rotated->Handle()) return;
    const plat::SIZE size = c.measure(text);
    const int L = b.Left(), T = b.Top(), W = b.Width(), H = b.Height();
    // Turned text swaps the axes: the measured height, size.cy, becomes its width across the
    // button, and size.cx its length up the button.
    const int tx = L + (W - size.cy) / 2;
    // The text runs upwards from ty.
    int ty = T + H - (H - size.cx) / 2;
    // With an image, the text starts 4 pixels above the image's top and runs upwards from there.
    if (image.n != 0) ty = image.y - 4;
    // Nothing is written unless the rotated font could be selected; the selection lasts only for
    // this scope.
    const plat::ScopedSelect selected(c.hdc, rotated->Handle());
    if (!selected) return;
    // The text colour is saved and put back, because WriteText sets it on each call.
    const plat::COLORREF oldColour = plat::GetTextColor(c.hdc);
    const int x = tx + press, y = ty + press;
    if (c.enabled && b.Enabled()) {
        WriteText(c.hdc, x, y, text, hovered && look.HotTracking ? look.HotTrackingColor : look.ForeColor);
    } else {
        WriteText(c.hdc, x, y, text, look.HighlightColor);
        // Disabled: the shadow copy sits one pixel up and to the left of the highlight copy.
        WriteText(c.hdc, x - 1, y - 1, text, look.ShadowColor);
    }
    plat::SetTextColor(c.hdc, oldColour);
}

void PaintSeparatorOrHandle(const ButtonCanvas& c, const ToolbarLook& look, const Button& b) {
    const int L = b.Left(), T = b.Top(), W = b.Width(), H = b.Height();
    // A drag handle is a 3-pixel raised bar, across the top of a vertical toolbar's button or down
    // the left of a horizontal one, 2 pixels in.
    if (b.Style() == tbsyDragHandle) {
        if (c.vertical)
            Draw3DBox(c.hdc, L, T + 2, W, 3, look.HighlightColor, look.ShadowColor);
        else
            Draw3DBox(c.hdc, L + 2, T, 3, H, look.HighlightColor, look.ShadowColor);
        return;
    }
    // Standard separators are blank space; flat ones are a groove.
    if (look.Appearance != ccaFlat) return;
    // The flat groove is a shadow line with a highlight line beside it, 2 and 3 pixels in from the
    // button's leading edge.
    if (c.vertical) {
        DrawLine(c.hdc, L, T + 2, L + W, T + 2, look.ShadowColor);
        DrawLine(c.hdc, L, T + 3, L + W, T + 3, look.HighlightColor);
    } else {
        DrawLine(c.hdc, L + 2, T, L + 2, T + H, look.ShadowColor);
        DrawLine(c.hdc, L + 3, T, L + 3, T + H, look.HighlightColor);
    }
}

} // namespace

// The patch is one pixel larger each way than the arrow. It is rebuilt whenever the face colour,
// the 3D system colours or the arrow picture differ from those it was made with, and is otherwise
// only copied, with a single BitBlt.
bool ArrowPatches::Copy(plat::HDC hdc, const plat::Picture* arrow, pcmPainting* painter,
                        plat::COLORREF faceColour, bool enabled, int x, int y, const plat::RECT& face) {
    // The disabled look draws its highlight a pixel to the right and below the arrow's shape.
    const int w = kDropDownArrowWidth + 1, h = kDropDownArrowHeight + 1;
    if (faceColour == plat::CLR_INVALID || x < face.left || y < face.top || x + w > face.right ||
        y + h > face.bottom)
        return false;
    // Slot 1 holds the enabled arrow and slot 0 the disabled one, so switching state never spoils
    // the other copy.
    Patch& p = patches_[enabled ? 1 : 0];
    // The system colours are read on every call, so a change of them also rebuilds the patch.
    const plat::COLORREF highlight = plat::GetSysColor(plat::COLOR_3DHIGHLIGHT);
    const plat::COLORREF shadow = plat::GetSysColor(plat::COLOR_3DSHADOW);
    if (!p.dc || p.face != faceColour || p.highlight != highlight || p.shadow != shadow || p.arrow != arrow) {
        // The slot is emptied before the rebuild, so a failure below leaves no stale patch and the
        // next call tries again.
        p = Patch();
        plat::MemoryDC dc(hdc, w, h);
        // Without a memory bitmap, false is returned and the caller paints the arrow directly.
        if (!dc.bitmap()) return false;
        const plat::GdiObject brush(plat::CreateSolidBrush(faceColour));
        const plat::RECT all{0, 0, w, h};
        // The patch is filled with the face colour first. This is why it may only be copied where
        // nothing but that colour lies under it.
        plat::FillRect(dc.dc(), &all, static_cast<plat::HBRUSH>(brush.get()));
        if (enabled)
            painter->PaintTransparentPicture(dc.dc(), arrow, 0, 0, kDropDownArrowWidth, kDropDownArrowHeight,
                                             0, 0, kArrowMask);
        else
            painter->PaintDisabledPicture(dc.dc(), arrow, 0, 0, kDropDownArrowWidth, kDropDownArrowHeight, 0,
                                          0, kArrowMask);
        // The memory DC moves into the slot and lasts until the next rebuild or until the
        // ArrowPatches object is replaced.
        p = Patch{std::move(dc), faceColour, highlight, shadow, arrow};
    }
    return plat::BitBlt(hdc, x, y, w, h, p.dc.dc(), 0, 0, plat::SRCCOPY) != 0;
}

// Keeps the list and tells the library's own image list apart from any other. The own list's image
// size comes from its platform handle, and any other list's size from GetListIconSize. sized is
// false when no size could be had; for the own list width and height are then set to 0.
void ButtonImages::Resolve(const plat::host::ObjectRef& imageList) {
    list = imageList;
    own = nullptr;
    handle = 0;
    if (list) {
        const plat::host::DispatchObject* object = list.get();
        // A list placed on a form may arrive wrapped in its Extender; the control inside is the
        // one tested.
        if (const auto* site = dynamic_cast<const plat::host::Extender*>(object))
            object = site->Object().get();
        own = dynamic_cast<const rkxImageList*>(object);
    }
    if (!own) {
        sized = GetListIconSize(list, width, height);
        return;
    }
    handle = static_cast<plat::HANDLE>(own->hImageList());
    // ImageList_GetIconSize returns non-zero on success.
    sized = plat::ImageList_GetIconSize(handle, &width, &height) != 0;
    if (!sized) width = height = 0;
}

int32_t ButtonImages::IndexOf(const plat::host::Variant& picture) const {
    try {
        // Numbers never reach the list; only a key is looked up.
        if (!own || picture.HoldsNumber() || plat::host::ReadAsNumber(picture) != 0)
            return ImageIndexFromKey(list, picture);
        return own->ItemIndex(picture) + 1;
    } catch (const std::exception&) {
        return 0;
    }
}

void ButtonImages::Draw(plat::HDC hdc, int n, int x, int y, bool enabled, bool ghosted,
                        plat::OLE_COLOR ghostColour, bool runMode) const {
    // The own list is drawn by 0-based index through its handle. Any other list is given the
    // 1-based number.
    if (own)
        DrawImageListIcon(hdc, handle, n - 1, x, y, enabled, false, ghosted, ghostColour, kNoColour);
    else
        DrawListImage(hdc, list, n, x, y, enabled, ghosted, ghostColour, runMode);
}

// Example: "Save && &Exit" becomes "Save & Exit". A lone "&" at the end is dropped.
std::string StripAccessKeyMarks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        }
    }
    return out;
}

// "A&&B" has no mark and "A&&&B" has one: the pair is skipped, then the third "&" counts. A
// trailing "&" also counts as a mark.
bool HasAccessKeyMark(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (i + 1 < text.size() && text[i + 1] == '&') {
            ++i;
            continue;
        }
        return true;
    }
    return false;
}

// Numbers are compared after CDbl, so 0 of any numeric type means none. Any other kind of value,
// such as an object, is taken as naming a picture.
bool IsNoPicture(const plat::host::Variant& picture) {
    if (picture.IsEmpty()) return true;
    if (picture.IsString()) {
        const std::string& s = picture.String();
        return s.empty() || s == "0";
    }
    if (picture.HoldsNumber()) return plat::host::CDbl(picture) == 0;
    return false;
}

// Fills the face first, so every state starts from the back colour. Frames, the arrow, the image
// and the caption are then drawn in that order, each over what came before.
void PaintToolbarButton(const ButtonCanvas& c, const ToolbarLook& look, const Button& b, bool pushed,
                        bool hovered) {
    if (b.Width() == 0 || !b.Visible() || b.Style() == tbsyPlaceholder) return;
    const int L = b.Left(), T = b.Top(), W = b.Width(), H = b.Height();
    const bool checked = IsCheckedLook(b);
    // One pixel while the mouse holds the button, plus the button's numeric Value.
    const int press = (pushed ? 1 : 0) + static_cast<int>(b.Value());
    // The toolbar's kept brush spares making one per button. Without it FillSolid is used with the
    // back colour.
    if (c.face) {
        const plat::RECT all = plat::MakeRect(L, T, W, H);
        plat::FillRect(c.hdc, &all, c.face);
    } else {
        FillSolid(c.hdc, L, T, W, H, look.BackColor);
    }

    // The bold state is recorded before a checked button turns the shared caption font bold. At
    // the end it is restored only if it changed, so the next button measures and draws with the
    // font as it was.
    const bool wasBold = c.font && c.font->Bold();
    if (c.font && checked && look.BoldOnChecked) c.font->SetBold(true);

    if (b.Style() == tbsySeparator || b.Style() == tbsyDragHandle) {
        PaintSeparatorOrHandle(c, look, b);
    } else {
        const bool dropDown = b.Style() == tbsyDropDown;
        const bool customise = b.Style() == tbsyCustomise;
        // A drop-down gives its last kArrowPartWidth pixels to the arrow part. Example: W 40
        // leaves a main part mw of 29.
        const int mw = dropDown ? W - kArrowPartWidth : W;
        // On a flat toolbar, hovering a checked button drops the dither unless SolidChecked is on.
        const bool dither =
            hovered && look.Appearance == ccaFlat ? look.CheckDither && look.SolidChecked : look.CheckDither;
        if (checked && dither && !customise && c.dotted)
            c.dotted->Rectangle(c.hdc, L, T, mw, H, 1, plat::PATCOPY, true, look.BackColor,
                                look.HighlightColor);
        Frame(c.hdc, look, L, T, mw, H, FrameStyle(look, c.runMode, pushed, checked, hovered));
        const bool arrowEnabled = c.enabled && b.Enabled();
        const int bw = BorderWidth(look.BorderStyle);
        if (dropDown) {
            // The arrow part's frame follows dropDownPressed rather than pushed, so the two parts
            // press separately.
            Frame(c.hdc, look, L + mw, T, kArrowPartWidth, H,
                  FrameStyle(look, c.runMode, c.dropDownPressed, checked, hovered));
            const int shift = c.dropDownPressed ? 1 : 0;
            // The arrow is centred in its part and moves one pixel down and right while that part
            // is pressed.
            PaintDropDownArrow(
                c, look, arrowEnabled, L + mw + (kArrowPartWidth - kDropDownArrowWidth) / 2 + shift,
                T + (H - kDropDownArrowHeight) / 2 + shift, plat::MakeRect(L + mw, T, kArrowPartWidth, H));
        }
        // A customise button shows only the arrow: near the right end when vertical, near the
        // bottom when horizontal, and moved by press.
        if (customise) {
            if (c.vertical)
                PaintArrow(c, arrowEnabled, L + W + press - kDropDownArrowWidth - 4,
                           T + (H - kDropDownArrowHeight) / 2 + press);
            else
                PaintArrow(c, arrowEnabled, L + (W - kDropDownArrowWidth) / 2 + press,
                           T + H + press - kDropDownArrowHeight - 4);
        } else {
            const ImagePlace image = PlaceImage(c, look, b, pushed, hovered, bw, press, mw);
            if (image.n != 0)
                c.images->Draw(c.hdc, image.n, image.x, image.y, c.enabled && b.Enabled(), b.Ghosted(),
                               look.HighlightColor, c.runMode);
            // Without a measuring function the caption cannot be placed, so it is left out.
            if (!b.Caption().empty() && c.measure) {
                if (c.vertical)
                    PaintVerticalCaption(c, look, b, hovered, image, press);
                else
                    PaintHorizontalCaption(c, look, b, hovered, image, press, mw);
            }
        }
    }
    if (c.font && c.font->Bold() != wasBold) c.font->SetBold(wasBold);
}

} // namespace uxkit2
