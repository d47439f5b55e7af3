// The base of every object the host reaches by name: controls, collections, items, fonts, forms.
//
// Members are found in the class's description (ClassInfo) by name, without regard to case, or by
// DISPID; omitted optional arguments take their defaults; by-reference arguments are written back.
// Events are raised by name to connected handlers, which may change the arguments; the raiser reads
// them afterwards. Both invoking and raising keep the object alive until they return, so a handler
// or a method that releases the last reference to it does not leave the object half-destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "uxkit2/host/ClassInfo.h"
#include "uxkit2/host/Variant.h"

namespace plat::host {

using NamedArgs = std::vector<std::pair<std::string, Variant>>;

class DispatchObject : public std::enable_shared_from_this<DispatchObject> {
  public:
    using EventHandler =
        std::function<void(DispatchObject& sender, const EventInfo& event, std::span<Variant> args)>;
    using ConnectionId = uint64_t;

    DispatchObject() = default;
    DispatchObject(const DispatchObject&) = delete;
    DispatchObject& operator=(const DispatchObject&) = delete;
    virtual ~DispatchObject() = default;

    virtual const ClassInfo& Class() const = 0;
    // The run-time type name ("rkxToolbar"). An extender answers with its control's.
    virtual const std::string& TypeName() const { return Class().name; }

    // Invokes a member. args are the positional arguments (for Let and Set the assigned value is the
    // last one); by-reference arguments are written back into them. Raises 438 for an unknown member,
    // 450 for too many arguments, 449 for a missing required one, 448 for an unknown named one.
    // An extender overrides both to pass members it does not have on to its control.
    virtual Variant Invoke(std::string_view member, InvokeKind kind, std::vector<Variant>& args,
                           const NamedArgs& named = {});
    virtual Variant Invoke(DISPID id, InvokeKind kind, std::vector<Variant>& args);

    Variant Get(std::string_view member, std::vector<Variant> args = {});
    void Let(std::string_view member, Variant value, std::vector<Variant> index = {});
    void SetRef(std::string_view member, Variant object, std::vector<Variant> index = {});
    // Assignment as "object.Member = value" does it: Let where the member has one, else Set.
    void Put(std::string_view member, Variant value, std::vector<Variant> index = {});
    // The member Invoke would run for a name and kind: this object's own, or (for an extender) its
    // control's. nullptr when there is none.
    virtual const MemberInfo* FindMember(std::string_view member, InvokeKind kind) const {
        return Class().Find(member, kind);
    }
    Variant Call(std::string_view member, std::vector<Variant> args = {}, const NamedArgs& named = {});
    // The default member's value (DISPID 0, read without arguments); 438 when there is none.
    Variant GetDefault();

    // Whether this object stands for the same value as another (property-bag defaults); identity unless
    // a class says otherwise (fonts compare by their attributes).
    virtual bool SameValueAs(const DispatchObject& other) const { return this == &other; }
    // Whether the object stands for "nothing there" (a picture of type none), so that it equals Nothing
    // as a property-bag default.
    virtual bool IsBlank() const { return false; }

    // Handlers of one event by name, or of every event with an empty name.
    ConnectionId Connect(std::string_view event, EventHandler handler);
    void Disconnect(ConnectionId id);
    bool HasHandlers() const { return handlers_ && !handlers_->empty(); }

  protected:
    // Runs a member of this object's own class with the arguments as Invoke takes them.
    Variant InvokeMember(const MemberInfo& m, std::vector<Variant>& args, const NamedArgs& named);

    // Raises a declared event with by-reference arguments: every handler sees the changes of the ones
    // before it, and the caller sees them all afterwards. A handler added or removed while the event
    // runs takes effect from the next event.
    void RaiseEvent(std::string_view event, std::vector<Variant>& args);
    void RaiseEvent(std::string_view event, std::vector<Variant>&& args) { RaiseEvent(event, args); }
    void RaiseEvent(std::string_view event) { RaiseEvent(event, std::vector<Variant>{}); }

  private:
    struct Connection {
        ConnectionId id;
        std::string event;
        EventHandler handler;
    };
    // Replaced, never changed in place, so a raise in progress keeps iterating its own snapshot.
    std::shared_ptr<const std::vector<Connection>> handlers_;
    ConnectionId nextConnection_ = 1;
};

} // namespace plat::host
