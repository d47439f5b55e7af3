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
// the enumerations shared by the controls, then every public class and enumeration of the
// subsystems (see TypeRegistration). The form loader creates controls from it by ProgID.
plat::host::TypeLibrary& Types();
// What `uxkit2 typelib` prints.
void PrintTypes(std::ostream& out);

// How a subsystem puts its public classes and enumerations into the type library: the source file
// that defines a class registers it when the library is loaded, with one object at namespace scope:
//
//   namespace {
//   const uxkit2::TypeRegistration registration([](plat::host::TypeLibrary& library) {
//       library.RegisterEnum({"eilSwapTypes", {{"eilCopy", 0}, {"eilSwap", 1}}});
//       library.Register(rkxImageList::ClassDescription());
//   });
//   } // namespace
//
// The function receives Types(), so the library's own name and shared enumerations are always in
// place before the first class arrives, and there is no central list for a new subsystem to edit.
// Registration relies on every object file of the library being loaded, which the shared library
// (the way UxKit2 is delivered) guarantees.
class TypeRegistration {
  public:
    explicit TypeRegistration(void (*registerTypes)(plat::host::TypeLibrary&)) { registerTypes(Types()); }
};

} // namespace uxkit2
