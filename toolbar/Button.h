// One toolbar button: what it shows (caption, pictures, style, state), its drop-down menu items, and
// the rectangle layout gave it. The button never draws itself.
//
// A button belongs to at most one Buttons collection, its owner. A change the toolbar has to show is
// reported to the owner, which raises ButtonPropertyChanged, saying whether the toolbar must lay out
// again or only repaint this button. A button outside any collection reports to nobody, and its own
// errors (Key, Style) are dropped, since they go through the owner's error routine. The back
// reference is weak: an application may keep a button after its collection is gone.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/TypeLibrary.h"

namespace uxkit2 {

class Buttons;
class MenuItems;

enum CCTBButtonStyleConstants : int32_t {
    tbsyNormal = 0,
    tbsyCheck = 1,
    tbsyButtonGroup = 2,
    tbsySeparator = 3,
    tbsyPlaceholder = 4,
    tbsyDropDown = 5,
    tbsyDragHandle = 6,
    tbsyCustomise = 7,
    tbsyMenu = 8,
};

enum CCTBButtonValueConstants : int32_t {
    tbbvUnpressed = 0,
    tbbvPressed = 1,
};

class Button : public plat::host::DispatchObject {
  public:
    Button() = default;
    // Releasing a button clears its menu items.
    ~Button() override;

    static const plat::host::ClassInfo& ClassDescription();
    const plat::host::ClassInfo& Class() const override { return ClassDescription(); }
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    const std::string& Key() const { return key_; }
    // 35602 "Key is not unique in collection" when the owner already finds the new key (a key that
    // reads as a non-zero number always names a position, so it is always refused in a collection).
    void SetKey(const std::string& key);
    const plat::host::Variant& Picture() const { return picture_; }
    void SetPicture(const plat::host::Variant& picture);
    const plat::host::Variant& PictureOver() const { return pictureOver_; }
    void SetPictureOver(const plat::host::Variant& picture);
    const plat::host::Variant& PictureDown() const { return pictureDown_; }
    void SetPictureDown(const plat::host::Variant& picture);
    CCTBButtonStyleConstants Style() const { return style_; }
    // 380 "Invalid property value" for a value outside the enumeration.
    void SetStyle(CCTBButtonStyleConstants style);
    const std::string& ToolTipText() const { return toolTipText_; }
    void SetToolTipText(const std::string& text) { toolTipText_ = text; }
    const std::string& Description() const { return description_; }
    void SetDescription(const std::string& text) { description_ = text; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Ghosted() const { return ghosted_; }
    void SetGhosted(bool ghosted);
    CCTBButtonValueConstants Value() const { return value_; }
    void SetValue(CCTBButtonValueConstants value);
    const plat::host::Variant& Tag() const { return tag_; }
    void SetTag(const plat::host::Variant& tag) { tag_ = tag; }
    // -1 or 0.
    int16_t AlwaysShowCaption() const { return alwaysShowCaption_; }
    void SetAlwaysShowCaption(int16_t show);
    int32_t PlaceholderSize() const { return placeholderSize_; }
    void SetPlaceholderSize(int32_t size);

    // The position in the collection, rewritten by the collection after every change of order.
    int16_t Index() const { return index_; }
    void SetIndex(int16_t index);
    // The pixel rectangle layout assigned.
    int32_t Left() const { return left_; }
    void SetLeft(int32_t left) { left_ = left; }
    int32_t Top() const { return top_; }
    void SetTop(int32_t top) { top_ = top; }
    int32_t Width() const { return width_; }
    void SetWidth(int32_t width) { width_ = width; }
    int32_t Height() const { return height_; }
    void SetHeight(int32_t height) { height_ = height; }

    // The same rectangle in twips, with the screen's twips per pixel, rounded to whole twips.
    int32_t ClientLeft() const;
    int32_t ClientTop() const;
    int32_t ClientWidth() const;
    int32_t ClientHeight() const;

    // The menu items, created on first use. Any change in them repaints the button.
    std::shared_ptr<MenuItems> ButtonMenus();

    // The collection the button belongs to; nullptr when none.
    std::shared_ptr<Buttons> Owner() const { return owner_.lock(); }

  private:
    friend class Buttons;

    // Asks the owner to raise ButtonPropertyChanged.
    void Changed(bool requiresFullRefresh);
    void ReportError(std::string_view member, int32_t number, std::string_view description);
    // Clears the menu items and lets go of the list, which no longer reports to this button.
    void DropButtonMenus();

    std::string caption_;
    std::string key_;
    plat::host::Variant picture_ = int16_t{0};
    plat::host::Variant pictureOver_ = int16_t{0};
    plat::host::Variant pictureDown_ = int16_t{0};
    CCTBButtonStyleConstants style_ = tbsyNormal;
    std::string toolTipText_;
    std::string description_;
    bool enabled_ = true;
    bool visible_ = true;
    bool ghosted_ = false;
    CCTBButtonValueConstants value_ = tbbvUnpressed;
    plat::host::Variant tag_;
    int16_t alwaysShowCaption_ = 0;
    int32_t placeholderSize_ = 0;
    int16_t index_ = 0;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;

    std::shared_ptr<MenuItems> pButtonMenus_;
    ConnectionId menusConnection_ = 0;

    std::weak_ptr<Buttons> owner_;
    // The place in the owner's list, kept by the owner whatever the application writes to Index.
    size_t position_ = 0;
};

} // namespace uxkit2
