/*
 * Implements a toolbar button's scriptable properties and registers them with the host's type
 * library. Most setters return early when the value is unchanged. They then call Changed, passing
 * true when the toolbar must lay out again (caption, style, visibility, a picture appearing or
 * disappearing) and false when only this button needs repainting. Changed and ReportError both
 * reach the owning Buttons collection through a weak reference and do nothing without one.
 * ClassDescription builds the dispatch table once, and RegisterTypes adds the two enumerations
 * before the class. The menu list is created on first request, and its Changed event repaints the
 * button until DropButtonMenus disconnects it.
 */
#include "uxkit2/toolbar/Button.h"

#include "uxkit2/framework/Error.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/Screen.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/toolbar/Buttons.h"
#include "uxkit2/toolbar/MenuItems.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// Picture values: an empty string means no picture.
Variant PictureValue(const Variant& picture) {
    // An empty string is stored as the 16-bit integer 0, the same value a new button starts with;
    // anything else, including the text "0", is kept as given.
    return picture.IsString() && picture.String().empty() ? Variant(int16_t{0}) : picture;
}

// Whether a picture value is "no picture": a number 0 or text that reads as exactly 0. A key such as
// "open" is a picture.
bool IsNoPicture(const Variant& picture) {
    if (picture.IsEmpty()) return true;
    // Any numeric variant counts as no picture only when it equals 0 after conversion to double.
    if (picture.HoldsNumber()) return CDbl(picture) == 0;
    return picture.IsString() && IsNumeric(picture) && ReadAsNumber(picture.String()) == 0;
}

int32_t ToTwips(int32_t pixels, double twipsPerPixel) {
    // The product is taken in double and rounded half to even: with a ratio of 22.5, 1 pixel gives
    // 22.5, which rounds to 22, and 3 pixels give 67.5, which rounds to 68.
    return static_cast<int32_t>(RoundHalfEven(pixels * twipsPerPixel));
}

} // namespace

const ClassInfo& Button::ClassDescription() {
    // A function-local static, built on the first call; every instance's Class() returns this same
    // table. Style and Value use separate Get and Let entries, each followed by Returns naming its
    // enumeration, and Tag also gets SetRef so an object can be assigned to it.
    static const ClassInfo info =
        ClassBuilder<Button>("Button")
            .Property("Enabled", 0, &Button::Enabled, &Button::SetEnabled)
            .Property("Caption", DISPID_CAPTION, &Button::Caption, &Button::SetCaption)
            .Property("Key", 0x68030002, &Button::Key, &Button::SetKey)
            .Property("Picture", 0x68030003, &Button::Picture, &Button::SetPicture)
            .Property("PictureOver", 0x68030005, &Button::PictureOver, &Button::SetPictureOver)
            .Property("PictureDown", 0x68030004, &Button::PictureDown, &Button::SetPictureDown)
            .Get("Style", 0x68030006, &Button::Style)
            .Returns("CCTBButtonStyleConstants")
            .Let("Style", 0x68030006, &Button::SetStyle)
            .Returns("CCTBButtonStyleConstants")
            .Property("Visible", 0x68030001, &Button::Visible, &Button::SetVisible)
            .Property("AlwaysShowCaption", 0x68030011, &Button::AlwaysShowCaption,
                      &Button::SetAlwaysShowCaption)
            .Property("Ghosted", 0x68030010, &Button::Ghosted, &Button::SetGhosted)
            .Get("Value", 0x6803000C, &Button::Value)
            .Returns("CCTBButtonValueConstants")
            .Let("Value", 0x6803000C, &Button::SetValue)
            .Returns("CCTBButtonValueConstants")
            .Property("PlaceholderSize", 0x68030012, &Button::PlaceholderSize, &Button::SetPlaceholderSize)
            .Property("ToolTipText", 0x6803000E, &Button::ToolTipText, &Button::SetToolTipText)
            .Property("Description", 0x6803000D, &Button::Description, &Button::SetDescription)
            .Get("Tag", 0x6803000B, &Button::Tag)
            .Let("Tag", 0x6803000B, &Button::SetTag)
            .SetRef("Tag", 0x6803000B, &Button::SetTag)
            .Property("Index", 0x6803000F, &Button::Index, &Button::SetIndex)
            .Property("Left", 0x6803000A, &Button::Left, &Button::SetLeft)
            .Property("Top", 0x68030009, &Button::Top, &Button::SetTop)
            .Property("Width", 0x68030008, &Button::Width, &Button::SetWidth)
            .Property("Height", 0x68030007, &Button::Height, &Button::SetHeight)
            .Get("ButtonMenus", 0x68030013, &Button::ButtonMenus)
            .Returns("MenuItems")
            .Get("ClientLeft", 0x68030018, &Button::ClientLeft)
            .Get("ClientWidth", 0x68030017, &Button::ClientWidth)
            .Get("ClientTop", 0x68030016, &Button::ClientTop)
            .Get("ClientHeight", 0x68030015, &Button::ClientHeight)
            .Build();
    return info;
}

void Button::RegisterTypes(TypeLibrary& library) {
    // The enumerations go in before the class, whose Style and Value members name them through
    // Returns.
    library.RegisterEnum({"CCTBButtonStyleConstants",
                          {{"tbsyNormal", tbsyNormal},
                           {"tbsyCheck", tbsyCheck},
                           {"tbsyButtonGroup", tbsyButtonGroup},
                           {"tbsySeparator", tbsySeparator},
                           {"tbsyPlaceholder", tbsyPlaceholder},
                           {"tbsyDropDown", tbsyDropDown},
                           {"tbsyDragHandle", tbsyDragHandle},
                           {"tbsyCustomise", tbsyCustomise},
                           {"tbsyMenu", tbsyMenu}}});
    library.RegisterEnum(
        {"CCTBButtonValueConstants", {{"tbbvUnpressed", tbbvUnpressed}, {"tbbvPressed", tbbvPressed}}});
    library.Register(Button::ClassDescription());
}

Button::~Button() {
    // Clears the menu items and disconnects from their Changed event before the button is gone.
    DropButtonMenus();
}

void Button::SetCaption(const std::string& caption) {
    if (caption == caption_) return;
    caption_ = caption;
    Changed(true);
}

void Button::SetKey(const std::string& key) {
    if (key == key_) return;
    // Locked once, so the uniqueness check and the notification use the same owner.
    std::shared_ptr<Buttons> owner = owner_.lock();
    // An empty key is never checked against the collection; a non-empty one is refused when
    // PositionOf returns a non-zero position for it. Without an owner, any key is accepted
    // unchecked.
    if (owner && !key.empty() && owner->PositionOf(Variant(key)) != 0) {
        ReportError("Key (Let)", errKeyNotUnique, "Key is not unique in collection");
        return;
    }
    // std::exchange stores the new key and keeps the old one, which KeyChanged receives along with
    // the button.
    std::string old = std::exchange(key_, key);
    if (owner) owner->KeyChanged(*this, old);
}

void Button::SetPicture(const Variant& picture) {
    Variant value = PictureValue(picture);
    // Layout is redone only when the button gains or loses a picture; swapping one picture for
    // another only repaints. There is no equality check, so writing the same picture still reports
    // a repaint.
    bool relayout = IsNoPicture(picture_) || IsNoPicture(value);
    picture_ = std::move(value);
    Changed(relayout);
}

void Button::SetPictureOver(const Variant& picture) {
    // Hover and pressed pictures only ever repaint, and they notify even when unchanged.
    pictureOver_ = PictureValue(picture);
    Changed(false);
}

void Button::SetPictureDown(const Variant& picture) {
    pictureDown_ = PictureValue(picture);
    Changed(false);
}

void Button::SetStyle(CCTBButtonStyleConstants style) {
    if (style == style_) return;
    // This is checked after the equality test, so writing the current style is accepted without a
    // check; values outside 0..8 report 380 and leave the style as it was.
    if (style < tbsyNormal || style > tbsyMenu) {
        ReportError("Style (Let)", errInvalidPropertyValue, "Invalid property value");
        return;
    }
    style_ = style;
    Changed(true);
}

void Button::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Changed(false);
}

void Button::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    Changed(true);
}

void Button::SetGhosted(bool ghosted) {
    if (ghosted == ghosted_) return;
    ghosted_ = ghosted;
    Changed(false);
}

void Button::SetValue(CCTBButtonValueConstants value) {
    if (value == value_) return;
    value_ = value;
    Changed(false);
}

void Button::SetAlwaysShowCaption(int16_t show) {
    // Any non-zero input is normalised to -1, so writing 1 after -1 changes nothing and reports
    // nothing.
    int16_t value = show ? -1 : 0;
    if (value == alwaysShowCaption_) return;
    alwaysShowCaption_ = value;
    // Only a caption can appear or disappear.
    if (!caption_.empty()) Changed(true);
}

void Button::SetPlaceholderSize(int32_t size) {
    if (size == placeholderSize_) return;
    placeholderSize_ = size;
    Changed(false);
}

void Button::SetIndex(int16_t index) {
    // The index is stored with no equality or range check, and IndexWritten is called on every
    // write; position_ is not touched here.
    index_ = index;
    if (std::shared_ptr<Buttons> owner = owner_.lock()) owner->IndexWritten();
}

int32_t Button::ClientLeft() const {
    // Converts layout's pixel left edge with the horizontal ratio; top and height use the vertical
    // one.
    return ToTwips(left_, TwipsPerPixelX());
}

int32_t Button::ClientTop() const {
    return ToTwips(top_, TwipsPerPixelY());
}

int32_t Button::ClientWidth() const {
    return ToTwips(width_, TwipsPerPixelX());
}

int32_t Button::ClientHeight() const {
    return ToTwips(height_, TwipsPerPixelY());
}

std::shared_ptr<MenuItems> Button::ButtonMenus() {
    // Created on first request; later calls return the same list.
    if (!pButtonMenus_) {
        pButtonMenus_ = std::make_shared<MenuItems>();
        // The handler captures a weak reference, so the list does not keep the button alive, and a
        // button that is already gone is skipped.
        std::weak_ptr<DispatchObject> self = weak_from_this();
        menusConnection_ = pButtonMenus_->Connect("Changed", [self](DispatchObject&, const EventInfo&, auto) {
            // Menu changes only repaint and never ask for a new layout.
            if (auto button = std::static_pointer_cast<Button>(self.lock())) button->Changed(false);
        });
    }
    return pButtonMenus_;
}

void Button::DropButtonMenus() {
    // Nothing to do when the list was never requested.
    if (!pButtonMenus_) return;
    // The list is cleared and disconnected rather than just released, since a caller may still
    // hold the shared pointer ButtonMenus returned.
    pButtonMenus_->Clear();
    pButtonMenus_->Disconnect(menusConnection_);
    pButtonMenus_.reset();
}

void Button::Changed(bool requiresFullRefresh) {
    // The owner is locked on each call; without one, the change is not reported.
    if (std::shared_ptr<Buttons> owner = owner_.lock()) owner->ButtonChanged(*this, requiresFullRefresh);
}

void Button::ReportError(std::string_view member, int32_t number, std::string_view description) {
    if (std::shared_ptr<Buttons> owner = owner_.lock()) owner->ReportError(member, number, description);
}

} // namespace uxkit2
