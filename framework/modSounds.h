// The controls' click sounds.
#pragma once
#include <string_view>

namespace uxkit2 {

// Plays the named sound resource (type 100) of the library, asynchronously, when `play` is true.
// Nothing is loaded when `play` is false; every failure is silent.
void PlayResourceSound(std::string_view resourceName, bool play);

} // namespace uxkit2
