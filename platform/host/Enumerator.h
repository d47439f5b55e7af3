// What a collection's NewEnum member (DISPID_NEWENUM) hands out for "For Each": the items as they were
// when it was made, in order. Working on a copy, a loop that adds or removes items neither skips nor
// repeats one, and an item removed meanwhile is still visited as the object it was.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uxkit2/host/DispatchObject.h"

namespace plat::host {

class Enumerator : public DispatchObject {
  public:
    explicit Enumerator(std::vector<Variant> items) : items_(std::move(items)) {}

    const ClassInfo& Class() const override;

    // The next item into item; false at the end, item unchanged.
    bool Next(Variant& item);
    // Passes over count items; false when fewer were left.
    bool Skip(int32_t count);
    void Reset() { next_ = 0; }

    const std::vector<Variant>& Items() const { return items_; }

  private:
    std::vector<Variant> items_;
    size_t next_ = 0;
};

} // namespace plat::host
