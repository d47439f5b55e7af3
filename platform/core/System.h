// The platform's one system object: the handle table and the services hung on it.
//
// Everything the platform keeps (GDI objects, fonts, system colours, later windows and timers) lives in
// one System. Tests create a fresh one per case; the free platform calls act on System::current().
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "uxkit2/core/Types.h"

namespace plat {

enum class ObjKind : uint8_t {
    DC = 1,
    Bitmap,
    Pen,
    Brush,
    Font,
    Palette,
    Region,
    Icon, // icons and cursors
    Window,
    Menu,
    ImageList,
    Hook,
    Other,
    Count_
};

// Base of every object that stands behind a handle.
struct Object {
    explicit Object(ObjKind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const ObjKind kind;
    bool stock = false; // stock objects cannot be deleted and are not counted as live
    HANDLE handle = 0;
    int selections = 0; // device contexts holding it selected; such an object cannot be deleted
};

// Handles index a flat table of slots, so that finding an object is one indexed load and a compare,
// however many objects there are: windows, DCs and bitmaps are looked up on every painting call.
//
// A handle is the slot's index in its low bits and the slot's generation above them. A slot's
// generation moves on when its object is destroyed, so the handle of a destroyed object is refused
// even after its slot holds another object. Generations start at 1: every handle is at least
// 1 << kIndexBits, above every menu command identifier and the small constants that stand for
// windows (HWND_BOTTOM). A slot whose generation would reach kMaxGeneration is retired instead of
// reused, which keeps handles below the large constants (HWND_TOPMOST) and never gives out the same
// value twice.
class HandleTable {
  public:
    HandleTable() = default;
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    HANDLE add(std::unique_ptr<Object> obj, bool stock = false);
    Object* find(HANDLE h) const {
        const Slot* s = slotOf(h);
        return s ? s->object.get() : nullptr;
    }
    template <class T> T* find(HANDLE h, ObjKind kind) const {
        const Slot* s = slotOf(h);
        return (s && s->kind == kind) ? static_cast<T*>(s->object.get()) : nullptr;
    }
    // Removes and destroys the object; false for an unknown or stock handle.
    bool destroy(HANDLE h);
    // Live objects of a kind, stock objects excluded: what leak tests compare.
    std::size_t liveCount(ObjKind kind) const { return live_[static_cast<size_t>(kind)]; }
    std::size_t liveCount() const;

    static constexpr unsigned kIndexBits = 20;
    static constexpr HANDLE kIndexMask = (HANDLE{1} << kIndexBits) - 1;
    static constexpr HANDLE kMaxGeneration = (HANDLE{0xFFFFFFFF} >> kIndexBits) - 1;

  private:
    // The kind is kept beside the pointer so that a handle of another kind is refused without
    // touching the object.
    struct Slot {
        std::unique_ptr<Object> object; // null while the slot is free or retired
        HANDLE generation = 1;
        ObjKind kind = ObjKind::Other;
    };

    // The slot a handle names while its object lives; null for anything else.
    const Slot* slotOf(HANDLE h) const {
        const HANDLE index = h & kIndexMask;
        if (index >= slots_.size()) return nullptr;
        const Slot& s = slots_[index];
        return (s.generation == h >> kIndexBits && s.object) ? &s : nullptr;
    }

    std::vector<Slot> slots_;
    std::vector<HANDLE> free_; // indices of free slots, the most recently freed last
    std::size_t live_[static_cast<size_t>(ObjKind::Count_)] = {};
};

class System {
  public:
    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // The system the free calls act on: the most recently created one still alive. A process that
    // never created one gets a default system on first use.
    static System& current();

    HandleTable& handles() { return handles_; }

    // A service is one object per system of a type that a platform module defines (the GDI state,
    // the font cache, the window manager). Created on first use, destroyed with the system in the
    // reverse order of creation. Finding one is asked for on every platform call, so each service
    // type has a slot number of its own, given once per process, and a system keeps its services in
    // a vector by slot.
    template <class T> T& service() {
        const std::size_t slot = SlotOf<T>();
        if (slot < services_.size() && services_[slot]) return *static_cast<T*>(services_[slot].get());
        auto owned = std::make_shared<T>(*this); // may itself make older services, growing the vector
        T& ref = *owned;
        if (services_.size() <= slot) services_.resize(slot + 1);
        services_[slot] = std::move(owned);
        order_.push_back(slot);
        return ref;
    }

    // What a layer needs from a layer built on it, asked for through an interface the lower layer
    // declares: the window manager's default backend, GDI's stock fonts. The lower layer cannot name
    // the implementation without a loop between the layers, so the implementation is registered
    // with the system when the system starts up (StartUp below) and found here by interface.
    template <class I> void provide(std::function<I&(System&)> get) {
        providers_[std::type_index(typeid(I))] = [get = std::move(get)](System& s) -> void* {
            return &get(s);
        };
    }
    template <class I> I& provided() {
        auto it = providers_.find(std::type_index(typeid(I)));
        if (it == providers_.end()) throw std::logic_error("no provider registered with the system");
        return *static_cast<I*>(it->second(*this));
    }

  private:
    // The slot is looked up by type once per type; the lookup by name keeps one slot per type even
    // where the library and a program using it each hold their own copy of the static.
    static std::size_t SlotFor(std::type_index type);
    template <class T> static std::size_t SlotOf() {
        static const std::size_t slot = SlotFor(std::type_index(typeid(T)));
        return slot;
    }

    HandleTable handles_;
    std::unordered_map<std::type_index, std::function<void*(System&)>> providers_;
    std::vector<std::shared_ptr<void>> services_; // by slot; empty where the service was not made
    std::vector<std::size_t> order_;              // slots in the order their services were made
    System* previous_ = nullptr;
};

// Registers with a new system what each layer lends the layers below it. Every System calls it from
// its constructor. It is defined in platform/startup, the one place that sees every layer, so that no
// layer has to include one above it.
void StartUp(System& sys);

} // namespace plat
