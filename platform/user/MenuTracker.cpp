// Popup menu tracking: opening and closing the menu windows, the highlight, keys, the pointer and
// choosing an entry; TrackPopupMenu and its friends.
#include "uxkit2/user/MenuTracker.h"

#include <algorithm>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/WindowManager.h"

namespace plat {
namespace user {

namespace {

// A rectangle with no width or no height is empty. TrackPopupMenuEx passes an empty one when there
// is no exclusion.
bool Empty(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Edges are open, so rectangles that only touch do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Half-open: the right and bottom edges are outside.
bool Inside(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Where a menu of w x h goes so that it lies on the screen and, when it can, clear of `exclude`: the
// point is aligned as the flags say; a menu that would cross the exclusion rectangle moves past it
// (below or above with TPM_VERTICAL, right or left without); one that would leave the screen flips to
// the other side of the point (of the rectangle, on the side it avoids) and is then shifted inside.
POINT PlaceMenu(POINT at, int w, int h, UINT flags, const RECT& exclude, SIZE screen) {
    int x = at.x, y = at.y;
    if (flags & TPM_RIGHTALIGN)
        x -= w;
    else if (flags & TPM_CENTERALIGN)
        x -= w / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= h;
    else if (flags & TPM_VCENTERALIGN)
        y -= h / 2;
    const bool vertical = (flags & TPM_VERTICAL) != 0;
    const bool excluding = !Empty(exclude);
    if (excluding && Overlap(RECT{x, y, x + w, y + h}, exclude)) {
        // With TPM_VERTICAL and exclude (100, 200, 300, 220), a 100-high menu at y 210 overlaps
        // it. 220 + 100 fits on a 600-high screen, so the menu goes to y 220.
        if (vertical)
            y = exclude.bottom + h <= screen.cy || exclude.top - h < 0 ? exclude.bottom : exclude.top - h;
        else
            x = exclude.right + w <= screen.cx || exclude.left - w < 0 ? exclude.right : exclude.left - w;
    }
    // For example, on an 800 x 600 screen a 200 x 100 menu at (700, 100) with no flags and no
    // exclusion would end at x 900, so it flips to x 500 and keeps y 100.
    if (x + w > screen.cx) x = excluding && !vertical ? exclude.left - w : x - w;
    if (y + h > screen.cy) y = excluding && vertical ? exclude.top - h : y - h;
    // A final clamp keeps the menu on screen; a menu wider or taller than the screen ends at 0.
    x = std::max(0, std::min(x, screen.cx - w));
    y = std::max(0, std::min(y, screen.cy - h));
    return POINT{x, y};
}

uint32_t Upper(uint32_t c) {
    // Only ASCII letters are upper-cased; other code points are compared unchanged.
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// The code point starting at text[i]; i moves past it.
uint32_t NextCodePoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    uint32_t c = byte(i++);
    // The lead byte gives the number of continuation bytes, and its marker bits are masked off
    // (0x1F, 0x0F or 0x07 remain).
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    // Stops early at the end of the text or at a byte that is not a continuation, so i never
    // passes the end and a cut-short sequence yields a partial value.
    for (; more > 0 && i < text.size() && (byte(i) & 0xC0) == 0x80; --more)
        c = (c << 6) | (byte(i++) & 0x3F);
    return c;
}

} // namespace

bool MenuEntryReachable(const MenuEntry& e) {
    // Separators are skipped by keyboard stepping, mouse highlighting and access keys.
    return !(e.type & MFT_SEPARATOR);
}

bool MenuEntryChoosable(const MenuEntry& e) {
    // An entry with a sub-menu opens instead of being chosen, so it never counts as choosable.
    return MenuEntryReachable(e) && !(e.state & (MF_GRAYED | MF_DISABLED)) && !e.subMenu;
}

uint32_t MenuAccessKey(const std::string& text) {
    // Text after a tab is not searched. "&File" gives 'F', "Save && &Quit" gives 'Q', and text
    // ending in "&" or containing no "&" gives 0.
    for (size_t i = 0; i < text.size() && text[i] != '\t';) {
        if (text[i] != '&') {
            NextCodePoint(text, i);
            continue;
        }
        if (++i >= text.size()) return 0;
        if (text[i] == '&') { // "&&" shows one "&"
            ++i;
            continue;
        }
        return Upper(NextCodePoint(text, i));
    }
    return 0;
}

MenuTracker* CurrentMenuTracker() {
    return wm().menuTracker;
}

void CancelMenuOf(HWND hwnd) {
    MenuTracker* t = wm().menuTracker;
    // Cancels only when the tracked menu belongs to hwnd.
    if (t && t->owner() == hwnd) t->cancel();
}

// ---- opening and closing ------------------------------------------------------------------------

MenuTracker::MenuTracker(WindowManager& m, HMENU menu, UINT flags, POINT at, HWND owner, const RECT& exclude)
    : wm_(m), root_(menu), flags_(flags), at_(at), owner_(owner), exclude_(exclude) {
    const int h = GetSystemMetrics(SM_CYMENU) - 1;
    // Rows, the check column and the arrow column all take the menu bar height less one.
    metrics_.itemHeight = metrics_.checkColumn = metrics_.arrowColumn = h;
    NONCLIENTMETRICS ncm;
    // The normal and bold menu fonts are created only if the metrics can be read; the destructor
    // deletes whichever exist.
    if (SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
        font_ = CreateFontIndirect(&ncm.lfMenuFont);
        ncm.lfMenuFont.lfWeight = FW_BOLD;
        bold_ = CreateFontIndirect(&ncm.lfMenuFont);
    }
    // Registers itself as the one tracker. TrackPopupMenuEx refuses to start another while this is
    // set, and the destructor clears it.
    wm_.menuTracker = this;
}

MenuTracker::~MenuTracker() {
    // closeLevelsBelow(0) leaves the root level, which is destroyed separately on the next line.
    closeLevelsBelow(0);
    if (!levels_.empty() && IsWindow(levels_[0].window)) DestroyWindow(levels_[0].window);
    levels_.clear();
    if (font_) DeleteObject(font_);
    if (bold_) DeleteObject(bold_);
    // Cleared only if it still points at this tracker.
    if (wm_.menuTracker == this) wm_.menuTracker = nullptr;
}

bool MenuTracker::alive() const {
    // Tracking also counts as over once the owner window is destroyed.
    return !done_ && IsWindow(owner_);
}

LRESULT MenuTracker::notify(UINT msg, WPARAM w, LPARAM l) {
    // Once the owner is gone, notifications return 0.
    if (!IsWindow(owner_)) return 0;
    return SendMessage(owner_, msg, w, l);
}

UINT MenuTracker::run() {
    // If the first level cannot open, tracking ends at once with no choice.
    if (!openLevel(root_, -1, at_, exclude_, flags_)) {
        done_ = true;
    } else {
        HWND top = levels_[0].window;
        previousCapture_ = SetCapture(top);
        // Records whether capture took, so that it is released only if it was taken here.
        capturing_ = GetCapture() == top;
        wm_.setKeyboardOwner(top);
        // Loops until done_ is set or the owner goes away.
        RunModalLoop([this] { return done_ || !IsWindow(owner_); });
    }
    done_ = true;
    const bool hadWindows = !levels_.empty();
    closeLevelsBelow(0);
    if (hadWindows) {
        HWND top = levels_[0].window;
        wm_.setKeyboardOwner(0);
        if (capturing_ && GetCapture() == top) ReleaseCapture();
        if (IsWindow(top)) DestroyWindow(top);
        levels_.clear();
        // WM_MENUSELECT with 0xFFFF flags and no menu tells the owner the menu has closed. It is
        // sent only if a window was opened.
        if (!(flags_ & TPM_NONOTIFY)) notify(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    }
    // A destroyed owner gets no command.
    return IsWindow(owner_) ? chosen_ : 0;
}

bool MenuTracker::openLevel(HMENU menu, int parentPos, POINT at, const RECT& exclude, UINT flags) {
    // On WM_INITMENUPOPUP the owner may change the menu, end tracking or destroy the menu, so the
    // tracker and the menu are rechecked before and after layout.
    if (!(flags_ & TPM_NONOTIFY))
        notify(WM_INITMENUPOPUP, menu, MAKELPARAM(parentPos < 0 ? 0 : parentPos, 0));
    if (!alive() || !MenuFrom(menu)) return false;
    Level lv;
    lv.menu = menu;
    lv.parentPos = parentPos;
    layout(lv);
    if (!alive() || !MenuFrom(menu)) return false;
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    // A menu taller than the screen is cut to the screen height and scrolls.
    if (lv.height > screen.cy) {
        lv.scrolls = true;
        lv.height = screen.cy;
    }
    const POINT p = PlaceMenu(at, lv.width, lv.height, flags, exclude, screen);
    lv.window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuWindowClass, "",
                               WS_POPUP, p.x, p.y, lv.width, lv.height, owner_, 0, 0, nullptr);
    if (!lv.window) return false;
    // lv is moved into levels_, so its handle is kept here first.
    HWND window = lv.window;
    levels_.push_back(std::move(lv));
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(window);
    // Showing and painting may end tracking; success needs both the tracker and the window to
    // remain.
    return alive() && IsWindow(window);
}

void MenuTracker::openSubMenu(size_t level, bool selectFirst) {
    // Opens the sub-menu of the highlighted entry at this level. Grayed and disabled entries open
    // nothing, and neither do entries without a sub-menu.
    if (level >= levels_.size()) return;
    // Deeper levels close first, so the new sub-menu becomes level + 1.
    closeLevelsBelow(level);
    Level& lv = levels_[level];
    MenuObject* m = MenuFrom(lv.menu);
    const int pos = lv.highlighted;
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->entries.size()) return;
    const MenuEntry& e = m->entries[static_cast<size_t>(pos)];
    if (!e.subMenu || (e.state & (MF_GRAYED | MF_DISABLED)) || !MenuFrom(e.subMenu)) return;
    RECT win;
    GetWindowRect(lv.window, &win);
    const RECT item = itemRect(lv, static_cast<size_t>(pos));
    // The sub-menu's frame overlaps the menu's frame, its first entry level with the entry.
    const POINT at{win.right - metrics_.frame, win.top + item.top - metrics_.frame};
    // The parent's window rectangle is the exclusion, so a sub-menu with no room on the right is
    // placed to the left of its parent.
    if (!openLevel(e.subMenu, pos, at, win, TPM_LEFTALIGN | TPM_TOPALIGN)) return;
    // With selectFirst, the first reachable entry is highlighted as if by keyboard.
    if (selectFirst) highlight(levels_.size() - 1, step(levels_.back(), -1, 1), true);
}

void MenuTracker::closeLevelsBelow(size_t level) {
    // Keeps levels 0 to level, so closeLevelsBelow(0) leaves only the root. Each level is popped
    // before its window is destroyed, so onWindowGone cannot find it there and end tracking.
    while (levels_.size() > level + 1) {
        HWND w = levels_.back().window;
        levels_.pop_back();
        if (IsWindow(w)) DestroyWindow(w);
    }
}

void MenuTracker::finish(UINT chosen) {
    // The first result sticks; later calls do not change chosen_.
    if (done_) return;
    chosen_ = chosen;
    done_ = true;
}

void MenuTracker::cancel() {
    finish(0);
}

void MenuTracker::onWindowGone(HWND window) {
    for (Level& lv : levels_)
        if (lv.window == window) {
            // A listed menu window destroyed from outside ends tracking with no choice, and its
            // handle in the level is zeroed.
            lv.window = 0;
            finish(0);
        }
}

// ---- highlight and choosing ---------------------------------------------------------------------

int MenuTracker::step(const Level& lv, int from, int dir) const {
    // Returns the next reachable entry after from in direction dir, wrapping round. A negative
    // from starts just outside the list, so the first step lands on the first entry (dir 1) or the
    // last (dir -1). With four entries, from 3 and dir 1 give 0. Returns -1 if every entry is a
    // separator.
    MenuObject* m = MenuFrom(lv.menu);
    if (!m || m->entries.empty()) return -1;
    const int n = static_cast<int>(m->entries.size());
    int pos = from < 0 ? (dir > 0 ? -1 : n) : from;
    for (int i = 0; i < n; ++i) {
        // Adding n before the second modulo keeps the result non-negative when dir is -1.
        pos = ((pos + dir) % n + n) % n;
        if (MenuEntryReachable(m->entries[static_cast<size_t>(pos)])) return pos;
    }
    return -1;
}

void MenuTracker::highlight(size_t level, int pos, bool byKeyboard) {
    if (level >= levels_.size()) return;
    Level& lv = levels_[level];
    MenuObject* m = MenuFrom(lv.menu);
    if (!m) return;
    // A position past the entries, like -1, clears the highlight.
    if (pos >= static_cast<int>(m->entries.size())) pos = -1;
    // The keyboard-or-mouse flag is stored even when the highlighted entry stays the same.
    lv.byKeyboard = byKeyboard;
    if (pos == lv.highlighted) return;
    // Stops any pending delayed sub-menu opening for the entry being left.
    KillTimer(lv.window, kOpenTimer);
    const int old = lv.highlighted;
    lv.highlighted = pos;
    if (old >= 0) drawItemNow(lv, static_cast<size_t>(old));
    if (pos < 0) return;
    scrollIntoView(level, pos);
    // The level and menu are looked up again after each call, rather than kept from before.
    if (!alive() || level >= levels_.size()) return;
    drawItemNow(levels_[level], static_cast<size_t>(pos));
    if (!alive() || level >= levels_.size() || !(m = MenuFrom(levels_[level].menu))) return;
    if (static_cast<size_t>(pos) >= m->entries.size()) return;
    const MenuEntry& e = m->entries[static_cast<size_t>(pos)];
    if (!(flags_ & TPM_NONOTIFY)) {
        // A sub-menu entry is named by its position: its identifier is a menu handle, wider than the
        // message's word.
        UINT f = (e.type & (MFT_OWNERDRAW | MFT_SEPARATOR)) |
                 (e.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | MF_HILITE | (e.subMenu ? MF_POPUP : 0) |
                 (byKeyboard ? 0 : MF_MOUSESELECT);
        UINT item = e.subMenu ? static_cast<UINT>(pos) : e.id;
        notify(WM_MENUSELECT, MAKEWPARAM(static_cast<int>(item), static_cast<int>(f)), lv.menu);
    }
}

void MenuTracker::choose(size_t level, int pos) {
    if (level >= levels_.size()) return;
    MenuObject* m = MenuFrom(levels_[level].menu);
    if (!m || pos < 0 || static_cast<size_t>(pos) >= m->entries.size()) return;
    const MenuEntry& e = m->entries[static_cast<size_t>(pos)];
    // A sub-menu entry opens its sub-menu with the first entry highlighted.
    if (e.subMenu) {
        openSubMenu(level, true);
        return;
    }
    // A grayed, disabled or separator entry does nothing; a choosable one ends tracking with its
    // identifier.
    if (MenuEntryChoosable(e)) finish(e.id);
}

void MenuTracker::scrollIntoView(size_t level, int pos) {
    // lv.scroll is the content offset in pixels. The entry rectangles include the top frame, so
    // the frame is subtracted.
    Level& lv = levels_[level];
    if (!lv.scrolls || pos < 0 || static_cast<size_t>(pos) >= lv.rects.size()) return;
    const RECT view = viewRect(lv);
    const RECT& r = lv.rects[static_cast<size_t>(pos)];
    const int viewHeight = view.bottom - view.top;
    int scroll = lv.scroll;
    if (r.top - metrics_.frame < scroll) scroll = r.top - metrics_.frame;
    // With a frame of 3, a view 100 high, scroll 0 and an entry from 120 to 140, the entry's
    // bottom is 137, past 100, so scroll becomes 37.
    if (r.bottom - metrics_.frame > scroll + viewHeight) scroll = r.bottom - metrics_.frame - viewHeight;
    if (scroll == lv.scroll) return;
    lv.scroll = scroll;
    InvalidateRect(lv.window, nullptr, TRUE);
    UpdateWindow(lv.window);
}

bool MenuTracker::scrollBy(size_t level, int dir) {
    // Returns whether the position changed; onTimer stops its scroll timer when it has not.
    Level& lv = levels_[level];
    const RECT view = viewRect(lv);
    // The largest scroll is the content height less both frames less the view height, and never
    // below 0.
    const int most = std::max(0, lv.contentHeight - 2 * metrics_.frame - (view.bottom - view.top));
    // One entry at a time: the first entry cut by the view's edge comes fully into view.
    int scroll = lv.scroll;
    if (dir < 0) {
        for (auto it = lv.rects.rbegin(); it != lv.rects.rend(); ++it)
            if (it->top - metrics_.frame < lv.scroll) {
                scroll = it->top - metrics_.frame;
                break;
            }
        // With no entry above the view, scrolling up goes back to the top.
        if (scroll == lv.scroll) scroll = 0;
    } else {
        for (const RECT& r : lv.rects)
            if (r.bottom - metrics_.frame > lv.scroll + (view.bottom - view.top)) {
                scroll = r.bottom - metrics_.frame - (view.bottom - view.top);
                break;
            }
    }
    scroll = std::max(0, std::min(scroll, most));
    if (scroll == lv.scroll) return false;
    lv.scroll = scroll;
    InvalidateRect(lv.window, nullptr, TRUE);
    UpdateWindow(lv.window);
    return true;
}

int MenuTracker::levelAt(POINT screen) const {
    // Searched from the innermost level outward, because a sub-menu overlaps its parent's frame.
    for (size_t i = levels_.size(); i-- > 0;) {
        RECT r;
        if (GetWindowRect(levels_[i].window, &r) && Inside(r, screen)) return static_cast<int>(i);
    }
    return -1;
}

int MenuTracker::hitItem(const Level& lv, POINT screen) const {
    // Returns -2 for the scroll area above the view, -3 for the area below it, and -1 for no
    // entry.
    POINT p = screen;
    ScreenToClient(lv.window, &p);
    const RECT view = viewRect(lv);
    if (lv.scrolls && p.y < view.top) return -2;
    if (lv.scrolls && p.y >= view.bottom) return -3;
    for (size_t i = 0; i < lv.rects.size(); ++i)
        if (Inside(itemRect(lv, i), p) && Inside(view, p)) return static_cast<int>(i);
    return -1;
}

// ---- input --------------------------------------------------------------------------------------

void MenuTracker::onMouse(UINT msg, POINT screen) {
    if (done_) return;
    const int at = levelAt(screen);
    const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
                      msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
    if (at < 0) {
        if (down) finish(0); // a click anywhere else dismisses the menus
        return;
    }
    const size_t level = static_cast<size_t>(at);
    Level& lv = levels_[level];
    const int pos = hitItem(lv, screen);
    if (pos == -2 || pos == -3) {
        // Hovering over a scroll area starts the repeating scroll timer that onTimer handles.
        if (msg == WM_MOUSEMOVE) SetTimer(lv.window, kScrollTimer, kScrollInterval, nullptr);
        return;
    }
    MenuObject* m = MenuFrom(lv.menu);
    if (!m) return;
    const MenuEntry* e = pos >= 0 && static_cast<size_t>(pos) < m->entries.size()
                             ? &m->entries[static_cast<size_t>(pos)]
                             : nullptr;
    if (msg == WM_MOUSEMOVE) {
        if (!e || !MenuEntryReachable(*e)) {
            // Off the entries, the innermost menu keeps no highlight; a menu with a sub-menu open keeps
            // the entry that opened it.
            if (level + 1 == levels_.size()) highlight(level, -1, false);
            return;
        }
        // Going back to the entry whose sub-menu is open closes any menus past that sub-menu and
        // clears the sub-menu's highlight.
        if (pos == lv.highlighted) {
            if (level + 1 < levels_.size()) {
                closeLevelsBelow(level + 1);
                highlight(level + 1, -1, false);
            }
            return;
        }
        // On a different entry, deeper levels close before the entry is highlighted.
        closeLevelsBelow(level);
        highlight(level, pos, false);
        if (!alive() || level >= levels_.size()) return;
        if (e->subMenu) {
            // A sub-menu opens after menuShowDelay milliseconds through kOpenTimer, or at once if
            // the delay is 0.
            if (wm_.menuShowDelay == 0)
                openSubMenu(level, false);
            else
                SetTimer(levels_[level].window, kOpenTimer, wm_.menuShowDelay, nullptr);
        }
        return;
    }
    if (!e || !MenuEntryReachable(*e)) return;
    if (down) {
        // Checks whether this entry's sub-menu is already open, so that a press does not open it
        // again.
        const bool subOpen = level + 1 < levels_.size() && levels_[level + 1].parentPos == pos;
        if (pos != lv.highlighted) {
            closeLevelsBelow(level);
            highlight(level, pos, false);
        }
        if (alive() && e->subMenu && !subOpen) openSubMenu(level, false);
        return;
    }
    // A left-button release chooses; a right-button release chooses only with TPM_RIGHTBUTTON.
    // Presses never choose, and sub-menu entries are only opened.
    const bool chooses = msg == WM_LBUTTONUP || (msg == WM_RBUTTONUP && (flags_ & TPM_RIGHTBUTTON));
    if (chooses && !e->subMenu) choose(level, pos);
}

void MenuTracker::onKey(int vk) {
    if (done_ || levels_.empty()) return;
    // Keys always act on the innermost level.
    const size_t level = levels_.size() - 1;
    Level& lv = levels_[level];
    switch (vk) {
    case VK_DOWN:
    case VK_UP:
        highlight(level, step(lv, lv.highlighted, vk == VK_DOWN ? 1 : -1), true);
        break;
    case VK_HOME:
        highlight(level, step(lv, -1, 1), true);
        break;
    case VK_END:
        highlight(level, step(lv, -1, -1), true);
        break;
    case VK_RIGHT:
        openSubMenu(level, true);
        break;
    case VK_LEFT:
    case VK_ESCAPE:
        // Left and Escape close the innermost sub-menu; at the root, only Escape ends tracking.
        if (level > 0)
            closeLevelsBelow(level - 1);
        else if (vk == VK_ESCAPE)
            finish(0);
        break;
    case VK_RETURN:
        // choose ignores -1, so Return with nothing highlighted does nothing.
        choose(level, lv.highlighted);
        break;
    default:
        break;
    }
}

void MenuTracker::onChar(uint32_t ch) {
    // Control characters are ignored; letters are upper-cased to compare with MenuAccessKey's
    // result.
    if (done_ || levels_.empty() || ch < 0x20) return;
    accessKey(Upper(ch));
}

void MenuTracker::accessKey(uint32_t key) {
    const size_t level = levels_.size() - 1;
    Level& lv = levels_[level];
    MenuObject* m = MenuFrom(lv.menu);
    if (!m) return;
    // The entries with this key, starting after the highlighted one: with one, it is chosen; with
    // several, each press moves the highlight on to the next.
    std::vector<int> matches;
    const int n = static_cast<int>(m->entries.size());
    for (int i = 1; i <= n; ++i) {
        // With nothing highlighted (-1), the scan starts at entry 0. With "&Save" at 0 highlighted
        // and "&Send" at 1, pressing S gives matches [1, 0] and moves the highlight to "&Send".
        const int pos = (lv.highlighted + i + n) % n;
        const MenuEntry& e = m->entries[static_cast<size_t>(pos)];
        // Owner-drawn entries have no text to match.
        if (MenuEntryReachable(e) && !(e.type & MFT_OWNERDRAW) && MenuAccessKey(e.text) == key)
            matches.push_back(pos);
    }
    if (matches.size() == 1) {
        highlight(level, matches[0], true);
        if (alive()) choose(level, matches[0]);
        return;
    }
    if (matches.size() > 1) {
        highlight(level, matches[0], true);
        return;
    }
    LRESULT answer = 0;
    if (!(flags_ & TPM_NONOTIFY))
        answer = notify(WM_MENUCHAR, MAKEWPARAM(static_cast<int>(key & 0xFFFF), MF_POPUP), lv.menu);
    if (!alive() || level >= levels_.size()) return;
    // The owner's answer holds the action in the high word and an entry position in the low word.
    const int pos = LOWORD(static_cast<uintptr_t>(answer));
    switch (HIWORD(static_cast<uintptr_t>(answer))) {
    case MNC_CLOSE:
        finish(0);
        break;
    case MNC_EXECUTE:
        highlight(level, pos, true);
        if (alive()) choose(level, pos);
        break;
    case MNC_SELECT:
        highlight(level, pos, true);
        break;
    default:
        // Any other answer beeps, including 0 when notifications are off.
        MessageBeep(0);
        break;
    }
}

void MenuTracker::onTimer(HWND window, uintptr_t id) {
    // A timer for a window that is not one of the levels is ignored.
    for (size_t i = 0; i < levels_.size(); ++i) {
        if (levels_[i].window != window) continue;
        if (id == kOpenTimer) {
            KillTimer(window, kOpenTimer);
            // The open timer does nothing if the highlighted entry's sub-menu is already open.
            const bool open = i + 1 < levels_.size() && levels_[i + 1].parentPos == levels_[i].highlighted;
            if (!open) openSubMenu(i, false);
        } else if (id == kScrollTimer) {
            POINT p;
            GetCursorPos(&p);
            const int hit = levelAt(p) == static_cast<int>(i) ? hitItem(levels_[i], p) : -1;
            // The scroll timer stops once the pointer leaves the scroll area or the menu cannot
            // scroll any further.
            if (hit != -2 && hit != -3)
                KillTimer(window, kScrollTimer);
            else if (!scrollBy(i, hit == -2 ? -1 : 1))
                KillTimer(window, kScrollTimer);
        }
        return;
    }
}

HWND MenuTracker::innermostWindow() const {
    return levels_.empty() ? 0 : levels_.back().window;
}

std::vector<RECT> MenuTracker::innermostItemRects() const {
    // Returns the innermost level's entry rectangles in order; an entry not wholly in view gets an
    // empty rectangle.
    std::vector<RECT> out;
    if (levels_.empty()) return out;
    const Level& lv = levels_.back();
    const RECT view = viewRect(lv);
    for (size_t i = 0; i < lv.rects.size(); ++i) {
        RECT r = itemRect(lv, i);
        out.push_back(r.top >= view.top && r.bottom <= view.bottom ? r : RECT{});
    }
    return out;
}

} // namespace user

using namespace user;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
    WindowManager& m = wm();
    // Refused when the menu or the owner is unknown, another menu is being tracked, or modal loops
    // are nested too deep.
    if (!MenuFrom(menu) || !m.window(owner) || m.menuTracker || ModalLoopDepth() >= kMaxModalLoopDepth)
        return 0;
    RECT exclude{};
    // The exclusion is read only when cbSize matches; otherwise it stays empty.
    if (params && params->cbSize == sizeof(TPMPARAMS)) exclude = params->rcExclude;
    UINT chosen = 0;
    {
        // The tracker is scoped so that its destructor frees the fonts and windows and clears the
        // manager's pointer before the result is acted on.
        MenuTracker tracker(m, menu, flags, POINT{x, y}, owner, exclude);
        chosen = tracker.run();
    }
    // TPM_RETURNCMD returns the chosen identifier (0 for none) and sends no WM_COMMAND.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (!chosen) return 0;
    // The command is posted, so the owner sees it after this call returns. TPM_NONOTIFY suppresses
    // it, yet TRUE is still returned.
    if (!(flags & TPM_NONOTIFY)) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    // The reserved value and the rectangle are ignored.
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
    MenuTracker* t = wm().menuTracker;
    // Returns FALSE when no menu is being tracked or tracking has already ended.
    if (!t || t->ended()) return FALSE;
    t->cancel();
    return TRUE;
}

} // namespace plat
