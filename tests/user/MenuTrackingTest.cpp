// Popup menu tracking: what the owner is told and in which order, keyboard and pointer choosing,
// sub-menus, access keys and WM_MENUCHAR, hooks inside the loop, ending the tracking from outside,
// where menus go on the screen, scrolling, and how the entries look.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/WindowFixture.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/MenuTracker.h"
#include "uxkit2/user/User.h"

using namespace plat;

namespace {

constexpr DWORD kOwnerDrawFill = RGB(10, 200, 30);

// Fixture that scripts a menu loop ahead of time: a test queues steps with Then or Keys, then
// calls Track, which blocks inside the modal loop while the idle callback runs one queued step per
// idle moment. Steps still queued when Track returns show the menu closed before reaching them,
// and several tests assert on exactly that count.
class MenuTracking : public uxtest::WindowTest {
  protected:
    MenuTracking() {
        // The owner that every Track call passes; the tests open menus at small coordinates, so
        // they appear over this 300 by 200 window.
        owner = Top(0, 0, 300, 200);
        // Every idle moment of the menu loop runs the next step; with none left the loop ends.
        screen.OnIdle([this] {
            if (steps.empty()) return false;
            // The step is moved out and popped before it runs, so a step that queues or clears
            // steps does not touch the element being executed.
            auto s = std::move(steps.front());
            steps.pop_front();
            s();
            return true;
        });
    }
    // The idle callback captures this, so it is cleared before the fixture goes away.
    ~MenuTracking() override { screen.OnIdle(nullptr); }

    void Then(std::function<void()> s) { steps.push_back(std::move(s)); }
    // One step per key, so the menu gets an idle moment to react between two keys.
    void Keys(std::initializer_list<int> vks) {
        for (int vk : vks)
            Then([this, vk] { screen.KeyPress(vk); });
    }
    // The centre of entry `pos` of the innermost open menu, on the screen.
    POINT EntryCentre(size_t pos) {
        // Returns (-1, -1) when no menu is being tracked or pos is past the last entry.
        user::MenuTracker* t = user::CurrentMenuTracker();
        if (!t) return POINT{-1, -1};
        auto rects = t->innermostItemRects();
        if (pos >= rects.size()) return POINT{-1, -1};
        // Worked example: an entry rectangle {0, 20, 100, 40} gives the point (50, 30) in the menu
        // window's client coordinates.
        POINT p{(rects[pos].left + rects[pos].right) / 2, (rects[pos].top + rects[pos].bottom) / 2};
        // The rectangles are client coordinates of the innermost menu window, and the simulated
        // pointer needs screen coordinates.
        ClientToScreen(t->innermostWindow(), &p);
        return p;
    }
    // All top-level windows of the menu class; their count tells how many menu levels are open.
    std::vector<HWND> MenuWindows() {
        std::vector<HWND> out;
        EnumWindows([&](HWND h) {
            if (GetClassNameOf(h) == user::kMenuWindowClass) out.push_back(h);
            return TRUE;
        });
        return out;
    }
    RECT MenuRect() {
        RECT r{};
        auto w = MenuWindows();
        // Takes the last one found, and an empty rectangle when none is open; callers read it
        // while a single menu is open.
        if (!w.empty()) GetWindowRect(w.back(), &r);
        return r;
    }
    // TPM_RETURNCMD by default, so the chosen id is the return value and 0 means dismissed;
    // without it the result is TRUE and the choice arrives as a posted WM_COMMAND.
    UINT Track(HMENU menu, UINT flags = TPM_RETURNCMD, int x = 20, int y = 20, const TPMPARAMS* p = nullptr) {
        return static_cast<UINT>(TrackPopupMenuEx(menu, flags, x, y, owner, p));
    }
    // The owner's menu messages as text, in order.
    std::vector<std::string> Told() const {
        std::vector<std::string> out;
        for (const uxtest::Seen& s : seen) {
            if (s.hwnd != owner) continue;
            char line[96];
            switch (s.msg) {
            case WM_INITMENUPOPUP:
                // wParam is the popup handle, shown as "?" when null; LOWORD(lParam) is the
                // popup's position, so the sub-menu at position 1 reads "init menu 1".
                std::snprintf(line, sizeof line, "init %s %d", s.wParam == 0 ? "?" : "menu",
                              LOWORD(s.lParam));
                break;
            case WM_MEASUREITEM:
                std::snprintf(line, sizeof line, "measure %s",
                              DrawnAt(static_cast<size_t>(&s - seen.data())).c_str());
                break;
            case WM_DRAWITEM:
                std::snprintf(line, sizeof line, "draw %s",
                              DrawnAt(static_cast<size_t>(&s - seen.data())).c_str());
                break;
            case WM_MENUSELECT:
                // Item id, then the flags in hex: 0x80 is MF_HILITE, 0x90 adds MF_POPUP and 0x180
                // adds MF_OWNERDRAW; "select 0 0xffff 0" is the notice that the menu closed.
                std::snprintf(line, sizeof line, "select %d 0x%x %s", LOWORD(s.wParam), HIWORD(s.wParam),
                              s.lParam ? "menu" : "0");
                break;
            case WM_MENUCHAR:
                std::snprintf(line, sizeof line, "char %c", static_cast<char>(LOWORD(s.wParam)));
                break;
            case WM_COMMAND:
                std::snprintf(line, sizeof line, "command %d", LOWORD(s.wParam));
                break;
            // Any other message is skipped without a line.
            default:
                continue;
            }
            out.push_back(line);
        }
        return out;
    }
    // "?" when no owner-draw handler ran for that message.
    std::string DrawnAt(size_t message) const {
        auto it = lastDraw.find(message);
        return it == lastDraw.end() ? "?" : it->second;
    }
    // Owner-drawn entries are filled with one colour, and what each measure and draw message said is
    // kept by the index of the message, since the record does not outlive it.
    void DrawOwnerDrawn() {
        handler = [this](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
            if (m == WM_MEASUREITEM) {
                auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
                // seen.size() - 1 is the position of the message being handled, so Told can pair
                // the description with it later; " ?" marks a measure request not aimed at a menu.
                lastDraw[seen.size() - 1] =
                    std::to_string(mis->itemID) + (mis->CtlType == ODT_MENU ? "" : " ?");
                // A fixed 60 by 20 entry; DrawsEveryKindOfEntry checks that the height of 20
                // reaches the layout.
                mis->itemWidth = 60;
                mis->itemHeight = 20;
                return 1;
            }
            if (m == WM_DRAWITEM) {
                auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(l);
                // Example: the second press in the first test yields "2 select selected".
                lastDraw[seen.size() - 1] = std::to_string(d->itemID) +
                                            (d->itemAction == ODA_SELECT ? " select" : " entire") +
                                            ((d->itemState & ODS_SELECTED) ? " selected" : "") +
                                            ((d->itemState & ODS_GRAYED) ? " grayed" : "") +
                                            ((d->itemState & ODS_CHECKED) ? " checked" : "");
                // A brush per draw, deleted right after filling, so repeated draws keep no GDI
                // objects.
                HBRUSH b = CreateSolidBrush(kOwnerDrawFill);
                FillRect(d->hDC, &d->rcItem, b);
                DeleteObject(b);
                return 1;
            }
            // Any other message goes to default handling.
            return std::nullopt;
        };
    }

    HWND owner = 0;
    // Consumed front to back by the idle callback; cleared by tests after a case so leftovers
    // cannot run in the next Track.
    std::deque<std::function<void()>> steps;
    // Message index in seen to the owner-draw description recorded while handling it.
    std::map<size_t, std::string> lastDraw;
};

// "&A", separator, "&B" (greyed), "&C".
HMENU Abc() {
    // Positions 0 to 3 hold ids 1, separator, 2 and 3, so position and id differ past the
    // separator.
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "&A");
    AppendMenu(m, MF_SEPARATOR, 0, "");
    AppendMenu(m, MF_STRING | MF_GRAYED, 2, "&B");
    AppendMenu(m, MF_STRING, 3, "&C");
    return m;
}

// "One" and "&More" holding "Ten", "Eleven".
HMENU WithSubMenu() {
    // "&More" at position 1 carries the sub-menu; EntryCentre(1) points at it.
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 10, "Ten");
    AppendMenu(sub, MF_STRING, 11, "Eleven");
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "One");
    AppendMenu(m, MF_POPUP, sub, "&More");
    return m;
}

} // namespace

TEST_F(MenuTracking, TellsTheOwnerWhatHappensInOrder) {
    DrawOwnerDrawn();
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "&Open");
    // An owner-drawn entry at position 1, id 2, so the first test sees measure and draw messages.
    AppendMenu(m, MF_OWNERDRAW, 2, DWORD{0x22});
    // The first down highlights "&Open", the second the owner-drawn entry, and return chooses it.
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});
    EXPECT_EQ(Track(m, TPM_LEFTALIGN), TRUE);
    // The command was posted, not sent, so it reaches the owner only once the queue is pumped.
    screen.Pump(); // the command is posted
    const std::vector<std::string> expected = {"init menu 0",
                                               "measure 2",
                                               "draw 2 entire",
                                               "select 1 0x80 menu",
                                               "draw 2 select selected",
                                               "select 2 0x180 menu",
                                               "select 0 0xffff 0",
                                               "command 2"};
    EXPECT_EQ(Told(), expected);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(GetCapture(), HWND{0});
    // Tracking alone sends no WM_ENTERMENULOOP.
    EXPECT_TRUE(Of(WM_ENTERMENULOOP).empty()) << "the caller sends the loop messages";
    DestroyMenu(m);
}

TEST_F(MenuTracking, KeyboardMovesSkipsSeparatorsWrapsAndChooses) {
    struct Case {
        const char* name;
        std::vector<int> keys; // 'a'..'z' are typed characters
        UINT expected;
    };
    const Case cases[] = {
        {"down enters at the first entry", {VK_DOWN, VK_RETURN}, 1},
        {"up enters at the last entry", {VK_UP, VK_RETURN}, 3},
        {"the separator is skipped and the greyed entry reached", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 3},
        {"a greyed entry cannot be chosen", {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, 0},
        {"down wraps from the last to the first", {VK_END, VK_DOWN, VK_RETURN}, 1},
        {"up wraps from the first to the last", {VK_HOME, VK_UP, VK_RETURN}, 3},
        {"right on an entry without a sub-menu does nothing", {VK_HOME, VK_RIGHT, VK_LEFT, VK_RETURN}, 1},
        {"an access key chooses its entry", {'c'}, 3},
        {"escape dismisses", {VK_DOWN, VK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        HMENU m = Abc();
        // Lowercase letters are sent as typed characters, and every other value as a key press.
        for (int k : c.keys)
            if (k >= 'a' && k <= 'z')
                Then([this, k] { screen.Char(static_cast<uint32_t>(k)); });
            else
                Keys({k});
        EXPECT_EQ(Track(m), c.expected) << c.name;
        // A leftover step means the menu ended before the script ran out.
        EXPECT_TRUE(steps.empty()) << c.name << ": the menu closed early";
        // Cleared so a failing case cannot feed keys to the next one.
        steps.clear();
        DestroyMenu(m);
    }
}

TEST_F(MenuTracking, SubMenusOpenWithRightAndCloseOneLevelAtATime) {
    HMENU m = WithSubMenu();
    // Two downs reach "&More", right opens its sub-menu with "Ten" highlighted, down moves to
    // "Eleven".
    Keys({VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN});
    EXPECT_EQ(Track(m), 11u);
    const std::vector<std::string> expected = {
        "init menu 0",         "select 1 0x80 menu",  "select 1 0x90 menu", "init menu 1",
        "select 10 0x80 menu", "select 11 0x80 menu", "select 0 0xffff 0"};
    EXPECT_EQ(Told(), expected);

    seen.clear();
    // Return on "&More" opens the sub-menu rather than choosing, hence two windows.
    Keys({VK_DOWN, VK_DOWN, VK_RETURN});
    Then([this] { EXPECT_EQ(MenuWindows().size(), 2u); });
    Keys({VK_ESCAPE});
    Then([this] { EXPECT_EQ(MenuWindows().size(), 1u) << "escape closes the sub-menu alone"; });
    // After escape the highlight is back on "&More", so up reaches "One", id 1.
    Keys({VK_UP, VK_RETURN});
    EXPECT_EQ(Track(m), 1u);
    DestroyMenu(m);
}

TEST_F(MenuTracking, PointerHoverOpensSubMenusAfterTheDelayAndAClickChooses) {
    HMENU m = WithSubMenu();
    Then([this] { screen.MouseMove(EntryCentre(1).x, EntryCentre(1).y); });
    Then([this] {
        // With the 400 ms default, 399 ms leaves the sub-menu shut and one more millisecond opens
        // it.
        screen.AdvanceClock(399);
        EXPECT_EQ(MenuWindows().size(), 1u) << "not before the delay";
        screen.AdvanceClock(1);
        EXPECT_EQ(MenuWindows().size(), 2u);
    });
    // Entry 0 of the innermost menu is now "Ten" in the sub-menu, so the click returns 10.
    Then([this] { screen.MouseMove(EntryCentre(0).x, EntryCentre(0).y); });
    Then([this] { screen.Click(EntryCentre(0).x, EntryCentre(0).y); });
    EXPECT_EQ(Track(m), 10u);
    DestroyMenu(m);
}

TEST_F(MenuTracking, PressDragReleaseChoosesAndAClickOutsideDismisses) {
    HMENU m = Abc();
    Then([this] {
        // Press on "&A", drag to "&C" at position 3 and release there; the release chooses id 3.
        POINT a = EntryCentre(0), c = EntryCentre(3);
        screen.MouseMove(a.x, a.y);
        screen.MouseDown();
        screen.MouseMove(c.x, c.y);
        screen.MouseUp();
    });
    EXPECT_EQ(Track(m), 3u);

    // A click outside the menu dismisses it with 0 and uses up the script.
    Then([this] { screen.Click(290, 190); });
    EXPECT_EQ(Track(m), 0u);
    EXPECT_TRUE(steps.empty());
    DestroyMenu(m);
}

TEST_F(MenuTracking, KeyboardHooksSeeEveryKeyFirst) {
    std::vector<int> hooked;
    HHOOK hook = SetWindowsHookEx(
        WH_KEYBOARD,
        [&](int code, WPARAM w, LPARAM l) -> LRESULT {
            // Bit 31 of lParam is set on key release, so only key-downs are recorded.
            if (l >= 0) hooked.push_back(static_cast<int>(w));
            // Both downs are swallowed, so the menu sees up first, enters at the last entry and
            // chooses id 3.
            if (w == VK_DOWN) return 1; // swallowed: the menu never sees it
            return CallNextHookEx(0, code, w, l);
        },
        0, GetCurrentThreadId());
    HMENU m = Abc();
    Keys({VK_DOWN, VK_DOWN, VK_UP, VK_RETURN});
    EXPECT_EQ(Track(m), 3u);
    EXPECT_EQ(hooked, (std::vector<int>{VK_DOWN, VK_DOWN, VK_UP, VK_RETURN}));
    UnhookWindowsHookEx(hook);
    DestroyMenu(m);
}

TEST_F(MenuTracking, MenuCharRepliesDecide) {
    struct Case {
        LRESULT reply;
        UINT expected;
        // Execute and close end the loop at the 't', leaving the queued escape unused.
        size_t stepsLeft; // an escape after the key is needed when the menu stays open
    };
    const Case cases[] = {
        {MAKELRESULT(1, MNC_EXECUTE), 3, 1},
        {MAKELRESULT(0, MNC_CLOSE), 0, 1},
        {MAKELRESULT(1, MNC_SELECT), 3, 0},
        {MAKELRESULT(0, MNC_IGNORE), 0, 0},
    };
    for (const Case& c : cases) {
        // Captures c by reference, which stays valid while this iteration tracks.
        handler = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (msg == WM_MENUCHAR) return c.reply;
            return std::nullopt;
        };
        HMENU m = CreatePopupMenu();
        AppendMenu(m, MF_STRING, 1, "&One");
        AppendMenu(m, MF_STRING, 3, "Two"); // no access key: 't' goes to the owner
        Then([this] { screen.Char('t'); });
        // Select only highlights position 1, so return is queued to choose it; the other replies
        // get escape.
        Keys({c.reply == MAKELRESULT(1, MNC_SELECT) ? VK_RETURN : VK_ESCAPE});
        EXPECT_EQ(Track(m), c.expected) << HIWORD(c.reply);
        EXPECT_EQ(steps.size(), c.stepsLeft) << HIWORD(c.reply);
        steps.clear();
        EXPECT_EQ(Of(WM_MENUCHAR).size(), 1u);
        // The owner receives the uppercase character and MF_POPUP in the high word.
        EXPECT_EQ(LOWORD(Of(WM_MENUCHAR)[0].wParam), 'T');
        EXPECT_EQ(HIWORD(Of(WM_MENUCHAR)[0].wParam), MF_POPUP);
        seen.clear();
        DestroyMenu(m);
    }
}

TEST_F(MenuTracking, EndsOnCancelModeAndWhenTheOwnerGoes) {
    HMENU m = Abc();
    // WM_CANCELMODE to the owner ends tracking with 0, leaving both queued steps unused.
    Then([this] { SendMessage(owner, WM_CANCELMODE, 0, 0); });
    Keys({VK_DOWN, VK_RETURN}); // never reached
    EXPECT_EQ(Track(m), 0u);
    EXPECT_EQ(steps.size(), 2u);
    EXPECT_TRUE(MenuWindows().empty());
    steps.clear();

    Keys({VK_DOWN});
    // Destroying the owner mid-loop ends tracking before the queued return and leaves no tracker
    // behind.
    Then([this] { DestroyWindow(owner); });
    Keys({VK_RETURN});
    EXPECT_EQ(Track(m), 0u);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_TRUE(MenuWindows().empty());
    EXPECT_EQ(user::CurrentMenuTracker(), nullptr);
    DestroyMenu(m);
}

TEST_F(MenuTracking, OneAtATimeAndBadHandlesShowNothing) {
    HMENU m = Abc(), other = WithSubMenu();
    Then([&] {
        // A second tracking while one is open fails with 0 and opens no second window.
        EXPECT_EQ(TrackPopupMenuEx(other, TPM_RETURNCMD, 0, 0, owner, nullptr), 0);
        EXPECT_EQ(MenuWindows().size(), 1u);
    });
    Keys({VK_HOME, VK_RETURN});
    EXPECT_EQ(Track(m), 1u);

    seen.clear();
    // Each call has a null, wrong-kind or missing menu or owner, and each returns 0.
    EXPECT_EQ(TrackPopupMenuEx(0, TPM_RETURNCMD, 0, 0, owner, nullptr), 0);
    EXPECT_EQ(TrackPopupMenuEx(owner, TPM_RETURNCMD, 0, 0, owner, nullptr), 0) << "a window is no menu";
    EXPECT_EQ(TrackPopupMenuEx(m, TPM_RETURNCMD, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(TrackPopupMenuEx(m, TPM_RETURNCMD, 0, 0, m, nullptr), 0) << "a menu is no owner";
    EXPECT_EQ(TrackPopupMenu(0, 0, 0, 0, 0, owner, nullptr), 0);
    // EndMenu reports false when no menu is being tracked.
    EXPECT_FALSE(EndMenu());
    EXPECT_TRUE(Told().empty());
    EXPECT_TRUE(MenuWindows().empty());
    DestroyMenu(m);
    DestroyMenu(other);
}

TEST_F(MenuTracking, MenusStayOnTheScreen) {
    // A menu of 20 entries is measured first; the cases say where it goes relative to its size.
    HMENU m = CreatePopupMenu();
    for (UINT i = 1; i <= 20; ++i)
        AppendMenu(m, MF_STRING, i, "Entry");
    SIZE size{};
    Then([&] {
        RECT r = MenuRect();
        size = SIZE{r.right - r.left, r.bottom - r.top};
    });
    Keys({VK_ESCAPE});
    // A first tracking only measures the menu; its width and height drive every expected position
    // below.
    Track(m, TPM_RETURNCMD, 10, 10);
    ASSERT_GT(size.cx, 0);
    const int w = size.cx, h = size.cy;

    struct Case {
        const char* name;
        POINT at;
        UINT flags;
        RECT exclude;
        POINT expected;
    };
    // Example with w = 100 and h = 300: centred at (500, 300) the menu starts at (450, 150), and
    // right-aligned at (500, 100) it starts at (400, 100).
    const Case cases[] = {
        {"where asked", {100, 100}, 0, {}, {100, 100}},
        {"right-aligned", {500, 100}, TPM_RIGHTALIGN, {}, {500 - w, 100}},
        {"centred both ways", {500, 300}, TPM_CENTERALIGN | TPM_VCENTERALIGN, {}, {500 - w / 2, 300 - h / 2}},
        {"flipped left of the point at the right edge", {1020, 100}, 0, {}, {1020 - w, 100}},
        {"flipped above the point at the bottom", {100, 760}, 0, {}, {100, 760 - h}},
        {"shifted inside when flipping is not enough", {5, 760}, TPM_RIGHTALIGN, {}, {0, 760 - h}},
        {"vertical: above the exclusion when below does not fit",
         {100, 720},
         TPM_VERTICAL,
         {90, 700, 200, 720},
         {100, 700 - h}},
        {"vertical: moved below the exclusion it would cover",
         {100, 300},
         TPM_VERTICAL,
         {90, 290, 200, 330},
         {100, 330}},
        {"horizontal: left of the exclusion when right does not fit",
         {1000, 100},
         0,
         {900, 90, 1000, 120},
         {900 - w, 100}},
        {"horizontal: moved right of the exclusion it would cover",
         {300, 100},
         0,
         {290, 90, 340, 120},
         {340, 100}},
    };
    for (const Case& c : cases) {
        RECT got{};
        Then([&] { got = MenuRect(); });
        Keys({VK_ESCAPE});
        TPMPARAMS p;
        p.rcExclude = c.exclude;
        // Only rcExclude of p is set; an empty exclusion appears in the first six cases.
        Track(m, TPM_RETURNCMD | c.flags, c.at.x, c.at.y, &p);
        EXPECT_EQ(got.left, c.expected.x) << c.name;
        EXPECT_EQ(got.top, c.expected.y) << c.name;
        // Placement may move the menu but never changes its width.
        EXPECT_EQ(got.right - got.left, w) << c.name;
    }
    DestroyMenu(m);
}

TEST_F(MenuTracking, MenusTallerThanTheScreenScroll) {
    HMENU m = CreatePopupMenu();
    for (UINT i = 1; i <= 100; ++i)
        AppendMenu(m, MF_STRING, i, ("Entry " + std::to_string(i)).c_str());
    std::vector<RECT> before, after;
    RECT window{};
    Then([&] {
        window = MenuRect();
        before = user::CurrentMenuTracker()->innermostItemRects();
    });
    Keys({VK_END});
    Then([&] { after = user::CurrentMenuTracker()->innermostItemRects(); });
    Keys({VK_RETURN});
    // The end key highlights entry 100 and return chooses it.
    EXPECT_EQ(Track(m, TPM_RETURNCMD, 50, 50), 100u);
    // A menu taller than the screen is clamped to the screen's full height.
    EXPECT_EQ(window.top, 0);
    EXPECT_EQ(window.bottom, GetSystemMetrics(SM_CYSCREEN));
    ASSERT_EQ(before.size(), 100u);
    ASSERT_EQ(after.size(), 100u);
    EXPECT_FALSE(before[0].empty());
    // An empty rectangle marks an entry scrolled out of view.
    EXPECT_TRUE(before[99].empty()) << "the last entry starts out of view";
    EXPECT_TRUE(after[0].empty());
    EXPECT_FALSE(after[99].empty()) << "the highlight is scrolled into view";

    // Resting on the bottom strip scrolls one entry each interval.
    Then([&] {
        // Six pixels above the window's bottom edge rests the pointer on the bottom scroll strip.
        screen.MouseMove((window.left + window.right) / 2, window.bottom - 6);
        // Three intervals scroll three entries, so entries 0 to 2 leave the view and entry 3
        // becomes the first visible.
        screen.AdvanceClock(user::MenuTracker::kScrollInterval * 3);
        after = user::CurrentMenuTracker()->innermostItemRects();
    });
    Keys({VK_ESCAPE});
    Track(m, TPM_RETURNCMD, 50, 50);
    EXPECT_TRUE(after[2].empty());
    EXPECT_FALSE(after[3].empty());
    DestroyMenu(m);
}

TEST_F(MenuTracking, DrawsEveryKindOfEntry) {
    DrawOwnerDrawn();
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 20, "Inner");
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, 1, "Plain");                  // 0
    AppendMenu(m, MF_STRING | MF_CHECKED, 2, "Checked");   // 1
    AppendMenu(m, MF_SEPARATOR, 0, "");                    // 2
    AppendMenu(m, MF_STRING | MF_GRAYED, 3, "Greyed");     // 3
    AppendMenu(m, MF_POPUP, sub, "Sub");                   // 4
    // Owner-drawn entry at position 5, measured to 60 by 20 and filled with kOwnerDrawFill.
    AppendMenu(m, MF_OWNERDRAW, 5, DWORD{0});              // 5
    AppendMenu(m, MF_STRING | MF_MENUBARBREAK, 6, "Next"); // 6, a second column

    std::unique_ptr<gdi::Bitmap> shot;
    RECT win{};
    std::vector<RECT> rects;
    Keys({VK_DOWN}); // the plain entry highlighted
    Then([&] {
        win = MenuRect();
        rects = user::CurrentMenuTracker()->innermostItemRects();
        shot = screen.Screenshot();
    });
    Keys({VK_ESCAPE});
    Track(m, TPM_RETURNCMD, 40, 30);
    ASSERT_TRUE(shot);
    ASSERT_EQ(rects.size(), 7u);
    // px reads the screenshot at screen coordinates; at adds an offset inside entry i, from the
    // entry's top-left corner.
    auto px = [&](int x, int y) { return shot->colourAt(x, y); };
    auto at = [&](size_t i, int dx, int dy) {
        return px(win.left + rects[i].left + dx, win.top + rects[i].top + dy);
    };
    // Counts pixels of colour c in entry i over its full height, between columns x0 and x1
    // measured from the entry's left edge.
    auto count = [&](size_t i, int x0, int x1, COLORREF c) {
        int n = 0;
        for (int y = rects[i].top; y < rects[i].bottom; ++y)
            for (int x = rects[i].left + x0; x < rects[i].left + x1; ++x)
                n += px(win.left + x, win.top + y) == c;
        return n;
    };
    const COLORREF menu = GetSysColor(COLOR_MENU), ink = GetSysColor(COLOR_MENUTEXT);
    // The width of entry 0 is used for the entries of the first column.
    const int width = rects[0].right - rects[0].left;

    // Fence: the owner's window colour right outside the frame, the raised edge on it.
    EXPECT_EQ(px(win.left - 1, win.top + 10), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(px(win.left + 10, win.top - 1), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(px(win.left, win.top + 10), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(px(win.right - 1, win.top + 10), GetSysColor(COLOR_3DDKSHADOW));
    // The highlight covers the plain entry exactly.
    EXPECT_EQ(at(0, 0, 0), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(at(0, width - 1, rects[0].bottom - rects[0].top - 1), GetSysColor(COLOR_HIGHLIGHT));
    // One pixel left of the entry and the top of the next entry stay the menu colour, so the
    // highlight does not spill.
    EXPECT_EQ(at(0, -1, 0), menu);
    EXPECT_EQ(at(1, 0, 0), menu);
    EXPECT_GT(count(0, 20, width, GetSysColor(COLOR_HIGHLIGHTTEXT)), 0) << "its caption";
    // A tick in the check column of the checked entry only.
    EXPECT_GT(count(1, 0, 18, ink), 0);
    EXPECT_EQ(count(0, 0, 18, ink), 0);
    // The separator's etched line in its middle.
    const int mid = (rects[2].bottom - rects[2].top) / 2 - 1;
    EXPECT_EQ(at(2, 5, mid), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(at(2, 5, mid + 1), GetSysColor(COLOR_3DHIGHLIGHT));
    // The greyed entry embossed, without plain ink.
    EXPECT_GT(count(3, 20, width, GetSysColor(COLOR_3DHIGHLIGHT)), 0);
    EXPECT_EQ(count(3, 20, width, ink), 0);
    // The sub-menu arrow in the right column.
    EXPECT_GT(count(4, width - 18, width, ink), 0);
    EXPECT_EQ(count(0, width - 18, width, ink), 0);
    // The owner-drawn entry is the owner's fill, exactly in its rectangle.
    EXPECT_EQ(count(5, 0, width, kOwnerDrawFill), width * (rects[5].bottom - rects[5].top));
    EXPECT_EQ(rects[5].bottom - rects[5].top, 20);
    // The bottom row of the sub-menu entry above is not the fill, so the owner's drawing stays
    // inside its rectangle.
    EXPECT_NE(at(4, 0, rects[4].bottom - rects[4].top - 1), kOwnerDrawFill);
    // The second column starts right of the first, past a dividing bar.
    EXPECT_EQ(rects[6].top, rects[0].top);
    EXPECT_GT(rects[6].left, rects[0].right);
    bool bar = false;
    // Scans the gap between the columns at row 10 for the shadow colour of the bar.
    for (int x = rects[0].right; x < rects[6].left; ++x)
        bar |= px(win.left + x, win.top + 10) == GetSysColor(COLOR_3DSHADOW);
    EXPECT_TRUE(bar);
    DestroyMenu(m);
}

TEST_F(MenuTracking, TheShowDelayIsASystemParameter) {
    DWORD delay = 0;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETMENUSHOWDELAY, 0, &delay, 0));
    // The default delay of 400 ms matches the hover test's 399 plus 1.
    EXPECT_EQ(delay, 400u);
    // SPI_SETMENUSHOWDELAY takes the delay in uiParam, here 0.
    ASSERT_TRUE(SystemParametersInfo(SPI_SETMENUSHOWDELAY, 0, nullptr, 0));
    HMENU m = WithSubMenu();
    Then([this] { screen.MouseMove(EntryCentre(1).x, EntryCentre(1).y); });
    Then([this] { EXPECT_EQ(MenuWindows().size(), 2u) << "no delay: open at once"; });
    // The first escape closes the sub-menu and the second the top menu, returning 0.
    Keys({VK_ESCAPE, VK_ESCAPE});
    EXPECT_EQ(Track(m), 0u);
    EXPECT_TRUE(steps.empty());
    DestroyMenu(m);
}
