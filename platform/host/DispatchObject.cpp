/*
 * Finds a member in the class description and runs it with its arguments bound. Invoke resolves a
 * name or DISPID, falling back between a property read and a method of the same name, and maps a
 * failed lookup to a host error. InvokeMember fills parameter slots from positional, named and
 * default values, appends any assigned value, calls the member and copies by-reference values
 * back. The other accessors wrap Invoke. Handlers sit in a list that Connect and Disconnect
 * replace whole, so RaiseEvent can walk the list it found on entry.
 */
#include "uxkit2/host/DispatchObject.h"

#include <algorithm>
#include <stdexcept>

#include "uxkit2/host/HostError.h"

namespace plat::host {

namespace {

// Names compare without regard to case; returning params.size() is how callers learn that no
// parameter has the name.
size_t FindParam(const MemberInfo& m, std::string_view name) {
    for (size_t i = 0; i < m.params.size(); ++i)
        if (NamesEqual(m.params[i].name, name)) return i;
    return m.params.size();
}

} // namespace

Variant DispatchObject::InvokeMember(const MemberInfo& m, std::vector<Variant>& args,
                                     const NamedArgs& named) {
    // Keep this object alive until the member returns, whatever it releases.
    std::shared_ptr<DispatchObject> guard = weak_from_this().lock();
    // For Let and Set the last argument is the assigned value, not a parameter. Example: Let with
    // args {3, 7} leaves one positional argument.
    bool assigns = m.kind == InvokeKind::Let || m.kind == InvokeKind::Set;
    if (assigns && args.empty()) throw Error(errWrongArgumentCount, TypeName());
    size_t positional = args.size() - (assigns ? 1 : 0);
    size_t n = m.params.size();
    if (positional > n) throw Error(errWrongArgumentCount, TypeName());

    // A slot counts as given only for a non-Missing value, so an explicit Missing still takes the
    // parameter's default.
    std::vector<Variant> call(n, Variant::Missing());
    std::vector<bool> given(n, false);
    for (size_t i = 0; i < positional; ++i) {
        call[i] = args[i];
        given[i] = !args[i].IsMissing();
    }
    // A named argument overrides a positional one that landed in the same slot.
    for (const auto& [name, value] : named) {
        size_t i = FindParam(m, name);
        if (i == n) throw Error(errNamedArgumentNotFound, TypeName());
        call[i] = value;
        given[i] = !value.IsMissing();
    }
    // Example: Move(100, Height:=50) fills slots 0 and 3, while Top and Width, optional with no
    // default, stay Missing. A required parameter left out raises 449.
    for (size_t i = 0; i < n; ++i) {
        if (given[i]) continue;
        const ParamInfo& p = m.params[i];
        if (p.defaultValue)
            call[i] = *p.defaultValue;
        else if (!p.optional)
            throw Error(errArgumentNotOptional, TypeName());
    }
    if (assigns) call.push_back(args.back());

    Variant result = m.function(*this, std::span<Variant>(call));
    // Only positional slots are written back; a by-reference argument passed by name is not copied
    // back.
    for (size_t i = 0; i < positional; ++i)
        if (m.params[i].byRef) args[i] = call[i];
    return result;
}

Variant DispatchObject::Invoke(std::string_view member, InvokeKind kind, std::vector<Variant>& args,
                               const NamedArgs& named) {
    const MemberInfo* m = Class().Find(member, kind);
    if (!m) {
        // A property read is also a call of a method with the same name, and the other way round.
        if (kind == InvokeKind::Get)
            m = Class().Find(member, InvokeKind::Method);
        else if (kind == InvokeKind::Method)
            m = Class().Find(member, InvokeKind::Get);
    }
    if (!m) {
        // The name exists, but only as another kind: reading it gives write-only and assigning it
        // gives read-only, while a method call falls through to 438.
        bool exists = Class().HasMember(member);
        if (exists && kind == InvokeKind::Get) throw Error(errPropertyWriteOnly, TypeName());
        if (exists && (kind == InvokeKind::Let || kind == InvokeKind::Set))
            throw Error(errPropertyReadOnly, TypeName());
        throw Error(errNoSuchMember, TypeName());
    }
    return InvokeMember(*m, args, named);
}

Variant DispatchObject::Invoke(DISPID id, InvokeKind kind, std::vector<Variant>& args) {
    const MemberInfo* m = Class().Find(id, kind);
    // Uses the same Get and Method fallback as lookup by name, but every other miss is 438.
    if (!m && kind == InvokeKind::Get) m = Class().Find(id, InvokeKind::Method);
    if (!m && kind == InvokeKind::Method) m = Class().Find(id, InvokeKind::Get);
    if (!m) throw Error(errNoSuchMember, TypeName());
    return InvokeMember(*m, args, {});
}

Variant DispatchObject::Get(std::string_view member, std::vector<Variant> args) {
    return Invoke(member, InvokeKind::Get, args);
}

void DispatchObject::Let(std::string_view member, Variant value, std::vector<Variant> index) {
    // The value goes after any index arguments, which is where InvokeMember expects it.
    index.push_back(std::move(value));
    Invoke(member, InvokeKind::Let, index);
}

void DispatchObject::SetRef(std::string_view member, Variant object, std::vector<Variant> index) {
    index.push_back(std::move(object));
    Invoke(member, InvokeKind::Set, index);
}

void DispatchObject::Put(std::string_view member, Variant value, std::vector<Variant> index) {
    // An object goes by Set unless the member takes it by Let only.
    if (value.IsObject() && FindMember(member, InvokeKind::Set))
        SetRef(member, std::move(value), std::move(index));
    else
        Let(member, std::move(value), std::move(index));
}

Variant DispatchObject::Call(std::string_view member, std::vector<Variant> args, const NamedArgs& named) {
    return Invoke(member, InvokeKind::Method, args, named);
}

Variant DispatchObject::GetDefault() {
    std::vector<Variant> none;
    return Invoke(DISPID_VALUE, InvokeKind::Get, none);
}

DispatchObject::ConnectionId DispatchObject::Connect(std::string_view event, EventHandler handler) {
    // The list is copy-on-write, so a raise in progress keeps iterating the list it took. Ids
    // start at 1 and only grow.
    auto next = handlers_ ? std::make_shared<std::vector<Connection>>(*handlers_)
                          : std::make_shared<std::vector<Connection>>();
    ConnectionId id = nextConnection_++;
    next->push_back(Connection{id, std::string(event), std::move(handler)});
    handlers_ = std::move(next);
    return id;
}

void DispatchObject::Disconnect(ConnectionId id) {
    if (!handlers_) return;
    auto next = std::make_shared<std::vector<Connection>>(*handlers_);
    std::erase_if(*next, [id](const Connection& c) { return c.id == id; });
    handlers_ = std::move(next);
}

void DispatchObject::RaiseEvent(std::string_view event, std::vector<Variant>& args) {
    // An undeclared event is a logic error even when no handler is connected.
    const EventInfo* info = Class().FindEvent(event);
    if (!info) throw std::logic_error(TypeName() + " raises an undeclared event " + std::string(event));
    if (!handlers_) return;
    // A handler may release the last reference to this object, or change the handler list: hold both.
    std::shared_ptr<DispatchObject> guard = weak_from_this().lock();
    std::shared_ptr<const std::vector<Connection>> snapshot = handlers_;
    for (const Connection& c : *snapshot) {
        // Event names are matched without regard to case against the declared name.
        if (!c.event.empty() && !NamesEqual(c.event, info->name)) continue;
        c.handler(*this, *info, std::span<Variant>(args));
    }
}

} // namespace plat::host
