// The host side of a control: the lifecycle the container drives and the services it offers.
//
// A control derives from UserControl. Its container (a Form, at design or run time) gives it a site:
// ambient values (UserMode, font, display name...), its extender, and the change notification that
// marks the form modified. The container calls the lifecycle in this order: Initialize;
// InitProperties (new control) or ReadProperties (loaded control); Show; Resize; WriteProperties
// when saving; Terminate.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/Extender.h"
#include "uxkit2/host/PropertyBag.h"
#include "uxkit2/host/StdFont.h"

namespace plat::host {

struct AmbientProperties {
    bool userMode = true; // false at design time
    std::shared_ptr<StdFont> font = std::make_shared<StdFont>();
    std::string displayName;
    bool displayAsDefault = false; // the control is its form's default control (extender Default)
    bool rightToLeft = false;
};

// What a container provides to each control it holds.
class ControlSite {
  public:
    virtual ~ControlSite() = default;
    virtual const AmbientProperties& Ambient() const = 0;
    virtual std::shared_ptr<Extender> GetExtender() const = 0;
    // A persisted property changed: the form is modified and the designer refreshes its list.
    virtual void PropertyChanged(const std::string& name) = 0;
    // The control's drawing surface; nullptr when the container has none.
    virtual ControlSurface* Surface() const = 0;
};

class UserControl : public DispatchObject {
  public:
    virtual void Initialize() {}
    virtual void InitProperties() {}
    virtual void ReadProperties(PropertyBag&) {}
    virtual void WriteProperties(PropertyBag&) {}
    virtual void Show() {}
    virtual void Hide() {}
    virtual void Resize() {}
    virtual void Paint() {}
    virtual void Terminate() {}
    virtual void AmbientChanged(const std::string&) {}
    // Mouse and keyboard messages of the control's surface (WM_MOUSEMOVE..WM_MBUTTONDBLCLK,
    // WM_KEYDOWN..WM_CHAR, and WM_CAPTURECHANGED when the surface loses the mouse), forwarded by the host
    // with the control kept alive meanwhile.
    virtual void HandleInput(UINT, WPARAM, LPARAM) {}
    // The control's window gained or lost the keyboard focus.
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // The user pressed one of the control's access keys (Alt and the character; the character comes
    // as typed), or Enter (13) for the form's default control, or Escape (27) for its cancel control.
    virtual void AccessKeyPress(int16_t) {}

    void SetSite(ControlSite* site) { site_ = site; }
    ControlSite* Site() const { return site_; }

    // Ambient values; a control without a site sees the defaults (run mode).
    const AmbientProperties& Ambient() const;
    bool UserMode() const { return Ambient().userMode; }
    // The extender, or nullptr without a site.
    std::shared_ptr<Extender> GetExtender() const { return site_ ? site_->GetExtender() : nullptr; }
    void PropertyChanged(const std::string& name) {
        if (site_) site_->PropertyChanged(name);
    }
    ControlSurface* Surface() const { return site_ ? site_->Surface() : nullptr; }

  private:
    ControlSite* site_ = nullptr;
    mutable std::unique_ptr<AmbientProperties> standalone_;
};

} // namespace plat::host
