// Menus: creating and destroying them, and keeping their entries (append, insert, modify, remove,
// the entry information record, texts, states).
//
// Index: ownership of held menus; entries from flags; finding menus and entries; the calls.
#include "uxkit2/user/Menus.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace plat {
namespace user {

namespace {

constexpr UINT kNoEntry = 0xFFFFFFFF;
constexpr UINT kAppend = 0xFFFFFFFF;
// A command identifier travels in the low word of WM_COMMAND; every handle lies above it.
constexpr UINT kLargestCommand = 0xFFFF;
static_assert((HANDLE{1} << HandleTable::kIndexBits) > kLargestCommand);

constexpr UINT kTypeFlags = MFT_MENUBARBREAK | MFT_MENUBREAK | MFT_OWNERDRAW | MFT_RADIOCHECK |
                            MFT_SEPARATOR | MFT_RIGHTORDER | MFT_RIGHTJUSTIFY;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT;
// What AppendMenu, InsertMenu and ModifyMenu understand; MF_BYPOSITION only says how an item is named.
constexpr UINT kEntryFlags = (kTypeFlags & ~MFT_RIGHTORDER) | kStateFlags | MF_POPUP | MF_BYPOSITION;
constexpr UINT kInfoMasks =
    MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA | MIIM_STRING | MIIM_FTYPE;

HandleTable& Handles() {
    return System::current().handles();
}

// ---- ownership of held menus ---------------------------------------------------------------------

// Whether `sub` may be held by an entry of `holder`: a free menu, or the one that entry holds already
// (`keeping`), and never the holder itself or a menu above it, which would close a loop.
bool CanHold(const MenuObject& holder, HMENU sub, HMENU keeping) {
    const MenuObject* s = MenuFrom(sub);
    if (!s || (s->parent != 0 && sub != keeping)) return false;
    for (const MenuObject* m = &holder; m; m = MenuFrom(m->parent))
        if (m->handle == sub) return false;
    return true;
}

// Gives the entry another menu to hold (or none). An identifier that was the old menu's handle
// follows the menu, so that a large identifier is always the entry's own menu's handle.
void Hold(MenuEntry& e, HMENU sub) {
    if (e.id > kLargestCommand) e.id = sub;
    e.subMenu = sub;
}

void Adopt(MenuObject& holder, HMENU sub) {
    if (MenuObject* s = MenuFrom(sub)) s->parent = holder.handle;
}

void Release(HMENU sub) {
    if (MenuObject* s = MenuFrom(sub)) s->parent = 0;
}

// Destroys a menu and every menu below it. The entry holding it, if any, keeps its place and holds
// nothing from now on.
bool DestroyTree(HMENU menu) {
    MenuObject* m = MenuFrom(menu);
    if (!m) return false;
    if (MenuObject* holder = MenuFrom(m->parent))
        for (MenuEntry& e : holder->entries)
            if (e.subMenu == menu) Hold(e, 0);
    std::vector<HMENU> doomed{menu};
    for (size_t i = 0; i < doomed.size(); ++i)
        for (const MenuEntry& e : MenuFrom(doomed[i])->entries)
            if (e.subMenu) doomed.push_back(e.subMenu);
    for (HMENU h : doomed)
        Handles().destroy(h);
    return true;
}

// ---- entries from flags --------------------------------------------------------------------------

struct NewEntry {
    UINT flags;
    UINT idOrSubMenu;
    const char* text; // null when the entry is given item data instead
    DWORD data;
};

// The entry that AppendMenu's arguments describe; false for flags or an identifier it cannot take.
// Whether a sub-menu may be held is checked where the entry goes.
bool EntryFrom(const NewEntry& n, MenuEntry& e) {
    if (n.flags & ~kEntryFlags) return false;
    e = MenuEntry{};
    e.type = n.flags & kTypeFlags;
    e.state = n.flags & kStateFlags;
    if (n.flags & MF_POPUP) {
        e.subMenu = n.idOrSubMenu;
        e.id = n.idOrSubMenu; // so that MF_BYCOMMAND finds a sub-menu entry by its menu
    } else {
        if (n.idOrSubMenu > kLargestCommand) return false;
        e.id = n.idOrSubMenu;
    }
    if (n.text && !(e.type & MFT_SEPARATOR)) e.text = n.text;
    if (!n.text) e.data = n.data;
    return true;
}

BOOL Append(HMENU menu, const NewEntry& n) {
    MenuObject* m = MenuFrom(menu);
    MenuEntry e;
    if (!m || !EntryFrom(n, e) || (e.subMenu && !CanHold(*m, e.subMenu, 0))) return FALSE;
    if (e.subMenu) Adopt(*m, e.subMenu);
    m->entries.push_back(std::move(e));
    return TRUE;
}

BOOL Insert(HMENU menu, UINT item, const NewEntry& n) {
    MenuObject* into = nullptr;
    size_t at = 0;
    if (n.flags & MF_BYPOSITION) {
        into = MenuFrom(menu);
        if (!into) return FALSE;
        at = item == kAppend ? into->entries.size() : item;
        if (at > into->entries.size()) return FALSE;
    } else {
        const EntryRef ref = FindMenuEntry(menu, item, MF_BYCOMMAND);
        if (!ref) return FALSE;
        into = ref.menu;
        at = ref.index;
    }
    MenuEntry e;
    if (!EntryFrom(n, e) || (e.subMenu && !CanHold(*into, e.subMenu, 0))) return FALSE;
    if (e.subMenu) Adopt(*into, e.subMenu);
    into->entries.insert(into->entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
    return TRUE;
}

BOOL Modify(HMENU menu, UINT item, const NewEntry& n) {
    const EntryRef ref = FindMenuEntry(menu, item, n.flags);
    MenuEntry e;
    if (!ref || !EntryFrom(n, e)) return FALSE;
    const HMENU old = ref.entry().subMenu;
    if (e.subMenu && !CanHold(*ref.menu, e.subMenu, old)) return FALSE;
    if (e.subMenu) Adopt(*ref.menu, e.subMenu);
    ref.entry() = std::move(e);
    if (old && old != ref.entry().subMenu) {
        Release(old);
        DestroyTree(old);
    }
    return TRUE;
}

BOOL Remove(HMENU menu, UINT item, UINT flags, bool destroySubMenu) {
    const EntryRef ref = FindMenuEntry(menu, item, flags);
    if (!ref) return FALSE;
    const HMENU sub = ref.entry().subMenu;
    ref.menu->entries.erase(ref.menu->entries.begin() + static_cast<std::ptrdiff_t>(ref.index));
    Release(sub);
    if (destroySubMenu && sub) DestroyTree(sub);
    return TRUE;
}

// Copies `text` into a buffer of `size` bytes, cut at a whole UTF-8 character and ended with a 0;
// returns the bytes copied.
size_t CopyText(const std::string& text, char* buffer, size_t size) {
    if (size == 0) return 0;
    size_t n = std::min(text.size(), size - 1);
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

bool IsTextEntry(const MenuEntry& e) {
    return !(e.type & (MFT_OWNERDRAW | MFT_SEPARATOR));
}

bool ValidInfo(const MENUITEMINFO* info) {
    return info && info->cbSize == sizeof(MENUITEMINFO) && !(info->fMask & ~kInfoMasks) &&
           !((info->fMask & MIIM_TYPE) && (info->fMask & (MIIM_FTYPE | MIIM_STRING)));
}

} // namespace

// ---- finding menus and entries -------------------------------------------------------------------

MenuObject* MenuFrom(HMENU menu) {
    return Handles().find<MenuObject>(menu, ObjKind::Menu);
}

EntryRef FindMenuEntry(HMENU menu, UINT item, UINT flags) {
    MenuObject* m = MenuFrom(menu);
    if (!m) return {};
    if (flags & MF_BYPOSITION) return item < m->entries.size() ? EntryRef{m, item} : EntryRef{};
    // A stack instead of recursion: menus may nest as deep as a program makes them.
    struct Frame {
        MenuObject* menu;
        size_t next;
    };
    std::vector<Frame> stack{{m, 0}};
    while (!stack.empty()) {
        MenuObject* at = stack.back().menu;
        const size_t i = stack.back().next++;
        if (i == at->entries.size()) {
            stack.pop_back();
            continue;
        }
        const MenuEntry& e = at->entries[i];
        if (e.id == item) return {at, i};
        if (MenuObject* sub = MenuFrom(e.subMenu)) stack.push_back({sub, 0});
    }
    return {};
}

} // namespace user

using namespace user;

// ---- the calls -----------------------------------------------------------------------------------

HMENU CreatePopupMenu() {
    return Handles().add(std::make_unique<MenuObject>(false));
}

HMENU CreateMenu() {
    return Handles().add(std::make_unique<MenuObject>(true));
}

BOOL DestroyMenu(HMENU menu) {
    return DestroyTree(menu) ? TRUE : FALSE;
}

BOOL IsMenu(HMENU menu) {
    return MenuFrom(menu) ? TRUE : FALSE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrSubMenu, const char* newItem) {
    return Append(menu, {flags, idOrSubMenu, newItem ? newItem : "", 0});
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT idOrSubMenu, DWORD itemData) {
    return Append(menu, {flags, idOrSubMenu, nullptr, itemData});
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT idOrSubMenu, const char* newItem) {
    return Insert(menu, item, {flags, idOrSubMenu, newItem ? newItem : "", 0});
}

BOOL InsertMenu(HMENU menu, UINT item, UINT flags, UINT idOrSubMenu, DWORD itemData) {
    return Insert(menu, item, {flags, idOrSubMenu, nullptr, itemData});
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT idOrSubMenu, const char* newItem) {
    return Modify(menu, item, {flags, idOrSubMenu, newItem ? newItem : "", 0});
}

BOOL ModifyMenu(HMENU menu, UINT item, UINT flags, UINT idOrSubMenu, DWORD itemData) {
    return Modify(menu, item, {flags, idOrSubMenu, nullptr, itemData});
}

BOOL RemoveMenu(HMENU menu, UINT item, UINT flags) {
    return Remove(menu, item, flags, false);
}

BOOL DeleteMenu(HMENU menu, UINT item, UINT flags) {
    return Remove(menu, item, flags, true);
}

int GetMenuItemCount(HMENU menu) {
    const MenuObject* m = MenuFrom(menu);
    return m ? static_cast<int>(m->entries.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
    const EntryRef ref = pos < 0 ? EntryRef{} : FindMenuEntry(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    return ref && !ref.entry().subMenu ? ref.entry().id : kNoEntry;
}

HMENU GetSubMenu(HMENU menu, int pos) {
    const EntryRef ref = pos < 0 ? EntryRef{} : FindMenuEntry(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    return ref ? ref.entry().subMenu : 0;
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info) {
    const EntryRef ref = FindMenuEntry(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!ref || !ValidInfo(info)) return FALSE;
    const MenuEntry& e = ref.entry();
    const UINT mask = info->fMask;
    if (mask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = e.type;
    if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && IsTextEntry(e))) {
        if (info->dwTypeData && info->cch > 0)
            info->cch = static_cast<UINT>(CopyText(e.text, info->dwTypeData, info->cch));
        else
            info->cch = static_cast<UINT>(e.text.size());
    } else if (mask & MIIM_TYPE) {
        info->cch = 0;
    }
    if (mask & MIIM_STATE) info->fState = e.state;
    if (mask & MIIM_ID) info->wID = e.id;
    if (mask & MIIM_SUBMENU) info->hSubMenu = e.subMenu;
    if (mask & MIIM_CHECKMARKS) {
        info->hbmpChecked = e.checkedBitmap;
        info->hbmpUnchecked = e.uncheckedBitmap;
    }
    if (mask & MIIM_DATA) info->dwItemData = e.data;
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
    const EntryRef ref = FindMenuEntry(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!ref || !ValidInfo(info)) return FALSE;
    MenuEntry e = ref.entry();
    const UINT mask = info->fMask;
    if (mask & (MIIM_FTYPE | MIIM_TYPE)) {
        if (info->fType & ~kTypeFlags) return FALSE;
        e.type = info->fType;
    }
    if ((mask & MIIM_STRING) || ((mask & MIIM_TYPE) && IsTextEntry(e)))
        e.text = info->dwTypeData ? info->dwTypeData : "";
    if (mask & MIIM_STATE) {
        if (info->fState & ~kStateFlags) return FALSE;
        e.state = info->fState;
    }
    if (mask & MIIM_SUBMENU) Hold(e, info->hSubMenu);
    if (mask & MIIM_ID) {
        // A large identifier is only ever the entry's own menu, as AppendMenu gives it.
        if (info->wID > kLargestCommand && (e.subMenu == 0 || info->wID != e.subMenu)) return FALSE;
        e.id = info->wID;
    }
    if (mask & MIIM_CHECKMARKS) {
        e.checkedBitmap = info->hbmpChecked;
        e.uncheckedBitmap = info->hbmpUnchecked;
    }
    if (mask & MIIM_DATA) e.data = info->dwItemData;
    const HMENU old = ref.entry().subMenu;
    if (e.subMenu != old) {
        if (e.subMenu && !CanHold(*ref.menu, e.subMenu, 0)) return FALSE;
        Release(old);
        Adopt(*ref.menu, e.subMenu);
    }
    ref.entry() = std::move(e);
    return TRUE;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
    const EntryRef ref = FindMenuEntry(menu, item, flags);
    if (!ref) return 0;
    const std::string& text = ref.entry().text;
    if (!buffer) return static_cast<int>(text.size());
    return size > 0 ? static_cast<int>(CopyText(text, buffer, static_cast<size_t>(size))) : 0;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    const EntryRef ref = FindMenuEntry(menu, item, flags);
    if (!ref) return kNoEntry;
    const MenuEntry& e = ref.entry();
    const UINT state = e.type | e.state;
    if (!e.subMenu) return state;
    const UINT count = std::min(static_cast<UINT>(GetMenuItemCount(e.subMenu)), 0xFFu);
    return (count << 8) | ((state | MF_POPUP) & 0xFF);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    const EntryRef ref = FindMenuEntry(menu, item, check);
    if (!ref) return kNoEntry;
    UINT& state = ref.entry().state;
    const DWORD before = state & MF_CHECKED;
    state = (state & ~MF_CHECKED) | (check & MF_CHECKED);
    return before;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    const EntryRef ref = FindMenuEntry(menu, item, enable);
    if (!ref) return kNoEntry;
    UINT& state = ref.entry().state;
    const DWORD before = state & (MF_GRAYED | MF_DISABLED);
    state = (state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return before;
}

} // namespace plat
