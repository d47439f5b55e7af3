// The run-time and design-time container of controls: a Form holds its controls with their
// extenders and sites, creates them by ProgID, drives their lifecycle, and loads and saves itself as
// a form file.
//
// Loading is all or nothing: the controls are created and read into a new form, and only a form whose
// every control was created and read is returned. A control's ReadProperties must not raise (reading
// is continue-on-error); if one does anyway, the load fails with the control named.
//
// The form is a top-level window (hidden until Show) and every control has a child window with a
// persistent image (ControlSurface), inside its container's. Aligned controls (Align 1 to 4) are laid
// along the client edges from the back of the z-order to the front, so in the order they were placed
// until an extender's ZOrder moves one, again whenever the form is resized or that order changes.
// Positions and sizes are twips, 15 to the pixel.
//
// Keys: a character typed with Alt goes to the first visible, enabled control that lists it among its
// access keys (ControlSurface::AccessKeys), which takes the focus if it can; Enter goes to the default
// control and Escape to the cancel control (extender Default and Cancel) instead of the focused one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/Extender.h"
#include "uxkit2/host/FormFile.h"
#include "uxkit2/host/HostTip.h"
#include "uxkit2/host/UserControl.h"

namespace plat::host {

class TypeLibrary;
class Form;

// The form's Controls collection: by name, by name and control-array index, or by 0-based position.
class ControlsCollection : public DispatchObject {
  public:
    explicit ControlsCollection(Form& form) : form_(&form) {}
    const ClassInfo& Class() const override;
    // Item(name) of a control that is not in an array, Item(name, index) of an array element,
    // Item(position) from 0. Raises 9 when nothing matches.
    std::shared_ptr<Extender> Item(const Variant& key, const Variant& arrayIndex);
    int32_t Count() const;
    void Detach() { form_ = nullptr; }

  private:
    Form* form_; // the owning form; cleared when the form goes
};

class Form : public DispatchObject {
  public:
    // Use Create: the form hands out references to itself.
    Form(std::string name, bool userMode);
    ~Form() override;
    static std::shared_ptr<Form> Create(std::string name, bool userMode);
    // A form built from file data, its controls created through the library by ProgID and read from
    // their property bags. Raises FormFileError (place "/controls/N") when a control cannot be made.
    static std::shared_ptr<Form> Load(const FormData& data, bool userMode, const TypeLibrary& library,
                                      const std::string& fileName = {});
    static std::shared_ptr<Form> LoadFile(const std::string& path, bool userMode, const TypeLibrary& library);

    const ClassInfo& Class() const override;

    const std::string& Name() const { return name_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    std::shared_ptr<ControlsCollection> Controls() const { return controls_; }
    bool UserMode() const { return ambient_.userMode; }
    AmbientProperties& Ambient() { return ambient_; }
    // Change an ambient value; every started control hears AmbientChanged with the ambient's name
    // ("Font", "RightToLeft").
    void SetAmbientFont(std::shared_ptr<StdFont> font);
    void SetRightToLeft(bool value);
    // Renames a control, as the designer does; the control hears "DisplayName" and controls placed in
    // it stay in it. Raises 380 for a name that is not valid or is already used.
    void Rename(Extender& extender, const std::string& name);
    // The form's own saved settings (Caption, size, colours) beyond its name.
    PropertyBag& Properties() { return properties_; }

    // Places a new control (InitProperties path). container: the extender of a control on this form.
    std::shared_ptr<Extender> Add(const std::string& progId, const std::string& name, int16_t index = -1,
                                  const std::shared_ptr<Extender>& container = nullptr,
                                  const TypeLibrary* library = nullptr);
    // Finds a control by name and index (-1: not an array element); nullptr when none.
    std::shared_ptr<Extender> Find(const std::string& name, int16_t index = -1) const;
    const std::vector<std::shared_ptr<Extender>>& ControlList() const { return order_; }
    // The control behind an extender as the host sees it, or nullptr for a foreign object.
    static std::shared_ptr<UserControl> ControlOf(const Extender& extender);

    // Shows the form's window and runs Show on every control, in order.
    void Show();
    HWND hWnd() const { return hwnd_; }
    // Lays the aligned controls along the client edges.
    void Arrange();
    // The form's data with each control's WriteProperties.
    FormData Save();
    void SaveFile(const std::string& path) { SaveFormFile(path, Save()); }
    // Terminates every control (each step guarded) and releases them.
    void Unload();

    // A control reported a property change: the form is modified.
    bool Modified() const { return modified_; }
    void ClearModified() { modified_ = false; }
    using ChangeHook = std::function<void(Extender&, const std::string& property)>;
    void SetChangeHook(ChangeHook hook) { changeHook_ = std::move(hook); }

  private:
    class Site;
    struct Entry {
        std::shared_ptr<Extender> extender;
        std::shared_ptr<UserControl> control; // nullptr for a foreign object
        std::unique_ptr<Site> site;
        std::unique_ptr<ControlSurface> surface;
        std::string container; // reference of the containing control, "" for the form
        // What the stored bag held that the control never asked for (written by a newer version of
        // it): saved again as it was, so that loading and saving a form loses nothing.
        PropertyBag unread;
        bool ready = false; // initialised and read: from now on it hears of resizes
        bool shown = false; // has had its first Show, and the Resize that follows it
        // The place in the z-order: higher is nearer the front. Placing a control puts it in front.
        int64_t zOrder = 0;
    };
    // stored: the position, size and visibility the control is loaded with, so that its window is
    // made as it will stay (nullptr: a new control, placed at the extender's defaults).
    Entry& Place(ObjectRef object, const std::string& name, int16_t index,
                 const std::shared_ptr<Extender>& container, const ExtenderValues* stored = nullptr);
    void CreateWindow();
    Entry* EntryOf(const Extender& extender);
    // The key of a control's name and index in byName_: names compare without regard to case.
    static std::string NameKey(const std::string& name, int16_t index);
    // The control a reference ("Name" or "Name(2)") names, or nullptr.
    std::shared_ptr<Extender> FindReference(const std::string& reference) const;
    void PlaceSurface(Entry& e);
    // Shows a started control. The first time, the control also hears Resize after Show, as the
    // lifecycle has it: a control loaded with a stored size lays itself out for the size it has.
    void ShowControl(const std::shared_ptr<Extender>& extender);
    void ExtenderChanged(Extender& extender, const std::string& property);
    // Moves a control to the front or the back of the z-order and lays the aligned controls out again.
    void Reorder(Entry& e, bool toFront);
    // Keeps the default and cancel roles with one control each and tells the controls concerned.
    void RoleChanged(Extender& extender, const std::string& property);
    // Tells the started controls (or just `only`) that an ambient value changed.
    void TellAmbientChanged(const std::string& name, const Extender* only = nullptr);
    // The host's tip for a control's ToolTipText, from the mouse and keys of its window (run mode).
    void TipInput(const Extender& extender, HWND window, UINT msg);
    // Access keys (Alt and a character), Enter and Escape typed anywhere on the form: true when a
    // control took the key.
    bool RouteKey(UINT msg, WPARAM wParam);

    std::string name_;
    std::string caption_;
    AmbientProperties ambient_;
    PropertyBag properties_;
    std::shared_ptr<ControlsCollection> controls_;
    std::vector<Entry> entries_;
    std::vector<std::shared_ptr<Extender>> order_;
    // Forms hold thousands of controls: finding one by name or by extender takes no walk.
    std::unordered_map<std::string, std::shared_ptr<Extender>> byName_;
    std::unordered_map<const Extender*, size_t> entryIndex_; // into entries_
    bool modified_ = false;
    ChangeHook changeHook_;
    HWND hwnd_ = 0;
    WNDPROC proc_ = 0;
    bool arranging_ = false;
    int64_t frontZOrder_ = 0, backZOrder_ = 0;
    HostTip tip_;
};

} // namespace plat::host
