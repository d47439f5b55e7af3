// Menus: the entries kept by the append, insert, modify and remove calls, the entry information record,
// texts and states, sub-menus and their ownership, refused calls and destruction.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/User.h"

using namespace plat;

namespace {

// This value is the failure result of GetMenuItemID, GetMenuState, CheckMenuItem and
// EnableMenuItem. As an insert position it means "at the end".
constexpr UINT kNone = 0xFFFFFFFF;

std::string Hex(DWORD v) {
    char s[16];
    // Lowercase hex with a 0x prefix matches expected strings such as "data=0xcafe".
    std::snprintf(s, sizeof s, "0x%x", v);
    return s;
}

// A menu written out through the public calls: each entry as its identifier (or "sub" for a sub-menu
// entry whose identifier is its menu's handle), its text, its flags, its data and its sub-menu.
std::string Describe(HMENU menu) {
    std::string out;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        MENUITEMINFO mii;
        // Every field is asked for at once. cch passes in the size of the 64-byte buffer and comes
        // back as the length of the text.
        mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING;
        mii.dwTypeData = text;
        mii.cch = sizeof text;
        if (!GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &mii)) return out + "<unreadable>";
        if (i) out += "; ";
        // A sub-menu entry whose identifier equals its menu's handle prints as "sub". Any other
        // identifier prints as "sub#" followed by the number, so a mismatch shows in the expected
        // string.
        if (mii.hSubMenu)
            out += mii.wID == mii.hSubMenu ? "sub" : "sub#" + std::to_string(mii.wID);
        else
            out += std::to_string(mii.wID);
        // cch comes back 0 for entries without text, such as separators and owner-drawn entries,
        // so those print no quotes.
        if (mii.cch) out += " '" + std::string(text) + "'";
        // Type names are printed in the order of this table, and state names after them in the
        // order of the next one, which fixes word orders such as "sep od" and "radio break
        // disabled default".
        const std::pair<UINT, const char*> types[] = {{MFT_SEPARATOR, "sep"},    {MFT_OWNERDRAW, "od"},
                                                      {MFT_RADIOCHECK, "radio"}, {MFT_MENUBREAK, "break"},
                                                      {MFT_MENUBARBREAK, "bar"}, {MFT_RIGHTJUSTIFY, "right"}};
        for (auto [bit, name] : types)
            if (mii.fType & bit) out += std::string(" ") + name;
        const std::pair<UINT, const char*> states[] = {{MF_GRAYED, "grayed"},
                                                       {MF_DISABLED, "disabled"},
                                                       {MFS_CHECKED, "checked"},
                                                       {MFS_DEFAULT, "default"},
                                                       {MFS_HILITE, "hilite"}};
        for (auto [bit, name] : states)
            if (mii.fState & bit) out += std::string(" ") + name;
        if (mii.dwItemData) out += " data=" + Hex(mii.dwItemData);
        // The description recurses into held menus, so an empty sub-menu prints as "[]".
        if (mii.hSubMenu) out += " [" + Describe(mii.hSubMenu) + "]";
    }
    return out;
}

size_t LiveMenus(System& sys) {
    // This counts the menu handles still alive in sys. The tests use it to see which menus a
    // destroy or delete took with it.
    return sys.handles().liveCount(ObjKind::Menu);
}

// A popup with entries 1 "One", 2 "Two" and 3 "Three".
HMENU ThreeItems() {
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "One");
    AppendMenu(m, MF_STRING, 2, "Two");
    AppendMenu(m, MF_STRING, 3, "Three");
    return m;
}

} // namespace

TEST(Menus, KeepTheEntriesTheCallsDescribe) {
    struct Case {
        const char* name;
        std::function<bool(HMENU)> calls; // on ThreeItems(); true when every call succeeded
        const char* expected;
    };
    // Every case starts from entries 1, 2 and 3 at positions 0 to 2.
    const Case cases[] = {
        {"text kept verbatim, access key marker and tab included",
         [](HMENU m) { return AppendMenu(m, MF_STRING, 4, "&Open\tCtrl+O"); },
         "1 'One'; 2 'Two'; 3 'Three'; 4 '&Open\tCtrl+O'"},
        {"owner-drawn entries carry their data",
         [](HMENU m) { return AppendMenu(m, MF_OWNERDRAW, 4, DWORD{0xCAFE}); },
         "1 'One'; 2 'Two'; 3 'Three'; 4 od data=0xcafe"},
        {"a separator has no text",
         [](HMENU m) { return AppendMenu(m, MF_SEPARATOR | MF_OWNERDRAW, 9, "ignored"); },
         "1 'One'; 2 'Two'; 3 'Three'; 9 sep od"},
        {"states and column breaks",
         [](HMENU m) {
             return AppendMenu(m, MF_CHECKED | MF_GRAYED | MF_MENUBARBREAK, 4, "A") &&
                    AppendMenu(m, MF_DISABLED | MF_DEFAULT | MF_MENUBREAK | MFT_RADIOCHECK, 5, "B");
         },
         "1 'One'; 2 'Two'; 3 'Three'; 4 'A' bar grayed checked; 5 'B' radio break disabled default"},
        {"insert by position: first, middle, at the count, and 0xFFFFFFFF",
         [](HMENU m) {
             // Starting from [1,2,3]: 10 goes in at 0, giving [10,1,2,3]. 11 goes in at 2, giving
             // [10,1,11,2,3]. 12 goes in at 5, which equals the count, so it lands last. 13 goes
             // in at kNone, which also appends.
             return InsertMenu(m, 0, MF_BYPOSITION, 10, "a") && InsertMenu(m, 2, MF_BYPOSITION, 11, "b") &&
                    InsertMenu(m, 5, MF_BYPOSITION, 12, "c") && InsertMenu(m, kNone, MF_BYPOSITION, 13, "d");
         },
         "10 'a'; 1 'One'; 11 'b'; 2 'Two'; 3 'Three'; 12 'c'; 13 'd'"},
        {"insert by command goes before that entry",
         [](HMENU m) { return InsertMenu(m, 3, MF_BYCOMMAND, 10, "x"); },
         "1 'One'; 2 'Two'; 10 'x'; 3 'Three'"},
        {"modify by position rewrites the whole entry in place",
         [](HMENU m) { return ModifyMenu(m, 1, MF_BYPOSITION | MF_OWNERDRAW | MF_CHECKED, 7, DWORD{5}); },
         "1 'One'; 7 od checked data=0x5; 3 'Three'"},
        {"modify by command", [](HMENU m) { return ModifyMenu(m, 3, MF_BYCOMMAND | MF_GRAYED, 3, "3rd"); },
         "1 'One'; 2 'Two'; 3 '3rd' grayed"},
        {"remove by position and by command",
         [](HMENU m) { return RemoveMenu(m, 0, MF_BYPOSITION) && RemoveMenu(m, 3, MF_BYCOMMAND); },
         "2 'Two'"},
        {"an entry turned into a sub-menu entry takes its menu's handle as identifier",
         [](HMENU m) {
             HMENU sub = CreatePopupMenu();
             // The command-2 entry becomes a popup holding sub. Its identifier becomes sub's
             // handle, so Describe prints "sub" followed by the inner entry.
             return AppendMenu(sub, MF_STRING, 20, "Inner") &&
                    ModifyMenu(m, 2, MF_BYCOMMAND | MF_POPUP | MF_OWNERDRAW, sub, DWORD{0x77});
         },
         "1 'One'; sub od data=0x77 [20 'Inner']; 3 'Three'"},
        {"by command, sub-menus are searched too",
         [](HMENU m) {
             HMENU sub = CreatePopupMenu();
             // Command 20 lives only in the sub-menu, so the insert and modify by command reach
             // into it. A flags value of 0 selects by command. CheckMenuItem gives back the
             // previous state, unchecked.
             return AppendMenu(sub, MF_STRING, 20, "Inner") && AppendMenu(m, MF_POPUP, sub, "More") &&
                    InsertMenu(m, 20, MF_BYCOMMAND, 21, "Before inner") &&
                    ModifyMenu(m, 20, 0, 22, "Changed") && CheckMenuItem(m, 22, MF_CHECKED) == MF_UNCHECKED;
         },
         "1 'One'; 2 'Two'; 3 'Three'; sub 'More' [21 'Before inner'; 22 'Changed' checked]"},
        {"a sub-menu entry is found by command through its menu's handle",
         [](HMENU m) {
             HMENU sub = CreatePopupMenu();
             // The entry is looked up by command using sub's handle and rewritten to hold the same
             // menu, so sub survives, still empty.
             return AppendMenu(m, MF_POPUP, sub, "More") &&
                    ModifyMenu(m, sub, MF_POPUP | MF_GRAYED, sub, "Less");
         },
         "1 'One'; 2 'Two'; 3 'Three'; sub 'Less' grayed []"},
        {"the item data alone is set through the record",
         [](HMENU m) {
             MENUITEMINFO mii;
             mii.fMask = MIIM_DATA;
             mii.dwItemData = 0xBEEF;
             mii.fType = MFT_SEPARATOR; // not in the mask: left alone
             // FALSE selects by command, so 2 here is the identifier, not a position.
             return SetMenuItemInfo(m, 2, FALSE, &mii);
         },
         "1 'One'; 2 'Two' data=0xbeef; 3 'Three'"},
        {"type, state, identifier and text through the record",
         [](HMENU m) {
             char text[] = "Zwei";
             MENUITEMINFO mii;
             mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
             mii.fType = MFT_OWNERDRAW | MFT_RADIOCHECK;
             mii.fState = MFS_CHECKED | MFS_DEFAULT;
             mii.wID = 200;
             mii.dwTypeData = text;
             // TRUE selects by position, so entry 2 at position 1 takes identifier 200 and the new
             // text.
             return SetMenuItemInfo(m, 1, TRUE, &mii);
         },
         "1 'One'; 200 'Zwei' od radio checked default; 3 'Three'"},
        {"enabling and checking return the previous bits",
         [](HMENU m) {
             // Entry 1 is grayed first (it was enabled), then disabled (it was grayed), so it ends
             // "disabled". Position 2, which is entry 3, is grayed. Position 0 is checked from
             // unchecked, so checking entry 1 again reports MF_CHECKED.
             return EnableMenuItem(m, 1, MF_GRAYED) == MF_ENABLED &&
                    EnableMenuItem(m, 1, MF_DISABLED) == MF_GRAYED &&
                    EnableMenuItem(m, 2, MF_BYPOSITION | MF_GRAYED) == MF_ENABLED &&
                    CheckMenuItem(m, 0, MF_BYPOSITION | MF_CHECKED) == MF_UNCHECKED &&
                    CheckMenuItem(m, 1, MF_CHECKED) == MF_CHECKED;
         },
         "1 'One' disabled checked; 2 'Two'; 3 'Three' grayed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own System, so no case sees the handles of another.
        System sys;
        HMENU m = ThreeItems();
        EXPECT_TRUE(c.calls(m));
        EXPECT_EQ(Describe(m), c.expected);
    }
}

TEST(Menus, HandlesAreNotCommandIdentifiers) {
    System sys;
    HMENU root = ThreeItems();
    HMENU sub = CreatePopupMenu();
    HMENU bar = CreateMenu();
    for (HMENU h : {root, sub, bar}) {
        // Every menu handle is above 0xFFFF, so it can never equal a plain entry's identifier,
        // which must fit in 16 bits.
        EXPECT_GT(h, 0xFFFFu);
        EXPECT_TRUE(IsMenu(h));
    }
    EXPECT_NE(root, sub);
    // A plain entry's identifier must fit the low word of WM_COMMAND; that keeps it apart from handles.
    EXPECT_TRUE(AppendMenu(root, MF_STRING, 0xFFFF, "Largest"));
    EXPECT_FALSE(AppendMenu(root, MF_STRING, 0x10000, "Too large"));
    // Without MF_POPUP a handle is just an identifier above 0xFFFF, so it is refused like 0x10000.
    EXPECT_FALSE(AppendMenu(root, MF_STRING, sub, "A menu's handle without MF_POPUP"));

    ASSERT_TRUE(AppendMenu(root, MF_POPUP, sub, "More"));
    // The menu is now [1,2,3,0xFFFF,sub]. The sub-menu entry at position 4 has no command
    // identifier to report, while position 3 holds the largest plain identifier.
    EXPECT_EQ(GetMenuItemID(root, 4), kNone);
    EXPECT_EQ(GetSubMenu(root, 4), sub);
    EXPECT_EQ(GetMenuItemID(root, 3), 0xFFFFu);
    EXPECT_EQ(GetSubMenu(root, 3), 0u);
    EXPECT_EQ(GetMenuItemID(root, 0), 1u);

    // The state of a sub-menu entry counts its menu's entries in the high byte.
    AppendMenu(sub, MF_STRING, 30, "x");
    AppendMenu(sub, MF_STRING, 31, "y");
    // sub holds two entries, so the state is 2 << 8 = 0x200 combined with MF_POPUP.
    EXPECT_EQ(GetMenuState(root, 4, MF_BYPOSITION), (2u << 8) | MF_POPUP);
    // Command 31 is found inside sub through root. A plain enabled, unchecked entry has state 0.
    EXPECT_EQ(GetMenuState(root, 31, MF_BYCOMMAND), 0u);
    CheckMenuItem(root, 31, MF_CHECKED);
    EXPECT_EQ(GetMenuState(root, 31, MF_BYCOMMAND), MF_CHECKED);

    // A destroyed menu's handle names nothing, and no later menu is given it.
    DestroyMenu(bar);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    // Fifty create-and-destroy rounds: none of them may return bar's old handle.
    for (int i = 0; i < 50; ++i) {
        HMENU again = CreatePopupMenu();
        EXPECT_NE(again, bar);
        DestroyMenu(again);
    }
}

TEST(Menus, SearchByCommandIsDepthFirst) {
    System sys;
    // Identifier 5 in the sub-menu of the first entry and again in the root after it: the sub-menu's
    // comes first, as it lies right after the entry that holds it.
    HMENU root = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 5, "inner");
    AppendMenu(root, MF_POPUP, sub, "More");
    AppendMenu(root, MF_STRING, 5, "outer");
    char text[16];
    // The result is the length of the text, 5 for "inner".
    EXPECT_EQ(GetMenuString(root, 5, text, sizeof text, MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "inner");
    // DeleteMenu by command removes the first match in the same depth-first order, which is the
    // entry in sub, and leaves "outer" in root.
    EXPECT_TRUE(DeleteMenu(root, 5, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(sub), 0);
    EXPECT_EQ(GetMenuString(root, 5, text, sizeof text, MF_BYCOMMAND), 5);
    EXPECT_STREQ(text, "outer");
}

TEST(Menus, TextsAreCopiedWithinTheBuffer) {
    System sys;
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "Caf\xC3\xA9 &Bar"); // "Café &Bar": é takes two bytes
    AppendMenu(m, MF_OWNERDRAW, 2, DWORD{9});
    char buf[32];
    std::memset(buf, '#', sizeof buf);

    // "Café &Bar" is 10 bytes: three for "Caf", two for é, and five for " &Bar". The access key
    // marker counts as a byte. With no buffer, the length alone comes back.
    EXPECT_EQ(GetMenuString(m, 1, nullptr, 0, MF_BYCOMMAND), 10);
    EXPECT_EQ(GetMenuString(m, 0, buf, sizeof buf, MF_BYPOSITION), 10);
    EXPECT_STREQ(buf, "Caf\xC3\xA9 &Bar");
    // Four bytes would end inside é: the copy stops before it.
    EXPECT_EQ(GetMenuString(m, 1, buf, 5, MF_BYCOMMAND), 3);
    EXPECT_STREQ(buf, "Caf");
    // A 6-byte buffer leaves 5 bytes for text, so é fits whole and the copy returns 5.
    EXPECT_EQ(GetMenuString(m, 1, buf, 6, MF_BYCOMMAND), 5);
    EXPECT_STREQ(buf, "Caf\xC3\xA9");
    // An owner-drawn entry has no text, so the result is 0 and an empty string is written.
    EXPECT_EQ(GetMenuString(m, 2, buf, sizeof buf, MF_BYCOMMAND), 0);
    EXPECT_STREQ(buf, "");
    buf[0] = '#';
    // A missing command gives 0 and leaves the buffer unwritten.
    EXPECT_EQ(GetMenuString(m, 3, buf, sizeof buf, MF_BYCOMMAND), 0);
    EXPECT_EQ(buf[0], '#');

    MENUITEMINFO mii;
    mii.fMask = MIIM_STRING;
    EXPECT_TRUE(GetMenuItemInfo(m, 1, FALSE, &mii));
    EXPECT_EQ(mii.cch, 10u); // no buffer: the length
    mii.dwTypeData = buf;
    // A cch of 4 leaves room for 3 bytes and the terminator, so the copy stops at "Caf" and cch
    // comes back as 3.
    mii.cch = 4;
    EXPECT_TRUE(GetMenuItemInfo(m, 1, FALSE, &mii));
    EXPECT_EQ(mii.cch, 3u);
    EXPECT_STREQ(buf, "Caf");

    // The older mask gives the text of text entries only; an owner-drawn entry keeps its data apart.
    mii.fMask = MIIM_TYPE | MIIM_DATA;
    mii.cch = sizeof buf;
    std::strcpy(buf, "untouched");
    EXPECT_TRUE(GetMenuItemInfo(m, 2, FALSE, &mii));
    EXPECT_EQ(mii.fType, MFT_OWNERDRAW);
    EXPECT_EQ(mii.cch, 0u);
    EXPECT_EQ(mii.dwItemData, 9u);
    EXPECT_STREQ(buf, "untouched");
}

TEST(Menus, RefuseWhatTheyCannotDoAndChangeNothing) {
    System sys;
    HMENU root = ThreeItems();
    HMENU sub = CreatePopupMenu();
    HMENU subsub = CreatePopupMenu();
    HMENU elsewhere = CreatePopupMenu();
    HMENU held = CreatePopupMenu();
    HMENU dead = CreatePopupMenu();
    DestroyMenu(dead);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_TRUE(AppendMenu(root, MF_POPUP, sub, "Sub"));
    ASSERT_TRUE(AppendMenu(sub, MF_POPUP, subsub, "SubSub"));
    ASSERT_TRUE(AppendMenu(elsewhere, MF_POPUP, held, "Held"));
    const std::string before = Describe(root);
    const std::string elsewhereBefore = Describe(elsewhere);

    MENUITEMINFO bigRecord;
    // A record whose size field does not match MENUITEMINFO is refused, for both reading and
    // setting.
    bigRecord.cbSize = sizeof(MENUITEMINFO) + 4;
    bigRecord.fMask = MIIM_DATA;
    MENUITEMINFO mixedMasks;
    mixedMasks.fMask = MIIM_TYPE | MIIM_STRING;
    MENUITEMINFO unknownMask;
    unknownMask.fMask = 0x80; // bit images are not kept
    MENUITEMINFO badState;
    badState.fMask = MIIM_STATE;
    // State bit 0x4 is none of the states kept, so setting it is refused.
    badState.fState = 0x4;
    MENUITEMINFO largeId;
    largeId.fMask = MIIM_ID;
    // 0x12345 does not fit in 16 bits.
    largeId.wID = 0x12345;
    MENUITEMINFO loop;
    loop.fMask = MIIM_SUBMENU;
    // sub's first entry holds subsub. Making it hold root would put root beneath itself.
    loop.hSubMenu = root;
    MENUITEMINFO heldTwice;
    heldTwice.fMask = MIIM_SUBMENU;
    // held already belongs to elsewhere's entry, and a menu has one holder at a time.
    heldTwice.hSubMenu = held;

    struct Case {
        const char* name;
        long long result;
        long long expected;
    };
    // root holds four entries here, three plain and Sub. So position 4 is one past the last entry
    // and 5 is past the count. Every call runs as the array is built, and the Describe checks
    // afterwards confirm that none of them changed root or elsewhere.
    const Case cases[] = {
        {"count of 0", GetMenuItemCount(0), -1},
        {"count of a brush", GetMenuItemCount(brush), -1},
        {"count of a destroyed menu", GetMenuItemCount(dead), -1},
        {"append to a brush", AppendMenu(brush, MF_STRING, 1, "x"), FALSE},
        {"append to a destroyed menu", AppendMenu(dead, MF_STRING, 1, "x"), FALSE},
        {"destroy a brush as a menu", DestroyMenu(brush), FALSE},
        {"destroy twice", DestroyMenu(dead), FALSE},
        {"insert past the end", InsertMenu(root, 5, MF_BYPOSITION, 9, "x"), FALSE},
        {"insert before a missing command", InsertMenu(root, 99, MF_BYCOMMAND, 9, "x"), FALSE},
        {"remove past the end", RemoveMenu(root, 4, MF_BYPOSITION), FALSE},
        {"delete a missing command", DeleteMenu(root, 99, MF_BYCOMMAND), FALSE},
        {"modify past the end", ModifyMenu(root, 4, MF_BYPOSITION, 9, "x"), FALSE},
        {"identifier of position -1", GetMenuItemID(root, -1), kNone},
        {"identifier past the end", GetMenuItemID(root, 4), kNone},
        {"sub-menu past the end", GetSubMenu(root, 4), 0},
        {"state of a missing command", GetMenuState(root, 99, MF_BYCOMMAND), kNone},
        {"check a missing command", CheckMenuItem(root, 99, MF_CHECKED), kNone},
        {"enable past the end", EnableMenuItem(root, 9, MF_BYPOSITION), kNone},
        {"bit image entries", AppendMenu(root, 0x4, 9, "x"), FALSE},
        {"unknown flags", AppendMenu(root, 0x10000, 9, "x"), FALSE},
        {"a destroyed menu as sub-menu", AppendMenu(root, MF_POPUP, dead, "x"), FALSE},
        {"a brush as sub-menu", AppendMenu(root, MF_POPUP, brush, "x"), FALSE},
        {"a menu into itself", AppendMenu(root, MF_POPUP, root, "x"), FALSE},
        {"a menu into its own sub-menu", AppendMenu(sub, MF_POPUP, root, "x"), FALSE},
        {"a menu into its sub-menu's sub-menu", InsertMenu(subsub, 0, MF_BYPOSITION | MF_POPUP, root, "x"),
         FALSE},
        {"a menu held elsewhere", AppendMenu(root, MF_POPUP, held, "x"), FALSE},
        {"a menu already held in this menu", AppendMenu(root, MF_POPUP, sub, "x"), FALSE},
        {"modify into holding an ancestor", ModifyMenu(sub, 0, MF_BYPOSITION | MF_POPUP, root, "x"), FALSE},
        {"modify to a large identifier", ModifyMenu(root, 0, MF_BYPOSITION, 0x10000, "x"), FALSE},
        {"record of the wrong size", GetMenuItemInfo(root, 0, TRUE, &bigRecord), FALSE},
        {"record of the wrong size set", SetMenuItemInfo(root, 0, TRUE, &bigRecord), FALSE},
        {"no record", GetMenuItemInfo(root, 0, TRUE, nullptr), FALSE},
        {"old and new text masks mixed", SetMenuItemInfo(root, 0, TRUE, &mixedMasks), FALSE},
        {"unknown mask", GetMenuItemInfo(root, 0, TRUE, &unknownMask), FALSE},
        {"unknown state", SetMenuItemInfo(root, 0, TRUE, &badState), FALSE},
        {"large identifier through the record", SetMenuItemInfo(root, 0, TRUE, &largeId), FALSE},
        {"record making a loop", SetMenuItemInfo(sub, 0, TRUE, &loop), FALSE},
        {"record taking a held menu", SetMenuItemInfo(root, 0, TRUE, &heldTwice), FALSE},
        {"record for a missing command", GetMenuItemInfo(root, 99, FALSE, &largeId), FALSE},
        {"text of a destroyed menu", GetMenuString(dead, 0, nullptr, 0, MF_BYPOSITION), 0},
        {"a menu deleted as a drawing object", DeleteObject(subsub), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
    EXPECT_EQ(Describe(root), before);
    EXPECT_EQ(Describe(elsewhere), elsewhereBefore);
    DeleteObject(brush);
}

TEST(Menus, DestroyingAMenuDestroysTheMenusItHolds) {
    System sys;
    HMENU root = ThreeItems();
    HMENU a = CreatePopupMenu(), b = CreatePopupMenu(), c = CreatePopupMenu();
    AppendMenu(root, MF_POPUP, a, "A");
    AppendMenu(a, MF_POPUP, b, "B");
    AppendMenu(a, MF_POPUP | MF_OWNERDRAW, c, DWORD{1});
    AppendMenu(b, MF_STRING, 7, "deep");
    // root, a, b and c are live.
    EXPECT_EQ(LiveMenus(sys), 4u);
    EXPECT_TRUE(DestroyMenu(root));
    // Destroying root goes down through a to b and to c, even though c is held by an owner-drawn
    // popup entry.
    EXPECT_EQ(LiveMenus(sys), 0u);
    for (HMENU h : {root, a, b, c})
        EXPECT_FALSE(IsMenu(h));
}

TEST(Menus, RemoveHandsTheSubMenuBackAndDeleteDestroysIt) {
    System sys;
    HMENU root = ThreeItems();
    HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
    AppendMenu(b, MF_STRING, 8, "in b");
    AppendMenu(root, MF_POPUP, a, "A");
    AppendMenu(root, MF_POPUP, b, "B");

    // Removed, a is free again: it can go elsewhere, and it outlives the menu it came from.
    EXPECT_TRUE(RemoveMenu(root, a, MF_BYCOMMAND));
    EXPECT_TRUE(IsMenu(a));
    EXPECT_EQ(Describe(root), "1 'One'; 2 'Two'; 3 'Three'; sub 'B' [8 'in b']");
    HMENU other = CreatePopupMenu();
    EXPECT_TRUE(AppendMenu(other, MF_POPUP, a, "A again"));

    // After the removal root is [1,2,3,B], so position 3 is B's entry. DeleteMenu destroys b along
    // with it.
    EXPECT_TRUE(DeleteMenu(root, 3, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(b));
    EXPECT_EQ(Describe(root), "1 'One'; 2 'Two'; 3 'Three'");

    DestroyMenu(root);
    // other still holds a, so destroying other next brings the count to 0.
    EXPECT_EQ(LiveMenus(sys), 2u); // other and a
    DestroyMenu(other);
    EXPECT_EQ(LiveMenus(sys), 0u);
}

TEST(Menus, ReplacingTheHeldMenu) {
    System sys;
    HMENU root = ThreeItems();
    HMENU a = CreatePopupMenu(), b = CreatePopupMenu(), c = CreatePopupMenu();
    AppendMenu(root, MF_POPUP, a, "A");

    // Rewriting the entry with the menu it holds keeps that menu.
    EXPECT_TRUE(ModifyMenu(root, a, MF_BYCOMMAND | MF_POPUP | MF_CHECKED, a, "A"));
    EXPECT_TRUE(IsMenu(a));
    EXPECT_EQ(GetSubMenu(root, 3), a);
    // Modified into something else, the entry destroys the menu it held.
    EXPECT_TRUE(ModifyMenu(root, 3, MF_BYPOSITION | MF_POPUP, b, "B"));
    EXPECT_FALSE(IsMenu(a));
    EXPECT_EQ(GetSubMenu(root, 3), b);
    // Through the record the previous menu goes back to the caller instead.
    MENUITEMINFO mii;
    mii.fMask = MIIM_SUBMENU;
    mii.hSubMenu = c;
    // Only the sub-menu changes, so the entry keeps its text 'B' while b is detached but stays
    // alive.
    EXPECT_TRUE(SetMenuItemInfo(root, 3, TRUE, &mii));
    EXPECT_TRUE(IsMenu(b));
    EXPECT_EQ(GetSubMenu(root, 3), c);
    EXPECT_EQ(Describe(root), "1 'One'; 2 'Two'; 3 'Three'; sub 'B' []");
    // Freed, b can be held again; it lands at position 4.
    EXPECT_TRUE(AppendMenu(root, MF_POPUP, b, "B free again"));
    mii.hSubMenu = 0;
    // Clearing the sub-menu detaches c without destroying it, so the caller destroys it below.
    EXPECT_TRUE(SetMenuItemInfo(root, 3, TRUE, &mii));
    EXPECT_EQ(GetSubMenu(root, 3), 0u);
    EXPECT_EQ(GetMenuItemID(root, 3), 0u); // a plain entry now; its identifier was the menu's handle
    EXPECT_TRUE(DestroyMenu(c));

    // A held menu destroyed on its own leaves its entry in place, holding nothing.
    EXPECT_TRUE(DestroyMenu(b));
    EXPECT_EQ(GetMenuItemCount(root), 5);
    EXPECT_EQ(GetSubMenu(root, 4), 0u);
    EXPECT_EQ(GetMenuItemID(root, 4), 0u);
    DestroyMenu(root);
    // a was destroyed by the modify, c and b by hand, and root now.
    EXPECT_EQ(LiveMenus(sys), 0u);
}

// An owner-drawn entry rewritten in place the long way: its sub-menu read, the entry removed by its
// identifier (the sub-menu's handle), a plain entry inserted at its place, then turned back into a
// sub-menu entry holding the same menu, found by its command identifier.
TEST(Menus, AnEntryRewrittenInPlaceKeepsItsSubMenu) {
    System sys;
    HMENU root = CreatePopupMenu();
    AppendMenu(root, MF_OWNERDRAW, 2049, DWORD{11});
    AppendMenu(root, MF_OWNERDRAW, 2050, DWORD{12});
    AppendMenu(root, MF_OWNERDRAW, 2051, DWORD{13});
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_OWNERDRAW, 2052, DWORD{14});
    // The 2050 entry becomes a popup holding sub, and its identifier becomes sub's handle.
    ASSERT_TRUE(ModifyMenu(root, 2050, MF_BYCOMMAND | MF_POPUP | MF_OWNERDRAW, sub, DWORD{12}));

    MENUITEMINFO mii;
    mii.fMask = MIIM_SUBMENU | MIIM_ID;
    ASSERT_TRUE(GetMenuItemInfo(root, 1, TRUE, &mii));
    ASSERT_EQ(mii.hSubMenu, sub);
    ASSERT_EQ(mii.wID, sub);
    EXPECT_EQ(GetMenuItemCount(mii.wID), 1); // how a caller tells a handle from a command identifier
    // 2051 is a plain identifier and no menu's handle, so the count reports -1.
    EXPECT_EQ(GetMenuItemCount(2051), -1);

    // Removing by sub's handle detaches sub without destroying it, so it can be held again below.
    ASSERT_TRUE(RemoveMenu(root, sub, MF_BYCOMMAND));
    ASSERT_TRUE(InsertMenu(root, 1, MF_BYPOSITION | MF_OWNERDRAW | MF_CHECKED, 2050, DWORD{12}));
    // The new plain 2050 entry is found by its identifier and made to hold sub again. MF_CHECKED
    // is passed again because the modify rewrites the whole entry.
    ASSERT_TRUE(ModifyMenu(root, 2050, MF_BYCOMMAND | MF_POPUP | MF_OWNERDRAW | MF_CHECKED, sub, DWORD{12}));
    EXPECT_EQ(Describe(root),
              "2049 od data=0xb; sub od checked data=0xc [2052 od data=0xe]; 2051 od data=0xd");
    // Only root and sub are live.
    EXPECT_EQ(LiveMenus(sys), 2u);
    DestroyMenu(root);
    EXPECT_EQ(LiveMenus(sys), 0u);
}
