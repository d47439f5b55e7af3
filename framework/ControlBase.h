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

#include "uxkit2/framework/ColourRoles.h"
#include "uxkit2/framework/MousePress.h"
#include "uxkit2/framework/modErrors.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/host/UserControl.h"

namespace uxkit2 {

class ISubclass;

class ControlBase : public plat::host::UserControl, protected PressRules {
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

    // The mouse messages of the control's window (and the loss of the mouse) through the press every
    // control shares (MousePress.h), under the rules the control gives by overriding PressRules: by
    // default MouseMove, MouseDown and MouseUp, DblClick for a left double click and Click for a left
    // press and release both on the control. False, having done nothing, for any other message. The
    // control stays alive meanwhile: a handler may unload its form.
    bool HandleMouse(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
    // The press the mouse holds on the control, if any.
    const MousePress& Press() const { return press_; }

  private:
    // The press raises the control's mouse events and asks its rules.
    friend class MousePress;

    void ListenTo(std::shared_ptr<plat::host::StdFont>& slot, uint64_t& id,
                  std::shared_ptr<plat::host::StdFont> font, bool repaint);

    std::shared_ptr<ISubclass> colourSubscriber_;
    plat::HWND colourWindow_ = 0;
    std::shared_ptr<plat::host::StdFont> pFont_;
    std::shared_ptr<plat::host::StdFont> toolTipFont_;
    uint64_t fontListener_ = 0, toolTipFontListener_ = 0;
    MousePress press_;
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
