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
// subsystems. The first call fills it, from the list in library/Types.cpp that knows every subsystem;
// registering by an explicit call rather than as each object file is loaded keeps every class in a
// static link too. It is the process's TypeLibrary::Instance(): the form loader creates controls from
// it by ProgID once it has been called (pass it to Form::Load and Form::Add).
plat::host::TypeLibrary& Types();
// What `uxkit2 typelib` prints.
void PrintTypes(std::ostream& out);
// The entries of the library itself, before any subsystem's: its name, version and help file, and the
// enumerations the controls share.
void DescribeLibrary(plat::host::TypeLibrary& library);

} // namespace uxkit2
