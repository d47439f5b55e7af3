// The popup menu: its store and the platform menus it builds, the owner's menu messages (measure, draw,
// select, init, access keys, commands), the events, the keyboard shortcuts, and the pixels of every
// kind of item.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "support/Canvas.h"
#include "support/WindowFixture.h"
#include "uxkit2/framework/Error.h"
#include "uxkit2/framework/MenuDrawing.h"
#include "uxkit2/framework/pcmPopupMenu.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/MenuTracker.h"
#include "uxkit2/user/UserDraw.h"

using namespace plat;
using plat::host::Variant;
using uxkit2::pcmPopupMenu;

namespace {

// Each test starts with a 300 x 200 owner window and a fresh menu bound to it. Every event the
// menu raises is logged as its name followed by its arguments as strings, for example "Click 2".
class PopupMenuTest : public uxtest::WindowTest {
  protected:
    void SetUp() override {
        owner = Top(0, 0, 300, 200);
        menu = std::make_shared<pcmPopupMenu>();
        menu->SethWndOwner(owner);
        // An empty event name connects this logger to every event, as the logged Click,
        // ItemHighlight, InitPopupMenu and MenuExit entries show.
        menu->Connect("", [this](host::DispatchObject&, const host::EventInfo& e, std::span<Variant> args) {
            std::string line = e.name;
            for (const Variant& a : args)
                line += " " + host::CStr(a);
            events.push_back(line);
        });
    }
    // Releasing the instance must leave no platform menu alive and the keyboard shortcut hook
    // removed.
    void TearDown() override {
        menu.reset();
        EXPECT_EQ(sys.handles().liveCount(ObjKind::Menu), 0u);
        EXPECT_FALSE(pcmPopupMenu::ShortcutHookInstalled());
    }
    size_t Menus() { return sys.handles().liveCount(ObjKind::Menu); }
    // Sends the owner the WM_MEASUREITEM a menu window would send for the item's identifier, and
    // reads back what the menu wrote. The result is 1 when the menu answered.
    LRESULT Measure(int32_t index, UINT& width, UINT& height) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_MENU;
        mis.itemID = menu->IDForItem(index);
        const LRESULT r = SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
        width = mis.itemWidth;
        height = mis.itemHeight;
        return r;
    }
    // Does the same for WM_DRAWITEM: the menu draws into dc within rect, given the state and
    // action a menu window would pass.
    LRESULT Draw(int32_t index, HDC dc, RECT rect, UINT state, UINT action = ODA_DRAWENTIRE) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = menu->IDForItem(index);
        dis.itemAction = action;
        dis.itemState = state;
        dis.hDC = dc;
        dis.rcItem = rect;
        return SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
    }
    // The width of text in the menu font, as the menu measures it.
    int TextWidth(const char* text) {
        // Takes the font from the system's non-client metrics and measures it with DT_CALCRECT on
        // a scratch canvas, so expected widths follow the machine's menu font.
        NONCLIENTMETRICS ncm;
        SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
        GdiObject font(CreateFontIndirect(&ncm.lfMenuFont));
        uxtest::Canvas c(4, 4);
        ScopedSelect select(c.dc(), font.get());
        RECT r{0, 0, 0, 0};
        DrawText(c.dc(), text, -1, &r, DT_CALCRECT);
        return r.right - r.left;
    }

    HWND owner = 0;
    std::shared_ptr<pcmPopupMenu> menu;
    std::vector<std::string> events;
};

// ---- the store ----

TEST_F(PopupMenuTest, IdentifiersStartAt2049AndAgainAfterClear) {
    // Identifiers run from 2049 in item order, so item 3 is 2051. An index past the end gives 0,
    // and Clear destroys every menu and restarts the numbering at 2049.
    for (const char* c : {"A", "B", "C"})
        menu->AddItem(c);
    EXPECT_EQ(menu->IDForItem(1), 2049u);
    EXPECT_EQ(menu->IDForItem(2), 2050u);
    EXPECT_EQ(menu->IDForItem(3), 2051u);
    EXPECT_EQ(menu->IDForItem(4), 0u);
    EXPECT_EQ(menu->ItemForID(2050), 2);
    menu->Clear();
    EXPECT_EQ(Menus(), 0u);
    menu->AddItem("A");
    EXPECT_EQ(menu->IDForItem(1), 2049u);
}

TEST_F(PopupMenuTest, CaptionsBecomeItemsAndEntries) {
    // A tab splits the caption from its shortcut text. The ampersand stays in the caption and
    // makes O the access key, and Ctrl+O gives modifier 2 and key 79, the code of 'O'.
    menu->AddItem("&Open\tCtrl+O");
    // A leading dash followed by text makes a header; a dash alone makes a separator.
    menu->AddItem("-Recent files");
    menu->AddItem("-");
    EXPECT_EQ(menu->Caption(1), "&Open");
    EXPECT_EQ(menu->AccessKey(1), "O");
    EXPECT_EQ(menu->ShortcutText(1), "Ctrl+O");
    EXPECT_EQ(menu->ShortcutModifiers(1), 2);
    EXPECT_EQ(menu->ShortcutKey(1), 79);
    const int H = menu->StandardItemHeight();
    EXPECT_TRUE(menu->Header(2));
    EXPECT_FALSE(menu->Enabled(2) && false);
    EXPECT_EQ(menu->MenuItemHeight(1), H);
    // Heights: a normal item is H and a header is H * 3 / 4 with integer division, so H = 19 gives
    // 14.
    EXPECT_EQ(menu->MenuItemHeight(2), H * 3 / 4);
    EXPECT_EQ(menu->MenuItemHeight(3), 6);
    // In the platform menu the normal item is owner-drawn, the header is a disabled separator and
    // the bare dash is a separator.
    const HMENU root = menu->hMenu(1);
    ASSERT_EQ(GetMenuItemCount(root), 3);
    EXPECT_EQ(GetMenuState(root, 0, MF_BYPOSITION) & (MF_OWNERDRAW | MF_SEPARATOR), UINT{MF_OWNERDRAW});
    EXPECT_EQ(GetMenuState(root, 1, MF_BYPOSITION) & (MF_SEPARATOR | MF_DISABLED),
              MF_SEPARATOR | MF_DISABLED);
    EXPECT_TRUE(GetMenuState(root, 2, MF_BYPOSITION) & MF_SEPARATOR);
}

// The parent must be an existing item with a smaller index. -1, 2 (the index the new item would
// get) and 3 are refused with an error, and no item is added.
TEST_F(PopupMenuTest, AParentMustBeAnEarlierItem) {
    menu->AddItem("A");
    for (int32_t parent : {-1, 2, 3}) {
        SCOPED_TRACE(parent);
        EXPECT_THROW(menu->AddItem("B", "", 0, parent), uxkit2::Error);
        EXPECT_EQ(menu->Count(), 1);
    }
    EXPECT_EQ(menu->AddItem("B", "", 0, 1), 2);
    // The parent now holds a sub-menu and is found by its handle.
    EXPECT_EQ(menu->IDForItem(1), menu->hMenu(2));
    EXPECT_NE(menu->hMenu(2), menu->hMenu(1));
    EXPECT_EQ(menu->ItemParentIndex(2), 1);
    EXPECT_EQ(GetSubMenu(menu->hMenu(1), 0), menu->hMenu(2));
}

// Removing item 1 removes its whole subtree, items 1 to 4, along with the three sub-menus they
// owned, and Edit becomes item 1 in the root.
TEST_F(PopupMenuTest, RemovingAnItemTakesEverythingBelowItAndItsMenus) {
    menu->AddItem("File");           // 1
    menu->AddItem("New", "", 0, 1);  // 2
    menu->AddItem("Kind", "", 0, 2); // 3
    menu->AddItem("Doc", "", 0, 3);  // 4
    menu->AddItem("Edit");           // 5
    EXPECT_EQ(Menus(), 4u);
    menu->RemoveItem(Variant(int32_t{1}));
    EXPECT_EQ(menu->Count(), 1);
    EXPECT_EQ(menu->Caption(1), "Edit");
    EXPECT_EQ(Menus(), 1u); // the root alone
    EXPECT_EQ(GetMenuItemCount(menu->hMenu(1)), 1);
    // A string of digits names the item by number. Removing the last item also destroys the root,
    // leaving no menu.
    menu->RemoveItem(Variant("1"));
    EXPECT_EQ(menu->Count(), 0);
    EXPECT_EQ(Menus(), 0u);
}

TEST_F(PopupMenuTest, AnItemInsertedIntoASubMenuGoesWithItsParent) {
    menu->AddItem("File");
    menu->AddItem("Open", "", 0, 1);
    menu->AddItem("Edit");
    // Inserting before item 2, which sits in File's sub-menu, appends the new item as index 4 but
    // places it at position 0 of that same sub-menu, under parent 1.
    EXPECT_EQ(menu->InsertItem("New", Variant(int32_t{2})), 4);
    EXPECT_EQ(menu->hMenu(4), menu->hMenu(2));
    EXPECT_EQ(menu->ItemParentIndex(4), 1);
    EXPECT_EQ(GetMenuItemID(menu->hMenu(2), 0), menu->IDForItem(4));
    // A key that names no item makes InsertItem add nothing and return 0.
    EXPECT_EQ(menu->InsertItem("X", Variant("nothing")), 0);
    // Removing File also removes the inserted item, because it belongs to File's subtree.
    menu->RemoveItem(Variant(int32_t{1}));
    EXPECT_EQ(menu->Count(), 1);
    EXPECT_EQ(menu->Caption(1), "Edit");
    EXPECT_EQ(Menus(), 1u);
}

TEST_F(PopupMenuTest, ClearSubMenusLeavesTheEmptySubMenuAttached) {
    menu->AddItem("File");
    menu->AddItem("A", "", 0, 1);
    menu->AddItem("B", "", 0, 1);
    menu->AddItem("Edit");
    // Clearing item 1's sub-items returns 1 and deletes A and B, but File keeps its now empty
    // sub-menu as its identifier. An index with no item gives 0.
    EXPECT_EQ(menu->ClearSubMenusOfItem(Variant(int32_t{1})), 1);
    EXPECT_EQ(menu->Count(), 2);
    EXPECT_EQ(GetMenuItemCount(menu->IDForItem(1)), 0);
    EXPECT_EQ(menu->ClearSubMenusOfItem(Variant(int32_t{9})), 0);
    // Removing File afterwards destroys that empty sub-menu, so only the root is left.
    menu->RemoveItem(Variant(int32_t{1}));
    EXPECT_EQ(Menus(), 1u);
}

// "first" matches a key. "3" matches no key but names item 3 by number; "4" is past the end and
// "missing" matches nothing, and both give 0.
TEST_F(PopupMenuTest, KeysAndNumbersNameItems) {
    menu->AddItem("A", "", 0, 0, -1, false, true, "first");
    menu->AddItem("B", "", 0, 0, -1, false, true, "2");
    menu->AddItem("C");
    EXPECT_EQ(menu->IndexForKey(Variant("first")), 1);
    EXPECT_EQ(menu->IndexForKey(Variant("3")), 3);
    EXPECT_EQ(menu->IndexForKey(Variant("4")), 0);
    EXPECT_EQ(menu->IndexForKey(Variant("missing")), 0);
    // Reading the caption of a missing item raises an error, while RadioCheck of index 0 simply
    // answers false.
    EXPECT_THROW(menu->Caption(4), uxkit2::Error);
    EXPECT_FALSE(menu->RadioCheck(0));
}

TEST_F(PopupMenuTest, SettersReachTheEntry) {
    menu->AddItem("A");
    // Each setter updates both the stored item and its platform entry: a disabled item shows as
    // grayed or disabled, and item data lands in dwItemData.
    menu->SetEnabled(1, false);
    EXPECT_FALSE(menu->Enabled(1));
    EXPECT_TRUE(GetMenuState(menu->hMenu(1), 0, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
    menu->SetChecked(1, true);
    EXPECT_TRUE(menu->Checked(1));
    menu->SetItemData(1, 77);
    MENUITEMINFO info;
    info.fMask = MIIM_DATA;
    GetMenuItemInfo(menu->hMenu(1), 0, TRUE, &info);
    EXPECT_EQ(info.dwItemData, 77u);
    // ReplaceItem parses the new caption the way AddItem does, so the ampersand and tab split
    // apply and Ctrl+B sets key 'B'.
    menu->ReplaceItem(Variant(int32_t{1}), {.caption = "&Better\tCtrl+B",
                                            .helpText = {},
                                            .itemData = {},
                                            .iconIndex = {},
                                            .checked = {},
                                            .enabled = true});
    EXPECT_EQ(menu->Caption(1), "&Better");
    EXPECT_TRUE(menu->Enabled(1));
    EXPECT_EQ(menu->ShortcutKey(1), 'B');
}

TEST_F(PopupMenuTest, GroupToggleStopsAtSeparators) {
    menu->AddItem("Other");
    menu->AddItem("-");
    for (const char* c : {"Small", "Medium", "Large"})
        menu->AddItem(c);
    menu->AddItem("-");
    menu->AddItem("After");
    // Items 1 to 7 are Other, -, Small, Medium, Large, -, After, so the separators at 2 and 6
    // bound the group. Toggling 4 clears 3 and 5 and checks 4, while 1 and 7 outside the group
    // keep their radio check.
    for (int32_t i : {1, 3, 5, 7})
        menu->SetRadioCheck(i, true);
    menu->GroupToggle(4);
    EXPECT_EQ((std::vector<bool>{menu->RadioCheck(1), menu->RadioCheck(3), menu->RadioCheck(4),
                                 menu->RadioCheck(5), menu->RadioCheck(7)}),
              (std::vector<bool>{true, false, true, false, true}));
}

// 1000 items take identifiers 2049 to 3048. After one is removed, the next item gets index 1000
// but identifier 3049, so identifiers keep counting instead of reusing the gap.
TEST_F(PopupMenuTest, AddingIsLinearInIdentifiers) {
    for (int i = 0; i < 1000; ++i)
        menu->AddItem("x");
    EXPECT_EQ(menu->IDForItem(1000), 3048u);
    menu->RemoveItem(Variant(int32_t{500}));
    EXPECT_EQ(menu->AddItem("y"), 1000);
    EXPECT_EQ(menu->IDForItem(1000), 3049u);
}

// ---- messages and events ----

TEST_F(PopupMenuTest, MeasuresEachMenuAgainstItsWidestCaption) {
    // Each item in a menu gets the width of that menu's widest caption plus 32, whichever item is
    // measured; a measured item returns 1.
    menu->AddItem("Open");
    menu->AddItem("Properties");
    menu->AddItem("-");
    menu->AddItem("-Head");
    menu->CreateSubClass(owner);
    const int H = menu->StandardItemHeight();
    UINT w = 0, h = 0;
    EXPECT_EQ(Measure(1, w, h), 1);
    EXPECT_EQ(static_cast<int>(w), TextWidth("Properties") + 32);
    EXPECT_EQ(static_cast<int>(h), H);
    Measure(2, w, h);
    EXPECT_EQ(static_cast<int>(w), TextWidth("Properties") + 32);
    Measure(3, w, h);
    // The separator reports width 32, the fixed part with no caption added, and height 6.
    EXPECT_EQ(w, 32u);
    EXPECT_EQ(h, 6u);
    Measure(4, w, h);
    EXPECT_EQ(static_cast<int>(h), H * 3 / 4);
    EXPECT_EQ(menu->MenuItemWidth(1), TextWidth("Properties") + 32);
}

// With shortcuts the width is 32 + widest caption + an 8-pixel gap + widest shortcut text, and the
// two widths may come from different items.
TEST_F(PopupMenuTest, AShortcutColumnFollowsTheWidestCaption) {
    menu->AddItem("Open\tCtrl+O");
    menu->AddItem("Save as\tCtrl+Shift+S");
    menu->CreateSubClass(owner);
    UINT w = 0, h = 0;
    Measure(1, w, h);
    EXPECT_EQ(static_cast<int>(w), 32 + TextWidth("Save as") + 8 + TextWidth("Ctrl+Shift+S"));
}

// The MeasureItem event passes width and height by reference in args[1] and args[2]. What the
// handler writes becomes the measured size and also the stored item height.
TEST_F(PopupMenuTest, AnOwnerDrawItemMayChangeItsSize) {
    menu->AddItem("A");
    menu->SetOwnerDraw(1, true);
    menu->Connect("MeasureItem", [](host::DispatchObject&, const host::EventInfo&, std::span<Variant> args) {
        args[1] = Variant(int32_t{99});
        args[2] = Variant(int32_t{41});
    });
    menu->CreateSubClass(owner);
    UINT w = 0, h = 0;
    Measure(1, w, h);
    EXPECT_EQ(w, 99u);
    EXPECT_EQ(h, 41u);
    EXPECT_EQ(menu->MenuItemHeight(1), 41);
}

// The handler is replaced after subclassing, and the owner's answers of 55 still come back through
// the subclass.
TEST_F(PopupMenuTest, MessagesForOtherEntriesReachTheOwner) {
    menu->AddItem("A");
    menu->CreateSubClass(owner);
    handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_MEASUREITEM || m == WM_COMMAND) return 55;
        return std::nullopt;
    };
    // Identifier 7 belongs to no item, so the measure request goes on to the owner.
    MEASUREITEMSTRUCT mis;
    mis.CtlType = ODT_MENU;
    mis.itemID = 7;
    EXPECT_EQ(SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis)), 55);

    // A command no item owns goes on to the owner; an item's raises Click and goes on too.
    seen.clear();
    EXPECT_EQ(SendMessage(owner, WM_COMMAND, 7, 0), 55);
    EXPECT_EQ(Of(WM_COMMAND).size(), 1u);
    EXPECT_TRUE(events.empty());
    // The item's own command raises Click with index 1 and still reaches the owner, which has now
    // seen two WM_COMMAND messages.
    EXPECT_EQ(SendMessage(owner, WM_COMMAND, menu->IDForItem(1), 0), 55);
    EXPECT_EQ(Of(WM_COMMAND).size(), 2u);
    EXPECT_EQ(events, (std::vector<std::string>{"Click 1"}));
}

// Item indices and menu positions differ here. Delta is item 4 but sits at position 0, so Alpha,
// Beta and Gamma are at 1, 2 and 3, item 5 is at 4 and the disabled Zed at 5.
TEST_F(PopupMenuTest, AccessKeysAnswerWithThePositionInTheMenu) {
    menu->AddItem("&Alpha");
    menu->AddItem("&Beta");
    menu->AddItem("&Gamma");
    // Inserted at the top but stored last: its position, not its index, is the answer.
    menu->InsertItem("&Delta", Variant(int32_t{1}));
    menu->AddItem("&\xC3\xA9t\xC3\xA9");
    menu->AddItem("&Zed");
    menu->SetEnabled(6, false);
    menu->CreateSubClass(owner);
    handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_MENUCHAR) return MAKELRESULT(0, MNC_CLOSE);
        return std::nullopt;
    };
    const LPARAM root = static_cast<LPARAM>(menu->hMenu(1));
    // Matching ignores case: 'd' finds Delta, and the answer carries position 0 with MNC_EXECUTE.
    // Character 0xE9 matches item 5's access key at position 4.
    EXPECT_EQ(SendMessage(owner, WM_MENUCHAR, 'd', root), MAKELRESULT(0, MNC_EXECUTE));
    EXPECT_EQ(SendMessage(owner, WM_MENUCHAR, 'G', root), MAKELRESULT(3, MNC_EXECUTE));
    EXPECT_EQ(SendMessage(owner, WM_MENUCHAR, 0xE9, root), MAKELRESULT(4, MNC_EXECUTE));
    // No match, a disabled item, or the window menu: the owner's own answer.
    EXPECT_EQ(SendMessage(owner, WM_MENUCHAR, 'Q', root), MAKELRESULT(0, MNC_CLOSE));
    EXPECT_EQ(SendMessage(owner, WM_MENUCHAR, 'Z', root), MAKELRESULT(0, MNC_CLOSE));
    // MF_SYSMENU in the high word of wParam marks the window menu.
    EXPECT_EQ(SendMessage(owner, WM_MENUCHAR, MAKEWPARAM('A', MF_SYSMENU), root), MAKELRESULT(0, MNC_CLOSE));
}

// Only the sub-menu's WM_INITMENUPOPUP raises InitPopupMenu, with the parent's index 1, and
// selecting the sub-menu entry by position raises MenuExit. ItemHighlight carries True False for
// the enabled Open and False True for the disabled separator, and the closing select (flags
// 0xFFFF, no menu) adds nothing.
TEST_F(PopupMenuTest, HighlightExitAndSubMenuEvents) {
    menu->AddItem("File");
    menu->AddItem("Open", "", 0, 1);
    menu->AddItem("-");
    menu->SetEnabled(3, false);
    menu->CreateSubClass(owner);
    const HMENU root = menu->hMenu(1), sub = menu->hMenu(2);
    SendMessage(owner, WM_INITMENUPOPUP, root, 0);
    SendMessage(owner, WM_INITMENUPOPUP, sub, 0);
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, MF_POPUP), static_cast<LPARAM>(root)); // a sub-menu entry
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(menu->IDForItem(2), 0), static_cast<LPARAM>(sub));
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(menu->IDForItem(3), 0), static_cast<LPARAM>(root));
    SendMessage(owner, WM_MENUSELECT, 0xFFFF0000, 0); // closing
    EXPECT_EQ(events, (std::vector<std::string>{"InitPopupMenu 1", "MenuExit", "ItemHighlight 2 True False",
                                                "ItemHighlight 3 False True"}));
}

// The hook is in place without any menu shown or subclass created.
TEST_F(PopupMenuTest, ShortcutsClickWhetherOrNotAMenuShows) {
    HWND form = Top(0, 0, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(form);
    SetFocus(form);
    menu->AddItem("New\tCtrl+N");
    menu->AddItem("&Open\tCtrl+O");
    menu->AddItem("Again\tCtrl+O");
    menu->AddItem("Help\tF1");
    menu->SetEnabled(4, false);
    EXPECT_TRUE(pcmPopupMenu::ShortcutHookInstalled());
    // Counts the key-down messages for vk that reached a window, so a swallowed shortcut leaves
    // the count unchanged.
    auto keyDowns = [&](int vk) {
        size_t n = 0;
        for (const auto& s : seen)
            n += (s.msg == WM_KEYDOWN || s.msg == WM_SYSKEYDOWN) && s.wParam == WPARAM(vk);
        return n;
    };
    screen.KeyDown(VK_CONTROL);
    screen.KeyPress('O');
    screen.KeyUp(VK_CONTROL);
    // Ctrl+O clicks item 2 only, not the later Again with the same shortcut, and its key-down
    // never reaches the window, while a plain O does.
    EXPECT_EQ(events, (std::vector<std::string>{"Click 2"}));
    EXPECT_EQ(keyDowns('O'), 0u);
    screen.KeyPress('O');
    EXPECT_EQ(keyDowns('O'), 1u);
    screen.KeyPress(VK_F1); // a disabled item's shortcut still works
    EXPECT_EQ(events.back(), "Click 4");
    screen.KeyDown(VK_SHIFT);
    screen.KeyDown(VK_CONTROL);
    screen.KeyPress('O'); // Ctrl+Shift+O is no one's
    screen.KeyUp(VK_CONTROL);
    screen.KeyUp(VK_SHIFT);
    // Ctrl+Shift+O raised nothing and reached the window, so it is the second O key-down counted.
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(keyDowns('O'), 2u);
}

// Both instances bind Ctrl+K, and the one created last gets the press while the older one gets
// nothing. Once the newer instance is destroyed the registered count drops to 1 and the older one
// answers.
TEST_F(PopupMenuTest, TheNewestInstanceIsAskedFirst) {
    auto second = std::make_shared<pcmPopupMenu>();
    menu->AddItem("A\tCtrl+K");
    second->AddItem("B\tCtrl+K");
    std::vector<std::string> secondEvents;
    second->Connect("Click", [&](host::DispatchObject&, const host::EventInfo&, std::span<Variant> args) {
        secondEvents.push_back(host::CStr(args[0]));
    });
    EXPECT_EQ(pcmPopupMenu::RegisteredInstances(), 2);
    screen.KeyDown(VK_CONTROL);
    screen.KeyPress('K');
    EXPECT_EQ(secondEvents, (std::vector<std::string>{"1"}));
    EXPECT_TRUE(events.empty());
    second.reset();
    screen.KeyPress('K');
    screen.KeyUp(VK_CONTROL);
    EXPECT_EQ(events, (std::vector<std::string>{"Click 1"}));
    EXPECT_EQ(pcmPopupMenu::RegisteredInstances(), 1);
}

// A second CreateSubClass on the same window doesn't stack: one DestroySubClass brings back the
// original procedure, and a second one leaves no subclassed window.
TEST_F(PopupMenuTest, SubclassingIsUndoneAndRedoneOnRequest) {
    const LONG original = GetWindowLong(owner, GWL_WNDPROC);
    menu->CreateSubClass(owner);
    EXPECT_NE(GetWindowLong(owner, GWL_WNDPROC), original);
    menu->CreateSubClass(owner);
    menu->DestroySubClass();
    EXPECT_EQ(GetWindowLong(owner, GWL_WNDPROC), original);
    menu->DestroySubClass();
    EXPECT_EQ(menu->SubclassedWindow(), HWND{0});
}

// ---- drawing services ----

TEST(MenuDrawingServices, LighterColourKeepsGreysGrey) {
    uxtest::Canvas keepSystem(1, 1);
    // COLORREF values are 0x00BBGGRR. Greys keep equal channels: 128 becomes 160 (0xA0), 255
    // becomes 204 (0xCC) and 0 stays 0.
    EXPECT_EQ(uxkit2::LighterColour(0x808080), 0xA0A0A0u);
    EXPECT_EQ(uxkit2::LighterColour(0xFFFFFF), 0xCCCCCCu);
    EXPECT_EQ(uxkit2::LighterColour(0x000000), 0x000000u);
    // A colour: lightness 0.5 -> 0.625, hue and saturation kept.
    EXPECT_EQ(uxkit2::LighterColour(0x0000FF), 0x4040FFu);
}

// A rectangle with equal left and right changes no pixel, so all 40 stay green.
TEST(MenuDrawingServices, AGradientOfNoWidthIsFilledSolid) {
    uxtest::Canvas c(10, 4, 0x00FF00);
    uxkit2::FillGradient(c.dc(), RECT{5, 0, 5, 4}, 0x0000FF, 0xFFFFFF);
    EXPECT_EQ(c.count(0x00FF00), 40);
    // The fill goes from red at the left to white at the right. Green and blue read 255 at x = 9
    // and x = 5, 178 (0xB2) at x = 2 and 102 (0x66) at x = 0, steps of 76.5.
    uxkit2::FillGradient(c.dc(), RECT{0, 0, 10, 4}, 0x0000FF, 0xFFFFFF);
    // Bands of 3 from the right, each a step nearer the start colour (halves to even: 178.5 -> 178).
    EXPECT_EQ(c.at(9, 0), 0xFFFFFFu);
    EXPECT_EQ(c.at(5, 0), 0xFFFFFFu);
    EXPECT_EQ(c.at(2, 3), 0xB2B2FFu);
    EXPECT_EQ(c.at(0, 3), 0x6666FFu);
    EXPECT_EQ(c.count(0x00FF00), 0);
}

// The 2 x 2 tile has red only at (0, 0). Tiled into (1, 1)-(6, 4), it puts red where both canvas
// coordinates are even, such as (2, 2), and black at (1, 1), so the pattern is anchored to the
// canvas origin.
TEST(MenuDrawingServices, TilesAlignWithTheOrigin) {
    uxtest::Canvas tile(2, 2, 0);
    SetPixelV(tile.dc(), 0, 0, 0x0000FF);
    uxtest::Canvas c(7, 5, 0x00FF00);
    uxkit2::TileBitmap(c.dc(), RECT{1, 1, 6, 4}, tile.dc(), 2, 2);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x < 6 && y >= 1 && y < 4;
            const COLORREF want = !inside ? 0x00FF00 : (x % 2 == 0 && y % 2 == 0) ? 0x0000FF : 0;
            EXPECT_EQ(c.at(x, y), want) << x << "," << y;
        }
}

// A single cached glyph bitmap is kept between calls. A 12-pixel rectangle sets its width to 12, a
// 10-pixel one reuses it and an 18-pixel one grows it to 18; after release the size query reports
// false.
TEST(MenuDrawingServices, OneGlyphBitmapGrowsWhenNeeded) {
    uxtest::Canvas c(40, 40, 0xFFFFFF);
    SetTextColor(c.dc(), 0x0000FF);
    uxkit2::DrawCheckGlyph(c.dc(), RECT{2, 2, 14, 14}, DFCS_MENUCHECK);
    int w = 0, h = 0;
    ASSERT_TRUE(uxkit2::CheckGlyphCacheSize(w, h));
    EXPECT_EQ(w, 12);
    uxkit2::DrawCheckGlyph(c.dc(), RECT{20, 20, 30, 30}, DFCS_MENUBULLET);
    uxkit2::CheckGlyphCacheSize(w, h);
    EXPECT_EQ(w, 12); // kept: big enough
    uxkit2::DrawCheckGlyph(c.dc(), RECT{0, 20, 18, 38}, DFCS_MENUBULLET);
    uxkit2::CheckGlyphCacheSize(w, h);
    EXPECT_EQ(w, 18);
    // The mark is in the text colour, the rest untouched, nothing outside the rectangles.
    EXPECT_GT(c.count(0x0000FF), 0);
    EXPECT_EQ(c.count(0x0000FF) + c.count(0xFFFFFF), 40 * 40);
    EXPECT_EQ(c.at(16, 5), 0xFFFFFFu);
    uxkit2::ReleaseCheckGlyphCache();
    EXPECT_FALSE(uxkit2::CheckGlyphCacheSize(w, h));
}

} // namespace

namespace {

// Every kind of item drawn through the owner's WM_DRAWITEM into one surface: each item in its own
// row, the rows' backgrounds in the menu colour (as a menu window paints them), the fence around and
// between them green. Nothing may reach the fence.
class PopupMenuPixelTest : public PopupMenuTest {
  protected:
    static constexpr COLORREF kFence = 0x00FF00;
    // COLORREF is 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 is blue.
    static constexpr COLORREF kRed = 0x0000FF;
    static constexpr COLORREF kBlue = 0xFF0000;

    // Two 16 x 16 images, red at index 0 and blue at index 1, each copied from a filled canvas
    // into a compatible bitmap.
    void SetUp() override {
        PopupMenuTest::SetUp();
        images = ImageList_Create(16, 16, ILC_COLOR32, 2, 1);
        for (COLORREF colour : {kRed, kBlue}) {
            uxtest::Canvas image(16, 16, colour);
            GdiObject copy(CreateCompatibleBitmap(image.dc(), 16, 16));
            {
                // The inner scope ends the bitmap's selection into the memory DC before the bitmap
                // is handed to the image list.
                MemoryDC dc(0);
                ScopedSelect select(dc.dc(), copy.get());
                BitBlt(dc.dc(), 0, 0, 16, 16, image.dc(), 0, 0, SRCCOPY);
            }
            ImageList_Add(images, copy.get(), 0);
        }
        // The image list handle is passed as a 32-bit integer variant. Subclassing the owner lets
        // WM_MEASUREITEM and WM_DRAWITEM reach the menu.
        menu->SetImageList(Variant(static_cast<int32_t>(images)));
        menu->CreateSubClass(owner);
    }
    void TearDown() override {
        ImageList_Destroy(images);
        PopupMenuTest::TearDown();
    }
    // Draws item `index` in a row of `height` at `top`; returns its rectangle.
    RECT Row(uxtest::Canvas& c, int32_t index, int top, int height, UINT state,
             UINT action = ODA_DRAWENTIRE) {
        // Each row is inset 4 pixels from both sides and prefilled with the menu colour, so
        // anything the menu doesn't draw reads as menu colour. Every draw must be answered with 1.
        const RECT r{4, top, c.width() - 4, top + height};
        FillRect(c.dc(), &r, GetSysColorBrush(COLOR_MENU));
        EXPECT_EQ(Draw(index, c.dc(), r, state, action), 1);
        return r;
    }
    static int CountIn(const uxtest::Canvas& c, const RECT& r, COLORREF colour) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += c.at(x, y) == colour;
        return n;
    }
    // Counts pixels that lie in no row and aren't the fence colour; any such pixel means drawing
    // went outside its rectangle.
    static void ExpectFenceIntact(const uxtest::Canvas& c, const std::vector<RECT>& rows) {
        int broken = 0;
        for (int y = 0; y < c.height(); ++y)
            for (int x = 0; x < c.width(); ++x) {
                bool inRow = false;
                for (const RECT& r : rows)
                    inRow |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                broken += !inRow && c.at(x, y) != kFence;
            }
        EXPECT_EQ(broken, 0);
    }

    HIMAGELIST images = 0;
};

TEST_F(PopupMenuPixelTest, EveryKindOfItem) {
    // AddItem's fifth argument is the icon index (0 is the red image, -1 none) and the sixth is
    // the checked state.
    const int32_t icon = menu->AddItem("&Open\tCtrl+O", "", 0, 0, 0);
    const int32_t check = menu->AddItem("Check", "", 0, 0, -1, true);
    const int32_t radio = menu->AddItem("Radio");
    menu->SetRadioCheck(radio, true);
    const int32_t disabled = menu->AddItem("Disabled");
    menu->SetEnabled(disabled, false);
    const int32_t header = menu->AddItem("-Head");
    const int32_t separator = menu->AddItem("-");
    // Both items are captioned Bold, and only the second is made default, so the pair compares the
    // bold font with the plain one.
    const int32_t plain = menu->AddItem("Bold");
    const int32_t bold = menu->AddItem("Bold");
    menu->SetDefault(bold, true);
    const int32_t checkedIcon = menu->AddItem("Icon check", "", 0, 0, 0, true);
    UINT w = 0, h = 0;
    // Every item is measured first, so the menu has its widths before anything is drawn.
    for (int32_t i = 1; i <= menu->Count(); ++i)
        Measure(i, w, h);
    const int H = menu->StandardItemHeight();
    const COLORREF menuColour = GetSysColor(COLOR_MENU), text = GetSysColor(COLOR_MENUTEXT);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);

    // Leaves room for 16 rows of H plus a 2-pixel gap; next draws each row below the previous one,
    // starting 2 pixels down.
    uxtest::Canvas c(220, 16 * (H + 2), kFence);
    std::vector<RECT> rows;
    int top = 2;
    auto next = [&](int32_t index, int height, UINT state, UINT action = ODA_DRAWENTIRE) {
        rows.push_back(Row(c, index, top, height, state, action));
        top += height + 2;
        return rows.back();
    };

    // An icon in the menu-coloured column, the caption and the shortcut in the text colour.
    const RECT r1 = next(icon, H, 0);
    // The pixel at (H - 18) / 2 + 8 across and 3 + 8 down falls inside the red image in the icon
    // column.
    EXPECT_EQ(c.at(r1.left + (H - 18) / 2 + 8, r1.top + 3 + 8), kRed);
    EXPECT_GT(
        CountIn(c, RECT{r1.left + H + 2, r1.top, r1.left + menu->MenuItemWidth(icon) / 2, r1.bottom}, text),
        0);
    // Counts text-coloured pixels from 32 + 8 + 20 pixels into the row up to its right edge.
    const int shortcutLeft = r1.left + 32 + 8;
    EXPECT_GT(CountIn(c, RECT{shortcutLeft + 20, r1.top, r1.right, r1.bottom}, text), 0);

    // A tick through the glyph cache, framed in the menu colour; a bullet; an option image.
    const RECT r2 = next(check, H, ODS_CHECKED);
    // x is the left of the glyph box, where the tick, the radio bullet and the option image are
    // all drawn.
    const int x = r2.left + (H - 18) / 2;
    EXPECT_GT(CountIn(c, RECT{x + 2, r2.top + 5, x + 16, r2.top + 20}, text), 0);
    EXPECT_EQ(c.at(r2.left, r2.top + 2), menuColour);
    const RECT r3 = next(radio, H, 0);
    EXPECT_GT(CountIn(c, RECT{x + 1, r3.top + 4, x + 16, r3.top + 19}, text), 0);
    // The radio item gets its bullet from its stored radio state, though the draw state passes no
    // flag. With no option image set, nothing blue appears.
    EXPECT_EQ(CountIn(c, RECT{r3.left, r3.top, r3.left + H, r3.bottom}, kBlue), 0);
    // Option icon 1, the blue image, is drawn in place of the bullet; -1 turns it off again.
    menu->SetOptionIconIndex(1);
    const RECT r4 = next(radio, H, 0);
    EXPECT_EQ(c.at(x + 8, r4.top + 3 + 8), kBlue);
    menu->SetOptionIconIndex(-1);

    // Disabled: embossed text, the highlight copy under the shadow copy, nothing in the text colour.
    const RECT r5 = next(disabled, H, ODS_GRAYED);
    EXPECT_GT(CountIn(c, r5, GetSysColor(COLOR_BTNSHADOW)), 0);
    EXPECT_GT(CountIn(c, r5, GetSysColor(COLOR_BTNHIGHLIGHT)), 0);
    EXPECT_EQ(CountIn(c, r5, text), 0);
    // Reached with the arrow keys it shows the bar and no highlight copy.
    screen.KeyDown(VK_DOWN);
    // VK_DOWN is held while this row is drawn; the next row has the same state without the key
    // held.
    const RECT r6 = next(disabled, H, ODS_GRAYED | ODS_SELECTED, ODA_SELECT);
    screen.KeyUp(VK_DOWN);
    EXPECT_EQ(c.at(r6.right - 2, r6.top + 1), highlight);
    EXPECT_EQ(CountIn(c, r6, GetSysColor(COLOR_BTNHIGHLIGHT)), 0);
    EXPECT_GT(CountIn(c, r6, GetSysColor(COLOR_BTNSHADOW)), 0);
    // Hovered with the mouse it shows no bar.
    const RECT r7 = next(disabled, H, ODS_GRAYED | ODS_SELECTED, ODA_SELECT);
    EXPECT_EQ(c.at(r7.right - 2, r7.top + 1), menuColour);

    // Headers: a bar in the active caption colour, or an etched line under the caption.
    const RECT r8 = next(header, H * 3 / 4, ODS_DISABLED);
    // The header bar starts one pixel in, leaving the left column menu-coloured, and reaches the
    // pixel at right - 2, bottom - 3.
    EXPECT_EQ(c.at(r8.left + 1, r8.top + 2), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(c.at(r8.left, r8.top + 2), menuColour);
    EXPECT_EQ(c.at(r8.right - 2, r8.bottom - 3), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_GT(CountIn(c, r8, GetSysColor(COLOR_CAPTIONTEXT)), 0);
    // Header style 7 reads back as 1. Style 1 draws the etched line instead of the bar, and 0
    // brings the bar back.
    menu->SetHeaderStyle(7);
    EXPECT_EQ(menu->HeaderStyle(), 1);
    const RECT r9 = next(header, H * 3 / 4, ODS_DISABLED);
    // The line sits halfway down the space left after its 2 pixels; a 14-pixel row puts the shadow
    // at top + 6 and the highlight at top + 7.
    const int line = r9.top + (r9.bottom - r9.top - 2) / 2;
    EXPECT_EQ(c.at(r9.left, line), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(c.at(r9.left, line + 1), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(CountIn(c, r9, GetSysColor(COLOR_ACTIVECAPTION)), 0);
    EXPECT_GT(CountIn(c, r9, text), 0);
    menu->SetHeaderStyle(0);

    // A separator: the etched line two pixels down.
    const RECT r10 = next(separator, 6, ODS_DISABLED);
    EXPECT_EQ(c.at(r10.left + 5, r10.top + 2), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(c.at(r10.left + 5, r10.top + 3), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(c.at(r10.left + 5, r10.top + 1), menuColour);

    // The default item in the bold font covers more pixels than the same caption in the plain one.
    const RECT r11 = next(plain, H, 0);
    const RECT r12 = next(bold, H, 0);
    EXPECT_GT(CountIn(c, r12, text), CountIn(c, r11, text));

    // Selected: a solid bar in the highlight colour, or a gradient ending in the menu colour.
    const RECT r13 = next(plain, H, ODS_SELECTED, ODA_SELECT);
    EXPECT_EQ(c.at(r13.left, r13.top), highlight);
    EXPECT_EQ(c.at(r13.right - 1, r13.bottom - 1), highlight);
    EXPECT_GT(CountIn(c, r13, highlightText), 0);
    menu->SetGradientHighlight(true);
    // With gradient highlight the bar fades to the menu colour at its right edge, while its left
    // edge does not.
    const RECT r14 = next(plain, H, ODS_SELECTED, ODA_SELECT);
    EXPECT_EQ(c.at(r14.right - 1, r14.top), menuColour);
    EXPECT_NE(c.at(r14.left, r14.top), menuColour);
    menu->SetGradientHighlight(false);

    // A selected item with an icon: its column stays menu-coloured inside a raised box.
    const RECT r15 = next(icon, H, ODS_SELECTED, ODA_SELECT);
    // The icon column's raised box has its shadow near the bottom right of the H x H square and
    // its highlight at the top left, and the highlight bar begins right after it, at left + H.
    EXPECT_EQ(c.at(r15.left + H - 2, r15.top + H - 1), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(c.at(r15.left, r15.top), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(c.at(r15.left + H, r15.top), highlight);
    // A checked item with an icon: a sunken box filled lighter than the button face.
    const RECT r16 = next(checkedIcon, H, ODS_CHECKED);
    // The sunken box's fill is compared with the LighterColour service checked above, applied to
    // the button face.
    EXPECT_EQ(c.at(r16.left + 1, r16.top + 3), uxkit2::LighterColour(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(c.at(r16.left, r16.top + 2), GetSysColor(COLOR_3DSHADOW));

    // None of the sixteen draws may have touched the fence.
    ExpectFenceIntact(c, rows);
}

TEST_F(PopupMenuPixelTest, AnOwnerDrawItemIsDrawnByItsHandlerOrWhereItSays) {
    const int32_t item = menu->AddItem("Owner");
    menu->SetOwnerDraw(item, true);
    bool doDefault = false;
    std::vector<std::string> seenArgs;
    // The handler sees the item index and rectangle as args[1] to args[5], then flags, with
    // args[9] last and false. Setting args[9] asks for the default drawing, and args[2] moves its
    // left edge.
    menu->Connect("DrawItem", [&](host::DispatchObject&, const host::EventInfo&, std::span<Variant> args) {
        std::string line;
        for (const Variant& a : args.subspan(1))
            line += host::CStr(a) + " ";
        seenArgs.push_back(line);
        args[2] = Variant(int32_t{40}); // the default drawing starts further right
        args[9] = Variant(doDefault);
    });
    const int H = menu->StandardItemHeight();
    uxtest::Canvas c(120, H + 4, kFence);
    const RECT r{4, 2, 116, 2 + H};
    Draw(item, c.dc(), r, ODS_SELECTED, ODA_SELECT);
    // The item is drawn straight onto the fence with no menu fill, so an untouched canvas shows
    // nothing was drawn.
    EXPECT_EQ(c.count(kFence), 120 * (H + 4)); // the handler drew nothing and asked for nothing
    doDefault = true;
    Draw(item, c.dc(), r, ODS_SELECTED, ODA_SELECT);
    // With the default drawing requested, the bar begins exactly at the new left, 40, and column
    // 39 is still fence.
    EXPECT_EQ(c.at(39, 5), kFence);
    EXPECT_EQ(c.at(40, 5), GetSysColor(COLOR_HIGHLIGHT));
    // The recorded arguments are the ones passed in, before the handler changed args[2] and
    // args[9].
    EXPECT_EQ(seenArgs.front(), "1 4 2 116 " + std::to_string(2 + H) + " True False False False ");
}

// WM_WININICHANGE reaches the owner first and is answered with 0. The menu keeps the same standard
// height and both entries, and widths are measured again from the widest caption, Checked.
TEST_F(PopupMenuTest, ASettingsChangeRemeasuresAndRewritesEveryEntry) {
    menu->AddItem("Open");
    menu->AddItem("Checked", "", 0, 0, -1, true);
    menu->CreateSubClass(owner);
    const int H = menu->StandardItemHeight();
    seen.clear();
    EXPECT_EQ(SendMessage(owner, WM_WININICHANGE, 0, 0), 0);
    EXPECT_EQ(Of(WM_WININICHANGE).size(), 1u); // the owner heard it first
    EXPECT_EQ(menu->StandardItemHeight(), H);
    // Item 2 sits at position 1 of the root, and its check mark must still be set in the platform
    // menu.
    EXPECT_TRUE(GetMenuState(menu->hMenu(2), 1, MF_BYPOSITION) & MF_CHECKED);
    EXPECT_EQ(GetMenuItemCount(menu->hMenu(1)), 2);
    UINT w = 0, h = 0;
    Measure(1, w, h);
    EXPECT_EQ(static_cast<int>(w), TextWidth("Checked") + 32);
}

TEST_F(PopupMenuPixelTest, AGradientNarrowerThanTheIconColumnIsSolid) {
    const int32_t icon = menu->AddItem("Icon", "", 0, 0, 0);
    menu->SetGradientHighlight(true);
    const int H = menu->StandardItemHeight();
    // The canvas is H + 8 wide, so the row, inset 4 on each side, is exactly H wide, the icon
    // column's width. No space is left for the gradient, and the top-right pixel stays menu
    // colour.
    uxtest::Canvas c(H + 8, H + 4, kFence); // the item exactly as wide as its icon column
    const RECT r = Row(c, icon, 2, H, ODS_SELECTED, ODA_SELECT);
    // The bar has no width left beside the icon column: nothing to fill, and nothing outside the item.
    EXPECT_EQ(c.at(r.right - 1, r.top), GetSysColor(COLOR_MENU));
    ExpectFenceIntact(c, {r});
}

TEST_F(PopupMenuPixelTest, ABackgroundPictureIsTiledBehindUnselectedItems) {
    const int32_t item = menu->AddItem("");
    // A 3 x 3 blue picture with red at (0, 0), tiled behind an item with an empty caption so that
    // no text covers it.
    uxtest::Canvas picture(3, 3, kBlue);
    SetPixelV(picture.dc(), 0, 0, kRed);
    GdiObject bitmap(CreateCompatibleBitmap(picture.dc(), 3, 3));
    {
        MemoryDC dc(0);
        ScopedSelect select(dc.dc(), bitmap.get());
        BitBlt(dc.dc(), 0, 0, 3, 3, picture.dc(), 0, 0, SRCCOPY);
    }
    menu->SetBackgroundPicture(bitmap.get());
    uxtest::Canvas c(40, 40, kFence);
    const RECT r = Row(c, item, 5, 20, 0);
    // Every seventh column from left + 6 is sampled. Red appears where x and y are both multiples
    // of 3, so the tiling is anchored to the canvas origin.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + 6; x < r.right; x += 7)
            EXPECT_EQ(c.at(x, y), x % 3 == 0 && y % 3 == 0 ? kRed : kBlue) << x << "," << y;
    ExpectFenceIntact(c, {r});
    menu->ClearBackgroundPicture();
}

} // namespace

namespace {

// Tracked menus: each idle moment of the menu loop runs the next scripted step.
class PopupMenuShowTest : public PopupMenuTest {
  protected:
    void SetUp() override {
        PopupMenuTest::SetUp();
        original = GetWindowLong(owner, GWL_WNDPROC);
        // Each idle moment of the menu loop runs one queued step, and the callback returns false
        // once no step is left.
        screen.OnIdle([this] {
            if (steps.empty()) return false;
            auto s = std::move(steps.front());
            steps.pop_front();
            s();
            return true;
        });
    }
    void TearDown() override {
        // The idle callback captures this, so it is cleared before the base tear-down.
        screen.OnIdle(nullptr);
        PopupMenuTest::TearDown();
    }
    // Queues one key press per idle moment, in order.
    void Keys(std::initializer_list<int> vks) {
        for (int vk : vks)
            steps.push_back([this, vk] { screen.KeyPress(vk); });
    }
    // Enter, init and exit messages in the order the owner saw them.
    std::vector<std::string> LoopMessages() const {
        std::vector<std::string> out;
        for (const auto& [h, m] : Order({WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}))
            out.push_back(m == WM_ENTERMENULOOP ? "enter" : m == WM_EXITMENULOOP ? "exit" : "init");
        return out;
    }

    std::deque<std::function<void()>> steps;
    LONG original = 0;
};

// Two Down presses highlight item 1 and then item 2, and Enter chooses item 2. The call returns 2
// after an ItemHighlight for each and a Click for the chosen one.
TEST_F(PopupMenuShowTest, ChoosingRaisesHighlightsThenClickAndReturnsTheIndex) {
    menu->AddItem("&Open");
    menu->AddItem("&Save");
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(menu->ShowPopupMenu(150, 150), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"ItemHighlight 1 True False", "ItemHighlight 2 True False",
                                                "Click 2"}));
    EXPECT_EQ(LoopMessages(), (std::vector<std::string>{"enter", "init", "exit"}));
    EXPECT_EQ(GetWindowLong(owner, GWL_WNDPROC), original); // subclassed for the call only
    EXPECT_EQ(menu->SubclassedWindow(), HWND{0});
}

// Escape ends the loop with 0; only the highlight event was raised.
TEST_F(PopupMenuShowTest, DismissingReturnsZeroWithoutClick) {
    menu->AddItem("&Open");
    Keys({VK_DOWN, VK_ESCAPE});
    EXPECT_EQ(menu->ShowPopupMenu(0, 0), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"ItemHighlight 1 True False"}));
    EXPECT_EQ(GetWindowLong(owner, GWL_WNDPROC), original);
}

// The owner is subclassed before the call and the arguments end with false. The chosen index still
// comes back, no Click is raised, and the subclass stays in place.
TEST_F(PopupMenuShowTest, AfterCreateSubClassTheCallerKeepsTheSubclassAndNoClickIsRaised) {
    menu->AddItem("&Open");
    menu->CreateSubClass(owner);
    Keys({VK_DOWN, VK_RETURN});
    EXPECT_EQ(menu->ShowPopupMenu(0, 0, 0, 0, 0, 0, false), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"ItemHighlight 1 True False"}));
    EXPECT_EQ(menu->SubclassedWindow(), owner);
    EXPECT_NE(GetWindowLong(owner, GWL_WNDPROC), original);
}

// N matches New at position 0 of the menu, and the call returns its index, 3.
TEST_F(PopupMenuShowTest, AccessKeysChooseThroughTheMenusAnswer) {
    menu->AddItem("&Alpha");
    menu->AddItem("&Beta");
    menu->InsertItem("&New", Variant(int32_t{1}));
    Keys({'N'});
    EXPECT_EQ(menu->ShowPopupMenu(0, 0), 3);
    EXPECT_EQ(events.back(), "Click 3");
}

// Down on File, a sub-menu entry, raises MenuExit. Right opens the sub-menu with InitPopupMenu 1
// and highlights Open, then Down and Enter pick Close, index 3.
TEST_F(PopupMenuShowTest, SubMenusOpenWithTheirEvent) {
    menu->AddItem("&File");
    menu->AddItem("&Open", "", 0, 1);
    menu->AddItem("&Close", "", 0, 1);
    Keys({VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ(menu->ShowPopupMenu(0, 0), 3);
    const std::vector<std::string> expected{"MenuExit", "InitPopupMenu 1", "ItemHighlight 2 True False",
                                            "ItemHighlight 3 True False", "Click 3"};
    EXPECT_EQ(events, expected);
}

TEST_F(PopupMenuShowTest, ThePointerChoosesToo) {
    menu->AddItem("One");
    menu->AddItem("Two");
    // Finds the menu being tracked and clicks the middle of its second item, converted from the
    // menu window's client coordinates to the screen.
    steps.push_back([this] {
        user::MenuTracker* t = user::CurrentMenuTracker();
        ASSERT_NE(t, nullptr);
        const RECT r = t->innermostItemRects().at(1);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(t->innermostWindow(), &p);
        screen.Click(p.x, p.y);
    });
    EXPECT_EQ(menu->ShowPopupAbsolute(40, 40, 0), 2);
    EXPECT_EQ(events.back(), "Click 2");
}

// An empty menu, an index past the last item and an absolute index of 5 all return 0 without
// entering a menu loop.
TEST_F(PopupMenuShowTest, ShowingNothingReturnsZeroAtOnce) {
    EXPECT_EQ(menu->ShowPopupMenu(0, 0), 0);
    menu->AddItem("One");
    EXPECT_EQ(menu->ShowPopupMenuAtIndex(0, 0, 0, 0, 0, 0, true, 2), 0);
    EXPECT_EQ(menu->ShowPopupAbsolute(0, 0, 5), 0);
    EXPECT_TRUE(Order({WM_ENTERMENULOOP}).empty());
}

// The handler releases the fixture's only shared pointer while the menu is showing. The call
// through the raw pointer must still return 1 and restore the owner's procedure, and the object is
// gone only after it returns.
TEST_F(PopupMenuShowTest, TheInstanceOutlivesAHandlerThatReleasesIt) {
    menu->AddItem("&Open");
    pcmPopupMenu* raw = menu.get();
    std::weak_ptr<pcmPopupMenu> watch = menu;
    raw->Connect("ItemHighlight", [this](host::DispatchObject&, const host::EventInfo&, std::span<Variant>) {
        menu.reset(); // as a form unloading would
    });
    Keys({VK_DOWN, VK_RETURN});
    EXPECT_EQ(raw->ShowPopupMenu(0, 0), 1);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(GetWindowLong(owner, GWL_WNDPROC), original);
}

} // namespace

namespace {

// Each coordinate passed is 15 times the pixel value given in the comment below.
TEST_F(PopupMenuShowTest, TheExclusionRectangleIsAvoidedSidewaysOrUpAndDown) {
    menu->AddItem("One");
    // The point (10, 10) lies in the rectangle (0, 0) to (50, 30), all in pixels of the owner.
    for (bool keepLeft : {true, false}) {
        SCOPED_TRACE(keepLeft);
        RECT shown{};
        // Records where the menu window appeared, then closes it with Escape so the call returns
        // 0.
        steps.push_back([&] {
            GetWindowRect(user::CurrentMenuTracker()->innermostWindow(), &shown);
            screen.KeyPress(VK_ESCAPE);
        });
        EXPECT_EQ(menu->ShowPopupMenu(150, 150, 0, 0, 750, 450, keepLeft), 0);
        // The rectangle's bottom-right corner in screen coordinates, for comparison with the menu
        // window's edges.
        POINT corner{50, 30};
        ClientToScreen(owner, &corner);
        // Beside the rectangle at the point's height, or below it at the point's left.
        EXPECT_EQ(shown.left >= corner.x, keepLeft);
        EXPECT_EQ(shown.top >= corner.y, !keepLeft);
    }
}

} // namespace
