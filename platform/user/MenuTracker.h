// The tracking of a popup menu (TrackPopupMenu): the menu windows that are open, one per level from
// the top menu down to the innermost sub-menu, the highlight, and the modal loop that feeds them the
// user's keys and pointer.
//
// All input goes to the top menu's window while the menus are up: it holds the capture and receives
// the keys whatever window has the focus, so that the menus see every key and pointer event first, as
// a menu that the user is working in should. Its procedure hands them to the tracker.
//
// Members are implemented by topic: MenuTracker.cpp (opening, closing, input, choosing) and
// MenuWindow.cpp (the window class, layout and drawing).
#pragma once
#include <string>
#include <vector>

#include "uxkit2/user/Menus.h"
#include "uxkit2/user/User.h"

namespace plat::user {

class WindowManager;

// The window class of menu windows.
constexpr const char* kMenuWindowClass = "#32768";
void RegisterMenuClass(WindowManager& m);

// Measures of the menu look, in pixels.
struct MenuMetrics {
    int frame = 3;        // the raised edge and a pixel of menu colour inside it
    int itemHeight = 18;  // a text entry
    int separator = 9;    // a separator that is not owner-drawn
    int checkColumn = 18; // the check mark's column on the left of text entries
    int arrowColumn = 18; // the sub-menu arrow's column on the right of every entry
    int shortcutGap = 12; // between the widest caption and the shortcut texts
    int columnGap = 4;    // between columns; a dividing bar sits in its middle
    int strip = 12;       // the scroll arrows' strips of a menu taller than the screen
};

class MenuTracker {
  public:
    MenuTracker(WindowManager& m, HMENU menu, UINT flags, POINT at, HWND owner, const RECT& exclude);
    ~MenuTracker();
    MenuTracker(const MenuTracker&) = delete;
    MenuTracker& operator=(const MenuTracker&) = delete;

    // Opens the top menu and runs the loop; the chosen entry's identifier, or 0.
    UINT run();

    // ---- from the menu windows' procedure ----
    void onMouse(UINT msg, POINT screen);
    void onKey(int vk);
    void onChar(uint32_t ch);
    void onTimer(HWND window, uintptr_t id);
    void onWindowGone(HWND window);
    void paint(HWND window, HDC dc);
    // Ends the tracking with nothing chosen (WM_CANCELMODE to the owner, EndMenu, capture taken away).
    void cancel();

    HWND owner() const { return owner_; }
    bool ended() const { return done_; }

    // What the innermost open menu shows, for tools that drive menus by name: its window and the
    // entries' rectangles in its client coordinates (empty for an entry scrolled out of view).
    HWND innermostWindow() const;
    std::vector<RECT> innermostItemRects() const;

    static constexpr uintptr_t kOpenTimer = 1;
    static constexpr uintptr_t kScrollTimer = 2;
    static constexpr UINT kScrollInterval = 100;

  private:
    struct Level {
        HMENU menu = 0;
        HWND window = 0;
        int parentPos = -1;        // the entry of the menu above that opened it
        std::vector<RECT> rects;   // entries, in content coordinates (scroll 0)
        std::vector<int> bars;     // x of dividing bars between columns
        std::vector<int> shortcut; // per entry: x of its column's shortcut texts
        int width = 0, height = 0; // the window
        int contentHeight = 0;     // the entries' height, frame included
        bool scrolls = false;
        int scroll = 0; // pixels of content scrolled above the view
        int highlighted = -1;
        bool byKeyboard = false;
    };

    // ---- opening and closing (MenuTracker.cpp) ----
    bool openLevel(HMENU menu, int parentPos, POINT at, const RECT& exclude, UINT flags);
    void openSubMenu(size_t level, bool selectFirst);
    void closeLevelsBelow(size_t level); // keeps levels 0..level
    void finish(UINT chosen);
    bool alive() const; // still tracking and the owner still there
    LRESULT notify(UINT msg, WPARAM w, LPARAM l);

    // ---- highlight and choosing (MenuTracker.cpp) ----
    void highlight(size_t level, int pos, bool byKeyboard);
    void choose(size_t level, int pos);
    int step(const Level& lv, int from, int dir) const; // next reachable entry, wrapping
    void scrollIntoView(size_t level, int pos);
    bool scrollBy(size_t level, int dir);
    int levelAt(POINT screen) const; // innermost first; -1 outside every menu
    // The entry under a point of a level's window: -1 none, -2 the top strip, -3 the bottom strip.
    int hitItem(const Level& lv, POINT screen) const;
    void accessKey(uint32_t ch);

    // ---- layout and drawing (MenuWindow.cpp) ----
    void layout(Level& lv);
    RECT viewRect(const Level& lv) const;             // client coordinates
    RECT itemRect(const Level& lv, size_t pos) const; // client coordinates, scroll applied
    void drawItem(Level& lv, HDC dc, size_t pos, UINT action);
    void drawItemNow(Level& lv, size_t pos); // through a DC of its own (ODA_SELECT)
    void drawStrips(const Level& lv, HDC dc) const;

    WindowManager& wm_;
    HMENU root_;
    UINT flags_;
    POINT at_;
    HWND owner_;
    RECT exclude_;
    MenuMetrics metrics_;
    HFONT font_ = 0, bold_ = 0;
    std::vector<Level> levels_;
    bool done_ = false;
    UINT chosen_ = 0;
    bool capturing_ = false;
    HWND previousCapture_ = 0;
};

// Entries that can carry the highlight (everything but separators), and that can be chosen.
bool MenuEntryReachable(const MenuEntry& e);
bool MenuEntryChoosable(const MenuEntry& e);
// The entry's access key (the character after a single "&", upper-cased for ASCII letters), 0 if none.
uint32_t MenuAccessKey(const std::string& text);

// The tracking that is running on the window manager, or null.
MenuTracker* CurrentMenuTracker();
// WM_CANCELMODE sent to `hwnd`: ends the tracking of a menu that it owns.
void CancelMenuOf(HWND hwnd);

} // namespace plat::user
