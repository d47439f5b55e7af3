// Facts about the library itself: its module name (the start of every error source text) and version.
#pragma once
#include <string>

namespace uxkit2 {

// The library's module name as error sources show it: "UxKit2.rkxToolbar:Font (Set)".
const std::string& ModuleName();

struct LibraryVersion {
    int major, minor, build, revision;
};
LibraryVersion Version();

} // namespace uxkit2
