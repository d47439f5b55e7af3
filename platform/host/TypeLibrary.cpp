/*
 * Keeps its own copy of each registered class description in a deque, whose elements never move,
 * alongside a list of pointers in registration order. Lookups are linear searches by NamesEqual.
 * CreateObject finds a class by ProgID and calls its factory. PrintTypeLibrary walks enumerations,
 * then classes, in registration order, writing one text line per value, member and event, with
 * DISPIDs formatted by FormatDispid.
 */
#include "uxkit2/host/TypeLibrary.h"

#include <cstdio>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/HostError.h"

namespace plat::host {

TypeLibrary& TypeLibrary::Instance() {
    // A function-local static, built on the first call and shared by every caller.
    static TypeLibrary library;
    return library;
}

const ClassInfo& TypeLibrary::Register(const ClassInfo& info) {
    // A repeated name returns the class registered first; the new description is dropped.
    if (const ClassInfo* existing = FindClass(info.name)) return *existing;
    // push_back on a deque never moves existing elements, so pointers already in classes_ and
    // references returned earlier stay valid.
    owned_.push_back(info);
    classes_.push_back(&owned_.back());
    return owned_.back();
}

void TypeLibrary::RegisterEnum(EnumInfo info) {
    // Unlike Register, a repeated enumeration name replaces the values while keeping the
    // enumeration's original position.
    for (EnumInfo& e : enums_)
        if (NamesEqual(e.name, info.name)) {
            e = std::move(info);
            return;
        }
    enums_.push_back(std::move(info));
}

const ClassInfo* TypeLibrary::FindClass(std::string_view name) const {
    for (const ClassInfo* c : classes_)
        if (NamesEqual(c->name, name)) return c;
    return nullptr;
}

const ClassInfo* TypeLibrary::FindProgId(std::string_view progId) const {
    // An empty ProgID matches nothing, so classes without a ProgID cannot be reached by passing
    // "".
    if (progId.empty()) return nullptr;
    for (const ClassInfo* c : classes_)
        if (NamesEqual(c->progId, progId)) return c;
    return nullptr;
}

std::shared_ptr<DispatchObject> TypeLibrary::CreateObject(std::string_view progId) const {
    const ClassInfo* c = FindProgId(progId);
    // An unknown ProgID and a class without a factory raise the same error, carrying the ProgID.
    if (!c || !c->factory) throw Error(errCannotCreateObject, std::string(progId));
    return c->factory();
}

std::string FormatDispid(DISPID id) {
    // Values below 0x100, including every negative one, print in decimal: 7 gives "7", -515 gives
    // "-515", and 0x100 gives "0x00000100".
    if (id < 0x100) return std::to_string(id);
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<uint32_t>(id));
    return buf;
}

namespace {

std::string TypeOf(VarType kind, const std::string& precise) {
    // An explicit type name takes precedence over the generic name of the kind.
    return precise.empty() ? VarTypeName(kind) : precise;
}

// A parameter renders as, e.g., "Optional ByRef n As Long = 5"; defaults go through DebugString,
// so string defaults appear quoted.
std::string Params(const std::vector<ParamInfo>& params) {
    std::string out;
    for (const ParamInfo& p : params) {
        if (!out.empty()) out += ", ";
        if (p.optional) out += "Optional ";
        out += p.byRef ? "ByRef " : "";
        out += p.name + " As " + TypeOf(p.type, p.typeName);
        if (p.defaultValue) out += " = " + DebugString(*p.defaultValue);
    }
    return out;
}

} // namespace

void PrintTypeLibrary(const TypeLibrary& library, std::ostream& out) {
    out << "library " << library.name << " " << library.majorVersion << "." << library.minorVersion;
    if (!library.helpString.empty()) out << " \"" << library.helpString << "\"";
    if (!library.helpFile.empty()) out << " helpfile \"" << library.helpFile << "\"";
    out << "\n";
    for (const EnumInfo& e : library.Enums()) {
        out << "enum " << e.name << "\n";
        for (const auto& [name, value] : e.values)
            out << "  " << name << " = " << value << "\n";
    }
    for (const ClassInfo* c : library.Classes()) {
        out << "class " << c->name;
        if (!c->progId.empty()) out << " progid \"" << c->progId << "\"";
        // Creatable means a factory is set, the same test CreateObject applies.
        out << (c->factory ? " creatable" : " noncreatable") << "\n";
        if (!c->helpString.empty()) out << "  help \"" << c->helpString << "\"\n";
        if (!c->propertyPages.empty()) {
            out << "  pages";
            for (const std::string& page : c->propertyPages)
                out << " " << page;
            out << "\n";
        }
        out << "  interface " << c->DefaultInterface() << "\n";
        for (const MemberInfo& m : c->members) {
            out << "    "
                << (m.kind == InvokeKind::Method ? "method"
                                                 : std::string("property ") + InvokeKindName(m.kind))
                << " " << m.name << "(" << Params(m.params) << ")";
            // Property gets always show a return type; methods show one only when it is not Empty;
            // property lets and sets show their type after "=".
            if (m.kind == InvokeKind::Get || (m.kind == InvokeKind::Method && m.returnType != VarType::Empty))
                out << " As " << TypeOf(m.returnType, m.returnTypeName);
            else if (m.kind == InvokeKind::Let || m.kind == InvokeKind::Set)
                out << " = " << m.returnTypeName;
            out << " dispid " << FormatDispid(m.id);
            if (m.hidden) out << " hidden";
            out << "\n";
        }
        if (!c->events.empty()) {
            out << "  events " << c->EventInterface() << "\n";
            for (const EventInfo& e : c->events)
                out << "    event " << e.name << "(" << Params(e.params) << ") dispid " << FormatDispid(e.id)
                    << "\n";
        }
    }
}

} // namespace plat::host
