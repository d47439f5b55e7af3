/*
 * Looks up the members and events of a class description by name or by dispatch identifier. Each
 * lookup is a linear scan in declaration order that returns the first match. Names compare with
 * NamesEqual.
 */
#include "uxkit2/host/ClassInfo.h"

#include <cctype>

namespace plat::host {

const char* InvokeKindName(InvokeKind kind) {
    switch (kind) {
    case InvokeKind::Method:
        return "method";
    case InvokeKind::Get:
        return "get";
    case InvokeKind::Let:
        return "let";
    case InvokeKind::Set:
        return "set";
    }
    return "?";
}

// Lengths must match first; then each byte is lowered through unsigned char so bytes above 127
// never reach tolower as negative values. "Caption" matches "CAPTION".
bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

const MemberInfo* ClassInfo::Find(std::string_view member, InvokeKind kind) const {
    for (const MemberInfo& m : members)
        if (m.kind == kind && NamesEqual(m.name, member)) return &m;
    return nullptr;
}

const MemberInfo* ClassInfo::Find(DISPID id, InvokeKind kind) const {
    for (const MemberInfo& m : members)
        if (m.kind == kind && m.id == id) return &m;
    return nullptr;
}

// Any invoke kind counts here, unlike Find, so a property that has only a Get member still has its
// name.
bool ClassInfo::HasMember(std::string_view member) const {
    for (const MemberInfo& m : members)
        if (NamesEqual(m.name, member)) return true;
    return false;
}

const EventInfo* ClassInfo::FindEvent(std::string_view event) const {
    for (const EventInfo& e : events)
        if (NamesEqual(e.name, event)) return &e;
    return nullptr;
}

} // namespace plat::host
