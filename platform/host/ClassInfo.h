// The description of a public class: its members with dispatch identifiers and parameters, and its
// events. Invocation by name or DISPID, the type library and the play tool all read it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uxkit2/host/Variant.h"

namespace plat::host {

using DISPID = int32_t;

// Standard dispatch identifiers.
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_NEWENUM = -4;
constexpr DISPID DISPID_BACKCOLOR = -501;
constexpr DISPID DISPID_BACKSTYLE = -502;
constexpr DISPID DISPID_BORDERSTYLE = -504;
constexpr DISPID DISPID_FONT = -512;
constexpr DISPID DISPID_FORECOLOR = -513;
constexpr DISPID DISPID_ENABLED = -514;
constexpr DISPID DISPID_HWND = -515;
constexpr DISPID DISPID_CAPTION = -518;
constexpr DISPID DISPID_APPEARANCE = -520;
constexpr DISPID DISPID_REFRESH = -550;
constexpr DISPID DISPID_ABOUTBOX = -552;
constexpr DISPID DISPID_CLICK = -600;
constexpr DISPID DISPID_DBLCLICK = -601;
constexpr DISPID DISPID_KEYDOWN = -602;
constexpr DISPID DISPID_KEYPRESS = -603;
constexpr DISPID DISPID_KEYUP = -604;
constexpr DISPID DISPID_MOUSEDOWN = -605;
constexpr DISPID DISPID_MOUSEMOVE = -606;
constexpr DISPID DISPID_MOUSEUP = -607;

// How a member is reached: read a property, assign a value (Let), assign an object (Set), or call.
enum class InvokeKind : uint8_t { Method = 1, Get = 2, Let = 4, Set = 8 };
const char* InvokeKindName(InvokeKind kind);

struct ParamInfo {
    std::string name;
    VarType type = VarType::Variant;
    std::string typeName; // an enumeration or class name when more precise than the kind
    bool optional = false;
    bool byRef = false;
    std::optional<Variant> defaultValue; // implies optional

    ParamInfo() = default;
    // A required parameter.
    ParamInfo(std::string n) : name(std::move(n)) {}
    ParamInfo(const char* n) : name(n) {}
    // An optional parameter that takes the given value when omitted.
    ParamInfo(std::string n, Variant def)
        : name(std::move(n)), optional(true), defaultValue(std::move(def)) {}
    ParamInfo& Optional() {
        optional = true;
        return *this;
    }
    ParamInfo& ByRef() {
        byRef = true;
        return *this;
    }
    ParamInfo& As(std::string t) {
        typeName = std::move(t);
        return *this;
    }
};

// An optional parameter with no default: the callee sees Variant::Missing().
inline ParamInfo OptionalParam(std::string name) {
    return ParamInfo(std::move(name)).Optional();
}
inline ParamInfo ByRefParam(std::string name) {
    return ParamInfo(std::move(name)).ByRef();
}

class DispatchObject;

struct MemberInfo {
    // Receives the arguments after defaults were filled in; for Let and Set the value comes last.
    using Function = std::function<Variant(DispatchObject&, std::span<Variant>)>;

    std::string name;
    DISPID id = 0;
    InvokeKind kind = InvokeKind::Method;
    std::vector<ParamInfo> params;       // without the assigned value of Let and Set
    VarType returnType = VarType::Empty; // Empty: returns nothing
    std::string returnTypeName;
    bool hidden = false;
    Function function;
    // Of a property's Let or Set member: the values the property accepts, when it is an enumeration
    // or another closed range (anything outside raises 380), and the property-bag key it is saved
    // under (empty when it is not saved).
    std::optional<std::pair<int32_t, int32_t>> range;
    std::string bagKey;
};

struct EventInfo {
    std::string name;
    DISPID id = 0;
    std::vector<ParamInfo> params;
};

class ClassInfo {
  public:
    std::string name;   // the type name: "rkxToolbar"
    std::string progId; // "UxKit2.rkxToolbar"; empty for classes the host cannot create
    std::string helpString;
    std::vector<MemberInfo> members;
    std::vector<EventInfo> events;
    std::function<std::shared_ptr<DispatchObject>()> factory; // set for creatable classes
    // ProgIDs of the property pages the designer shows for the class, in order.
    std::vector<std::string> propertyPages;

    std::string DefaultInterface() const { return "_" + name; }
    std::string EventInterface() const { return "__" + name; }

    // Names compare without regard to case. nullptr when there is no such member or event.
    const MemberInfo* Find(std::string_view member, InvokeKind kind) const;
    const MemberInfo* Find(DISPID id, InvokeKind kind) const;
    bool HasMember(std::string_view member) const;
    const EventInfo* FindEvent(std::string_view event) const;
};

bool NamesEqual(std::string_view a, std::string_view b);

} // namespace plat::host
