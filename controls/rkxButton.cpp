#include "controls/rkxButton.h"

#include <algorithm>
#include <cmath>

#include "framework/AboutBoxHook.h"
#include "framework/MouseState.h"
#include "framework/PropertyReader.h"
#include "framework/modStrings.h"
#include "framework/modWindowRoutines.h"
#include "host/ControlSurface.h"
#include "host/HostError.h"
#include "host/TypeLibrary.h"
#include "text/Text.h"
#include "user/User.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// Mouse buttons and shift keys as the events report them.
constexpr int16_t vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
constexpr int16_t vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;
constexpr int16_t vbKeySpace = 32;

// Caption text: centred, broken at words, cut with an ellipsis; "&" marks the access key.
constexpr plat::UINT kCaptionDraw = plat::DT_CENTER | plat::DT_WORDBREAK | plat::DT_END_ELLIPSIS;
constexpr plat::UINT kCaptionMeasure = kCaptionDraw | plat::DT_CALCRECT;
constexpr uint32_t kDefaultMaskColor = 0xFF00FF;
constexpr int32_t kHoverInterval = 100;
constexpr float kDefaultWidth = 1230, kDefaultHeight = 375; // twips

// The key code as a handler left it; one it made unreadable counts as cancelled.
int16_t KeyCodeAfter(const Variant& v) {
    try {
        return CInt(v);
    } catch (const Error&) {
        return 0;
    }
}

int HimetricToPixels(int32_t himetric) {
    return static_cast<int>(std::lround(ControlSurface::ScaleX(himetric, vbHimetric, vbPixels)));
}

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

const ClassInfo& rkxButton::Class() const {
    static const ClassInfo info = [] {
        using T = rkxButton;
        ClassBuilder<T> b("rkxButton", "UxKit2.rkxButton");
        auto colour = [&b](const char* name, DISPID id, uint32_t (T::*get)() const,
                           void (T::*set)(uint32_t)) { b.Property(name, id, get, set).Returns("OLE_COLOR"); };
        b.Property(
             "Redraw", 0x4003001C, +[](T& c) { return c.Redraw; }, +[](T& c, bool v) { c.Redraw = v; })
            .Hidden()
            .Property("FocusBorder", 0x68030013, &T::FocusBorder, &T::SetFocusBorder)
            .Get("hDC", 0x68030012, &T::hDC)
            .Get("hWnd", DISPID_HWND, &T::hWnd)
            .Property("Clicked", 0x68030011, &T::Clicked, &T::SetClicked)
            .Property("Checked", 0x68030010, &T::Checked, &T::SetChecked)
            .Property("PictureAlignment", 0x6803000F, &T::PictureAlignment, &T::SetPictureAlignment)
            .Returns("CCAlignmentConstants");
        colour("MaskColor", 0x6803000E, &T::MaskColor, &T::SetMaskColor);
        b.Property("PictureOffsetY", 0x6803000D, &T::PictureOffsetY, &T::SetPictureOffsetY)
            .Property("PictureOffsetX", 0x6803000C, &T::PictureOffsetX, &T::SetPictureOffsetX)
            .Property("Picture", 0x6803000B, &T::Picture, &T::SetPicture)
            .Property("FocusRect", 0x6803000A, &T::FocusRect, &T::SetFocusRect)
            .Returns("CCFocusRectConstants")
            .Property("CaptionOffsetY", 0x68030009, &T::CaptionOffsetY, &T::SetCaptionOffsetY)
            .Property("CaptionOffsetX", 0x68030008, &T::CaptionOffsetX, &T::SetCaptionOffsetX)
            .Property("CaptionAlignment", 0x68030007, &T::CaptionAlignment, &T::SetCaptionAlignment)
            .Returns("CCAlignmentConstants")
            .Property("Enabled", DISPID_ENABLED, &T::Enabled, &T::SetEnabled)
            .Property("Caption", DISPID_CAPTION, &T::Caption, &T::SetCaption)
            .Method("Refresh", 0x60030014, &T::Refresh)
            .Property("BorderStyle", DISPID_BORDERSTYLE, &T::BorderStyle, &T::SetBorderStyle)
            .Returns("CCTBBorderStyleConstants")
            .Property("Appearance", DISPID_APPEARANCE, &T::Appearance, &T::SetAppearance)
            .Returns("CCAppearanceConstants");
        colour("BackColor", DISPID_BACKCOLOR, &T::BackColor, &T::SetBackColor);
        colour("HighlightColor", 0x68030006, &T::HighlightColor, &T::SetHighlightColor);
        colour("HighlightDkColor", 0x68030005, &T::HighlightDkColor, &T::SetHighlightDkColor);
        colour("ShadowColor", 0x68030004, &T::ShadowColor, &T::SetShadowColor);
        colour("ShadowDkColor", 0x68030003, &T::ShadowDkColor, &T::SetShadowDkColor);
        colour("ForeColor", DISPID_FORECOLOR, &T::ForeColor, &T::SetForeColor);
        const auto mouse = TypedParams({{"Button", VarType::Integer},
                                        {"Shift", VarType::Integer},
                                        {"X", VarType::Single},
                                        {"Y", VarType::Single}});
        const auto key = TypedParams({{"KeyCode", VarType::Integer}, {"Shift", VarType::Integer}});
        b.Property("MousePointer", 0x68030002, &T::MousePointer, &T::SetMousePointer)
            .Property("MouseIcon", 0x68030001, &T::MouseIcon, &T::SetMouseIcon)
            .Property("Font", DISPID_FONT, &T::Font, &T::SetFont)
            .Method("About", DISPID_ABOUTBOX, &T::About)
            .Event("Click", DISPID_CLICK)
            .Event("DblClick", DISPID_DBLCLICK)
            .Event("MouseDown", DISPID_MOUSEDOWN, mouse)
            .Event("MouseMove", DISPID_MOUSEMOVE, mouse)
            .Event("MouseUp", DISPID_MOUSEUP, mouse)
            .Event("KeyDown", DISPID_KEYDOWN, key)
            .Event("KeyPress", DISPID_KEYPRESS, TypedParams({{"KeyAscii", VarType::Integer}}))
            .Event("KeyUp", DISPID_KEYUP, key)
            .Event("MouseEnter", 1)
            .Event("MouseLeave", 2);
        return b.Creatable().Help("Push button").Build();
    }();
    return info;
}

void rkxButton::RegisterTypes(TypeLibrary& library) {
    library.RegisterEnum(
        {"CCFocusRectConstants", {{"ccfsNone", 0}, {"ccfsAroundBorder", 1}, {"ccfaAroundText", 2}}});
    library.Register(rkxButton().Class());
}

// ---- lifecycle ------------------------------------------------------------------------------------

void rkxButton::Initialize() {
    Redraw = true;
    painter_ = std::make_unique<pcmPainting>();
    dotted_ = std::make_unique<pcmDottedGDI>();
    if (auto* s = Surface()) s->SetCanGetFocus(true);
    tmrButtonTimeOut_ = std::make_shared<HostTimer>();
    tmrButtonTimeOut_->SetEnabled(false);
    tmrButtonTimeOut_->SetInterval(kHoverInterval);
    // A weak reference: the timer must not keep the button alive.
    std::weak_ptr<DispatchObject> self = weak_from_this();
    timerConnection_ =
        tmrButtonTimeOut_->Connect("Timer", [self](DispatchObject&, const EventInfo&, std::span<Variant>) {
            if (auto alive = std::dynamic_pointer_cast<rkxButton>(self.lock())) alive->HoverPoll();
        });
}

void rkxButton::InitProperties() {
    Redraw = false;
    // A button placed on a form without a size of its own takes the standard 82 x 25 pixels.
    if (auto extender = GetExtender(); extender && extender->Width() == 0 && extender->Height() == 0)
        extender->Move(extender->Left(), extender->Top(), kDefaultWidth, kDefaultHeight);
    focusBorder_ = true;
    maskColor_ = kDefaultMaskColor;
    focusRect_ = ccfsAroundBorder;
    captionAlignment_ = pictureAlignment_ = ccalCenterCenter;
    caption_ = Ambient().displayName;
    borderStyle_ = tbbsRaisedDouble;
    appearance_ = ccaStandard;
    clicked_ = checked_ = false;
    captionOffsetX_ = captionOffsetY_ = pictureOffsetX_ = pictureOffsetY_ = 0;
    picture_.reset();
    backColor_ = kDefaultBackColor;
    foreColor_ = kDefaultForeColor;
    highlight_ = kDefaultHighlightColor;
    highlightDk_ = kDefaultHighlightDkColor;
    shadow_ = kDefaultShadowColor;
    shadowDk_ = kDefaultShadowDkColor;
    // Its own copy of the ambient font, so that changing it leaves the form's font alone.
    SetFont(Ambient().font->Clone());
    Redraw = true;
    Refresh();
}

void rkxButton::ReadProperties(PropertyBag& bag) {
    Redraw = false;
    PropertyReader reader(bag);
    auto readPicture = [](const Variant& v) {
        auto picture = std::dynamic_pointer_cast<StdPicture>(CObj(v));
        return picture && !picture->IsBlank() ? picture : nullptr;
    };
    ControlSurface* surface = Surface();
    reader.Boolean("FocusBorder", true, focusBorder_);
    reader.Boolean("Clicked", false, clicked_);
    reader.Boolean("Checked", false, checked_);
    reader.Colour("MaskColor", kDefaultMaskColor, maskColor_);
    reader.Read("Picture", Variant::Nothing(), [&](const Variant& v) { picture_ = readPicture(v); });
    reader.Enum("FocusRect", ccfsAroundBorder, ccfaAroundText, focusRect_);
    reader.Integer("CaptionOffsetX", 0, captionOffsetX_);
    reader.Integer("CaptionOffsetY", 0, captionOffsetY_);
    reader.Integer("PictureOffsetX", 0, pictureOffsetX_);
    reader.Integer("PictureOffsetY", 0, pictureOffsetY_);
    reader.Enum("CaptionAlignment", ccalCenterCenter, ccalBottomRight, captionAlignment_);
    reader.Enum("PictureAlignment", ccalCenterCenter, ccalBottomRight, pictureAlignment_);
    reader.Read("Enabled", true, [&](const Variant& v) {
        bool enabled = CBool(v);
        if (surface) surface->SetEnabled(enabled);
    });
    reader.Read("Caption", Ambient().displayName, [&](const Variant& v) { caption_ = CStr(v); });
    reader.Enum("BorderStyle", tbbsRaisedDouble, tbbsEtched, borderStyle_);
    reader.Enum("Appearance", ccaStandard, ccaFlat, appearance_);
    reader.Read("MousePointer", int16_t{0}, [&](const Variant& v) {
        int16_t pointer = CInt(v);
        if (surface) surface->SetMousePointer(pointer);
    });
    reader.Read("MouseIcon", Variant::Nothing(), [&](const Variant& v) {
        auto icon = readPicture(v);
        if (surface) surface->SetMouseIcon(icon);
    });
    reader.Colour("BackColor", kDefaultBackColor, backColor_);
    reader.Colour("ForeColor", kDefaultForeColor, foreColor_);
    reader.Colour("HighlightColor", kDefaultHighlightColor, highlight_);
    reader.Colour("HighlightDkColor", kDefaultHighlightDkColor, highlightDk_);
    reader.Colour("ShadowColor", kDefaultShadowColor, shadow_);
    reader.Colour("ShadowDkColor", kDefaultShadowDkColor, shadowDk_);
    ReadFont(bag);
    Redraw = true;
    SubscribeColourChanges();
    UpdateAccessKeys();
}

void rkxButton::WriteProperties(PropertyBag& bag) {
    auto picture = [](const std::shared_ptr<StdPicture>& p) { return p ? Variant(p) : Variant::Nothing(); };
    bag.WriteProperty("FocusBorder", focusBorder_, true);
    bag.WriteProperty("Clicked", clicked_, false);
    bag.WriteProperty("Checked", checked_, false);
    bag.WriteProperty("MaskColor", maskColor_, kDefaultMaskColor);
    bag.WriteProperty("Picture", picture(picture_), Variant::Nothing());
    bag.WriteProperty("FocusRect", static_cast<int32_t>(focusRect_), int32_t{ccfsAroundBorder});
    bag.WriteProperty("CaptionOffsetX", captionOffsetX_, int16_t{0});
    bag.WriteProperty("CaptionOffsetY", captionOffsetY_, int16_t{0});
    bag.WriteProperty("PictureOffsetX", pictureOffsetX_, int16_t{0});
    bag.WriteProperty("PictureOffsetY", pictureOffsetY_, int16_t{0});
    bag.WriteProperty("CaptionAlignment", captionAlignment_, int32_t{ccalCenterCenter});
    bag.WriteProperty("PictureAlignment", pictureAlignment_, int32_t{ccalCenterCenter});
    bag.WriteProperty("Enabled", Enabled(), true);
    bag.WriteProperty("Caption", caption_, Ambient().displayName);
    bag.WriteProperty("BorderStyle", borderStyle_, int32_t{tbbsRaisedDouble});
    bag.WriteProperty("Appearance", static_cast<int32_t>(appearance_), int32_t{ccaStandard});
    bag.WriteProperty("MousePointer", MousePointer(), int16_t{0});
    bag.WriteProperty("MouseIcon", picture(MouseIcon()), Variant::Nothing());
    bag.WriteProperty("BackColor", backColor_, kDefaultBackColor);
    bag.WriteProperty("ForeColor", foreColor_, kDefaultForeColor);
    bag.WriteProperty("HighlightColor", highlight_, kDefaultHighlightColor);
    bag.WriteProperty("HighlightDkColor", highlightDk_, kDefaultHighlightDkColor);
    bag.WriteProperty("ShadowColor", shadow_, kDefaultShadowColor);
    bag.WriteProperty("ShadowDkColor", shadowDk_, kDefaultShadowDkColor);
    if (Font()) bag.WriteProperty("Font", Font(), Ambient().font);
}

void rkxButton::Show() {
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
    if (name == "DisplayAsDefault") Refresh();
}

void rkxButton::About() {
    ShowAboutBox();
}

// ---- properties -----------------------------------------------------------------------------------

template <class V> void rkxButton::Assign(V& field, V value, const char* name) {
    if (field == value) return;
    field = value;
    PropertyChanged(name);
    Refresh();
}

void rkxButton::SetCaption(const std::string& value) {
    if (caption_ == value) return;
    caption_ = value;
    PropertyChanged("Caption");
    UpdateAccessKeys();
    Refresh();
}

void rkxButton::SetCaptionAlignment(int32_t value) {
    if (value == captionAlignment_) return;
    if (!InRange(value, ccalTopLeft, ccalBottomRight)) return ReportError("CaptionAlignment (Let)", 380, "");
    Assign(captionAlignment_, value, "CaptionAlignment");
}

void rkxButton::SetCaptionOffsetX(int16_t value) {
    Assign(captionOffsetX_, value, "CaptionOffsetX");
}

void rkxButton::SetCaptionOffsetY(int16_t value) {
    Assign(captionOffsetY_, value, "CaptionOffsetY");
}

void rkxButton::SetPicture(std::shared_ptr<StdPicture> value) {
    // Always taken: the same object may hold a new image.
    picture_ = value && !value->IsBlank() ? std::move(value) : nullptr;
    PropertyChanged("Picture");
    Refresh();
}

void rkxButton::SetPictureAlignment(int32_t value) {
    if (value == pictureAlignment_) return;
    if (!InRange(value, ccalTopLeft, ccalBottomRight)) return ReportError("PictureAlignment (Let)", 380, "");
    Assign(pictureAlignment_, value, "PictureAlignment");
}

void rkxButton::SetPictureOffsetX(int16_t value) {
    Assign(pictureOffsetX_, value, "PictureOffsetX");
}

void rkxButton::SetPictureOffsetY(int16_t value) {
    Assign(pictureOffsetY_, value, "PictureOffsetY");
}

void rkxButton::SetMaskColor(uint32_t value) {
    Assign(maskColor_, value, "MaskColor");
}

void rkxButton::SetBorderStyle(int32_t value) {
    if (value == borderStyle_) return;
    if (!InRange(value, tbbsNone, tbbsEtched)) return ReportError("BorderStyle (Let)", 380, "");
    Assign(borderStyle_, value, "BorderStyle");
}

void rkxButton::SetAppearance(CCAppearanceConstants value) {
    if (value == appearance_) return;
    if (!InRange(value, ccaStandard, ccaFlat)) return ReportError("Appearance (Let)", 380, "");
    appearance_ = value;
    PropertyChanged("Appearance");
    SetTimerByVisibility();
    Refresh();
}

void rkxButton::SetFocusRect(CCFocusRectConstants value) {
    if (value == focusRect_) return;
    if (!InRange(value, ccfsNone, ccfaAroundText)) return ReportError("FocusRect (Let)", 380, "");
    focusRect_ = value;
    PropertyChanged("FocusRect");
    // The focus rectangle shows only while the button has the focus.
    if (hasFocus_) Refresh();
}

void rkxButton::SetFocusBorder(bool value) {
    focusBorder_ = value;
    PropertyChanged("FocusBorder");
    Refresh();
}

void rkxButton::SetClicked(bool value) {
    Assign(clicked_, value, "Clicked");
}

void rkxButton::SetChecked(bool value) {
    Assign(checked_, value, "Checked");
}

void rkxButton::SetEnabled(bool value) {
    if (value == Enabled()) return;
    if (auto* s = Surface()) s->SetEnabled(value);
    PropertyChanged("Enabled");
    Refresh();
}

void rkxButton::SetBackColor(uint32_t value) {
    Assign(backColor_, value, "BackColor");
}

void rkxButton::SetForeColor(uint32_t value) {
    Assign(foreColor_, value, "ForeColor");
}

void rkxButton::SetHighlightColor(uint32_t value) {
    Assign(highlight_, value, "HighlightColor");
}

void rkxButton::SetHighlightDkColor(uint32_t value) {
    Assign(highlightDk_, value, "HighlightDkColor");
}

void rkxButton::SetShadowColor(uint32_t value) {
    Assign(shadow_, value, "ShadowColor");
}

void rkxButton::SetShadowDkColor(uint32_t value) {
    Assign(shadowDk_, value, "ShadowDkColor");
}

void rkxButton::UpdateAccessKeys() {
    if (auto* s = Surface()) s->SetAccessKeys(AccessKeyCharacters(caption_));
}

// ---- hover ----------------------------------------------------------------------------------------

void rkxButton::SetTimer(bool on) {
    // Switched only on a change, so that the poll keeps its pace while the mouse is busy.
    if (tmrButtonTimeOut_ && tmrButtonTimeOut_->Enabled() != on) tmrButtonTimeOut_->SetEnabled(on);
}

void rkxButton::SetTimerByVisibility() {
    auto extender = GetExtender();
    SetTimer(UserMode() && extender && extender->Visible());
}

void rkxButton::HoverPoll() {
    const bool over = IsCursorOverWindow(static_cast<plat::HWND>(hWnd()));
    if (over == lastOver_) return;
    lastOver_ = over;
    hover_ = hasFocus_ || spaceHeld_ ? true : over;
    // A held button pops up while the pointer is outside and goes down again when it returns.
    if (mouseHeld_ || spaceHeld_) pressed_ = over;
    RaiseEvent(over ? "MouseEnter" : "MouseLeave");
    Refresh();
}

// ---- input ----------------------------------------------------------------------------------------

void rkxButton::HandleInput(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    // A handler may release the button; it stays whole until this returns.
    auto self = shared_from_this();
    const plat::HWND hwnd = static_cast<plat::HWND>(hWnd());
    int16_t button = 0;
    switch (msg) {
    case plat::WM_MOUSEMOVE:
        return RaiseMouseEvent("MouseMove", MouseButtonsHeld(wParam), wParam, lParam);
    case plat::WM_CAPTURECHANGED:
        // Another window took the mouse while a button was held: the press is over, without a
        // release here (no MouseUp, no Click), and the button pops up.
        if (LettingGoOfMouse() || !mouseHeld_) return;
        leftPressed_ = false;
        mouseHeld_ = pressed_ = false;
        SetTimerByVisibility();
        Refresh();
        return;
    case plat::WM_LBUTTONDBLCLK:
        // The second press of a double click is the double click: no press, and no click on release.
        leftPressed_ = false;
        if (hwnd) plat::SetCapture(hwnd);
        return RaiseEvent("DblClick");
    case plat::WM_LBUTTONDOWN:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONDBLCLK:
    case plat::WM_MBUTTONDOWN:
    case plat::WM_MBUTTONDBLCLK:
        button = msg == plat::WM_LBUTTONDOWN                                    ? vbLeftButton
                 : msg == plat::WM_RBUTTONDOWN || msg == plat::WM_RBUTTONDBLCLK ? vbRightButton
                                                                                : vbMiddleButton;
        if (button == vbLeftButton) leftPressed_ = true;
        // The button keeps the pointer while a mouse button is held, so the release comes back here.
        if (hwnd) plat::SetCapture(hwnd);
        mouseHeld_ = hover_ = pressed_ = true;
        SetTimer(true);
        Refresh();
        return RaiseMouseEvent("MouseDown", button, wParam, lParam);
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONUP:
    case plat::WM_MBUTTONUP: {
        button = msg == plat::WM_LBUTTONUP   ? vbLeftButton
                 : msg == plat::WM_RBUTTONUP ? vbRightButton
                                             : vbMiddleButton;
        LetGoOfMouse(wParam);
        SetTimerByVisibility();
        mouseHeld_ = pressed_ = false;
        Refresh();
        RaiseMouseEvent("MouseUp", button, wParam, lParam);
        if (button != vbLeftButton || !leftPressed_) return;
        leftPressed_ = false;
        // A click is a left press and release both on the button.
        plat::RECT client{};
        plat::POINT at{plat::GET_X_LPARAM(lParam), plat::GET_Y_LPARAM(lParam)};
        if (hwnd && plat::GetClientRect(hwnd, &client) && plat::PtInRect(&client, at)) RaiseEvent("Click");
        return;
    }
    case plat::WM_KEYDOWN: {
        std::vector<Variant> args = {static_cast<int16_t>(wParam), KeyShiftState()};
        RaiseEvent("KeyDown", args);
        // The application may have cancelled the key by setting KeyCode to 0.
        if (KeyCodeAfter(args[0]) != vbKeySpace) return;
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
        return RaiseEvent("Click");
    }
    default:
        return;
    }
}

void rkxButton::GotFocus() {
    hasFocus_ = true;
    Refresh();
}

void rkxButton::LostFocus() {
    hasFocus_ = false;
    hover_ = IsCursorOverWindow(static_cast<plat::HWND>(hWnd()));
    // The space bar's release now goes elsewhere: a button it held down comes up without a click.
    if (spaceHeld_) {
        spaceHeld_ = false;
        if (!mouseHeld_) pressed_ = false;
    }
    Refresh();
}

void rkxButton::AccessKeyPress(int16_t) {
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
    const int d = (pressed_ ? 1 : 0) + (clicked_ || checked_ ? 1 : 0);
    Painting = true;
    s->SetBackColor(backColor_);
    s->Cls();
    if (checked_ && dotted_)
        dotted_->Rectangle(dc, 0, 0, W, H, 1, plat::PATCOPY, true, backColor_, highlight_);
    PaintBorder(dc, W, H, down);

    const int m = BorderWidth(borderStyle_) + 2;
    const int aw = W - 2 * m, ah = H - 2 * m;
    if (picture_) PaintPicture(dc, m, aw, ah, d);
    plat::RECT text{};
    if (!caption_.empty()) text = PaintCaption(dc, m, aw, ah, d);

    if (focusRect_ != ccfsNone && hasFocus_) {
        if (focusRect_ == ccfaAroundText && !caption_.empty())
            DrawFocusBox(dc, text.left - 2, text.top - 2, text.right - text.left + 4,
                         text.bottom - text.top + 4);
        else
            DrawFocusBox(dc, m, m, W - 2 * m, H - 2 * m);
    }
    Painting = false;
    s->Refresh();
}

void rkxButton::PaintBorder(plat::HDC dc, int W, int H, bool down) {
    const bool runMode = UserMode();
    auto up = [&] {
        DrawControlBorder(dc, borderStyle_, W, H, backColor_, highlight_, highlightDk_, shadow_, shadowDk_, 0,
                          runMode);
    };
    // Down: the light and dark roles change places.
    auto sunk = [&] {
        DrawControlBorder(dc, borderStyle_, W, H, backColor_, shadow_, shadowDk_, highlight_, highlightDk_, 0,
                          runMode);
    };
    if (appearance_ == ccaFlat && runMode && !hover_ && !hasFocus_) return;
    if (Ambient().displayAsDefault && borderStyle_ != tbbsNone && focusBorder_) {
        DrawBoxOutline(dc, 0, 0, W, H, shadowDk_);
        if (down) {
            if (borderStyle_ == tbbsEtched)
                sunk();
            else
                DrawBoxOutline(dc, 1, 1, W - 2, H - 2, shadow_);
            return;
        }
        switch (borderStyle_) {
        case tbbsRaisedDouble:
        case tbbsInsetDouble:
            // The outer edge in the dark shadow, so that the frame is 2 pixels at bottom and right.
            DrawControlBorder(dc, borderStyle_, W - 1, H - 1, backColor_, shadowDk_, highlight_, shadow_,
                              shadowDk_, 0, runMode);
            SetPixelColour(dc, 1, H - 3, highlight_);
            SetPixelColour(dc, W - 3, 1, highlight_);
            return;
        case tbbsRaised:
        case tbbsInset:
            DrawBorderRect(dc, 1, 1, W - 2, H - 2, tbbsRaised, kNoColour, highlight_, highlightDk_, shadow_,
                           shadowDk_);
            return;
        default:
            return up();
        }
    }
    down ? sunk() : up();
}

void rkxButton::PaintPicture(plat::HDC dc, int m, int aw, int ah, int d) {
    const plat::Picture* picture = picture_ ? picture_->Picture().get() : nullptr;
    if (!picture || !painter_) return;
    const int pw = HimetricToPixels(picture->Width()), ph = HimetricToPixels(picture->Height());
    plat::POINT at =
        AlignItem(pictureAlignment_, m, m, aw, ah, pw, ph, pictureOffsetX_, pictureOffsetY_, false);
    at.x += d;
    at.y += d;
    if (!Enabled())
        painter_->PaintDisabledPicture(dc, picture, at.x, at.y, pw, ph, 0, 0, maskColor_);
    else if (picture->Type() == plat::PICTYPE_ICON)
        painter_->PaintStandardPicture(dc, picture, at.x, at.y, pw, ph);
    else
        painter_->PaintTransparentPicture(dc, picture, at.x, at.y, pw, ph, 0, 0, maskColor_);
}

plat::RECT rkxButton::PaintCaption(plat::HDC dc, int m, int aw, int ah, int d) {
    ControlSurface* s = Surface();
    if (Font()) s->SetFont(Font());
    // The caption never reaches beyond the inner area (nor has a negative size on a tiny button).
    auto place = [&](int w, int h) {
        w = std::max(0, std::min(w, aw));
        h = std::max(0, std::min(h, ah));
        plat::POINT at =
            AlignItem(captionAlignment_, m, m, aw, ah, w, h, captionOffsetX_, captionOffsetY_, true);
        return plat::RECT{at.x, at.y, at.x + w, at.y + h};
    };
    plat::RECT box = place(s->TextWidth(caption_), s->TextHeight(caption_));
    plat::RECT measured = DrawAlignedText(dc, caption_, box.left, box.top, box.right - box.left,
                                          box.bottom - box.top, kCaptionMeasure);
    box = place(measured.right - measured.left, measured.bottom - measured.top);
    plat::OffsetRect(&box, d, d);
    const int w = box.right - box.left, h = box.bottom - box.top;
    if (Enabled()) {
        DrawAlignedText(dc, caption_, box.left, box.top, w, h, kCaptionDraw, foreColor_);
    } else {
        DrawAlignedText(dc, caption_, box.left + 1, box.top + 1, w, h, kCaptionDraw, highlight_);
        DrawAlignedText(dc, caption_, box.left, box.top, w, h, kCaptionDraw, shadow_);
    }
    return box;
}

} // namespace uxkit2
