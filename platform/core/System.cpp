#include "uxkit2/core/System.h"

#include <algorithm>

namespace plat {

namespace {
System* g_current = nullptr;
}

RECT IntersectRects(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.empty()) r = RECT{};
    return r;
}

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
    if (!r) return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
    if (!r) return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL PtInRect(const RECT* r, POINT p) {
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
    if (!out || !a || !b) return FALSE;
    *out = IntersectRects(*a, *b);
    return out->empty() ? FALSE : TRUE;
}

HandleTable::~HandleTable() {
    // Newest slots first; each object leaves its slot before it is destroyed, so that a destructor
    // releasing further handles finds a consistent table.
    for (std::size_t i = slots_.size(); i-- > 0;) {
        std::unique_ptr<Object> doomed = std::move(slots_[i].object);
        doomed.reset();
    }
}

HANDLE HandleTable::add(std::unique_ptr<Object> obj, bool stock) {
    HANDLE index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (slots_.size() > kIndexMask) throw std::length_error("too many live handles");
        index = static_cast<HANDLE>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    const HANDLE h = (s.generation << kIndexBits) | index;
    obj->handle = h;
    obj->stock = stock;
    if (!stock) ++live_[static_cast<size_t>(obj->kind)];
    s.kind = obj->kind;
    s.object = std::move(obj);
    return h;
}

bool HandleTable::destroy(HANDLE h) {
    const Slot* found = slotOf(h);
    if (!found || found->object->stock) return false;
    const HANDLE index = h & kIndexMask;
    Slot& s = slots_[index];
    --live_[static_cast<size_t>(s.kind)];
    // Take the object out and free the slot first: its destructor may add and destroy further
    // handles, and the slot may move when the table grows.
    std::unique_ptr<Object> doomed = std::move(s.object);
    if (++s.generation <= kMaxGeneration) free_.push_back(index);
    doomed.reset();
    return true;
}

std::size_t HandleTable::liveCount() const {
    std::size_t n = 0;
    for (std::size_t c : live_)
        n += c;
    return n;
}

System::System() : previous_(g_current) {
    g_current = this;
    StartUp(*this);
}

System::~System() {
    // Services go first, newest first, while the handle table still exists. Each leaves its slot just
    // before it is destroyed, so that the older services stay reachable from its destructor.
    while (!order_.empty()) {
        std::shared_ptr<void> victim = std::move(services_[order_.back()]);
        order_.pop_back();
        victim.reset();
    }
    services_.clear();
    if (g_current == this) g_current = previous_;
}

std::size_t System::SlotFor(std::type_index type) {
    static std::unordered_map<std::type_index, std::size_t> slots;
    return slots.emplace(type, slots.size()).first->second;
}

System& System::current() {
    if (!g_current) {
        static System fallback; // installs itself as current
    }
    return *g_current;
}

} // namespace plat
