/*
 * Holds one menu entry's display state and reports each change of caption, enabled, checked,
 * picture or key to its list through Changed, which does nothing when the list is gone or was
 * never set. Index and Tag change without any report.
 */
#include "uxkit2/toolbar/MenuItem.h"

#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/toolbar/MenuItems.h"

namespace uxkit2 {

using namespace plat::host;

// Caption takes identifier 0. Tag is listed for Get, Let and Set by reference, and both writes go
// through SetTag, so it takes plain values and object references alike.
const ClassInfo& MenuItem::ClassDescription() {
    static const ClassInfo info =
        ClassBuilder<MenuItem>("MenuItem")
            .Property("Caption", 0, &MenuItem::Caption, &MenuItem::SetCaption)
            .Property("Index", 0x68030000, &MenuItem::Index, &MenuItem::SetIndex)
            .Property("Enabled", 0x68030002, &MenuItem::Enabled, &MenuItem::SetEnabled)
            .Property("Checked", 0x68030003, &MenuItem::Checked, &MenuItem::SetChecked)
            .Property("Picture", 0x68030004, &MenuItem::Picture, &MenuItem::SetPicture)
            .Property("Key", 0x68030005, &MenuItem::Key, &MenuItem::SetKey)
            .Get("Tag", 0x40030002, &MenuItem::Tag)
            .Let("Tag", 0x40030002, &MenuItem::SetTag)
            .SetRef("Tag", 0x40030002, &MenuItem::SetTag)
            .Build();
    return info;
}

void MenuItem::RegisterTypes(TypeLibrary& library) {
    library.Register(MenuItem::ClassDescription());
}

void MenuItem::SetCaption(const std::string& caption) {
    caption_ = caption;
    Changed();
}

void MenuItem::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Changed();
}

void MenuItem::SetChecked(bool checked) {
    checked_ = checked;
    Changed();
}

void MenuItem::SetPicture(const Variant& picture) {
    picture_ = picture;
    Changed();
}

void MenuItem::SetKey(const std::string& key) {
    key_ = key;
    Changed();
}

void MenuItem::Changed() {
    if (std::shared_ptr<MenuItems> owner = owner_.lock()) owner->ItemChanged();
}

} // namespace uxkit2
