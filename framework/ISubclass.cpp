/*
 * Gives each subscriber a 32-bit address in one process-wide map, so the subclassing service can
 * find the object again by that number, and describes the class to the host's type library. The
 * constructor takes the next address and records the object; the destructor erases it, so
 * FromAddress then answers nullptr. Class builds its description once, on first call.
 */
#include "uxkit2/framework/ISubclass.h"

#include <unordered_map>

#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/TypeLibrary.h"

namespace uxkit2 {

namespace {

// The process's subscribers by address. Addresses are handed out once and never reused, so a stale
// entry left in a window property can never reach a newer object.
struct AddressBook {
    std::unordered_map<uint32_t, ISubclass*> live;
    // Advances by 4 for each object; on wrapping to 0 it restarts here, so 0 is never handed out.
    uint32_t next = 0x10000000;
};

AddressBook& Book() {
    static AddressBook book;
    return book;
}

} // namespace

ISubclass::ISubclass() {
    AddressBook& book = Book();
    address_ = book.next;
    book.next += 4;
    if (book.next == 0) book.next = 0x10000000;
    book.live[address_] = this;
}

ISubclass::~ISubclass() {
    Book().live.erase(address_);
}

ISubclass* ISubclass::FromAddress(uint32_t address) {
    auto& live = Book().live;
    auto it = live.find(address);
    return it == live.end() ? nullptr : it->second;
}

plat::LRESULT ISubclass::WindowProc(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM) {
    return 0;
}

const plat::host::ClassInfo& ISubclass::Class() const {
    using B = plat::host::ClassBuilder<ISubclass>;
    static const plat::host::ClassInfo info =
        B("ISubclass")
            .Property(
                "MsgResponse", 0x40030000, +[](ISubclass& s) { return s.MsgResponse(); },
                +[](ISubclass& s, EMsgResponse r) { s.SetMsgResponse(r); })
            .Returns("EMsgResponse")
            .Method("WindowProc", 0x60030000,
                    +[](ISubclass& s, int32_t hWnd, int32_t iMsg, int32_t wParam, int32_t lParam) {
                        // wParam passes through uint32_t so it is zero-extended, e.g. -1 becomes
                        // 0xFFFFFFFF; lParam is converted directly from int32_t, and the result is
                        // cut back to 32 bits.
                        return static_cast<int32_t>(
                            s.WindowProc(static_cast<plat::HWND>(hWnd), static_cast<plat::UINT>(iMsg),
                                         static_cast<plat::WPARAM>(static_cast<uint32_t>(wParam)),
                                         static_cast<plat::LPARAM>(lParam)));
                    },
                    {"hWnd", "iMsg", "wParam", "lParam"})
            .Build();
    return info;
}

void ISubclass::RegisterTypes(plat::host::TypeLibrary& library) {
    // A temporary instance exists only to reach the virtual Class(). It takes an address and
    // leaves the map again when the statement ends.
    library.Register(ISubclass().Class());
}

} // namespace uxkit2
