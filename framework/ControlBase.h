// What every control of the library shares with its host: Redraw, the font objects with their change
// notification, Enabled, MousePointer, MouseIcon, hWnd, hDC, ParentX, the colour defaults, and the
// pair of error routines that raise in run mode and show a message box in design mode.
//
// A control derives from ControlBase, implements Refresh (its complete repaint) and adds its own
// members; CommonMembers() puts the shared ones into its class description with their standard
// DISPIDs.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/ColourRoles.h"
#include "framework/modErrors.h"
#include "host/ClassBuilder.h"
#include "host/StdFont.h"
#include "host/StdPicture.h"
#include "host/UserControl.h"

namespace uxkit2 {

class ISubclass;

class ControlBase : public plat::host::UserControl {
  public:
    ~ControlBase() override;

    // The control's complete repaint. Implementations return at once while Redraw is False.
    virtual void Refresh() = 0;

    bool Redraw = true;

    const std::shared_ptr<plat::host::StdFont>& Font() const { return pFont_; }
    // Nothing raises 380 "Cannot set Font to Nothing" (member "Font (Set)"); otherwise the font is
    // kept, becomes the surface font, "Font" is reported and the control repaints.
    void SetFont(std::shared_ptr<plat::host::StdFont> font);
    const std::shared_ptr<plat::host::StdFont>& ToolTipFont() const { return toolTipFont_; }
    // As SetFont ("ToolTipFont (Set)"), without a repaint.
    void SetToolTipFont(std::shared_ptr<plat::host::StdFont> font);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    int16_t MousePointer() const;
    void SetMousePointer(int16_t pointer);
    std::shared_ptr<plat::host::StdPicture> MouseIcon() const;
    void SetMouseIcon(std::shared_ptr<plat::host::StdPicture> icon);
    int32_t hWnd() const;
    int32_t hDC() const;
    plat::host::ObjectRef ParentX() const;

    // The control's error routines (Part of every control class): see modErrors.h.
    void ReportError(std::string_view member, int32_t number, std::string_view description) const;
    void ReportUnexpectedError(std::string_view member) const;

    // InitProperties' share: Font and ToolTipFont from the ambient font, Redraw True.
    void InitCommonProperties();
    // ReadProperties' "Font": the stored font, through SetFont. A font is required: a value that is
    // not one keeps the control's font, or gives a control that has none yet the ambient font. The
    // ambient font is the form's, so the control always works on its own copy of it.
    void LoadFont(const plat::host::Variant& stored);
    // A value outside a property's range was assigned (`member` is "Name (Let)"): 380 through the
    // control's error routine. Nothing is stored.
    virtual void InvalidPropertyValue(std::string_view member) const;
    // ReadProperties' share, after Redraw is True again: in run mode the control window's
    // WM_SYSCOLORCHANGE comes to SysColourChanged (and goes no further). A failure leaves the control
    // without colour updates; reading goes on.
    void SubscribeColourChanges();
    // Terminate's share: gives up the WM_SYSCOLORCHANGE subscription (if any) and stops listening to
    // the font objects.
    void TerminateCommon();

    // The arguments of MouseDown, MouseMove and MouseUp: (Button As Integer, Shift As Integer,
    // X As Single, Y As Single), all by reference.
    static std::vector<plat::host::ParamInfo> MouseEventParams();

    // Adds Redraw, Font, ToolTipFont, Enabled, MousePointer, MouseIcon, hWnd, hDC, ParentX, Refresh and
    // About to a class description.
    template <class T> static void CommonMembers(plat::host::ClassBuilder<T>& b);

  protected:
    // The system colours changed while the control is subscribed: a complete repaint.
    virtual void SysColourChanged() { Refresh(); }

    // While the control paints, font changes it makes itself (a temporary Bold) are not notifications.
    bool Painting = false;

    // The standard mouse events of the control's surface: MouseMove, MouseDown and MouseUp with
    // (Button, Shift, X, Y), DblClick for a left double click, and Click for a left press and release
    // both on the control. While a button is held the control keeps the mouse, so the release comes
    // back to it even outside (and then raises MouseUp only). The caller keeps the control alive
    // meanwhile: a handler may unload its form. Other messages do nothing.
    void RaiseMouseEvents(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
    // Raises `event`(button, shift, x, y) with the client point of lParam.
    void RaiseMouseEvent(const char* event, int16_t button, plat::WPARAM keys, plat::LPARAM lParam);
    // Gives up the mouse the control kept while a button was held, once no button is held any more.
    // The control's own letting go is not a loss: WM_CAPTURECHANGED meanwhile is to be ignored
    // (LettingGoOfMouse is true), while one at any other time means another window took the mouse
    // and the press is over without a release.
    void LetGoOfMouse(plat::WPARAM keys);
    bool LettingGoOfMouse() const { return lettingGo_; }

  private:
    void ListenTo(std::shared_ptr<plat::host::StdFont>& slot, uint64_t& id,
                  std::shared_ptr<plat::host::StdFont> font, bool repaint);

    std::shared_ptr<ISubclass> colourSubscriber_;
    plat::HWND colourWindow_ = 0;
    std::shared_ptr<plat::host::StdFont> pFont_;
    std::shared_ptr<plat::host::StdFont> toolTipFont_;
    uint64_t fontListener_ = 0, toolTipFontListener_ = 0;
    bool leftPressed_ = false; // a left press waits for its release to be a click
    bool lettingGo_ = false;
};

template <class T> void ControlBase::CommonMembers(plat::host::ClassBuilder<T>& b) {
    using namespace plat::host;
    b.Property(
         "Redraw", 0x40030011, +[](T& c) { return c.Redraw; }, +[](T& c, bool v) { c.Redraw = v; })
        .Hidden()
        .Property("Font", DISPID_FONT, &T::Font, &T::SetFont)
        .Property("ToolTipFont", 0x68030020, &T::ToolTipFont, &T::SetToolTipFont)
        .Property("Enabled", DISPID_ENABLED, &T::Enabled, &T::SetEnabled)
        .Property("MousePointer", 0x68030021, &T::MousePointer, &T::SetMousePointer)
        .Property("MouseIcon", 0x68030022, &T::MouseIcon, &T::SetMouseIcon)
        .Get("hWnd", DISPID_HWND, &T::hWnd)
        .Get("hDC", 0x68030023, &T::hDC)
        .Get("ParentX", 0x68030024, &T::ParentX)
        .Hidden()
        .Method(
            "Refresh", DISPID_REFRESH, +[](T& c) { c.Refresh(); });
}

} // namespace uxkit2
