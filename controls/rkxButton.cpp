/*
 * A push button control: a property table of persisted fields, a class description for the host,
 * lifecycle handlers, mouse and keyboard input, a hover poll driven by a timer, and painting into
 * the host surface's device context. Input handlers, focus handlers and the poll only set the
 * flags pressed_, hover_, hasFocus_ and spaceHeld_ and then call Refresh, which draws the whole
 * face from those flags together with clicked_, checked_ and the properties. While Redraw is
 * false, Refresh draws nothing; InitProperties and ReadProperties use this so that a burst of
 * property changes gives no repaint per property. Initialize must run before painting and polling,
 * because it makes the painter and the timer; Terminate disconnects the timer and drops both.
 */
#include "uxkit2/controls/rkxButton.h"

#include <algorithm>
#include <cmath>

#include "uxkit2/framework/AboutBoxHook.h"
#include "uxkit2/framework/MouseState.h"
#include "uxkit2/framework/PropertyTable.h"
#include "uxkit2/framework/modStrings.h"
#include "uxkit2/framework/modWindowRoutines.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// Key code of the space bar, compared with KeyCode after the KeyDown and KeyUp handlers have run.
constexpr int16_t vbKeySpace = 32;

// Caption text: centred, broken at words, cut with an ellipsis; "&" marks the access key.
constexpr plat::UINT kCaptionDraw = plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_END_ELLIPSIS;
// DT_CALCRECT makes DrawText only measure the rectangle, so the caption is measured with exactly
// the flags it is drawn with.
constexpr plat::UINT kCaptionMeasure = kCaptionDraw | plat::DT_CALCRECT;
// Default MaskColor, handed to the painter with any picture that is not an icon.
constexpr uint32_t kDefaultMaskColor = 0xFF00FF;
// Interval of the hover timer; each tick runs HoverPoll.
constexpr int32_t kHoverInterval = 100;
// At 15 twips per pixel, 1230 x 375 twips is 82 x 25 pixels.
constexpr float kDefaultWidth = 1230, kDefaultHeight = 375; // twips

// The key code as a handler left it; one it made unreadable counts as cancelled.
int16_t KeyCodeAfter(const Variant& v) {
    // CInt throws on a value it cannot convert; the 0 returned then matches no space test, so the
    // key does nothing.
    try {
        return CInt(v);
    } catch (const Error&) {
        return 0;
    }
}

// Rounds to the nearest pixel, so a picture's drawn size can differ by one pixel from its exact
// HiMetric size.
int HimetricToPixels(int32_t himetric) {
    return static_cast<int>(std::lround(ControlSurface::ScaleX(himetric, vbHimetric, vbPixels)));
}

// Every parameter is by reference, so a handler's change to KeyCode or KeyAscii comes back in the
// argument vector that KeyCodeAfter reads.
std::vector<ParamInfo> TypedParams(std::initializer_list<std::pair<const char*, VarType>> list) {
    std::vector<ParamInfo> params;
    for (const auto& [name, type] : list) {
        ParamInfo p = ByRefParam(name);
        p.type = type;
        params.push_back(p);
    }
    return params;
}

} // namespace

// Built once and shared by every button; Reset, Read, Write and Describe all walk this same table,
// so one entry here gives a property its default, its persistence and its type description.
const PropertyTable<rkxButton>& rkxButton::Properties() {
    using T = rkxButton;
    using P = PropertyTable<T>;
    // Assigning a property its current value is ignored, except for the fields followed by
    // EvenIfSame (FocusBorder and Picture); Then names the handler run when a value is taken.
    static const P table =
        P(P::SameValue::IsIgnored)
            .Field("FocusBorder", 0x68030013, &T::focusBorder_, true)
            .EvenIfSame()
            .Field("Clicked", 0x68030011, &T::clicked_, false)
            .Field("Checked", 0x68030010, &T::checked_, false)
            .Field("MaskColor", 0x6803000E, &T::maskColor_, kDefaultMaskColor)
            .Returns("OLE_COLOR")
            // Always taken: the same object may hold a new image.
            .Field("Picture", 0x6803000B, &T::picture_, nullptr)
            .Adjust(&P::NonBlank)
            .EvenIfSame()
            .Field("FocusRect", 0x6803000A, &T::focusRect_, ccfsAroundBorder)
            .Range(ccfsNone, ccfaAroundText)
            .Returns("CCFocusRectConstants")
            .Then(&T::RepaintIfFocused)
            .Field("CaptionOffsetX", 0x68030008, &T::captionOffsetX_, int16_t{0})
            .Field("CaptionOffsetY", 0x68030009, &T::captionOffsetY_, int16_t{0})
            .Field("PictureOffsetX", 0x6803000C, &T::pictureOffsetX_, int16_t{0})
            .Field("PictureOffsetY", 0x6803000D, &T::pictureOffsetY_, int16_t{0})
            .Field("CaptionAlignment", 0x68030007, &T::captionAlignment_, ccalCenterCenter)
            .Range(ccalTopLeft, ccalBottomRight)
            .Returns("CCAlignmentConstants")
            .Field("PictureAlignment", 0x6803000F, &T::pictureAlignment_, ccalCenterCenter)
            .Range(ccalTopLeft, ccalBottomRight)
            .Returns("CCAlignmentConstants")
            .Enabled()
            .Field("Caption", DISPID_CAPTION, &T::caption_, AmbientDisplayName)
            .Then(&T::CaptionChanged)
            .Field("BorderStyle", DISPID_BORDERSTYLE, &T::borderStyle_, tbbsRaisedDouble)
            .Range(tbbsNone, tbbsEtched)
            .Returns("CCTBBorderStyleConstants")
            .Field("Appearance", DISPID_APPEARANCE, &T::appearance_, ccaStandard)
            .Range(ccaStandard, ccaFlat)
            .Returns("CCAppearanceConstants")
            .Then(&T::AppearanceChanged)
            .MousePointer(0x68030002)
            .MouseIcon(0x68030001)
            .Colour("BackColor", DISPID_BACKCOLOR, &T::colours_, &ColourRoles::BackColor, kDefaultBackColor)
            .Colour("ForeColor", DISPID_FORECOLOR, &T::colours_, &ColourRoles::ForeColor, kDefaultForeColor)
            .Colour("HighlightColor", 0x68030006, &T::colours_, &ColourRoles::HighlightColor,
                    kDefaultHighlightColor)
            .Colour("HighlightDkColor", 0x68030005, &T::colours_, &ColourRoles::HighlightDkColor,
                    kDefaultHighlightDkColor)
            .Colour("ShadowColor", 0x68030004, &T::colours_, &ColourRoles::ShadowColor, kDefaultShadowColor)
            .Colour("ShadowDkColor", 0x68030003, &T::colours_, &ColourRoles::ShadowDkColor,
                    kDefaultShadowDkColor)
            .Font();
    return table;
}

// Built once on first call; the hidden Redraw property plus the read-only hDC and hWnd come first,
// then the table's properties.
const ClassInfo& rkxButton::Class() const {
    static const ClassInfo info = [] {
        using T = rkxButton;
        ClassBuilder<T> b("rkxButton", "UxKit2.rkxButton");
        b.Property(
             "Redraw", 0x4003001C, +[](T& c) { return c.Redraw; }, +[](T& c, bool v) { c.Redraw = v; })
            .Hidden()
            .Get("hDC", 0x68030012, &T::hDC)
            .Get("hWnd", DISPID_HWND, &T::hWnd);
        Properties().Describe(b);
        // One parameter list serves both KeyDown and KeyUp.
        const auto key = TypedParams({{"KeyCode", VarType::Integer}, {"Shift", VarType::Integer}});
        b.Method("Refresh", 0x60030014, &T::Refresh)
            .Method("About", DISPID_ABOUTBOX, &T::About)
            .Event("Click", DISPID_CLICK)
            .Event("DblClick", DISPID_DBLCLICK)
            .Event("MouseDown", DISPID_MOUSEDOWN, MouseEventParams())
            .Event("MouseMove", DISPID_MOUSEMOVE, MouseEventParams())
            .Event("MouseUp", DISPID_MOUSEUP, MouseEventParams())
            .Event("KeyDown", DISPID_KEYDOWN, key)
            .Event("KeyPress", DISPID_KEYPRESS, TypedParams({{"KeyAscii", VarType::Integer}}))
            .Event("KeyUp", DISPID_KEYUP, key)
            .Event("MouseEnter", 1)
            .Event("MouseLeave", 2);
        // MouseEnter and MouseLeave carry no arguments and are raised by HoverPoll.
        return b.Creatable().Help("Push button").Build();
    }();
    return info;
}

void rkxButton::RegisterTypes(TypeLibrary& library) {
    library.RegisterEnum(
        {"CCFocusRectConstants", {{"ccfsNone", 0}, {"ccfsAroundBorder", 1}, {"ccfaAroundText", 2}}});
    // A temporary button is made only to reach Class, whose information is the same static for
    // every instance.
    library.Register(rkxButton().Class());
}

// ---- lifecycle ------------------------------------------------------------------------------------

void rkxButton::Initialize() {
    Redraw = true;
    // PaintPicture and the checked pattern draw nothing without the painter, as after Terminate.
    painter_ = std::make_unique<pcmPainting>();
    if (auto* s = Surface()) s->SetCanGetFocus(true);
    tmrButtonTimeOut_ = std::make_shared<HostTimer>();
    // The timer starts off; Show, PressBegan or an appearance change turn it on.
    tmrButtonTimeOut_->SetEnabled(false);
    tmrButtonTimeOut_->SetInterval(kHoverInterval);
    // A weak reference: the timer must not keep the button alive.
    std::weak_ptr<DispatchObject> self = weak_from_this();
    // The connection is kept so that Terminate can disconnect the handler before dropping the
    // timer.
    timerConnection_ =
        tmrButtonTimeOut_->Connect("Timer", [self](DispatchObject&, const EventInfo&, std::span<Variant>) {
            // Once the button is gone the lock fails and the tick does nothing.
            if (auto alive = std::dynamic_pointer_cast<rkxButton>(self.lock())) alive->HoverPoll();
        });
}

void rkxButton::InitProperties() {
    // Off while defaults are applied; the Refresh at the end paints once.
    Redraw = false;
    // A button placed on a form without a size of its own takes the standard 82 x 25 pixels.
    if (auto extender = GetExtender(); extender && extender->Width() == 0 && extender->Height() == 0)
        extender->Move(extender->Left(), extender->Top(), kDefaultWidth, kDefaultHeight);
    Properties().Reset(*this);
    // Its own copy of the ambient font, so that changing it leaves the form's font alone.
    SetFont(Ambient().font->Clone());
    Redraw = true;
    Refresh();
}

void rkxButton::ReadProperties(PropertyBag& bag) {
    Redraw = false;
    Properties().Read(*this, bag);
    Redraw = true;
    SubscribeColourChanges();
    // Access keys are taken from the caption just read.
    UpdateAccessKeys();
}

void rkxButton::WriteProperties(PropertyBag& bag) {
    Properties().Write(*this, bag);
}

void rkxButton::Show() {
    // Hover is polled only in user mode; a design-time button never starts the timer here.
    SetTimer(UserMode());
    Refresh();
}

void rkxButton::Hide() {
    SetTimer(false);
}

void rkxButton::Terminate() {
    // Each step on its own, so that one failing does not keep the others from running.
    TerminateCommon();
    if (tmrButtonTimeOut_) {
        tmrButtonTimeOut_->Disconnect(timerConnection_);
        tmrButtonTimeOut_->SetEnabled(false);
    }
    tmrButtonTimeOut_.reset();
    painter_.reset();
    dotted_.reset();
}

void rkxButton::AmbientChanged(const std::string& name) {
    // Only DisplayAsDefault changes the picture, through the default-button frame in PaintBorder.
    if (name == "DisplayAsDefault") Refresh();
}

void rkxButton::About() {
    ShowAboutBox();
}

// ---- properties -----------------------------------------------------------------------------------

void rkxButton::CaptionChanged() {
    UpdateAccessKeys();
    Refresh();
}

void rkxButton::AppearanceChanged() {
    SetTimerByVisibility();
    Refresh();
}

void rkxButton::RepaintIfFocused() {
    // The focus rectangle shows only while the button has the focus.
    if (hasFocus_) Refresh();
}

void rkxButton::SetEnabled(bool value) {
    // Setting the current value neither notifies the host nor repaints.
    if (value == Enabled()) return;
    if (auto* s = Surface()) s->SetEnabled(value);
    PropertyChanged("Enabled");
    Refresh();
}

void rkxButton::UpdateAccessKeys() {
    // The characters marked with "&" in the caption; pressing one reaches AccessKeyPress.
    if (auto* s = Surface()) s->SetAccessKeys(AccessKeyCharacters(caption_));
}

// ---- hover ----------------------------------------------------------------------------------------

void rkxButton::SetTimer(bool on) {
    // Switched only on a change, so that the poll keeps its pace while the mouse is busy.
    if (tmrButtonTimeOut_ && tmrButtonTimeOut_->Enabled() != on) tmrButtonTimeOut_->SetEnabled(on);
}

void rkxButton::SetTimerByVisibility() {
    auto extender = GetExtender();
    // On only in user mode with a visible extender; with no extender the timer goes off.
    SetTimer(UserMode() && extender && extender->Visible());
}

void rkxButton::HoverPoll() {
    const bool over = IsCursorOverWindow(static_cast<plat::HWND>(hWnd()));
    // Only a crossing of the window edge acts, so each crossing raises one MouseEnter or
    // MouseLeave and one repaint.
    if (over == lastOver_) return;
    lastOver_ = over;
    // Focus or a held space bar keeps hover_ true, so a flat button keeps its border while the
    // pointer is away.
    hover_ = hasFocus_ || spaceHeld_ ? true : over;
    // A held button pops up while the pointer is outside and goes down again when it returns.
    if (Press().Held() || spaceHeld_) pressed_ = over;
    RaiseEvent(over ? "MouseEnter" : "MouseLeave");
    Refresh();
}

// ---- input ----------------------------------------------------------------------------------------

void rkxButton::HandleInput(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    // Mouse messages are handled first; only those HandleMouse declines reach the key cases.
    if (HandleMouse(msg, wParam, lParam)) return;
    // A key handler may release the button; it stays whole until this returns.
    auto self = shared_from_this();
    switch (msg) {
    case plat::WM_KEYDOWN: {
        // The vector is passed on so that a handler's change to KeyCode can be read back from
        // args[0].
        std::vector<Variant> args = {static_cast<int16_t>(wParam), KeyShiftState()};
        RaiseEvent("KeyDown", args);
        // The application may have cancelled the key by setting KeyCode to 0.
        if (KeyCodeAfter(args[0]) != vbKeySpace) return;
        // Pressed and held, so Refresh draws the button sunk until the matching KeyUp or a loss of
        // focus.
        pressed_ = spaceHeld_ = true;
        return Refresh();
    }
    case plat::WM_CHAR: {
        std::vector<Variant> args = {static_cast<int16_t>(wParam)};
        return RaiseEvent("KeyPress", args);
    }
    case plat::WM_KEYUP: {
        std::vector<Variant> args = {static_cast<int16_t>(wParam), KeyShiftState()};
        RaiseEvent("KeyUp", args);
        // A release clicks only a button the space bar went down on.
        if (KeyCodeAfter(args[0]) != vbKeySpace || !spaceHeld_) return;
        spaceHeld_ = false;
        pressed_ = false;
        Refresh();
        // Click is raised after the repaint, so the button already shows up when the handler runs.
        return RaiseEvent("Click");
    }
    default:
        return;
    }
}

void rkxButton::PressBegan(int16_t) {
    // Down until the release, or until the poll finds the pointer outside; the poll runs meanwhile
    // whatever the appearance, to notice it.
    hover_ = pressed_ = true;
    // Turned on even where SetTimerByVisibility would leave it off; PressEnded returns it to that
    // rule.
    SetTimer(true);
    Refresh();
}

void rkxButton::PressEnded() {
    SetTimerByVisibility();
    pressed_ = false;
    Refresh();
}

void rkxButton::GotFocus() {
    hasFocus_ = true;
    Refresh();
}

void rkxButton::LostFocus() {
    hasFocus_ = false;
    // Hover no longer comes from focus, so it is taken from where the cursor is now.
    hover_ = IsCursorOverWindow(static_cast<plat::HWND>(hWnd()));
    // The space bar's release now goes elsewhere: a button it held down comes up without a click.
    if (spaceHeld_) {
        spaceHeld_ = false;
        // A mouse press still held keeps the button down.
        if (!Press().Held()) pressed_ = false;
    }
    Refresh();
}

void rkxButton::AccessKeyPress(int16_t) {
    // An access key clicks at once, without drawing a press.
    RaiseEvent("Click");
}

// ---- painting -------------------------------------------------------------------------------------

void rkxButton::Refresh() {
    if (!Redraw) return;
    ControlSurface* s = Surface();
    if (!s || !s->hDC()) return;
    const plat::HDC dc = s->hDC();
    const int W = s->ScaleWidth(), H = s->ScaleHeight();
    const bool down = pressed_ || clicked_ || checked_;
    // Each cause adds one pixel of content shift: a pressed, checked button moves its picture and
    // caption by 2 pixels.
    const int d = (pressed_ ? 1 : 0) + (clicked_ || checked_ ? 1 : 0);
    Painting = true;
    s->SetBackColor(colours_.BackColor);
    // Clears to BackColor, so nothing of the last picture stays.
    s->Cls();
    if (checked_ && painter_) {
        // The checked pattern's brush is made when a button is first drawn checked: most never are.
        if (!dotted_) dotted_ = std::make_unique<pcmDottedGDI>();
        dotted_->Rectangle(dc, 0, 0, W, H, 1, plat::PATCOPY, true, colours_.BackColor,
                           colours_.HighlightColor);
    }
    PaintBorder(dc, W, H, down);

    // Content inset: border width plus 2. For example, a border of width 2 on an 82-pixel-wide
    // button gives m = 4 and aw = 74.
    const int m = BorderWidth(borderStyle_) + 2;
    const int aw = W - 2 * m, ah = H - 2 * m;
    if (picture_) PaintPicture(dc, m, aw, ah, d);
    plat::RECT text{};
    if (!caption_.empty()) text = PaintCaption(dc, m, aw, ah, d);

    if (focusRect_ != ccfsNone && hasFocus_) {
        // Around the text means 2 pixels outside the caption's rectangle; with no caption it falls
        // back to the content area.
        if (focusRect_ == ccfaAroundText && !caption_.empty())
            DrawFocusBox(dc, text.left - 2, text.top - 2, text.right - text.left + 4,
                         text.bottom - text.top + 4);
        else
            DrawFocusBox(dc, m, m, W - 2 * m, H - 2 * m);
    }
    Painting = false;
    // Hands the finished picture to the surface.
    s->Refresh();
}

void rkxButton::PaintBorder(plat::HDC dc, int W, int H, bool down) {
    const bool runMode = UserMode();
    auto up = [&] {
        DrawControlBorder(dc, borderStyle_, W, H, colours_.BackColor, colours_.HighlightColor,
                          colours_.HighlightDkColor, colours_.ShadowColor, colours_.ShadowDkColor, 0,
                          runMode);
    };
    // Down: the light and dark roles change places.
    auto sunk = [&] {
        DrawControlBorder(dc, borderStyle_, W, H, colours_.BackColor, colours_.ShadowColor,
                          colours_.ShadowDkColor, colours_.HighlightColor, colours_.HighlightDkColor, 0,
                          runMode);
    };
    // A flat button in run mode has no border until it is hovered or focused.
    if (appearance_ == ccaFlat && runMode && !hover_ && !hasFocus_) return;
    // The default button, when FocusBorder is set: a one-pixel outline in the dark shadow, with
    // the frame drawn inside it.
    if (Ambient().displayAsDefault && borderStyle_ != tbbsNone && focusBorder_) {
        DrawBoxOutline(dc, 0, 0, W, H, colours_.ShadowDkColor);
        // Pressed: an etched border sinks as a whole; any other style shows only a one-pixel
        // shadow line inside the outline.
        if (down) {
            if (borderStyle_ == tbbsEtched)
                sunk();
            else
                DrawBoxOutline(dc, 1, 1, W - 2, H - 2, colours_.ShadowColor);
            return;
        }
        switch (borderStyle_) {
        case tbbsRaisedDouble:
        case tbbsInsetDouble:
            // The outer edge in the dark shadow, so that the frame is 2 pixels at bottom and right.
            DrawControlBorder(dc, borderStyle_, W - 1, H - 1, colours_.BackColor, colours_.ShadowDkColor,
                              colours_.HighlightColor, colours_.ShadowColor, colours_.ShadowDkColor, 0,
                              runMode);
            SetPixelColour(dc, 1, H - 3, colours_.HighlightColor);
            SetPixelColour(dc, W - 3, 1, colours_.HighlightColor);
            return;
        case tbbsRaised:
        case tbbsInset:
            // Raised and inset styles both draw raised here, one pixel inside the outline.
            DrawBorderRect(dc, 1, 1, W - 2, H - 2, tbbsRaised, kNoColour, colours_.HighlightColor,
                           colours_.HighlightDkColor, colours_.ShadowColor, colours_.ShadowDkColor);
            return;
        default:
            return up();
        }
    }
    down ? sunk() : up();
}

void rkxButton::PaintPicture(plat::HDC dc, int m, int aw, int ah, int d) {
    // A wrapper with no picture in it draws nothing, like no wrapper.
    const plat::Picture* picture = picture_ ? picture_->Picture().get() : nullptr;
    if (!picture || !painter_) return;
    const int pw = HimetricToPixels(picture->Width()), ph = HimetricToPixels(picture->Height());
    plat::POINT at =
        AlignItem(pictureAlignment_, m, m, aw, ah, pw, ph, pictureOffsetX_, pictureOffsetY_, false);
    // The pressed or checked shift applies after alignment and offsets.
    at.x += d;
    at.y += d;
    // A disabled button uses the disabled rendering whatever the picture's type; an enabled icon
    // is drawn as it is, any other picture with the mask colour.
    if (!Enabled())
        painter_->PaintDisabledPicture(dc, picture, at.x, at.y, pw, ph, 0, 0, maskColor_);
    else if (picture->Type() == plat::PICTYPE_ICON)
        painter_->PaintStandardPicture(dc, picture, at.x, at.y, pw, ph);
    else
        painter_->PaintTransparentPicture(dc, picture, at.x, at.y, pw, ph, 0, 0, maskColor_);
}

plat::RECT rkxButton::PaintCaption(plat::HDC dc, int m, int aw, int ah, int d) {
    ControlSurface* s = Surface();
    // TextWidth and TextHeight below measure in the surface's font, so the control's font is set
    // first.
    if (Font()) s->SetFont(Font());
    // The caption never reaches beyond the inner area (nor has a negative size on a tiny button).
    auto place = [&](int w, int h) {
        w = std::max(0, std::min(w, aw));
        h = std::max(0, std::min(h, ah));
        plat::POINT at =
            AlignItem(captionAlignment_, m, m, aw, ah, w, h, captionOffsetX_, captionOffsetY_, true);
        return plat::RECT{at.x, at.y, at.x + w, at.y + h};
    };
    // First pass: the one-line size clamped to the area. DT_CALCRECT then wraps the text within
    // that width, and the result is placed again; a caption wider than aw, for example, wraps onto
    // two lines and is realigned at the new height.
    plat::RECT box = place(s->TextWidth(caption_), s->TextHeight(caption_));
    plat::RECT measured = DrawAlignedText(dc, caption_, box.left, box.top, box.right - box.left,
                                          box.bottom - box.top, kCaptionMeasure);
    box = place(measured.right - measured.left, measured.bottom - measured.top);
    // Shifted after placing, so the press offset is not clamped away by the area.
    plat::OffsetRect(&box, d, d);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (Enabled()) {
        DrawAlignedText(dc, caption_, box.left, box.top, w, h, kCaptionDraw, colours_.ForeColor);
    } else {
        // Disabled: a highlight copy one pixel down and right, then the shadow copy on top, giving
        // an engraved look.
        DrawAlignedText(dc, caption_, box.left + 1, box.top + 1, w, h, kCaptionDraw, colours_.HighlightColor);
        DrawAlignedText(dc, caption_, box.left, box.top, w, h, kCaptionDraw, colours_.ShadowColor);
    }
    // Refresh uses this rectangle for the focus box around the text.
    return box;
}

} // namespace uxkit2
