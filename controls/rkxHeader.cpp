/*
 * Implements the header control on top of one static property table. The table holds every saved
 * property's default, range and follow-up action, and Reset, Read, Write and the class description
 * handed to the host all go through it. Follow-ups end in Refresh, either through ApplySizeRule or
 * RepaintCaption. Refresh clears the surface, paints through PaintHeader, then sets the window's
 * mask colour. Mouse messages go straight to the shared handler.
 */
#include "uxkit2/controls/rkxHeader.h"

#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

using namespace plat::host;

// A function-local static, built on the first call and shared by every instance. After an
// assignment, Style, BorderStyle and Caption run the size rule, Alignment repaints only when there
// is a caption, and Orientation goes through SetOrientation.
const PropertyTable<rkxHeader>& rkxHeader::Properties() {
    using T = rkxHeader;
    using P = PropertyTable<T>;
    static const P table =
        P().Field("Alignment", 0x6803000C, &T::look_, &HeaderLook::Alignment, kAlignLeft)
            .Range(kAlignLeft, kAlignCentre)
            .Then(&T::RepaintCaption)
            .Field("BackStyle", DISPID_BACKSTYLE, &T::look_, &HeaderLook::BackStyle, ccbsOpaque)
            .Range(ccbsTransparent, ccbsOpaque)
            .Returns("CCBackStyleConstants")
            .Field("Margin", 0x6803000B, &T::look_, &HeaderLook::Margin, int16_t{6})
            .Enabled()
            .Field("Orientation", 0x6803000A, &T::look_, &HeaderLook::Orientation, ccoHorizontal)
            .Range(ccoHorizontal, ccoVertical)
            .Returns("CCOrientationConstants")
            .Setter(&T::SetOrientation)
            .Field("Style", 0x68030009, &T::look_, &HeaderLook::Style, cchsSeparator)
            .Range(cchsNone, cchsBars)
            .Returns("CCHStyleConstants")
            .Then(&T::ApplySizeRule)
            .Colour("GradientStartColor", 0x68030008, &T::look_, &HeaderLook::GradientStartColor,
                    kDefaultShadowColor)
            .Colour("GradientEndColor", 0x68030007, &T::look_, &HeaderLook::GradientEndColor,
                    kDefaultHighlightColor)
            .Font()
            .MousePointer(0x68030001)
            .MouseIcon(0x68030000)
            .Colour("BackColor", DISPID_BACKCOLOR, &T::look_, &HeaderLook::BackColor, kDefaultBackColor)
            .Colour("ForeColor", DISPID_FORECOLOR, &T::look_, &HeaderLook::ForeColor, kDefaultForeColor)
            .Colour("HighlightColor", 0x68030006, &T::look_, &HeaderLook::HighlightColor,
                    kDefaultHighlightColor)
            .Colour("HighlightDkColor", 0x68030005, &T::look_, &HeaderLook::HighlightDkColor,
                    kDefaultHighlightDkColor)
            .Colour("ShadowColor", 0x68030004, &T::look_, &HeaderLook::ShadowColor, kDefaultShadowColor)
            .Colour("ShadowDkColor", 0x68030003, &T::look_, &HeaderLook::ShadowDkColor, kDefaultShadowDkColor)
            .Field("BorderStyle", DISPID_BORDERSTYLE, &T::look_, &HeaderLook::BorderStyle, tbbsNone)
            .Range(tbbsNone, tbbsEtched)
            .Returns("CCTBBorderStyleConstants")
            .Then(&T::ApplySizeRule)
            .Field("Caption", DISPID_CAPTION, &T::look_, &HeaderLook::Caption, AmbientDisplayName)
            .Then(&T::ApplySizeRule);
    return table;
}

const ClassInfo& rkxHeader::Class() const {
    // The class description is built once by an immediately invoked lambda; every later call
    // returns the same object.
    static const ClassInfo info = [] {
        using T = rkxHeader;
        ClassBuilder<T> b("rkxHeader", "UxKit2.rkxHeader");
        // hDC and hWnd are registered with Get only, so the host sees them as read-only.
        b.Get("hDC", 0x6803000E, &T::hDC).Get("hWnd", 0x6803000D, &T::hWnd);
        // Property entries come from the same table that saves and loads them, so the type
        // description cannot drift from the saved properties.
        Properties().Describe(b);
        // Unary plus turns the capture-less lambda into a plain function pointer for the builder.
        b.Method(
             "Refresh", DISPID_REFRESH, +[](T& h) { h.Refresh(); })
            .Method("About", DISPID_ABOUTBOX, &T::About)
            .Event("Click", DISPID_CLICK)
            .Event("DblClick", DISPID_DBLCLICK)
            .Event("MouseDown", DISPID_MOUSEDOWN, MouseEventParams())
            .Event("MouseMove", DISPID_MOUSEMOVE, MouseEventParams())
            .Event("MouseUp", DISPID_MOUSEUP, MouseEventParams());
        return b.Creatable().Build();
    }();
    return info;
}

void rkxHeader::RegisterTypes(TypeLibrary& library) {
    library.RegisterEnum(
        {"CCHStyleConstants", {{"cchsNone", 0}, {"cchsSeparator", 1}, {"cchsGradient", 2}, {"cchsBars", 3}}});
    // A temporary header exists only to reach Class(); the reference it returns is the shared
    // static, so it outlives the temporary.
    library.Register(rkxHeader().Class());
}

// ---- lifecycle ------------------------------------------------------------------------------------

void rkxHeader::InitProperties() {
    Properties().Reset(*this);
    // Font from the ambient font; no repaint: the host's first Resize paints.
    InitCommonProperties();
}

void rkxHeader::ReadProperties(PropertyBag& bag) {
    // With Redraw off, each follow-up fired while reading (size rule, caption repaint) returns
    // early from Refresh, and the single Refresh below paints once with every value in place.
    Redraw = false;
    Properties().Read(*this, bag);
    Redraw = true;
    SubscribeColourChanges();
    Refresh();
}

void rkxHeader::WriteProperties(PropertyBag& bag) {
    Properties().Write(*this, bag);
}

void rkxHeader::Terminate() {
    // The rotated caption font is dropped before the common teardown.
    rotated_.reset();
    TerminateCommon();
}

// ---- properties -----------------------------------------------------------------------------------

void rkxHeader::RepaintCaption() {
    // Without a caption the line's indent shows only after the next repaint.
    if (!look_.Caption.empty()) Refresh();
}

void rkxHeader::SetOrientation(int32_t value) {
    // An out-of-range value is reported and leaves Orientation unchanged; the same value returns
    // without moving, redocking or repainting.
    if (!InRange(value, ccoHorizontal, ccoVertical)) return InvalidPropertyValue("Orientation (Let)");
    if (value == look_.Orientation) return;
    look_.Orientation = value;
    if (auto extender = GetExtender()) {
        // Height and Width are passed in each other's places, so a 4800 x 360 header becomes 360 x
        // 4800.
        extender->Move(extender->Left(), extender->Top(), extender->Height(), extender->Width());
        // Only an already docked header is redocked: vertical goes to the left edge, horizontal to
        // the top.
        if (extender->Align() != vbAlignNone)
            extender->SetAlign(value == ccoVertical ? vbAlignLeft : vbAlignTop);
    }
    PropertyChanged("Orientation");
    Refresh();
}

// ---- painting -------------------------------------------------------------------------------------

void rkxHeader::ApplySizeRule() {
    // A bare separator is just its line: 2 pixels across its length.
    if (look_.BorderStyle == tbbsNone && look_.Caption.empty() && look_.Style == cchsSeparator) {
        if (auto extender = GetExtender()) {
            // Two pixels in the extender's twip units; only the dimension across the line is set,
            // so the length stays as it is.
            constexpr float kTwoPixels = 2.0f * kTwipsPerPixel;
            if (look_.Orientation == ccoHorizontal)
                extender->SetHeight(kTwoPixels);
            else
                extender->SetWidth(kTwoPixels);
        }
    }
    // The repaint follows whether or not the rule changed the size.
    Refresh();
}

void rkxHeader::Refresh() {
    // Nothing is painted while properties load or before the surface has a device context.
    if (!Redraw) return;
    ControlSurface* surface = Surface();
    if (!surface || !surface->hDC()) return;
    Painting = true;
    // The surface's enabled state is copied into the look on each repaint, so PaintHeader draws
    // the current state.
    look_.Enabled = surface->Enabled();
    surface->SetBackColor(look_.BackColor);
    surface->Cls();
    // The measure lambda captures the surface pointer and is used only during the PaintHeader call
    // below.
    TextMeasure measure = [surface](const std::string& text) {
        return plat::SIZE{surface->TextWidth(text), surface->TextHeight(text)};
    };
    PaintHeader(surface->hDC(), surface->ScaleWidth(), surface->ScaleHeight(), look_, UserMode(), Font(),
                rotated_, measure);
    // A transparent header lets the container show through wherever it holds its back colour.
    plat::SetWindowMaskColour(surface->hWnd(),
                              HeaderIsOpaque(look_) ? plat::CLR_NONE : TranslateColour(look_.BackColor));
    // Pushes the finished image to the window.
    surface->Refresh();
    Painting = false;
}

void rkxHeader::About() {
    ShowAboutBox();
}

// ---- mouse ----------------------------------------------------------------------------------------

void rkxHeader::HandleInput(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    HandleMouse(message, wParam, lParam);
}

} // namespace uxkit2
