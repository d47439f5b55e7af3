// One item of a toolbar button's drop-down menu.
//
// Every change of what the item shows is reported to the list it belongs to, which raises its
// Changed event; there is no comparison with the old value and no validation (keys need not be
// unique here). An item outside any list reports to nobody. The back reference is weak, so an
// application may keep an item after its list is gone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/TypeLibrary.h"

namespace uxkit2 {

class MenuItems;

class MenuItem : public plat::host::DispatchObject {
  public:
    // Members with their dispatch identifiers, as the type library lists them.
    static const plat::host::ClassInfo& ClassDescription();
    const plat::host::ClassInfo& Class() const override { return ClassDescription(); }
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    int16_t Index() const { return index_; }
    void SetIndex(int16_t index) { index_ = index; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    // An image number or key in the toolbar's image list.
    const plat::host::Variant& Picture() const { return picture_; }
    void SetPicture(const plat::host::Variant& picture);
    const std::string& Key() const { return key_; }
    void SetKey(const std::string& key);
    const plat::host::Variant& Tag() const { return tag_; }
    void SetTag(const plat::host::Variant& tag) { tag_ = tag; }

    // The list the item belongs to; nullptr when none.
    std::shared_ptr<MenuItems> Owner() const { return owner_.lock(); }

  private:
    friend class MenuItems;

    void Changed();

    std::string caption_;
    int16_t index_ = 0;
    bool enabled_ = true;
    bool checked_ = false;
    plat::host::Variant picture_ = int16_t{0};
    std::string key_;
    plat::host::Variant tag_;
    std::weak_ptr<MenuItems> owner_;
};

} // namespace uxkit2
