#include "controls/rkxProgressBar.h"

#include "framework/AboutBoxHook.h"
#include "framework/PropertyReader.h"
#include "host/ControlSurface.h"
#include "host/TypeLibrary.h"
#include "user/User.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// The size of a newly placed progress bar, in twips: 320 x 24 pixels.
constexpr float kDefaultWidth = 4800, kDefaultHeight = 360;
constexpr uint32_t kDefaultBarColor = 0x8000000D;     // highlight
constexpr uint32_t kDefaultCaptionColor = 0x80000009; // caption text

// Mouse buttons and shift keys as the events report them.
constexpr int16_t vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
constexpr int16_t vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;

plat::PicturePtr PictureOf(const std::shared_ptr<StdPicture>& picture) {
    return picture ? picture->Picture() : nullptr;
}

} // namespace

const ClassInfo& rkxProgressBar::Class() const {
    static const ClassInfo info = [] {
        using T = rkxProgressBar;
        auto mouseArgs = [] {
            std::vector<ParamInfo> args = {ByRefParam("Button"), ByRefParam("Shift"), ByRefParam("X"),
                                           ByRefParam("Y")};
            args[0].type = args[1].type = VarType::Integer;
            args[2].type = args[3].type = VarType::Single;
            return args;
        };
        ParamInfo newValue("NewValue");
        newValue.type = VarType::Long;
        ClassBuilder<T> b("rkxProgressBar", "UxKit2.rkxProgressBar");
        b.Property("Enabled", 0x68030011, &T::Enabled, &T::SetEnabled)
            .Property("Font", 0x68030010, &T::Font, &T::SetFont)
            .Property("Alignment", 0x6803000F, &T::Alignment, &T::SetAlignment)
            .Property("ForeColor", 0x6803000E, &T::ForeColor, &T::SetForeColor)
            .Returns("OLE_COLOR")
            .Property("Caption", DISPID_CAPTION, &T::Caption, &T::SetCaption)
            .Property("BarPicture", 0x6803000D, &T::BarPicture, &T::SetBarPicture)
            .Property("Picture", 0x6803000C, &T::Picture, &T::SetPicture)
            .Method("About", DISPID_ABOUTBOX, &T::About)
            .Property("BackStyle", 0x6803000B, &T::BackStyle, &T::SetBackStyle)
            .Returns("CCBackStyleConstants")
            .Property("Orientation", 0x6803000A, &T::Orientation, &T::SetOrientation)
            .Returns("CCOrientationConstants")
            .Property("BarColor", 0x68030009, &T::BarColor, &T::SetBarColor)
            .Returns("OLE_COLOR")
            .Property("Value", DISPID_VALUE, &T::Value, &T::SetValue)
            .Property("Min", 0x68030008, &T::Min, &T::SetMin)
            .Property("Max", 0x68030007, &T::Max, &T::SetMax)
            .Property("Scrolling", 0x68030006, &T::Scrolling, &T::SetScrolling)
            .Returns("CCPBScrollStyleConstants")
            .Method(
                "Refresh", 0x60030018, +[](T& c) { c.Refresh(); })
            .Property("BorderStyle", 0x68030005, &T::BorderStyle, &T::SetBorderStyle)
            .Returns("CCTBBorderStyleConstants")
            .Property("BackColor", 0x68030004, &T::BackColor, &T::SetBackColor)
            .Returns("OLE_COLOR")
            .Property("HighlightColor", 0x68030003, &T::HighlightColor, &T::SetHighlightColor)
            .Returns("OLE_COLOR")
            .Property("HighlightDkColor", 0x68030002, &T::HighlightDkColor, &T::SetHighlightDkColor)
            .Returns("OLE_COLOR")
            .Property("ShadowColor", 0x68030001, &T::ShadowColor, &T::SetShadowColor)
            .Returns("OLE_COLOR")
            .Property("ShadowDkColor", 0x68030000, &T::ShadowDkColor, &T::SetShadowDkColor)
            .Returns("OLE_COLOR")
            .Event("Change", 1, {newValue})
            .Event("Click", 2)
            .Event("DblClick", 3)
            .Event("MouseDown", 4, mouseArgs())
            .Event("MouseMove", 5, mouseArgs())
            .Event("MouseUp", 6, mouseArgs());
        return b.Creatable().Help("Progress bar").Build();
    }();
    return info;
}

void rkxProgressBar::RegisterTypes(TypeLibrary& library) {
    library.RegisterEnum({"CCPBScrollStyleConstants", {{"pbssStandard", 0}, {"pbssSmooth", 1}}});
    library.Register(rkxProgressBar().Class());
}

rkxProgressBar::rkxProgressBar() : changeArgs_(1) {}

rkxProgressBar::~rkxProgressBar() {
    // The painter's layers belong to the platform system the control was drawn in; let them go first.
    painter_.reset();
}

// ---- lifecycle ------------------------------------------------------------------------------------

void rkxProgressBar::Initialize() {
    pictures_ = std::make_unique<pcmPainting>();
    painter_ = std::make_unique<ProgressBarPainter>(*pictures_);
    runMode_ = UserMode();
}

void rkxProgressBar::InitProperties() {
    Redraw = false;
    look_ = ProgressBarLook{};
    value_ = 0;
    picture_.reset();
    barPicture_.reset();
    // Each its own copy of the ambient font, so that changing it leaves the form's font alone.
    ControlBase::SetFont(Ambient().font->Clone());
    if (auto extender = GetExtender(); extender && extender->Width() == 0 && extender->Height() == 0)
        extender->Move(extender->Left(), extender->Top(), kDefaultWidth, kDefaultHeight);
    Redraw = true;
    ApplyBackStyle();
    Refresh();
}

void rkxProgressBar::ReadProperties(PropertyBag& bag) {
    Redraw = false;
    PropertyReader reader(bag);
    ReadFont(bag);
    reader.Colour("BackColor", kDefaultBackColor, look_.BackColor);
    reader.Colour("HighlightColor", kDefaultHighlightColor, look_.HighlightColor);
    reader.Colour("HighlightDkColor", kDefaultHighlightDkColor, look_.HighlightDkColor);
    reader.Colour("ShadowColor", kDefaultShadowColor, look_.ShadowColor);
    reader.Colour("ShadowDkColor", kDefaultShadowDkColor, look_.ShadowDkColor);
    reader.Enum("BorderStyle", tbbsInset, tbbsEtched, look_.BorderStyle);
    reader.Enum("Scrolling", pbssStandard, pbssSmooth, look_.Scrolling);
    reader.Long("Min", 0, look_.Min);
    reader.Long("Max", 100, look_.Max);
    // As saved: no clamping, no Change.
    reader.Long("Value", 0, value_);
    reader.Colour("BarColor", kDefaultBarColor, look_.BarColor);
    reader.Enum("Orientation", ccoHorizontal, ccoVertical, look_.Orientation);
    reader.Enum("BackStyle", ccbsOpaque, ccbsOpaque, look_.BackStyle);
    reader.Picture("Picture", picture_);
    reader.Picture("BarPicture", barPicture_);
    reader.Read("Caption", "~P%", [&](const Variant& v) { look_.Caption = CStr(v); });
    reader.Colour("ForeColor", kDefaultCaptionColor, look_.ForeColor);
    reader.Enum("Alignment", kAlignCentre, kAlignCentre, look_.Alignment);
    reader.Read("Enabled", true, [&](const Variant& v) {
        bool enabled = CBool(v);
        if (auto* surface = Surface()) surface->SetEnabled(enabled);
    });
    look_.Picture = PictureOf(picture_);
    look_.BarPicture = PictureOf(barPicture_);
    Redraw = true;
    SubscribeColourChanges();
    ApplyBackStyle();
    Refresh();
}

void rkxProgressBar::WriteProperties(PropertyBag& bag) {
    bag.WriteProperty("Font", Font(), Ambient().font);
    bag.WriteProperty("BackColor", look_.BackColor, kDefaultBackColor);
    bag.WriteProperty("HighlightColor", look_.HighlightColor, kDefaultHighlightColor);
    bag.WriteProperty("HighlightDkColor", look_.HighlightDkColor, kDefaultHighlightDkColor);
    bag.WriteProperty("ShadowColor", look_.ShadowColor, kDefaultShadowColor);
    bag.WriteProperty("ShadowDkColor", look_.ShadowDkColor, kDefaultShadowDkColor);
    bag.WriteProperty("BorderStyle", look_.BorderStyle, int32_t{tbbsInset});
    bag.WriteProperty("Scrolling", look_.Scrolling, int32_t{pbssStandard});
    bag.WriteProperty("Min", look_.Min, int32_t{0});
    bag.WriteProperty("Max", look_.Max, int32_t{100});
    bag.WriteProperty("Value", value_, int32_t{0});
    bag.WriteProperty("BarColor", look_.BarColor, kDefaultBarColor);
    bag.WriteProperty("Orientation", look_.Orientation, int32_t{ccoHorizontal});
    bag.WriteProperty("BackStyle", look_.BackStyle, int32_t{ccbsOpaque});
    bag.WriteProperty("Picture", picture_, Variant::Nothing());
    bag.WriteProperty("BarPicture", barPicture_, Variant::Nothing());
    bag.WriteProperty("Caption", look_.Caption, "~P%");
    bag.WriteProperty("ForeColor", look_.ForeColor, kDefaultCaptionColor);
    bag.WriteProperty("Alignment", look_.Alignment, int32_t{kAlignCentre});
    bag.WriteProperty("Enabled", Enabled(), true);
}

void rkxProgressBar::Terminate() {
    TerminateCommon();
    painter_.reset();
    pictures_.reset();
    picture_.reset();
    barPicture_.reset();
    look_.Picture.reset();
    look_.BarPicture.reset();
}

// ---- errors ---------------------------------------------------------------------------------------

void rkxProgressBar::ReportError(int32_t number, const std::string& description) const {
    ReportErrorWithoutMember(TypeName(), UserMode(), number, description);
}

// ---- properties -----------------------------------------------------------------------------------

void rkxProgressBar::Changed(const char* name) {
    PropertyChanged(name);
    Refresh();
}

void rkxProgressBar::SetColour(uint32_t& field, uint32_t value, const char* name) {
    field = value;
    Changed(name);
}

void rkxProgressBar::SetEnum(int32_t& field, int32_t value, int32_t high, const char* name) {
    if (!InRange(value, 0, high)) return ReportError(errInvalidPropertyValue, "");
    field = value;
    Changed(name);
}

void rkxProgressBar::SetValue(int32_t value) {
    // A Change handler may release the bar (unload its form); it stays whole until this returns.
    auto self = weak_from_this().lock();
    if (value < look_.Min) value = look_.Min;
    if (value > look_.Max) value = look_.Max;
    value_ = value;
    PropertyChanged("Value");
    Paint();
    // A Change handler that sets Value again raises its own Change with an argument of its own, so
    // that the handlers still running for this one keep seeing this value.
    if (raisingChange_ > 0) return RaiseEvent("Change", std::vector<Variant>{value_});
    changeArgs_.assign(1, value_);
    ++raisingChange_;
    try {
        RaiseEvent("Change", changeArgs_);
    } catch (...) {
        --raisingChange_;
        throw;
    }
    --raisingChange_;
}

void rkxProgressBar::SetMin(int32_t value) {
    look_.Min = value;
    Changed("Min");
}

void rkxProgressBar::SetMax(int32_t value) {
    look_.Max = value;
    Changed("Max");
}

void rkxProgressBar::SetScrolling(int32_t value) {
    SetEnum(look_.Scrolling, value, pbssSmooth, "Scrolling");
}

void rkxProgressBar::SetOrientation(int32_t value) {
    SetEnum(look_.Orientation, value, ccoVertical, "Orientation");
}

void rkxProgressBar::SetAlignment(int32_t value) {
    SetEnum(look_.Alignment, value, kAlignCentre, "Alignment");
}

void rkxProgressBar::SetBorderStyle(int32_t value) {
    SetEnum(look_.BorderStyle, value, tbbsEtched, "BorderStyle");
}

void rkxProgressBar::SetBackStyle(int32_t value) {
    if (!InRange(value, ccbsTransparent, ccbsOpaque)) return ReportError(errInvalidPropertyValue, "");
    look_.BackStyle = value;
    PropertyChanged("BackStyle");
    ApplyBackStyle();
    Refresh();
}

void rkxProgressBar::SetCaption(const std::string& value) {
    look_.Caption = value;
    Changed("Caption");
}

void rkxProgressBar::SetPicture(std::shared_ptr<StdPicture> value) {
    picture_ = std::move(value);
    look_.Picture = PictureOf(picture_);
    Changed("Picture");
}

void rkxProgressBar::SetBarPicture(std::shared_ptr<StdPicture> value) {
    barPicture_ = std::move(value);
    look_.BarPicture = PictureOf(barPicture_);
    Changed("BarPicture");
}

void rkxProgressBar::SetBarColor(uint32_t value) {
    SetColour(look_.BarColor, value, "BarColor");
}
void rkxProgressBar::SetBackColor(uint32_t value) {
    SetColour(look_.BackColor, value, "BackColor");
}
void rkxProgressBar::SetForeColor(uint32_t value) {
    SetColour(look_.ForeColor, value, "ForeColor");
}
void rkxProgressBar::SetHighlightColor(uint32_t value) {
    SetColour(look_.HighlightColor, value, "HighlightColor");
}
void rkxProgressBar::SetHighlightDkColor(uint32_t value) {
    SetColour(look_.HighlightDkColor, value, "HighlightDkColor");
}
void rkxProgressBar::SetShadowColor(uint32_t value) {
    SetColour(look_.ShadowColor, value, "ShadowColor");
}
void rkxProgressBar::SetShadowDkColor(uint32_t value) {
    SetColour(look_.ShadowDkColor, value, "ShadowDkColor");
}

void rkxProgressBar::SetEnabled(bool enabled) {
    if (auto* surface = Surface()) surface->SetEnabled(enabled);
    PropertyChanged("Enabled");
}

void rkxProgressBar::SetFont(std::shared_ptr<StdFont> font) {
    if (!font) return ReportError(errInvalidPropertyValue, "Cannot set Font to Nothing");
    ControlBase::SetFont(std::move(font));
}

// ---- painting -------------------------------------------------------------------------------------

const std::string& rkxProgressBar::CaptionText() const {
    static const std::string none;
    return painter_ ? painter_->CaptionText() : none;
}

void rkxProgressBar::ApplyBackStyle() {
    ControlSurface* surface = Surface();
    if (!surface) return;
    const plat::COLORREF key = TranslateColour(look_.BackColor);
    surface->SetMaskColour(look_.BackStyle == ccbsTransparent ? key : plat::CLR_NONE);
}

void rkxProgressBar::Refresh() {
    runMode_ = UserMode();
    if (painter_) painter_->Invalidate();
    Paint();
}

void rkxProgressBar::Paint() {
    if (!Redraw || !painter_) return;
    ControlSurface* surface = Surface();
    if (!surface || !surface->hDC()) return;
    const plat::HDC dc = surface->hDC();
    // The caption is written in the control's font; a font the surface does not hold yet is made its
    // own, and the font object's current handle is selected (after a change of the font the old one is
    // on its way out).
    if (const auto& font = Font()) {
        if (surface->Font() != font) surface->SetFont(font);
        if (plat::HFONT handle = font->hFont()) plat::SelectObject(dc, handle);
    }
    if (!painter_->Paint(dc, surface->ScaleWidth(), surface->ScaleHeight(), look_, value_, runMode_)) return;
    // Every pixel in BackColor (the background and the inner outline) lets the container show through.
    if (look_.BackStyle == ccbsTransparent) ApplyBackStyle();
    surface->Refresh();
}

void rkxProgressBar::About() {
    ShowAboutBox();
}

// ---- mouse ----------------------------------------------------------------------------------------

void rkxProgressBar::HandleInput(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    // A handler may release the control; it stays whole until this returns.
    auto self = shared_from_this();
    RaiseMouseEvents(message, wParam, lParam);
}

} // namespace uxkit2
