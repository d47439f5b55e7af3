// A control's saved settings: named values in the order they were first written.
//
// WriteProperty keeps a value only when it differs from the default it is written with (a value equal
// to its default removes an earlier entry of that name), so a saved form holds just what the user
// changed. ReadProperty returns the stored value or, when there is none, the default. Names compare
// without regard to case.
#pragma once
#include <string>
#include <string_view>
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
    void Clear() { entries_.clear(); }

  private:
    std::vector<Entry>::iterator Find(std::string_view name);
    std::vector<Entry>::const_iterator Find(std::string_view name) const;

    std::vector<Entry> entries_;
};

} // namespace plat::host
