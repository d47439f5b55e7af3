// Reading a control's property bag under continue-on-error: each value is read on its own, and one
// that cannot be read (or is out of range) leaves its field as it was while reading goes on.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/PropertyBag.h"
#include "uxkit2/host/StdPicture.h"

namespace uxkit2 {

inline bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

class PropertyReader {
  public:
    explicit PropertyReader(plat::host::PropertyBag& bag) : bag_(bag) {}

    // Reads `key` (or takes `fallback` when the bag has none) and hands the value to `apply`; an
    // error while reading or applying skips the value.
    template <class Apply> void Read(const char* key, const plat::host::Variant& fallback, Apply apply) {
        try {
            apply(bag_.ReadProperty(key, fallback));
        } catch (const std::exception&) {
            // The value cannot be used: the field keeps what it had.
        }
    }
    // An enumeration from 0 to `high`; a stored value outside it is skipped.
    template <class Field> void Enum(const char* key, int32_t fallback, int32_t high, Field& field) {
        Read(key, fallback, [&](const plat::host::Variant& v) {
            const int32_t value = plat::host::CLng(v);
            if (InRange(value, 0, high)) field = static_cast<Field>(value);
        });
    }
    void Colour(const char* key, uint32_t fallback, uint32_t& field) {
        Read(key, fallback,
             [&](const plat::host::Variant& v) { field = plat::host::VariantTraits<uint32_t>::From(v); });
    }
    void Long(const char* key, int32_t fallback, int32_t& field) {
        Read(key, fallback, [&](const plat::host::Variant& v) { field = plat::host::CLng(v); });
    }
    void Integer(const char* key, int16_t fallback, int16_t& field) {
        Read(key, fallback, [&](const plat::host::Variant& v) { field = plat::host::CInt(v); });
    }
    void Boolean(const char* key, bool fallback, bool& field) {
        Read(key, fallback, [&](const plat::host::Variant& v) { field = plat::host::CBool(v); });
    }
    // A picture, or nullptr when the bag holds Nothing.
    void Picture(const char* key, std::shared_ptr<plat::host::StdPicture>& field) {
        Read(key, plat::host::Variant::Nothing(), [&](const plat::host::Variant& v) {
            field = std::dynamic_pointer_cast<plat::host::StdPicture>(plat::host::CObj(v));
        });
    }

  private:
    plat::host::PropertyBag& bag_;
};

} // namespace uxkit2
