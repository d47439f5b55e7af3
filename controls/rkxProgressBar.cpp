#include "uxkit2/controls/rkxProgressBar.h"

#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// The size of a newly placed progress bar, in twips: 320 x 24 pixels.
constexpr float kDefaultWidth = 4800, kDefaultHeight = 360;
constexpr uint32_t kDefaultBarColor = 0x8000000D;     // highlight
constexpr uint32_t kDefaultCaptionColor = 0x80000009; // caption text

plat::PicturePtr PictureOf(const std::shared_ptr<StdPicture>& picture) {
    return picture ? picture->Picture() : nullptr;
}

} // namespace

const PropertyTable<rkxProgressBar>& rkxProgressBar::Properties() {
    using T = rkxProgressBar;
    using P = PropertyTable<T>;
    using L = ProgressBarLook;
    static const P table =
        P().Font(0x68030010)
            .Colour("BackColor", 0x68030004, &T::look_, &L::BackColor, kDefaultBackColor)
            .Colour("HighlightColor", 0x68030003, &T::look_, &L::HighlightColor, kDefaultHighlightColor)
            .Colour("HighlightDkColor", 0x68030002, &T::look_, &L::HighlightDkColor, kDefaultHighlightDkColor)
            .Colour("ShadowColor", 0x68030001, &T::look_, &L::ShadowColor, kDefaultShadowColor)
            .Colour("ShadowDkColor", 0x68030000, &T::look_, &L::ShadowDkColor, kDefaultShadowDkColor)
            .Field("BorderStyle", 0x68030005, &T::look_, &L::BorderStyle, tbbsInset)
            .Range(tbbsNone, tbbsEtched)
            .Returns("CCTBBorderStyleConstants")
            .Field("Scrolling", 0x68030006, &T::look_, &L::Scrolling, pbssStandard)
            .Range(pbssStandard, pbssSmooth)
            .Returns("CCPBScrollStyleConstants")
            .Field("Min", 0x68030008, &T::look_, &L::Min, 0)
            .Field("Max", 0x68030007, &T::look_, &L::Max, 100)
            // Read as saved: no clamping, no Change.
            .Field("Value", DISPID_VALUE, &T::value_, 0)
            .Setter(&T::SetValue)
            .Colour("BarColor", 0x68030009, &T::look_, &L::BarColor, kDefaultBarColor)
            .Field("Orientation", 0x6803000A, &T::look_, &L::Orientation, ccoHorizontal)
            .Range(ccoHorizontal, ccoVertical)
            .Returns("CCOrientationConstants")
            .Field("BackStyle", 0x6803000B, &T::look_, &L::BackStyle, ccbsOpaque)
            .Range(ccbsTransparent, ccbsOpaque)
            .Returns("CCBackStyleConstants")
            .Then(&T::BackStyleChanged)
            .Field("Picture", 0x6803000C, &T::picture_, nullptr)
            .Then(&T::PicturesChanged)
            .Field("BarPicture", 0x6803000D, &T::barPicture_, nullptr)
            .Then(&T::PicturesChanged)
            .Field("Caption", DISPID_CAPTION, &T::look_, &L::Caption, "~P%")
            .Colour("ForeColor", 0x6803000E, &T::look_, &L::ForeColor, kDefaultCaptionColor)
            .Field("Alignment", 0x6803000F, &T::look_, &L::Alignment, kAlignCentre)
            .Range(kAlignLeft, kAlignCentre)
            .Enabled(0x68030011);
    return table;
}

const ClassInfo& rkxProgressBar::Class() const {
    static const ClassInfo info = [] {
        using T = rkxProgressBar;
        ParamInfo newValue("NewValue");
        newValue.type = VarType::Long;
        ClassBuilder<T> b("rkxProgressBar", "UxKit2.rkxProgressBar");
        Properties().Describe(b);
        b.Method("About", DISPID_ABOUTBOX, &T::About)
            .Method(
                "Refresh", 0x60030018, +[](T& c) { c.Refresh(); })
            .Event("Change", 1, {newValue})
            .Event("Click", 2)
            .Event("DblClick", 3)
            .Event("MouseDown", 4, MouseEventParams())
            .Event("MouseMove", 5, MouseEventParams())
            .Event("MouseUp", 6, MouseEventParams());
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
    Properties().Reset(*this);
    PicturesTaken();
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
    Properties().Read(*this, bag);
    PicturesTaken();
    Redraw = true;
    SubscribeColourChanges();
    ApplyBackStyle();
    Refresh();
}

void rkxProgressBar::WriteProperties(PropertyBag& bag) {
    Properties().Write(*this, bag);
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

void rkxProgressBar::InvalidPropertyValue(std::string_view) const {
    ReportError(errInvalidPropertyValue, "");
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

void rkxProgressBar::BackStyleChanged() {
    ApplyBackStyle();
    Refresh();
}

void rkxProgressBar::PicturesTaken() {
    look_.Picture = PictureOf(picture_);
    look_.BarPicture = PictureOf(barPicture_);
}

void rkxProgressBar::PicturesChanged() {
    PicturesTaken();
    Refresh();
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
    HandleMouse(message, wParam, lParam);
}

} // namespace uxkit2
