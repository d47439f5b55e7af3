#include "controls/rkxContainer.h"

#include <cmath>
#include <exception>

#include "framework/AboutBoxHook.h"
#include "framework/MouseState.h"
#include "framework/PropertyReader.h"
#include "framework/modGDI.h"
#include "gdi/Gdi.h"
#include "host/ClassBuilder.h"
#include "host/Form.h"
#include "host/TypeLibrary.h"
#include "text/Text.h"
#include "user/User.h"

namespace uxkit2 {

using plat::host::ControlSurface;
using plat::host::Extender;
using plat::host::ParamInfo;
using plat::host::PropertyBag;
using plat::host::Variant;

namespace {

constexpr plat::COLORREF kMagentaKey = 0xFF00FF;
constexpr plat::COLORREF kGreenKey = 0x00FF00;
constexpr plat::UINT kCaptionFlags =
    plat::DT_SINGLELINE | plat::DT_VCENTER | plat::DT_NOPREFIX | plat::DT_END_ELLIPSIS;

// A box from (x1, y1) to (x2, y2), both corners included.
void FillBox(plat::HDC dc, int x1, int y1, int x2, int y2, plat::OLE_COLOR colour) {
    if (x2 < x1 || y2 < y1) return;
    FillSolid(dc, x1, y1, x2 - x1 + 1, y2 - y1 + 1, colour);
}

// One step of reading or spreading state: a failure skips the step and nothing else.
template <class Fn> void Step(Fn&& fn) {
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

const plat::host::ClassInfo& rkxContainer::Class() const {
    static const plat::host::ClassInfo info = [] {
        using T = rkxContainer;
        using namespace plat::host;
        auto colour = [](ClassBuilder<T>& b, const char* name, DISPID id, uint32_t (T::*get)() const,
                         void (T::*set)(uint32_t)) { b.Property(name, id, get, set).Returns("OLE_COLOR"); };
        ClassBuilder<T> b("rkxContainer", "UxKit2.rkxContainer");
        b.Property(
             "Redraw", 0x40030011, +[](T& c) { return c.Redraw; }, +[](T& c, bool v) { c.Redraw = v; })
            .Hidden()
            .Property("MousePointer", 0x6803000F, &T::MousePointer, &T::SetMousePointer)
            .Property("MouseIcon", 0x6803000E, &T::MouseIcon, &T::SetMouseIcon)
            .Get("hDC", 0x6803000D, &T::hDC)
            .Get("hWnd", DISPID_HWND, &T::hWnd)
            .Method("ForceResize", 0x60030010, &T::ForceResize)
            .Get("ClientTop", 0x6803000C, &T::ClientTop)
            .Get("ClientLeft", 0x6803000B, &T::ClientLeft)
            .Get("ClientWidth", 0x6803000A, &T::ClientWidth)
            .Get("ClientHeight", 0x68030009, &T::ClientHeight)
            .Property("Enabled", DISPID_ENABLED, &T::Enabled, &T::SetEnabled)
            .Property("ExtendedDisable", 0x68030008, &T::ExtendedDisable, &T::SetExtendedDisable)
            .Property("BackStyle", DISPID_BACKSTYLE, &T::BackStyle, &T::SetBackStyle)
            .Returns("CCBackStyleExConstants")
            .Method("About", DISPID_ABOUTBOX, &T::About)
            .Property("CaptionStyle", 0x68030007, &T::CaptionStyle, &T::SetCaptionStyle)
            .Returns("CCCCaptionStyleConstants")
            .Property("CaptionAlignment", 0x68030006, &T::CaptionAlignment, &T::SetCaptionAlignment)
            .Property("Caption", DISPID_CAPTION, &T::Caption, &T::SetCaption)
            .Method("Refresh", 0x60030012, &T::Refresh);
        colour(b, "BackColor", DISPID_BACKCOLOR, &T::BackColor, &T::SetBackColor);
        colour(b, "HeaderBackColor", 0x68030005, &T::HeaderBackColor, &T::SetHeaderBackColor);
        colour(b, "HighlightColor", 0x68030004, &T::HighlightColor, &T::SetHighlightColor);
        colour(b, "HighlightDkColor", 0x68030003, &T::HighlightDkColor, &T::SetHighlightDkColor);
        colour(b, "ShadowColor", 0x68030002, &T::ShadowColor, &T::SetShadowColor);
        colour(b, "ShadowDkColor", 0x68030001, &T::ShadowDkColor, &T::SetShadowDkColor);
        colour(b, "ForeColor", DISPID_FORECOLOR, &T::ForeColor, &T::SetForeColor);
        b.Property("Font", DISPID_FONT, &T::Font, &T::SetFont)
            .Property("BorderStyle", DISPID_BORDERSTYLE, &T::BorderStyle, &T::SetBorderStyle)
            .Returns("CCTBBorderStyleConstants")
            .Event("Click", DISPID_CLICK)
            .Event("RightClick", 1)
            .Event("DblClick", DISPID_DBLCLICK)
            .Event("MouseDown", DISPID_MOUSEDOWN, {"Button", "Shift", "X", "Y"})
            .Event("MouseMove", DISPID_MOUSEMOVE, {"Button", "Shift", "X", "Y"})
            .Event("MouseUp", DISPID_MOUSEUP, {"Button", "Shift", "X", "Y"})
            .Event("Resize", 2, {"NewWidth", "NewHeight"});
        return b.Creatable().Help("Container with caption and frame").Build();
    }();
    return info;
}

void rkxContainer::RegisterTypes(plat::host::TypeLibrary& library) {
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
    Redraw = false;
    backStyle_ = ccbsxOpaque;
    if (auto ext = GetExtender()) caption_ = ext->Name();
    captionStyle_ = accsFrame;
    borderStyle_ = tbbsEtched;
    captionAlignment_ = 0;
    extendedDisable_ = false;
    backColor_ = headerBackColor_ = kDefaultBackColor;
    foreColor_ = kDefaultForeColor;
    highlight_ = kDefaultHighlightColor;
    highlightDk_ = kDefaultHighlightDkColor;
    shadow_ = kDefaultShadowColor;
    shadowDk_ = kDefaultShadowDkColor;
    // The ambient font goes to the surface only; the kept font object stays unset until assigned.
    if (auto* s = Surface()) s->SetFont(Ambient().font->Clone());
    Redraw = true;
    Refresh();
}

void rkxContainer::ReadProperties(PropertyBag& bag) {
    using namespace plat::host;
    Redraw = false;
    PropertyReader reader(bag);
    reader.Read("MousePointer", int16_t{0}, [&](const Variant& v) { SetMousePointer(CInt(v)); });
    reader.Read("MouseIcon", Variant::Nothing(),
                [&](const Variant& v) { SetMouseIcon(std::dynamic_pointer_cast<StdPicture>(CObj(v))); });
    reader.Enum("BorderStyle", tbbsEtched, tbbsEtched, borderStyle_);
    reader.Colour("BackColor", kDefaultBackColor, backColor_);
    reader.Colour("HeaderBackColor", kDefaultBackColor, headerBackColor_);
    reader.Colour("ForeColor", kDefaultForeColor, foreColor_);
    reader.Colour("HighlightColor", kDefaultHighlightColor, highlight_);
    reader.Colour("HighlightDkColor", kDefaultHighlightDkColor, highlightDk_);
    reader.Colour("ShadowColor", kDefaultShadowColor, shadow_);
    reader.Colour("ShadowDkColor", kDefaultShadowDkColor, shadowDk_);
    ReadFont(bag);
    auto ext = GetExtender();
    reader.Read("Caption", ext ? ext->Name() : std::string(), [&](const Variant& v) { caption_ = CStr(v); });
    reader.Enum("CaptionAlignment", 0, 2, captionAlignment_);
    reader.Enum("CaptionStyle", accsFrame, accsHeader, captionStyle_);
    reader.Enum("BackStyle", ccbsxOpaque, ccbsxPartial, backStyle_);
    reader.Boolean("ExtendedDisable", false, extendedDisable_);
    reader.Read("Enabled", true, [&](const Variant& v) { SetEnabled(CBool(v)); });
    Redraw = true;
    Refresh();
    SubscribeColourChanges();
}

void rkxContainer::WriteProperties(PropertyBag& bag) {
    using plat::host::StdPicture;
    bag.WriteProperty("MousePointer", Variant(MousePointer()), Variant(int16_t(0)));
    bag.WriteProperty("MouseIcon", MouseIcon() ? Variant(MouseIcon()) : Variant::Nothing(),
                      Variant::Nothing());
    bag.WriteProperty("BorderStyle", Variant(borderStyle_), Variant(int32_t(tbbsEtched)));
    bag.WriteProperty("BackColor", Variant(backColor_), Variant(kDefaultBackColor));
    bag.WriteProperty("HeaderBackColor", Variant(headerBackColor_), Variant(kDefaultBackColor));
    bag.WriteProperty("ForeColor", Variant(foreColor_), Variant(kDefaultForeColor));
    bag.WriteProperty("HighlightColor", Variant(highlight_), Variant(kDefaultHighlightColor));
    bag.WriteProperty("HighlightDkColor", Variant(highlightDk_), Variant(kDefaultHighlightDkColor));
    bag.WriteProperty("ShadowColor", Variant(shadow_), Variant(kDefaultShadowColor));
    bag.WriteProperty("ShadowDkColor", Variant(shadowDk_), Variant(kDefaultShadowDkColor));
    auto font = Font();
    if (!font && Surface()) font = Surface()->Font();
    if (font) bag.WriteProperty("Font", Variant(font), Variant(Ambient().font));
    auto ext = GetExtender();
    bag.WriteProperty("Caption", Variant(caption_), Variant(ext ? ext->Name() : std::string()));
    bag.WriteProperty("CaptionAlignment", Variant(captionAlignment_), Variant(int32_t(0)));
    bag.WriteProperty("CaptionStyle", Variant(static_cast<int32_t>(captionStyle_)),
                      Variant(int32_t(accsFrame)));
    bag.WriteProperty("BackStyle", Variant(static_cast<int32_t>(backStyle_)), Variant(int32_t(ccbsxOpaque)));
    bag.WriteProperty("ExtendedDisable", Variant(extendedDisable_), Variant(false));
    bag.WriteProperty("Enabled", Variant(Enabled()), Variant(true));
}

void rkxContainer::Resize() {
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

void rkxContainer::Changed(const char* name, bool repaint) {
    PropertyChanged(name);
    if (repaint) Refresh();
}

void rkxContainer::SetCaption(std::string caption) {
    caption_ = std::move(caption);
    Changed("Caption");
}

void rkxContainer::SetCaptionStyle(CCCCaptionStyleConstants style) {
    if (style < accsNone || style > accsHeader) return ReportError("CaptionStyle (Let)", 380, "");
    captionStyle_ = style;
    Changed("CaptionStyle");
}

void rkxContainer::SetCaptionAlignment(int32_t alignment) {
    if (alignment < 0 || alignment > 2) return ReportError("CaptionAlignment (Let)", 380, "");
    captionAlignment_ = alignment;
    Changed("CaptionAlignment", !caption_.empty());
}

void rkxContainer::SetBackStyle(CCBackStyleExConstants style) {
    if (style < ccbsxTransparent || style > ccbsxPartial) return ReportError("BackStyle (Let)", 380, "");
    backStyle_ = style;
    Changed("BackStyle");
}

void rkxContainer::SetBorderStyle(int32_t style) {
    if (style < tbbsNone || style > tbbsEtched) return ReportError("BorderStyle (Let)", 380, "");
    borderStyle_ = style;
    Changed("BorderStyle");
}

void rkxContainer::SetBackColor(uint32_t colour) {
    backColor_ = colour;
    Changed("BackColor");
}

void rkxContainer::SetHeaderBackColor(uint32_t colour) {
    headerBackColor_ = colour;
    Changed("HeaderBackColor");
}

void rkxContainer::SetForeColor(uint32_t colour) {
    foreColor_ = colour;
    Changed("ForeColor");
}

void rkxContainer::SetHighlightColor(uint32_t colour) {
    highlight_ = colour;
    Changed("HighlightColor");
}

void rkxContainer::SetHighlightDkColor(uint32_t colour) {
    highlightDk_ = colour;
    Changed("HighlightDkColor");
}

void rkxContainer::SetShadowColor(uint32_t colour) {
    shadow_ = colour;
    Changed("ShadowColor");
}

void rkxContainer::SetShadowDkColor(uint32_t colour) {
    shadowDk_ = colour;
    Changed("ShadowDkColor");
}

void rkxContainer::SetExtendedDisable(bool value) {
    extendedDisable_ = value;
    Changed("ExtendedDisable", false);
}

void rkxContainer::SetEnabled(bool enabled) {
    ControlBase::SetEnabled(enabled);
    if (!extendedDisable_) return;
    for (const auto& held : ContainedControls(GetExtender()))
        Step([&] { held->Let("Enabled", Variant(enabled)); });
}

// ---- painting --------------------------------------------------------------------------------------

plat::COLORREF rkxContainer::TransparencyKey() const {
    // A body that is itself light magenta would vanish with the usual key.
    return TranslateColour(backColor_) == kMagentaKey ? kGreenKey : kMagentaKey;
}

void rkxContainer::Refresh() {
    if (!Redraw) return;
    ControlSurface* s = Surface();
    if (!s || !s->hDC()) return;
    plat::HDC dc = s->hDC();
    const int W = s->ScaleWidth(), H = s->ScaleHeight();
    const plat::COLORREF key = TransparencyKey();
    const int bw = BorderWidth(borderStyle_);
    const int th = s->TextHeight(caption_);
    constexpr double tpp = plat::host::kTwipsPerPixel;

    Painting = true;
    s->SetBackColor(backStyle_ == ccbsxOpaque ? backColor_ : key);
    s->Cls();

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
    clientTop_ = static_cast<float>((ft + bw) * tpp);
    clientLeft_ = static_cast<float>(bw * tpp);
    clientWidth_ = static_cast<float>((W - 2 * bw) * tpp);

    FillBox(dc, -1, ft, W + 1, H + 1, backStyle_ == ccbsxTransparent ? key : backColor_);
    DrawControlBorder(dc, borderStyle_, W, H, backColor_, highlight_, highlightDk_, shadow_, shadowDk_, 0,
                      UserMode(), ft);

    if (captionStyle_ == accsFlat) {
        const int hh = th + 3;
        FillBox(dc, bw, bw, W - 2 * bw, hh, headerBackColor_);
        DrawLine(dc, bw, hh + 1, W - bw, hh + 1, shadow_);
        DrawLine(dc, bw, hh + 2, W - bw, hh + 2, highlight_);
        clientTop_ = static_cast<float>((hh + 3) * tpp);
    } else if (captionStyle_ == accsHeader) {
        const int hh = th + 4;
        DrawBorderRect(dc, bw, bw, W - 2 * bw, hh, tbbsRaisedDouble, headerBackColor_, highlight_,
                       highlightDk_, shadow_, shadowDk_);
        clientTop_ = static_cast<float>((hh + 3) * tpp);
    } else if (captionStyle_ == accsFrame && borderStyle_ == tbbsNone) {
        Draw3DBox(dc, 0, th / 2, W, 2, shadow_, highlight_);
    }
    clientHeight_ = static_cast<float>((H - bw) * tpp) - clientTop_;

    if (captionStyle_ != accsNone && !caption_.empty()) PaintCaption(dc, W, th, ft, ct, ci, bw, key);

    if (backStyle_ == ccbsxOpaque) {
        s->SetMaskColour(plat::CLR_NONE);
    } else {
        KeepContainedControls(dc);
        s->SetMaskColour(key);
    }
    Painting = false;
    s->Refresh();
}

void rkxContainer::PaintCaption(plat::HDC dc, int W, int th, int ft, int ct, int ci, int bw,
                                plat::COLORREF key) {
    ControlSurface* s = Surface();
    const std::string shown = captionStyle_ == accsFrame ? " " + caption_ + " " : caption_;
    const int tw = s->TextWidth(shown);
    const plat::UINT align = captionAlignment_ == 1   ? plat::DT_RIGHT
                             : captionAlignment_ == 2 ? plat::DT_CENTER
                                                      : plat::DT_LEFT;
    if (captionStyle_ == accsFrame) {
        const int g = captionAlignment_ == 1   ? W - (bw + 5 + tw)
                      : captionAlignment_ == 2 ? (W - tw) / 2
                                               : ci + bw;
        FillBox(dc, g, ft, g + tw, ft + th / 2, backStyle_ == ccbsxTransparent ? key : backColor_);
    }
    const int x = ci + bw;
    const int h = s->TextHeight(shown);
    if (Enabled()) {
        DrawAlignedText(dc, shown, x, ct, W - 2 * x, h, align | kCaptionFlags, foreColor_);
    } else {
        DrawAlignedText(dc, shown, x + 1, ct + 1, W - 2 * x, h, align | kCaptionFlags, highlight_);
        DrawAlignedText(dc, shown, x, ct, W - 2 * x, h, align | kCaptionFlags, shadow_);
    }
}

void rkxContainer::KeepContainedControls(plat::HDC dc) {
    for (const auto& held : ContainedControls(GetExtender())) {
        const int left = static_cast<int>(held->Left() / plat::host::kTwipsPerPixel);
        const int top = static_cast<int>(held->Top() / plat::host::kTwipsPerPixel);
        const int width = static_cast<int>(held->Width() / plat::host::kTwipsPerPixel);
        const int height = static_cast<int>(held->Height() / plat::host::kTwipsPerPixel);
        FillBox(dc, left, top, left + width - 1, top + height - 1, backColor_);
    }
}

// ---- input -----------------------------------------------------------------------------------------

void rkxContainer::HandleInput(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    auto self = shared_from_this(); // a handler may unload the form
    plat::HWND hwnd = static_cast<plat::HWND>(hWnd());
    switch (msg) {
    case plat::WM_MOUSEMOVE:
        return RaiseMouseEvent("MouseMove", MouseButtonsHeld(wParam), wParam, lParam);
    case plat::WM_LBUTTONDOWN:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_MBUTTONDOWN: {
        // Held so that a release outside still arrives (and raises MouseUp only).
        if (hwnd) plat::SetCapture(hwnd);
        int16_t button = msg == plat::WM_LBUTTONDOWN ? 1 : msg == plat::WM_RBUTTONDOWN ? 2 : 4;
        return RaiseMouseEvent("MouseDown", button, wParam, lParam);
    }
    case plat::WM_LBUTTONDBLCLK:
    case plat::WM_RBUTTONDBLCLK:
    case plat::WM_MBUTTONDBLCLK:
        if (hwnd) plat::SetCapture(hwnd);
        RaiseEvent("DblClick");
        return;
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONUP:
    case plat::WM_MBUTTONUP: {
        if (hwnd && plat::GetCapture() == hwnd &&
            !(wParam & (plat::MK_LBUTTON | plat::MK_RBUTTON | plat::MK_MBUTTON)))
            plat::ReleaseCapture();
        int16_t button = msg == plat::WM_LBUTTONUP ? 1 : msg == plat::WM_RBUTTONUP ? 2 : 4;
        RaiseMouseEvent("MouseUp", button, wParam, lParam);
        ControlSurface* s = Surface();
        if (!s) return;
        const int x = plat::GET_X_LPARAM(lParam), y = plat::GET_Y_LPARAM(lParam);
        if (x < 0 || y < 0 || x > s->ScaleWidth() || y > s->ScaleHeight()) return;
        RaiseEvent(button == 2 ? "RightClick" : "Click");
        return;
    }
    default:
        return;
    }
}

} // namespace uxkit2
