// The menu objects behind menu handles, for the parts of the window layer that show and track menus.
// Programs use the calls in User.h.
#pragma once
#include <string>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/user/User.h"

namespace plat::user {

struct MenuEntry {
    UINT type = MFT_STRING; // MFT_ flags
    UINT state = 0;         // MF_GRAYED, MF_DISABLED (kept apart), MFS_CHECKED, MFS_HILITE, MFS_DEFAULT
    UINT id = 0;
    HMENU subMenu = 0; // a live menu whose parent is the menu holding this entry, or 0
    HBITMAP checkedBitmap = 0, uncheckedBitmap = 0;
    DWORD data = 0;
    std::string text;
};

// The menus form a forest: a held menu names the menu holding it, which never lies below it, so
// walking up or down always ends.
struct MenuObject : Object {
    explicit MenuObject(bool bar) : Object(ObjKind::Menu), menuBar(bar) {}

    const bool menuBar;
    HMENU parent = 0; // the menu with the entry that holds this one; 0 while it is free
    std::vector<MenuEntry> entries;
};

// The menu a handle names, null for anything else.
MenuObject* MenuFrom(HMENU menu);

// An entry found by position or by command, and the menu that holds it.
struct EntryRef {
    MenuObject* menu = nullptr;
    size_t index = 0;
    explicit operator bool() const { return menu != nullptr; }
    MenuEntry& entry() const { return menu->entries[index]; }
};
// `flags` says how `item` names the entry (MF_BYPOSITION or MF_BYCOMMAND); by command, the entries'
// sub-menus are searched depth first, each right after the entry that holds it.
EntryRef FindMenuEntry(HMENU menu, UINT item, UINT flags);

} // namespace plat::user
