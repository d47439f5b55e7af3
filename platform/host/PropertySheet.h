// The designer's property sheet: the pages for the selected controls as tabs above one page area,
// with OK, Cancel and Apply below.
//
// Each page gets its own window, the size of the largest page, and only the chosen page's window
// shows. Apply is offered while any page is changed. Apply applies every changed page, in tab order;
// OK applies and closes; Cancel, Esc and the close box close without applying. When a page raises an
// error while applying, the designer shows it in a message box (critical icon, OK, the error's source
// as title), the sheet stays open on that page, and the page stays changed so nothing is lost.
//
// Pages are made by ProgID from the type library, in the order a control's class lists them
// (ClassInfo::propertyPages); names that the library cannot make (the host's standard font, colour
// and picture pages) are reported by PagesFor so the caller can say so.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "uxkit2/core/Types.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/PropertyPage.h"
#include "uxkit2/host/StdFont.h"

namespace plat::host {

class TypeLibrary;

class PropertySheet : private PropertyPageSite {
  public:
    enum Button { OK, Cancel, Apply };

    PropertySheet(std::string caption, std::vector<ObjectRef> selected);
    ~PropertySheet() override;
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    // Adds a page after those already there; before Create only.
    void AddPage(std::shared_ptr<PropertyPage> page);
    // The pages the class of `control` lists, made through `library`; the ProgIDs that could not be
    // made as pages are added to `missing`.
    static std::vector<std::shared_ptr<PropertyPage>> PagesFor(const DispatchObject& control,
                                                               const TypeLibrary& library,
                                                               std::vector<std::string>* missing = nullptr);

    // Makes the window (centred on the screen, hidden) and every page's window; then each page hears
    // Initialize and SelectionChanged, and the first page is chosen. False when there is no page or
    // no window can be made.
    bool Create();
    // Shows the sheet and runs a modal loop until it is closed (or no more input can come).
    void ShowModal();
    HWND hWnd() const { return hwnd_; }
    bool IsOpen() const { return hwnd_ != 0; }

    const std::vector<std::shared_ptr<PropertyPage>>& Pages() const { return pages_; }
    size_t ActivePage() const { return active_; }
    void Activate(size_t index);
    // Sets the selected controls again; every page hears SelectionChanged.
    void SetSelection(std::vector<ObjectRef> selected);
    // Chooses the page and asks it to edit the named property.
    void EditProperty(size_t page, const std::string& property);

    bool CanApply() const;
    // Applies every changed page; false when one raised (that page is then chosen).
    bool ApplyChanges();
    // The buttons as the user presses them.
    void Press(Button button);
    // Every page hears Terminate, then the windows go.
    void Close();

    // Client pixels, for tests and painting.
    RECT TabRect(size_t index) const;
    RECT ButtonRect(Button button) const;
    RECT PageRect() const;

  private:
    // PropertyPageSite
    const std::vector<ObjectRef>& SelectedControls() const override { return selected_; }
    void PageChanged(PropertyPage& page) override;
    ControlSurface* PageSurface(const PropertyPage& page) const override;

    void Layout();
    void Paint(HDC dc);
    LRESULT Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    int HitButton(int x, int y) const;

    std::string caption_;
    std::vector<ObjectRef> selected_;
    std::vector<std::shared_ptr<PropertyPage>> pages_;
    std::vector<std::unique_ptr<ControlSurface>> surfaces_;
    std::shared_ptr<StdFont> font_;
    std::vector<int> tabWidths_;
    SIZE page_{0, 0}; // pixels
    size_t active_ = 0;
    int pressed_ = -1; // the button held down with the mouse
    HWND hwnd_ = 0;
    WNDPROC proc_ = 0;
};

} // namespace plat::host
