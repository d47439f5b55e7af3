// Facts about the library itself: its module name (the start of every error source text) and version.
#pragma once
#include <ostream>
#include <string>

namespace plat::host {
class TypeLibrary;
}

namespace uxkit2 {

// The library's module name as error sources show it: "UxKit2.rkxToolbar:Font (Set)".
const std::string& ModuleName();

struct LibraryVersion {
    int major, minor, build, revision;
};
LibraryVersion Version();

// The library's type library: "UxKit2" 2.0, "Vorel Common Controls 2.0", help file "UxKit2.chm", with
// the enumerations shared by the controls. Each control class adds itself when its subsystem
// registers; the form loader creates controls from it by ProgID.
plat::host::TypeLibrary& Types();
// What `uxkit2 typelib` prints.
void PrintTypes(std::ostream& out);

} // namespace uxkit2
