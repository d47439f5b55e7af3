// The drop-down menu items of one toolbar button: an ordered list, positions 1 to Count.
//
// Items are reached by position only (KeyToIndex finds a key's position). Add and any change of an
// item's properties raise Changed, which the owning button turns into a repaint of itself; Remove,
// Swap and Clear raise nothing. Swap moves contents between the item objects, so an object reference
// stays at its position.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/Enumerator.h"
#include "uxkit2/host/TypeLibrary.h"
#include "uxkit2/toolbar/MenuItem.h"

namespace uxkit2 {

class MenuItems : public plat::host::DispatchObject {
  public:
    MenuItems() = default;
    // Releasing the list detaches its items: one the application kept no longer reports changes.
    ~MenuItems() override;

    static const plat::host::ClassInfo& ClassDescription();
    const plat::host::ClassInfo& Class() const override { return ClassDescription(); }
    // Puts the class and the enumerations it introduces into the library's type library.
    static void RegisterTypes(plat::host::TypeLibrary& library);

    // Inserts before the item at Index (a number) when there is one, else appends; raises Changed.
    std::shared_ptr<MenuItem> Add(const plat::host::Variant& Index = int16_t{0},
                                  const std::string& Caption = "",
                                  const plat::host::Variant& Picture = int16_t{0}, bool Enabled = true,
                                  bool Checked = false, const plat::host::Variant& Tag = "");
    // 35600 "Index out of bounds" for a position outside 1..Count.
    bool Remove(const plat::host::Variant& Index);
    std::shared_ptr<MenuItem> Item(const plat::host::Variant& Index) const;
    // Puts an item that belongs to no list in place of the one at Index, which leaves the list.
    void SetItem(const plat::host::Variant& Index, std::shared_ptr<MenuItem> item);
    int16_t Count() const { return static_cast<int16_t>(items_.size()); }
    std::shared_ptr<plat::host::Enumerator> NewEnum() const;
    void Clear();
    int16_t KeyToIndex(const plat::host::Variant& Key) const;
    // Copies Caption, Checked, Enabled, Picture, Tag and Key; the destination stays in its own list
    // and reports nothing while it is written.
    void Copy(std::shared_ptr<MenuItem> SrcMenuItem, std::shared_ptr<MenuItem> DstMenuItem);
    // Moves the item at CurIndex to NewIndex; the items between shift one place towards CurIndex.
    bool Swap(const plat::host::Variant& CurIndex, const plat::host::Variant& NewIndex);

    auto begin() const { return items_.cbegin(); }
    auto end() const { return items_.cend(); }

  private:
    friend class MenuItem;

    // KeyToIndex without the conversion to a 16-bit result.
    double PositionOf(const plat::host::Variant& key) const;
    // Every item's Index becomes its position.
    void Renumber();
    void Detach(MenuItem& item);
    void ItemChanged();
    [[noreturn]] void ReportError(std::string_view member, int32_t number,
                                  std::string_view description) const;

    std::vector<std::shared_ptr<MenuItem>> items_;
};

} // namespace uxkit2
