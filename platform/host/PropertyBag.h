// A control's saved settings: named values in the order they were first written.
//
// WriteProperty keeps a value only when it differs from the default it is written with (a value equal
// to its default removes an earlier entry of that name), so a saved form holds just what the user
// changed. ReadProperty returns the stored value or, when there is none, the default. Names compare
// without regard to case.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "uxkit2/host/Variant.h"

namespace plat::host {

class PropertyBag {
  public:
    using Entry = std::pair<std::string, Variant>;

    // The stored value, else defaultValue; without a default a missing name raises 327.
    Variant ReadProperty(std::string_view name, const Variant& defaultValue = Variant::Missing()) const;
    // Without a default (Missing) the value is always kept.
    void WriteProperty(std::string_view name, const Variant& value,
                       const Variant& defaultValue = Variant::Missing());

    bool Contains(std::string_view name) const;
    void Remove(std::string_view name);
    const std::vector<Entry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }
    void Clear() {
        entries_.clear();
        asked_.clear();
        index_.clear();
        indexed_ = false;
    }
    // The entries no ReadProperty has asked for: what a reader of the bag does not know (a property
    // written by a newer version of a control), to be kept when the bag is written again.
    PropertyBag Unread() const;

  private:
    std::vector<Entry>::iterator Find(std::string_view name);
    std::vector<Entry>::const_iterator Find(std::string_view name) const;

    std::vector<Entry> entries_;
    mutable std::vector<bool> asked_; // beside entries_: ReadProperty asked for the entry
    // Large bags (a toolbar's buttons write a dozen entries each) are looked up through an index of
    // the names folded to lower case; small ones are searched in order, which costs less. The index is
    // made again on the next lookup after an entry is removed.
    mutable std::unordered_map<std::string, size_t> index_;
    mutable bool indexed_ = false;
    void Index() const;
};

} // namespace plat::host
