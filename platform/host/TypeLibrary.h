// The type library: the public classes of a component with their ProgIDs, members, events and
// enumerations. The host creates controls through it by ProgID ("UxKit2.rkxContainer"), and
// `uxkit2 typelib` prints it.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "uxkit2/host/ClassInfo.h"

namespace plat::host {

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int32_t>> values;
};

class TypeLibrary {
  public:
    TypeLibrary() = default;
    TypeLibrary(const TypeLibrary&) = delete;
    TypeLibrary& operator=(const TypeLibrary&) = delete;

    // The process's library of creatable classes: the one the form loader creates controls from.
    static TypeLibrary& Instance();

    std::string name;
    std::string helpString;
    std::string helpFile;
    int majorVersion = 1, minorVersion = 0;

    // Adds a class (or returns the one already registered under its name). The description is kept
    // for the life of the library; the returned reference stays valid.
    const ClassInfo& Register(const ClassInfo& info);
    void RegisterEnum(EnumInfo info);

    // Names and ProgIDs compare without regard to case. nullptr when unknown.
    const ClassInfo* FindClass(std::string_view name) const;
    const ClassInfo* FindProgId(std::string_view progId) const;
    // A new instance of a creatable class; 429 "ActiveX component can't create object" otherwise.
    std::shared_ptr<class DispatchObject> CreateObject(std::string_view progId) const;

    const std::deque<const ClassInfo*>& Classes() const { return classes_; }
    const std::vector<EnumInfo>& Enums() const { return enums_; }

  private:
    std::deque<ClassInfo> owned_;
    std::deque<const ClassInfo*> classes_;
    std::vector<EnumInfo> enums_;
};

// The DISPID as the type library shows it: negative (standard) ones in decimal, others in hexadecimal.
std::string FormatDispid(DISPID id);
// The whole library as text, in registration order: one line per enumeration value, member and event.
void PrintTypeLibrary(const TypeLibrary& library, std::ostream& out);

} // namespace plat::host
