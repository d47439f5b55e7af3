/*
 * Walks a fixed copy of the items with one cursor: Next hands out an item and advances, Skip moves
 * the cursor ahead, and Reset puts it back at the start.
 */
#include "uxkit2/host/Enumerator.h"

#include "uxkit2/host/ClassBuilder.h"

namespace plat::host {

const ClassInfo& Enumerator::Class() const {
    static const ClassInfo info = ClassBuilder<Enumerator>("IEnumVARIANT")
                                      .Method("Next", 1, &Enumerator::Next, {ByRefParam("Item")})
                                      .Method("Skip", 2, &Enumerator::Skip, {"Count"})
                                      .Method("Reset", 3, &Enumerator::Reset)
                                      .Build();
    return info;
}

bool Enumerator::Next(Variant& item) {
    if (next_ >= items_.size()) return false;
    item = items_[next_++];
    return true;
}

bool Enumerator::Skip(int32_t count) {
    if (count < 0) throw Error(errInvalidProcedureCall, TypeName());
    size_t left = items_.size() - next_;
    // Example: with five items and the cursor at 3, Skip(2) stops at 5 and returns true, while
    // Skip(3) parks at 5 and returns false.
    if (static_cast<size_t>(count) > left) {
        next_ = items_.size();
        return false;
    }
    next_ += static_cast<size_t>(count);
    return true;
}

} // namespace plat::host
