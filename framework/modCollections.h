// The rules every collection of the library shares for the Index arguments of its members.
//
// An Index is a 1-based position or a key. An empty value names nothing. A value that reads as a
// non-zero number is a position, rounded and not range-checked, so a key whose text begins with a
// non-zero number can never be looked up as a key. Anything else is a key, compared without regard
// to case.
#pragma once
#include <string>
#include <string_view>

#include "uxkit2/host/Variant.h"

namespace uxkit2 {

struct IndexArgument {
    enum class Kind { None, Position, Key };
    Kind kind = Kind::None;
    double position = 0; // for Position: the rounded number, possibly out of any range
    std::string key;     // for Key: the text as given
};

// An object is read by its default value. Empty, Null, Nothing, a missing argument and "" are None.
IndexArgument ReadIndexArgument(const plat::host::Variant& index);

// A position given as a plain number (the collections that take no keys): the value read as a number
// and rounded, halves to even. Text that does not begin with a number reads as 0.
double ReadPosition(const plat::host::Variant& index);

// Whether a position names one of count items.
inline bool InRange(double position, size_t count) {
    return position >= 1 && position <= static_cast<double>(count);
}

// The upper-case form keys are compared in: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// letters are raised; everything else (and any byte that is not valid UTF-8) stays as it is.
std::string KeyFold(std::string_view key);

} // namespace uxkit2
