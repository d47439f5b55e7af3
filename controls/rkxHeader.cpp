#include "controls/rkxHeader.h"

#include "framework/AboutBoxHook.h"
#include "framework/PropertyReader.h"
#include "host/ControlSurface.h"
#include "host/HostError.h"
#include "host/TypeLibrary.h"
#include "user/User.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// Mouse buttons and shift keys as the events report them.
constexpr int16_t vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
constexpr int16_t vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;

} // namespace

const ClassInfo& rkxHeader::Class() const {
    static const ClassInfo info = [] {
        ClassBuilder<rkxHeader> b("rkxHeader", "UxKit2.rkxHeader");
        auto mouseArgs = [] {
            std::vector<ParamInfo> args = {ByRefParam("Button"), ByRefParam("Shift"), ByRefParam("X"),
                                           ByRefParam("Y")};
            args[0].type = args[1].type = VarType::Integer;
            args[2].type = args[3].type = VarType::Single;
            return args;
        };
        b.Get("hDC", 0x6803000E, &rkxHeader::hDC)
            .Get("hWnd", 0x6803000D, &rkxHeader::hWnd)
            .Property("Alignment", 0x6803000C, &rkxHeader::Alignment, &rkxHeader::SetAlignment)
            .Property("BackStyle", DISPID_BACKSTYLE, &rkxHeader::BackStyle, &rkxHeader::SetBackStyle)
            .Returns("CCBackStyleConstants")
            .Property("Margin", 0x6803000B, &rkxHeader::Margin, &rkxHeader::SetMargin)
            .Property("Enabled", DISPID_ENABLED, &rkxHeader::Enabled, &rkxHeader::SetEnabled)
            .Property("Orientation", 0x6803000A, &rkxHeader::Orientation, &rkxHeader::SetOrientation)
            .Returns("CCOrientationConstants")
            .Property("Caption", DISPID_CAPTION, &rkxHeader::Caption, &rkxHeader::SetCaption)
            .Property("Style", 0x68030009, &rkxHeader::Style, &rkxHeader::SetStyle)
            .Returns("CCHStyleConstants")
            .Property("GradientStartColor", 0x68030008, &rkxHeader::GradientStartColor,
                      &rkxHeader::SetGradientStartColor)
            .Returns("OLE_COLOR")
            .Property("GradientEndColor", 0x68030007, &rkxHeader::GradientEndColor,
                      &rkxHeader::SetGradientEndColor)
            .Returns("OLE_COLOR")
            .Method(
                "Refresh", DISPID_REFRESH, +[](rkxHeader& h) { h.Refresh(); })
            .Method("About", DISPID_ABOUTBOX, &rkxHeader::About)
            .Property("BorderStyle", DISPID_BORDERSTYLE, &rkxHeader::BorderStyle, &rkxHeader::SetBorderStyle)
            .Returns("CCTBBorderStyleConstants")
            .Property("BackColor", DISPID_BACKCOLOR, &rkxHeader::BackColor, &rkxHeader::SetBackColor)
            .Returns("OLE_COLOR")
            .Property("HighlightColor", 0x68030006, &rkxHeader::HighlightColor, &rkxHeader::SetHighlightColor)
            .Returns("OLE_COLOR")
            .Property("HighlightDkColor", 0x68030005, &rkxHeader::HighlightDkColor,
                      &rkxHeader::SetHighlightDkColor)
            .Returns("OLE_COLOR")
            .Property("ShadowColor", 0x68030004, &rkxHeader::ShadowColor, &rkxHeader::SetShadowColor)
            .Returns("OLE_COLOR")
            .Property("ShadowDkColor", 0x68030003, &rkxHeader::ShadowDkColor, &rkxHeader::SetShadowDkColor)
            .Returns("OLE_COLOR")
            .Property("ForeColor", DISPID_FORECOLOR, &rkxHeader::ForeColor, &rkxHeader::SetForeColor)
            .Returns("OLE_COLOR")
            .Property("MousePointer", 0x68030001, &rkxHeader::MousePointer, &rkxHeader::SetMousePointer)
            .Property("MouseIcon", 0x68030000, &rkxHeader::MouseIcon, &rkxHeader::SetMouseIcon)
            .Property("Font", DISPID_FONT, &rkxHeader::Font, &rkxHeader::SetFont)
            .Event("Click", DISPID_CLICK)
            .Event("DblClick", DISPID_DBLCLICK)
            .Event("MouseDown", DISPID_MOUSEDOWN, mouseArgs())
            .Event("MouseMove", DISPID_MOUSEMOVE, mouseArgs())
            .Event("MouseUp", DISPID_MOUSEUP, mouseArgs());
        return b.Creatable().Build();
    }();
    return info;
}

void rkxHeader::RegisterTypes(TypeLibrary& library) {
    library.RegisterEnum(
        {"CCHStyleConstants", {{"cchsNone", 0}, {"cchsSeparator", 1}, {"cchsGradient", 2}, {"cchsBars", 3}}});
    library.Register(rkxHeader().Class());
}

// ---- lifecycle ------------------------------------------------------------------------------------

void rkxHeader::InitProperties() {
    look_ = HeaderLook{};
    look_.Caption = Ambient().displayName;
    // Font from the ambient font; no repaint: the host's first Resize paints.
    InitCommonProperties();
}

void rkxHeader::ReadProperties(PropertyBag& bag) {
    Redraw = false;
    PropertyReader reader(bag);
    ControlSurface* surface = Surface();
    reader.Enum("Alignment", kAlignLeft, kAlignCentre, look_.Alignment);
    reader.Enum("BackStyle", ccbsOpaque, ccbsOpaque, look_.BackStyle);
    reader.Integer("Margin", 6, look_.Margin);
    reader.Read("Enabled", true, [&](const Variant& v) {
        bool enabled = CBool(v);
        if (surface) surface->SetEnabled(enabled);
    });
    // Stored as it is: the saved size already fits it.
    reader.Enum("Orientation", ccoHorizontal, ccoVertical, look_.Orientation);
    reader.Read("Caption", Ambient().displayName, [&](const Variant& v) { look_.Caption = CStr(v); });
    reader.Enum("Style", cchsSeparator, cchsBars, look_.Style);
    reader.Colour("GradientStartColor", 0x80000010, look_.GradientStartColor);
    reader.Colour("GradientEndColor", 0x80000014, look_.GradientEndColor);
    reader.Colour("BackColor", kDefaultBackColor, look_.BackColor);
    reader.Colour("ForeColor", kDefaultForeColor, look_.ForeColor);
    reader.Colour("HighlightColor", kDefaultHighlightColor, look_.HighlightColor);
    reader.Colour("HighlightDkColor", kDefaultHighlightDkColor, look_.HighlightDkColor);
    reader.Colour("ShadowColor", kDefaultShadowColor, look_.ShadowColor);
    reader.Colour("ShadowDkColor", kDefaultShadowDkColor, look_.ShadowDkColor);
    ReadFont(bag);
    reader.Read("MousePointer", int16_t{0}, [&](const Variant& v) {
        int16_t pointer = CInt(v);
        if (surface) surface->SetMousePointer(pointer);
    });
    reader.Read("MouseIcon", Variant::Nothing(), [&](const Variant& v) {
        auto icon = std::dynamic_pointer_cast<StdPicture>(CObj(v));
        if (surface) surface->SetMouseIcon(icon);
    });
    reader.Enum("BorderStyle", tbbsNone, tbbsEtched, look_.BorderStyle);
    Redraw = true;
    SubscribeColourChanges();
    Refresh();
}

void rkxHeader::WriteProperties(PropertyBag& bag) {
    bag.WriteProperty("Alignment", look_.Alignment, int32_t{kAlignLeft});
    bag.WriteProperty("BackStyle", look_.BackStyle, int32_t{ccbsOpaque});
    bag.WriteProperty("Margin", look_.Margin, int16_t{6});
    bag.WriteProperty("Enabled", Enabled(), true);
    bag.WriteProperty("Orientation", look_.Orientation, int32_t{ccoHorizontal});
    bag.WriteProperty("Style", look_.Style, int32_t{cchsSeparator});
    bag.WriteProperty("GradientStartColor", look_.GradientStartColor, uint32_t{0x80000010});
    bag.WriteProperty("GradientEndColor", look_.GradientEndColor, uint32_t{0x80000014});
    bag.WriteProperty("Font", Font(), Ambient().font);
    bag.WriteProperty("MousePointer", MousePointer(), int16_t{0});
    bag.WriteProperty("MouseIcon", MouseIcon(), Variant::Nothing());
    bag.WriteProperty("BackColor", look_.BackColor, kDefaultBackColor);
    bag.WriteProperty("ForeColor", look_.ForeColor, kDefaultForeColor);
    bag.WriteProperty("HighlightColor", look_.HighlightColor, kDefaultHighlightColor);
    bag.WriteProperty("HighlightDkColor", look_.HighlightDkColor, kDefaultHighlightDkColor);
    bag.WriteProperty("ShadowColor", look_.ShadowColor, kDefaultShadowColor);
    bag.WriteProperty("ShadowDkColor", look_.ShadowDkColor, kDefaultShadowDkColor);
    bag.WriteProperty("BorderStyle", look_.BorderStyle, int32_t{tbbsNone});
    bag.WriteProperty("Caption", look_.Caption, Ambient().displayName);
}

void rkxHeader::Terminate() {
    rotated_.reset();
    TerminateCommon();
}

// ---- properties -----------------------------------------------------------------------------------

void rkxHeader::SetAlignment(int32_t value) {
    if (!InRange(value, kAlignLeft, kAlignCentre)) return ReportError("Alignment (Let)", 380, "");
    look_.Alignment = value;
    PropertyChanged("Alignment");
    // Without a caption the line's indent shows only after the next repaint.
    if (!look_.Caption.empty()) Refresh();
}

void rkxHeader::SetBackStyle(int32_t value) {
    if (!InRange(value, ccbsTransparent, ccbsOpaque)) return ReportError("BackStyle (Let)", 380, "");
    look_.BackStyle = value;
    PropertyChanged("BackStyle");
    Refresh();
}

void rkxHeader::SetMargin(int16_t value) {
    look_.Margin = value;
    PropertyChanged("Margin");
    Refresh();
}

void rkxHeader::SetOrientation(int32_t value) {
    if (!InRange(value, ccoHorizontal, ccoVertical)) return ReportError("Orientation (Let)", 380, "");
    if (value == look_.Orientation) return;
    look_.Orientation = value;
    if (auto extender = GetExtender()) {
        extender->Move(extender->Left(), extender->Top(), extender->Height(), extender->Width());
        if (extender->Align() != vbAlignNone)
            extender->SetAlign(value == ccoVertical ? vbAlignLeft : vbAlignTop);
    }
    PropertyChanged("Orientation");
    Refresh();
}

void rkxHeader::SetCaption(const std::string& value) {
    look_.Caption = value;
    PropertyChanged("Caption");
    ApplySizeRule();
}

void rkxHeader::SetStyle(int32_t value) {
    if (!InRange(value, cchsNone, cchsBars)) return ReportError("Style (Let)", 380, "");
    look_.Style = value;
    PropertyChanged("Style");
    ApplySizeRule();
}

void rkxHeader::SetBorderStyle(int32_t value) {
    if (!InRange(value, tbbsNone, tbbsEtched)) return ReportError("BorderStyle (Let)", 380, "");
    look_.BorderStyle = value;
    PropertyChanged("BorderStyle");
    ApplySizeRule();
}

void rkxHeader::SetColour(uint32_t& field, uint32_t value, const char* name) {
    field = value;
    PropertyChanged(name);
    Refresh();
}

void rkxHeader::SetGradientStartColor(uint32_t value) {
    SetColour(look_.GradientStartColor, value, "GradientStartColor");
}
void rkxHeader::SetGradientEndColor(uint32_t value) {
    SetColour(look_.GradientEndColor, value, "GradientEndColor");
}
void rkxHeader::SetBackColor(uint32_t value) {
    SetColour(look_.BackColor, value, "BackColor");
}
void rkxHeader::SetForeColor(uint32_t value) {
    SetColour(look_.ForeColor, value, "ForeColor");
}
void rkxHeader::SetHighlightColor(uint32_t value) {
    SetColour(look_.HighlightColor, value, "HighlightColor");
}
void rkxHeader::SetHighlightDkColor(uint32_t value) {
    SetColour(look_.HighlightDkColor, value, "HighlightDkColor");
}
void rkxHeader::SetShadowColor(uint32_t value) {
    SetColour(look_.ShadowColor, value, "ShadowColor");
}
void rkxHeader::SetShadowDkColor(uint32_t value) {
    SetColour(look_.ShadowDkColor, value, "ShadowDkColor");
}

// ---- painting -------------------------------------------------------------------------------------

void rkxHeader::ApplySizeRule() {
    // A bare separator is just its line: 2 pixels across its length.
    if (look_.BorderStyle == tbbsNone && look_.Caption.empty() && look_.Style == cchsSeparator) {
        if (auto extender = GetExtender()) {
            constexpr float kTwoPixels = 2.0f * kTwipsPerPixel;
            if (look_.Orientation == ccoHorizontal)
                extender->SetHeight(kTwoPixels);
            else
                extender->SetWidth(kTwoPixels);
        }
    }
    Refresh();
}

void rkxHeader::Refresh() {
    if (!Redraw) return;
    ControlSurface* surface = Surface();
    if (!surface || !surface->hDC()) return;
    Painting = true;
    look_.Enabled = surface->Enabled();
    surface->SetBackColor(look_.BackColor);
    surface->Cls();
    TextMeasure measure = [surface](const std::string& text) {
        return plat::SIZE{surface->TextWidth(text), surface->TextHeight(text)};
    };
    PaintHeader(surface->hDC(), surface->ScaleWidth(), surface->ScaleHeight(), look_, UserMode(), Font(),
                rotated_, measure);
    // A transparent header lets the container show through wherever it holds its back colour.
    plat::SetWindowMaskColour(surface->hWnd(),
                              HeaderIsOpaque(look_) ? plat::CLR_NONE : TranslateColour(look_.BackColor));
    surface->Refresh();
    Painting = false;
}

void rkxHeader::About() {
    ShowAboutBox();
}

// ---- mouse ----------------------------------------------------------------------------------------

void rkxHeader::HandleInput(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    // A handler may release the control; it stays whole until this returns.
    auto self = shared_from_this();
    RaiseMouseEvents(message, wParam, lParam);
}

} // namespace uxkit2
