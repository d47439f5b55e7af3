#include "uxkit2/host/PropertyBag.h"

#include <algorithm>

#include "uxkit2/host/ClassInfo.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/StdFont.h"

namespace plat::host {

namespace {

// A font is kept as it was when written, not as the object goes on to change; reading hands out a copy
// for the same reason.
Variant Snapshot(const Variant& v) {
    if (v.IsObject())
        if (auto font = std::dynamic_pointer_cast<StdFont>(v.Object())) return Variant(font->Clone());
    return v;
}

} // namespace

std::vector<PropertyBag::Entry>::iterator PropertyBag::Find(std::string_view name) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& e) { return NamesEqual(e.first, name); });
}

std::vector<PropertyBag::Entry>::const_iterator PropertyBag::Find(std::string_view name) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& e) { return NamesEqual(e.first, name); });
}

Variant PropertyBag::ReadProperty(std::string_view name, const Variant& defaultValue) const {
    auto it = Find(name);
    if (it != entries_.end()) {
        asked_[static_cast<size_t>(it - entries_.begin())] = true;
        return Snapshot(it->second);
    }
    if (defaultValue.IsMissing()) throw Error(errDataValueNotFound, "PropertyBag");
    return defaultValue;
}

void PropertyBag::WriteProperty(std::string_view name, const Variant& value, const Variant& defaultValue) {
    auto it = Find(name);
    if (!defaultValue.IsMissing() && SameValue(value, defaultValue)) {
        Remove(name);
        return;
    }
    if (it != entries_.end()) {
        it->second = Snapshot(value);
    } else {
        entries_.emplace_back(std::string(name), Snapshot(value));
        asked_.push_back(false);
    }
}

bool PropertyBag::Contains(std::string_view name) const {
    return Find(name) != entries_.end();
}

void PropertyBag::Remove(std::string_view name) {
    auto it = Find(name);
    if (it == entries_.end()) return;
    asked_.erase(asked_.begin() + (it - entries_.begin()));
    entries_.erase(it);
}

PropertyBag PropertyBag::Unread() const {
    PropertyBag unread;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!asked_[i]) unread.WriteProperty(entries_[i].first, entries_[i].second);
    return unread;
}

} // namespace plat::host
