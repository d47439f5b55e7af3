// A property page: one tab of the property sheet the designer shows for the selected controls.
//
// The sheet (PropertySheet) is the page's site. It gives the page the selected controls, numbered
// from 0; the page's changed flag (true makes the sheet offer Apply); the page's window, a surface with
// a persistent image like a control's, in the page font (Tahoma 8.25); and these notifications:
//   Initialize        once, when the page and its window have been made;
//   SelectionChanged  the selected controls were set (it may come several times);
//   ApplyChanges      on Apply and on OK, while the page is changed; the sheet then clears the flag;
//   EditProperty      the user asked to edit one named property on this page;
//   Terminate         the sheet is closing;
//   HandleInput       the mouse and keyboard messages of the page's own window.
// A page applies its fields through the controls' own setters, so every change is reported to the
// host like any other; an error a setter raises reaches the designer through the sheet.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "uxkit2/core/Types.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/DispatchObject.h"

namespace plat::host {

class PropertyPage;

// What the sheet offers each of its pages.
class PropertyPageSite {
  public:
    virtual ~PropertyPageSite() = default;
    virtual const std::vector<ObjectRef>& SelectedControls() const = 0;
    // The page's changed flag moved: the sheet offers Apply while any page is changed.
    virtual void PageChanged(PropertyPage& page) = 0;
    // The page's window; nullptr until the sheet has made it.
    virtual ControlSurface* PageSurface(const PropertyPage& page) const = 0;
};

class PropertyPage : public DispatchObject {
  public:
    // Caption on the page's tab and its design size in twips.
    PropertyPage(std::string caption, int widthTwips, int heightTwips)
        : caption_(std::move(caption)), width_(widthTwips), height_(heightTwips) {}

    virtual void Initialize() {}
    virtual void SelectionChanged() {}
    virtual void ApplyChanges() {}
    virtual void EditProperty(const std::string&) {}
    virtual void Terminate() {}
    virtual void HandleInput(UINT, WPARAM, LPARAM) {}

    const std::string& Caption() const { return caption_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The selected controls (empty without a site) and their count.
    const std::vector<ObjectRef>& SelectedControls() const;
    int32_t SelectedCount() const { return static_cast<int32_t>(SelectedControls().size()); }
    // Control number `index` of the selection, from 0; 9 "Subscript out of range" beyond it.
    ObjectRef SelectedControl(int32_t index) const;

    bool Changed() const { return changed_; }
    void SetChanged(bool changed);

    ControlSurface* Surface() const { return site_ ? site_->PageSurface(*this) : nullptr; }
    int32_t hWnd() const;

    void SetSite(PropertyPageSite* site) { site_ = site; }
    PropertyPageSite* Site() const { return site_; }

  private:
    std::string caption_;
    int width_, height_;
    bool changed_ = false;
    PropertyPageSite* site_ = nullptr;
};

} // namespace plat::host
