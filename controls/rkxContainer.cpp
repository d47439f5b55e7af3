/*
 * Implements the container's host class: one property table drives defaults, reading, writing and
 * assignment, and the class description adds the run-time members, methods and events around it.
 * While properties are being loaded, Redraw stays false so each assignment's Refresh returns at
 * once; a single repaint follows. Refresh clears the surface, paints the body, border and caption
 * for the caption style, and recomputes the client rectangle that ClientTop and the others report.
 * Unless the background is opaque, it then repaints the rectangles of contained controls in the
 * body colour and sets the key colour as the surface's mask.
 */
#include "uxkit2/controls/rkxContainer.h"

#include <cmath>
#include <exception>

#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/MouseState.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

using plat::host::ControlSurface;
using plat::host::Extender;
using plat::host::ParamInfo;
using plat::host::PropertyBag;
using plat::host::Variant;

namespace {

// The usual see-through colour; the green one is used only when the body colour itself translates
// to magenta.
constexpr plat::COLORREF kMagentaKey = 0xFF00FF;
constexpr plat::COLORREF kGreenKey = 0x00FF00;
// One line, vertically centred in its box, with ampersands drawn literally and an ellipsis when
// the text is too wide.
constexpr plat::UINT kCaptionFlags =
    plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX | plat::DT_END_ELLIPSIS;

// A box from (x1, y1) to (x2, y2), both corners included.
void FillBox(plat::HDC dc, int x1, int y1, int x2, int y2, plat::OLE_COLOR colour) {
    // Reversed corners draw nothing, while equal corners draw one pixel: FillBox(dc, 3, 3, 3, 3,
    // c) fills a 1x1 box.
    if (x2 < x1 || y2 < y1) return;
    FillSolid(dc, x1, y1, x2 - x1 + 1, y2 - y1 + 1, colour);
}

// The default caption: the control's name on its form.
std::string ExtenderName(const rkxContainer& c) {
    // Without an extender, the default caption is empty.
    auto ext = c.GetExtender();
    return ext ? ext->Name() : std::string();
}

// One step of reading or spreading state: a failure skips the step and nothing else.
template <class Fn> void Step(Fn&& fn) {
    // Only exceptions derived from std::exception are swallowed; any other kind still propagates.
    try {
        fn();
    } catch (const std::exception&) {
    }
}

// The extenders of the controls whose container is this one.
std::vector<std::shared_ptr<Extender>> ContainedControls(const std::shared_ptr<Extender>& self) {
    std::vector<std::shared_ptr<Extender>> held;
    if (!self) return held;
    auto form = std::dynamic_pointer_cast<plat::host::Form>(self->Parent());
    // A container inside another container: the form is further up.
    for (auto parent = self->Parent(); !form && parent;) {
        auto ext = std::dynamic_pointer_cast<Extender>(parent);
        // A parent that is neither a form nor an extender ends the climb with no form, so the list
        // comes back empty.
        if (!ext) break;
        parent = ext->Parent();
        form = std::dynamic_pointer_cast<plat::host::Form>(parent);
    }
    if (!form) return held;
    for (const auto& e : form->ControlList())
        if (e->Parent().get() == self.get()) held.push_back(e);
    return held;
}

} // namespace

const PropertyTable<rkxContainer>& rkxContainer::Properties() {
    using T = rkxContainer;
    using P = PropertyTable<T>;
    using plat::host::DISPID_BACKCOLOR, plat::host::DISPID_FORECOLOR;
    // Built on first use and shared by every instance; each Range, Returns or Then follows the
    // field it qualifies, and the Caption default is computed per control by ExtenderName.
    static const P table =
        P().MousePointer(0x6803000F)
            .MouseIcon(0x6803000E)
            .Field("BorderStyle", plat::host::DISPID_BORDERSTYLE, &T::borderStyle_, tbbsEtched)
            .Range(tbbsNone, tbbsEtched)
            .Returns("CCTBBorderStyleConstants")
            .Colour("BackColor", DISPID_BACKCOLOR, &T::colours_, &ColourRoles::BackColor, kDefaultBackColor)
            .Field("HeaderBackColor", 0x68030005, &T::headerBackColor_, kDefaultBackColor)
            .Returns("OLE_COLOR")
            .Colour("ForeColor", DISPID_FORECOLOR, &T::colours_, &ColourRoles::ForeColor, kDefaultForeColor)
            .Colour("HighlightColor", 0x68030004, &T::colours_, &ColourRoles::HighlightColor,
                    kDefaultHighlightColor)
            .Colour("HighlightDkColor", 0x68030003, &T::colours_, &ColourRoles::HighlightDkColor,
                    kDefaultHighlightDkColor)
            .Colour("ShadowColor", 0x68030002, &T::colours_, &ColourRoles::ShadowColor, kDefaultShadowColor)
            .Colour("ShadowDkColor", 0x68030001, &T::colours_, &ColourRoles::ShadowDkColor,
                    kDefaultShadowDkColor)
            .Font()
            .Field("Caption", plat::host::DISPID_CAPTION, &T::caption_, ExtenderName)
            .Field("CaptionAlignment", 0x68030006, &T::captionAlignment_, 0)
            .Range(0, 2)
            .Then(&T::RepaintCaption)
            .Field("CaptionStyle", 0x68030007, &T::captionStyle_, accsFrame)
            .Range(accsNone, accsHeader)
            .Returns("CCCCaptionStyleConstants")
            .Field("BackStyle", plat::host::DISPID_BACKSTYLE, &T::backStyle_, ccbsxOpaque)
            .Range(ccbsxTransparent, ccbsxPartial)
            .Returns("CCBackStyleExConstants")
            .Field("ExtendedDisable", 0x68030008, &T::extendedDisable_, false)
            .ReportOnly()
            // Through SetEnabled, so that ExtendedDisable (read just before) reaches the contained controls.
            .Enabled(plat::host::DISPID_ENABLED, true);
    return table;
}

const plat::host::ClassInfo& rkxContainer::Class() const {
    static const plat::host::ClassInfo info = [] {
        using T = rkxContainer;
        using namespace plat::host;
        // The Resize event's width and height are passed by reference, typed as Single.
        auto single = [](const char* name) {
            ParamInfo p = ByRefParam(name);
            p.type = VarType::Single;
            return p;
        };
        ClassBuilder<T> b("rkxContainer", "UxKit2.rkxContainer");
        b.Property(
             "Redraw", 0x40030011, +[](T& c) { return c.Redraw; }, +[](T& c, bool v) { c.Redraw = v; })
            .Hidden()
            .Get("hDC", 0x6803000D, &T::hDC)
            .Get("hWnd", DISPID_HWND, &T::hWnd)
            .Method("ForceResize", 0x60030010, &T::ForceResize)
            .Get("ClientTop", 0x6803000C, &T::ClientTop)
            .Get("ClientLeft", 0x6803000B, &T::ClientLeft)
            .Get("ClientWidth", 0x6803000A, &T::ClientWidth)
            .Get("ClientHeight", 0x68030009, &T::ClientHeight);
        // The saved properties are described between the run-time members above and the methods
        // below.
        Properties().Describe(b);
        b.Method("About", DISPID_ABOUTBOX, &T::About)
            .Method("Refresh", 0x60030012, &T::Refresh)
            .Event("Click", DISPID_CLICK)
            .Event("RightClick", 1)
            .Event("DblClick", DISPID_DBLCLICK)
            .Event("MouseDown", DISPID_MOUSEDOWN, MouseEventParams())
            .Event("MouseMove", DISPID_MOUSEMOVE, MouseEventParams())
            .Event("MouseUp", DISPID_MOUSEUP, MouseEventParams())
            .Event("Resize", 2, {single("NewWidth"), single("NewHeight")});
        return b.Creatable().Help("Container with caption and frame").Build();
    }();
    return info;
}

void rkxContainer::RegisterTypes(plat::host::TypeLibrary& library) {
    // A temporary instance is enough, because Class() returns a static built once.
    library.Register(rkxContainer().Class());
    library.RegisterEnum(
        {"CCCCaptionStyleConstants",
         {{"accsNone", 0}, {"accsAbove", 1}, {"accsFrame", 2}, {"accsFlat", 3}, {"accsHeader", 4}}});
    library.RegisterEnum(
        {"CCBackStyleExConstants", {{"ccbsxTransparent", 0}, {"ccbsxOpaque", 1}, {"ccbsxPartial", 2}}});
}

// ---- lifecycle -------------------------------------------------------------------------------------

void rkxContainer::Initialize() {
    Redraw = true;
}

void rkxContainer::InitProperties() {
    // Each Reset assignment may ask for a repaint; with Redraw off, Refresh returns at once, and a
    // single Refresh follows.
    Redraw = false;
    Properties().Reset(*this);
    // The ambient font goes to the surface only; the kept font object stays unset until assigned.
    if (auto* s = Surface()) s->SetFont(Ambient().font->Clone());
    Redraw = true;
    Refresh();
}

void rkxContainer::ReadProperties(PropertyBag& bag) {
    Redraw = false;
    Properties().Read(*this, bag);
    Redraw = true;
    Refresh();
    SubscribeColourChanges();
}

void rkxContainer::WriteProperties(PropertyBag& bag) {
    Properties().Write(*this, bag);
}

void rkxContainer::Resize() {
    // Repainting first recomputes the client rectangle, so a Resize handler reading ClientWidth or
    // ClientHeight sees the new size.
    Refresh();
    auto ext = GetExtender();
    if (!ext) return;
    // The handler sees the size by reference; what it writes back has no effect.
    std::vector<Variant> args{Variant(ext->Width()), Variant(ext->Height())};
    RaiseEvent("Resize", args);
}

void rkxContainer::Terminate() {
    TerminateCommon();
}

void rkxContainer::About() {
    ShowAboutBox();
}

// ---- properties ------------------------------------------------------------------------------------

void rkxContainer::RepaintCaption() {
    if (!caption_.empty()) Refresh();
}

void rkxContainer::SetEnabled(bool enabled) {
    ControlBase::SetEnabled(enabled);
    // Without ExtendedDisable, only the container itself changes.
    if (!extendedDisable_) return;
    for (const auto& held : ContainedControls(GetExtender()))
        Step([&] { held->Let("Enabled", Variant(enabled)); });
}

// ---- painting --------------------------------------------------------------------------------------

plat::COLORREF rkxContainer::TransparencyKey() const {
    // A body that is itself light magenta would vanish with the usual key.
    return TranslateColour(colours_.BackColor) == kMagentaKey ? kGreenKey : kMagentaKey;
}

void rkxContainer::Refresh() {
    // While Redraw is off, nothing is painted and the client rectangle keeps its last values.
    if (!Redraw) return;
    ControlSurface* s = Surface();
    if (!s || !s->hDC()) return;
    plat::HDC dc = s->hDC();
    const int W = s->ScaleWidth(), H = s->ScaleHeight();
    const plat::COLORREF key = TransparencyKey();
    const int bw = BorderWidth(borderStyle_);
    const int th = s->TextHeight(caption_);
    constexpr double tpp = plat::host::kTwipsPerPixel;

    // Painting stays true only while drawing, and is cleared before the surface is shown.
    Painting = true;
    // Cls clears to the body colour only when opaque; otherwise it clears to the key, so
    // everything not drawn over is see-through.
    s->SetBackColor(backStyle_ == ccbsxOpaque ? colours_.BackColor : key);
    s->Cls();

    // ft moves the border down from the top, ct is the caption's top and ci its horizontal inset.
    // With th = 13: accsAbove gives ft = 15, so the border starts below a caption row; accsFrame
    // gives ft = 6, so the caption sits across the top edge.
    int ft = 0, ct = 0, ci = 0;
    switch (captionStyle_) {
    case accsAbove:
        ft = th + 2;
        break;
    case accsFrame:
        ft = th / 2;
        ci = 7;
        break;
    case accsFlat:
        ct = bw + 1;
        ci = 5;
        break;
    case accsHeader:
        ct = bw + 2;
        ci = 5;
        break;
    default:
        break;
    }
    // With bw = 2, ft = 6 and 15 twips per pixel, clientTop is 120 twips; the flat and header
    // styles replace it below.
    clientTop_ = static_cast<float>((ft + bw) * tpp);
    clientLeft_ = static_cast<float>(bw * tpp);
    clientWidth_ = static_cast<float>((W - 2 * bw) * tpp);

    // The body is filled from ft down. With ccbsxPartial it gets BackColor while the band above ft
    // keeps the key from Cls, so only that band is see-through.
    FillBox(dc, -1, ft, W + 1, H + 1, backStyle_ == ccbsxTransparent ? key : colours_.BackColor);
    DrawControlBorder(dc, borderStyle_, W, H, colours_.BackColor, colours_.HighlightColor,
                      colours_.HighlightDkColor, colours_.ShadowColor, colours_.ShadowDkColor, 0, UserMode(),
                      ft);

    if (captionStyle_ == accsFlat) {
        // With th = 13, the header band is 16 pixels tall, the separator lines sit at 17 and 18,
        // and the client area starts at pixel 19.
        const int hh = th + 3;
        FillBox(dc, bw, bw, W - 2 * bw, hh, headerBackColor_);
        DrawLine(dc, bw, hh + 1, W - bw, hh + 1, colours_.ShadowColor);
        DrawLine(dc, bw, hh + 2, W - bw, hh + 2, colours_.HighlightColor);
        clientTop_ = static_cast<float>((hh + 3) * tpp);
    } else if (captionStyle_ == accsHeader) {
        const int hh = th + 4;
        DrawBorderRect(dc, bw, bw, W - 2 * bw, hh, tbbsRaisedDouble, headerBackColor_,
                       colours_.HighlightColor, colours_.HighlightDkColor, colours_.ShadowColor,
                       colours_.ShadowDkColor);
        clientTop_ = static_cast<float>((hh + 3) * tpp);
    } else if (captionStyle_ == accsFrame && borderStyle_ == tbbsNone) {
        // Without a border, the frame style still gets a 2-pixel etched line at the caption's
        // mid-height.
        Draw3DBox(dc, 0, th / 2, W, 2, colours_.ShadowColor, colours_.HighlightColor);
    }
    // Measured from clientTop down to the inner edge of the bottom border.
    clientHeight_ = static_cast<float>((H - bw) * tpp) - clientTop_;

    // Drawn after the border, so the caption's erased gap can cut into the frame line.
    if (captionStyle_ != accsNone && !caption_.empty()) PaintCaption(dc, W, th, ft, ct, ci, bw, key);

    if (backStyle_ == ccbsxOpaque) {
        s->SetMaskColour(plat::CLR_NONE);
    } else {
        // The areas under the contained controls are filled with the body colour, so they do not
        // take the key colour that the mask makes see-through.
        KeepContainedControls(dc);
        s->SetMaskColour(key);
    }
    Painting = false;
    // Puts the finished drawing on screen.
    s->Refresh();
}

void rkxContainer::PaintCaption(plat::HDC dc, int W, int th, int ft, int ct, int ci, int bw,
                                plat::COLORREF key) {
    ControlSurface* s = Surface();
    // The frame style pads the caption with a space on each side, widening the gap it cuts in the
    // frame line.
    const std::string shown = captionStyle_ == accsFrame ? " " + caption_ + " " : caption_;
    const int tw = s->TextWidth(shown);
    // Alignment 1 is right, 2 is centre, and any other value is left.
    const plat::UINT align = captionAlignment_ == 1   ? plat::DT_RIGHT
                             : captionAlignment_ == 2 ? plat::DT_CENTER
                                                      : plat::DT_LEFT;
    if (captionStyle_ == accsFrame) {
        // With W = 200 and tw = 60 centred, g = 70, and the fill erases x = 70 to 130 from ft down
        // to ft + th/2, hiding the frame line behind the text.
        const int g = captionAlignment_ == 1   ? W - (bw + 5 + tw)
                      : captionAlignment_ == 2 ? (W - tw) / 2
                                               : ci + bw;
        FillBox(dc, g, ft, g + tw, ft + th / 2, backStyle_ == ccbsxTransparent ? key : colours_.BackColor);
    }
    const int x = ci + bw;
    const int h = s->TextHeight(shown);
    if (Enabled()) {
        // The text box spans from x to W - x, so it keeps the same inset on both sides.
        DrawAlignedText(dc, shown, x, ct, W - 2 * x, h, align | kCaptionFlags, colours_.ForeColor);
    } else {
        // The disabled look: a highlight copy one pixel down and right, with the shadow copy drawn
        // over it.
        DrawAlignedText(dc, shown, x + 1, ct + 1, W - 2 * x, h, align | kCaptionFlags,
                        colours_.HighlightColor);
        DrawAlignedText(dc, shown, x, ct, W - 2 * x, h, align | kCaptionFlags, colours_.ShadowColor);
    }
}

void rkxContainer::KeepContainedControls(plat::HDC dc) {
    for (const auto& held : ContainedControls(GetExtender())) {
        // Twips are converted to pixels by truncation, so the filled box can fall up to a pixel
        // short of the control.
        const int left = static_cast<int>(held->Left() / plat::host::kTwipsPerPixel);
        const int top = static_cast<int>(held->Top() / plat::host::kTwipsPerPixel);
        const int width = static_cast<int>(held->Width() / plat::host::kTwipsPerPixel);
        const int height = static_cast<int>(held->Height() / plat::host::kTwipsPerPixel);
        FillBox(dc, left, top, left + width - 1, top + height - 1, colours_.BackColor);
    }
}

// ---- input -----------------------------------------------------------------------------------------

void rkxContainer::HandleInput(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    HandleMouse(msg, wParam, lParam);
}

const char* rkxContainer::ClickOf(const MouseRelease& release) const {
    // Any release on the container clicks, pressed there or not, its right and bottom edges included:
    // the right button's is RightClick, every other one's Click.
    if (release.at.x < 0 || release.at.y < 0 || release.at.x > release.client.cx ||
        release.at.y > release.client.cy)
        return nullptr;
    return release.button == kRightButton ? "RightClick" : "Click";
}

} // namespace uxkit2
