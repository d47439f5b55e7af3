/*
 * Keeps named Variants in write order and finds them without regard to case. Small bags are
 * scanned in order; large ones use a lower-case index that is built only when needed. asked_ runs
 * beside entries_ so reads can be tracked for Unread. Fonts are cloned both when written and when
 * read.
 */
#include "uxkit2/host/PropertyBag.h"

#include <algorithm>
#include <cctype>

#include "uxkit2/host/ClassInfo.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/StdFont.h"

namespace plat::host {

namespace {

// Bags up to this size are searched in order.
constexpr size_t kIndexFrom = 24;

std::string Folded(std::string_view name) {
    std::string folded(name);
    // The cast to unsigned char keeps a negative char away from std::tolower, where it would be
    // undefined.
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// A font is kept as it was when written, not as the object goes on to change; reading hands out a copy
// for the same reason.
Variant Snapshot(const Variant& v) {
    if (v.IsObject())
        if (auto font = std::dynamic_pointer_cast<StdFont>(v.Object())) return Variant(font->Clone());
    return v;
}

} // namespace

void PropertyBag::Index() const {
    index_.clear();
    for (size_t i = 0; i < entries_.size(); ++i)
        index_.emplace(Folded(entries_[i].first), i);
    indexed_ = true;
}

std::vector<PropertyBag::Entry>::iterator PropertyBag::Find(std::string_view name) {
    auto found = static_cast<const PropertyBag&>(*this).Find(name);
    return entries_.begin() + (found - entries_.cbegin());
}

std::vector<PropertyBag::Entry>::const_iterator PropertyBag::Find(std::string_view name) const {
    // Example: a bag of 23 entries is scanned; at 24 the index is built on the first lookup and
    // reused until Remove clears indexed_.
    if (entries_.size() < kIndexFrom)
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return NamesEqual(e.first, name); });
    if (!indexed_) Index();
    auto found = index_.find(Folded(name));
    return found == index_.end() ? entries_.end()
                                 : entries_.begin() + static_cast<std::ptrdiff_t>(found->second);
}

Variant PropertyBag::ReadProperty(std::string_view name, const Variant& defaultValue) const {
    auto it = Find(name);
    if (it != entries_.end()) {
        // asked_ is mutable, so this const read can still mark the entry for Unread.
        asked_[static_cast<size_t>(it - entries_.begin())] = true;
        return Snapshot(it->second);
    }
    if (defaultValue.IsMissing()) throw Error(errDataValueNotFound, "PropertyBag");
    return defaultValue;
}

void PropertyBag::WriteProperty(std::string_view name, const Variant& value, const Variant& defaultValue) {
    auto it = Find(name);
    // A value equal to its default is not stored, and it drops any existing entry through Remove.
    if (!defaultValue.IsMissing() && SameValue(value, defaultValue)) {
        Remove(name);
        return;
    }
    if (it != entries_.end()) {
        it->second = Snapshot(value);
    } else {
        entries_.emplace_back(std::string(name), Snapshot(value));
        asked_.push_back(false);
        // An index that already exists is extended in place; one not yet built is left for the
        // next lookup.
        if (indexed_) index_.emplace(Folded(name), entries_.size() - 1);
    }
}

bool PropertyBag::Contains(std::string_view name) const {
    return Find(name) != entries_.end();
}

void PropertyBag::Remove(std::string_view name) {
    auto it = Find(name);
    if (it == entries_.end()) return;
    // asked_ is erased at the same offset first, so both vectors stay in step; the shift of later
    // positions makes the index stale.
    asked_.erase(asked_.begin() + (it - entries_.begin()));
    entries_.erase(it);
    indexed_ = false;
}

PropertyBag PropertyBag::Unread() const {
    PropertyBag unread;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!asked_[i]) unread.WriteProperty(entries_[i].first, entries_[i].second);
    return unread;
}

} // namespace plat::host
