/*
 * Keeps a button's drop-down menu items as a 1-based list of shared MenuItem objects that refer
 * back to the list weakly. Add, SetItem and every change an item reports raise the list's single
 * Changed event. After each insertion, removal, replacement or move, the whole list is renumbered
 * so that the item Index values follow. Keys are not indexed: PositionOf scans the items in order.
 * Add, Remove, Item and SetItem read Index through ReadPosition, while KeyToIndex and Swap go
 * through PositionOf, which also resolves keys.
 */
#include "uxkit2/toolbar/MenuItems.h"

#include <limits>

#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/modCollections.h"
#include "uxkit2/framework/modErrors.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/TypeLibrary.h"

namespace uxkit2 {

using namespace plat::host;

namespace {

// Because of this cap, Renumber's cast of i + 1 to int16_t stays exact.
constexpr size_t kMaxItems = std::numeric_limits<int16_t>::max();

} // namespace

const ClassInfo& MenuItems::ClassDescription() {
    static const ClassInfo info =
        ClassBuilder<MenuItems>("MenuItems")
            .Method("Add", 0x60030009, &MenuItems::Add,
                    {ParamInfo("Index", int16_t{0}), ParamInfo("Caption", ""),
                     ParamInfo("Picture", int16_t{0}), ParamInfo("Enabled", true),
                     ParamInfo("Checked", false), ParamInfo("Tag", "")})
            .Returns("MenuItem")
            .Method("Remove", 0x60030006, &MenuItems::Remove, {"Index"})
            .Get("Item", 0, &MenuItems::Item, {"Index"})
            .Returns("MenuItem")
            .SetRef("Item", 0, &MenuItems::SetItem, {"Index"})
            .Returns("MenuItem")
            .Get("Count", 0x68030000, &MenuItems::Count)
            .Get("NewEnum", DISPID_NEWENUM, &MenuItems::NewEnum)
            .Returns("IUnknown")
            .Hidden()
            .Method("Clear", 0x60030008, &MenuItems::Clear)
            .Method("KeyToIndex", 0x60030002, &MenuItems::KeyToIndex, {"Key"})
            .Method("Copy", 0x60030003, &MenuItems::Copy,
                    {ParamInfo("SrcMenuItem").As("MenuItem"), ParamInfo("DstMenuItem").As("MenuItem")})
            .Method("Swap", 0x60030004, &MenuItems::Swap, {"CurIndex", "NewIndex"})
            .Event("Changed", 1)
            .Build();
    return info;
}

void MenuItems::RegisterTypes(TypeLibrary& library) {
    library.Register(MenuItems::ClassDescription());
}

MenuItems::~MenuItems() {
    Clear();
}

std::shared_ptr<MenuItem> MenuItems::Add(const Variant& Index, const std::string& Caption,
                                         const Variant& Picture, bool Enabled, bool Checked,
                                         const Variant& Tag) {
    // Index is a 16-bit number: a list that long cannot take one more item.
    if (items_.size() >= kMaxItems) ReportError("Add", errOverflow, "");
    double position = ReadPosition(Index);
    // The setters run before the item has an owner, so none of them raises Changed; the single
    // ItemChanged below reports the addition.
    auto item = std::make_shared<MenuItem>();
    item->SetCaption(Caption);
    item->SetChecked(Checked);
    item->SetEnabled(Enabled);
    item->SetPicture(Picture);
    item->SetTag(Tag);
    item->owner_ = std::static_pointer_cast<MenuItems>(shared_from_this());
    // A position InRange rejects appends the item at the end.
    size_t at = InRange(position, items_.size()) ? static_cast<size_t>(position) - 1 : items_.size();
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), item);
    Renumber();
    ItemChanged();
    return item;
}

bool MenuItems::Remove(const Variant& Index) {
    double position = ReadPosition(Index);
    if (!InRange(position, items_.size())) ReportError("Remove", errIndexOutOfBounds, "Index out of bounds");
    size_t at = static_cast<size_t>(position) - 1;
    // Detach only drops the back reference; the item keeps its Index value.
    Detach(*items_[at]);
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    Renumber();
    return true;
}

std::shared_ptr<MenuItem> MenuItems::Item(const Variant& Index) const {
    double position = ReadPosition(Index);
    if (!InRange(position, items_.size()))
        ReportError("Item (Get)", errIndexOutOfBounds, "Index out of bounds");
    return items_[static_cast<size_t>(position) - 1];
}

void MenuItems::SetItem(const Variant& Index, std::shared_ptr<MenuItem> item) {
    double position = ReadPosition(Index);
    if (!InRange(position, items_.size()))
        ReportError("Item (Set)", errIndexOutOfBounds, "Index out of bounds");
    if (!item) ReportError("Item (Set)", errObjectNotSet, "");
    size_t at = static_cast<size_t>(position) - 1;
    // Putting an item back into its own slot changes nothing and raises no event.
    if (items_[at] == item) return;
    // An item lives in one list at one place; moving one in means removing it from where it is first.
    if (item->Owner()) ReportError("Item (Set)", errInvalidPropertyValue, "Invalid property value");
    // No key check is made, because keys may repeat in this list.
    Detach(*items_[at]);
    items_[at] = item;
    item->owner_ = std::static_pointer_cast<MenuItems>(shared_from_this());
    Renumber();
    ItemChanged();
}

std::shared_ptr<Enumerator> MenuItems::NewEnum() const {
    return std::make_shared<Enumerator>(std::vector<Variant>(items_.begin(), items_.end()));
}

void MenuItems::Clear() {
    // Only the back references are dropped; no Changed is raised, and the items keep their Index
    // values.
    for (const auto& item : items_)
        Detach(*item);
    items_.clear();
}

int16_t MenuItems::KeyToIndex(const Variant& Key) const {
    return InCollectionMember(TypeName(), "KeyToIndex", [&] { return CInt(Variant(PositionOf(Key))); });
}

double MenuItems::PositionOf(const Variant& key) const {
    IndexArgument arg = ReadIndexArgument(key);
    if (arg.kind != IndexArgument::Kind::Key) return arg.position;
    std::string folded = KeyFold(arg.key);
    // The first item in list order with a matching folded key wins: keys "a", "B", "b" searched
    // with Key "b" give 2.
    for (size_t i = 0; i < items_.size(); ++i)
        if (KeyFold(items_[i]->Key()) == folded) return static_cast<double>(i + 1);
    return 0;
}

void MenuItems::Copy(std::shared_ptr<MenuItem> SrcMenuItem, std::shared_ptr<MenuItem> DstMenuItem) {
    if (!SrcMenuItem || !DstMenuItem) ReportError("Copy", errObjectNotSet, "");
    if (SrcMenuItem == DstMenuItem) return;
    MenuItem& dst = *DstMenuItem;
    const MenuItem& src = *SrcMenuItem;
    // The owner is held aside so that the setters below, each of which calls Changed, raise no
    // event on the destination's list; the destination's Index is left as it was.
    std::weak_ptr<MenuItems> owner = std::exchange(dst.owner_, {});
    dst.SetCaption(src.Caption());
    dst.SetChecked(src.Checked());
    dst.SetEnabled(src.Enabled());
    dst.SetPicture(src.Picture());
    dst.SetTag(src.Tag());
    dst.SetKey(src.Key());
    dst.owner_ = std::move(owner);
}

bool MenuItems::Swap(const Variant& CurIndex, const Variant& NewIndex) {
    double cur = PositionOf(CurIndex), next = PositionOf(NewIndex);
    if (!InRange(cur, items_.size()) || !InRange(next, items_.size()))
        ReportError("Swap", errInvalidPropertyValue, "");
    size_t c = static_cast<size_t>(cur) - 1, n = static_cast<size_t>(next) - 1;
    if (c == n) return false;
    // temp is a shared_ptr because Copy takes shared pointers; it has no owner, so copies into it
    // report to nobody.
    auto temp = std::make_shared<MenuItem>();
    if (c < n)
        for (size_t k = c; k < n; ++k) {
            Copy(items_[k], temp);
            Copy(items_[k + 1], items_[k]);
            Copy(temp, items_[k + 1]);
        }
    else
        for (size_t k = c; k > n; --k) {
            Copy(items_[k], temp);
            Copy(items_[k - 1], items_[k]);
            Copy(temp, items_[k - 1]);
        }
    Renumber();
    return true;
}

void MenuItems::Renumber() {
    // The whole list is renumbered each time, so the cost grows with the number of items.
    for (size_t i = 0; i < items_.size(); ++i)
        items_[i]->index_ = static_cast<int16_t>(i + 1);
}

void MenuItems::Detach(MenuItem& item) {
    item.owner_.reset();
}

void MenuItems::ItemChanged() {
    RaiseEvent("Changed");
}

void MenuItems::ReportError(std::string_view member, int32_t number, std::string_view description) const {
    ReportCollectionError(TypeName(), member, number, description);
}

} // namespace uxkit2
