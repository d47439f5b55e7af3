// The menu windows of a tracking: their class and procedure, where the entries lie, and how they are
// drawn (text entries by the platform, owner-drawn ones by the owner through WM_DRAWITEM).
#include <algorithm>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/FrameGlyphs.h"
#include "uxkit2/user/MenuTracker.h"
#include "uxkit2/user/PixelPainter.h"
#include "uxkit2/user/UserDraw.h"
#include "uxkit2/user/WindowManager.h"

namespace plat::user {

namespace {

// The procedure of every menu window. Each case hands its message to the tracking that is running;
// when there is none (t is null), those messages are swallowed and answered with 0 rather than
// passed on.
LRESULT MenuWindowProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    MenuTracker* t = CurrentMenuTracker();
    switch (msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: {
        // The top menu holds the capture, so every pointer message comes here in its coordinates.
        POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        // onMouse works out the level and entry under the point across all the menu windows, so it
        // needs screen coordinates. For example, client (10, 5) in a window whose client origin is
        // at (200, 100) becomes (210, 105).
        ClientToScreen(h, &p);
        if (t) t->onMouse(msg, p);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The virtual key is in w. System keys, those pressed with Alt, go the same way so that
        // they still reach the tracker.
        if (t) t->onKey(static_cast<int>(w));
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        if (t) t->onChar(static_cast<uint32_t>(w));
        return 0;
    case WM_TIMER:
        // The tracker gets the window as well as the timer id, because timers are set on a window
        // and the same ids can run on more than one level.
        if (t) t->onTimer(h, w);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the pointer: the menus can no longer follow the user.
        if (t && static_cast<HWND>(l) != h) t->cancel();
        return 0;
    case WM_MOUSEACTIVATE:
        // A click on a menu must not activate the menu window; the window that was active stays
        // active.
        return MA_NOACTIVATE;
    case MN_GETHMENU:
        return t ? static_cast<LRESULT>(t->menuShownBy(h)) : 0;
    case WM_ERASEBKGND:
        // Reports the background as erased because paint fills the whole window itself.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // paint is skipped if BeginPaint gave no DC, but EndPaint is still called.
        if (t && dc) t->paint(h, dc);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_DESTROY:
        // The tracker hears of every menu window that is destroyed, whether the tracker or some
        // other code destroyed it.
        if (t) t->onWindowGone(h);
        return 0;
    default:
        return DefWindowProc(h, msg, w, l);
    }
}

// The caption and the shortcut text of a text entry (the part after a tab).
std::pair<std::string, std::string> SplitText(const std::string& text) {
    // Only the first tab splits. "&Open\tCtrl+O" gives "&Open" and "Ctrl+O", and "A\tB\tC" gives
    // "A" and "B\tC"; text with no tab is all caption.
    const size_t tab = text.find('\t');
    if (tab == std::string::npos) return {text, std::string()};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

SIZE TextSize(HDC dc, const std::string& text) {
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures. Empty text skips DrawText and measures 0 by 0.
    if (!text.empty()) DrawText(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

void PaintGlyphIn(HDC dc, const Glyph& g, const RECT& r, COLORREF colour) {
    PixelPainter painter(dc);
    // If the painter cannot work on this DC, nothing is drawn.
    if (!painter.ready()) return;
    // Centres the glyph: a 7-pixel glyph in an 18-pixel rectangle starts at left + 5. A glyph
    // larger than the rectangle starts before it.
    const int x = r.left + (r.right - r.left - g.w) / 2, y = r.top + (r.bottom - r.top - g.h) / 2;
    for (int j = 0; j < g.h; ++j)
        for (int i = 0; i < g.w; ++i)
            if (g.at(i, j)) painter.set(x + i, y + j, colour);
}

} // namespace

void RegisterMenuClass(WindowManager& m) {
    WNDCLASS wc;
    wc.lpfnWndProc = m.registerProc(&MenuWindowProc);
    wc.style = CS_SAVEBITS;
    wc.lpszClassName = kMenuWindowClass;
    m.registerClass(wc);
}

// ---- layout -------------------------------------------------------------------------------------

void MenuTracker::layout(Level& lv) {
    // If the handle no longer names a menu, the level keeps the rectangles it had.
    MenuObject* m = MenuFrom(lv.menu);
    if (!m) return;
    const size_t n = m->entries.size();
    lv.rects.assign(n, RECT{});
    lv.shortcut.assign(n, 0);
    lv.bars.clear();
    // A memory DC is used only to measure text with the menu fonts.
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ oldFont = SelectObject(dc, font_);
    // Owner-drawn entries are measured by the owner, once each time the menu opens.
    std::vector<SIZE> sizes(n);
    std::vector<int> captionWidth(n, 0), shortcutWidth(n, 0);
    for (size_t i = 0; i < n; ++i) {
        // The menu is looked up again on every pass, and the entry copied, because WM_MEASUREITEM
        // sent in an earlier pass may have let the owner change or destroy the menu.
        m = MenuFrom(lv.menu);
        if (!m || i >= m->entries.size()) break;
        const MenuEntry e = m->entries[i];
        if (e.type & MFT_OWNERDRAW) {
            MEASUREITEMSTRUCT mis;
            mis.CtlType = ODT_MENU;
            mis.itemID = e.id;
            mis.itemHeight = static_cast<UINT>(metrics_.itemHeight);
            mis.itemData = e.data;
            notify(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
            const int arrow = e.subMenu ? metrics_.arrowColumn : 0;
            // The owner measures only its own content. Its size is clamped to kMaxWindowExtent,
            // and the arrow column is added for an entry that opens a sub-menu.
            sizes[i] = SIZE{static_cast<int>(std::min<UINT>(mis.itemWidth, kMaxWindowExtent)) + arrow,
                            static_cast<int>(std::min<UINT>(mis.itemHeight, kMaxWindowExtent))};
        } else if (e.type & MFT_SEPARATOR) {
            sizes[i] = SIZE{0, metrics_.separator};
        } else {
            auto [caption, shortcut] = SplitText(e.text);
            // An entry marked default is measured in the bold font it is drawn with; the plain
            // font is selected back afterwards.
            if (e.state & MFS_DEFAULT) SelectObject(dc, bold_);
            const SIZE c = TextSize(dc, caption), s = TextSize(dc, shortcut);
            SelectObject(dc, font_);
            captionWidth[i] = c.cx;
            shortcutWidth[i] = s.cx;
            // A text entry's width stays 0 here, since its column decides it. Its height is at
            // least itemHeight: text 16 high gives max(18, 20) = 20.
            sizes[i] = SIZE{0, std::max(metrics_.itemHeight, std::max(c.cy, s.cy) + 4)};
        }
    }
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    m = MenuFrom(lv.menu);
    if (!m) return;
    // A measuring owner may have taken entries away; those are not shown.
    if (m->entries.size() < n) lv.rects.resize(m->entries.size());

    // Columns: an entry marked as a break starts the next one. Text entries of a column share the
    // caption width and the shortcut column; owner-drawn entries are as wide as the column.
    const int f = metrics_.frame;
    int x = f, height = 0;
    size_t first = 0;
    auto closeColumn = [&](size_t end) {
        int caption = 0, shortcut = 0, width = 0;
        for (size_t i = first; i < end; ++i) {
            caption = std::max(caption, captionWidth[i]);
            shortcut = std::max(shortcut, shortcutWidth[i]);
            width = std::max(width, static_cast<int>(sizes[i].cx));
        }
        // All shortcuts of a column start at the same x. With x 3 and caption 60: 3 + 18 + 2 + 60
        // + 12 = 95.
        const int shortcutX = x + metrics_.checkColumn + 2 + caption + metrics_.shortcutGap;
        // With caption 60 and shortcut 40 the column is 18 + 2 + 60 + 12 + 40 + 18 = 150 wide;
        // with no shortcut it is 98. A wider owner-drawn entry widens the column.
        width = std::max(width, metrics_.checkColumn + 2 + caption +
                                    (shortcut ? metrics_.shortcutGap + shortcut : 0) + metrics_.arrowColumn);
        int y = f;
        for (size_t i = first; i < end; ++i) {
            lv.rects[i] = RECT{x, y, x + width, y + sizes[i].cy};
            lv.shortcut[i] = shortcutX;
            y += sizes[i].cy;
        }
        // height is the tallest column, top frame excluded.
        height = std::max(height, y - f);
        x += width;
    };
    for (size_t i = 0; i < lv.rects.size(); ++i) {
        const UINT type = m->entries[i].type;
        // i > first means a break flag on the menu's first entry starts no empty column.
        if (i > first && (type & (MFT_MENUBREAK | MFT_MENUBARBREAK))) {
            closeColumn(i);
            // With columnGap 4 the bar sits at x + 1, and paint draws it 2 pixels wide.
            if (type & MFT_MENUBARBREAK) lv.bars.push_back(x + metrics_.columnGap / 2 - 1);
            x += metrics_.columnGap;
            first = i;
        }
    }
    closeColumn(lv.rects.size());
    lv.width = std::min(x + f, kMaxWindowExtent);
    // contentHeight keeps the full height even when the window's height is clamped; the scrolling
    // code compares the two.
    lv.contentHeight = height + 2 * f;
    lv.height = std::min(lv.contentHeight, kMaxWindowExtent);
}

RECT MenuTracker::viewRect(const Level& lv) const {
    // With strips, the view loses a strip at the top and the bottom: height 400, frame 3 and strip
    // 12 give rows 15 to 385.
    const int f = metrics_.frame, strip = lv.scrolls ? metrics_.strip : 0;
    return RECT{f, f + strip, lv.width - f, lv.height - f - strip};
}

RECT MenuTracker::itemRect(const Level& lv, size_t pos) const {
    RECT r = pos < lv.rects.size() ? lv.rects[pos] : RECT{};
    if (lv.scrolls) {
        // Converts content coordinates to client ones by moving down past the top strip and up by
        // the scroll. An entry at top 3 with scroll 30 lands at -15, above the view.
        const int shift = metrics_.strip - lv.scroll;
        r.top += shift;
        r.bottom += shift;
    }
    return r;
}

// ---- drawing ------------------------------------------------------------------------------------

void MenuTracker::paint(HWND window, HDC dc) {
    // Only the first level whose window matches is painted.
    for (Level& lv : levels_) {
        if (lv.window != window) continue;
        RECT all{0, 0, lv.width, lv.height};
        FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
        DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
        for (int bx : lv.bars) {
            RECT bar{bx, metrics_.frame, bx + 2, lv.height - metrics_.frame};
            DrawEdge(dc, &bar, EDGE_ETCHED, BF_LEFT);
        }
        drawStrips(lv, dc);
        for (size_t i = 0; i < lv.rects.size(); ++i) {
            drawItem(lv, dc, i, ODA_DRAWENTIRE);
            // Drawing an owner-drawn entry sends WM_DRAWITEM, after which the tracking may have
            // ended or the window may be gone; painting stops then.
            if (done_ || !IsWindow(window)) return;
        }
        return;
    }
}

void MenuTracker::drawStrips(const Level& lv, HDC dc) const {
    if (!lv.scrolls) return;
    const RECT view = viewRect(lv);
    const RECT up{view.left, metrics_.frame, view.right, view.top};
    const RECT down{view.left, view.bottom, view.right, lv.height - metrics_.frame};
    const int side = metrics_.strip + 4;
    const COLORREF ink = GetSysColor(COLOR_MENUTEXT), grey = GetSysColor(COLOR_GRAYTEXT);
    // most is the largest scroll. With contentHeight 600, frame 3 and a 370-pixel view it is 600 -
    // 6 - 370 = 224, and the down arrow turns grey at 224.
    const int most = lv.contentHeight - 2 * metrics_.frame - (view.bottom - view.top);
    FillRect(dc, &up, GetSysColorBrush(COLOR_MENU));
    FillRect(dc, &down, GetSysColorBrush(COLOR_MENU));
    PaintGlyphIn(dc, ArrowGlyph(ArrowDirection::Up, side), up, lv.scroll > 0 ? ink : grey);
    PaintGlyphIn(dc, ArrowGlyph(ArrowDirection::Down, side), down, lv.scroll < most ? ink : grey);
}

void MenuTracker::drawItemNow(Level& lv, size_t pos) {
    // Redraws one entry outside WM_PAINT, for a change of highlight, through the window's own DC.
    if (!IsWindow(lv.window)) return;
    HDC dc = GetDC(lv.window);
    if (!dc) return;
    drawItem(lv, dc, pos, ODA_SELECT);
    ReleaseDC(lv.window, dc);
}

void MenuTracker::drawItem(Level& lv, HDC dc, size_t pos, UINT action) {
    MenuObject* m = MenuFrom(lv.menu);
    if (!m || pos >= m->entries.size() || pos >= lv.rects.size()) return;
    const MenuEntry e = m->entries[pos];
    const RECT r = itemRect(lv, pos);
    const RECT view = viewRect(lv);
    // Entries wholly outside the view are skipped; the clip below trims those that are partly
    // inside.
    if (r.bottom <= view.top || r.top >= view.bottom) return;
    const bool selected = static_cast<int>(pos) == lv.highlighted;
    const bool disabled = (e.state & (MF_GRAYED | MF_DISABLED)) != 0;
    // The clip, font and colours set for this entry are undone by RestoreDC before it returns.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, view.left, view.top, view.right, view.bottom);
    SelectObject(dc, font_);
    const COLORREF textColour = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (e.type & MFT_OWNERDRAW) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_MENU;
        dis.itemID = e.id;
        dis.itemAction = action;
        // The entry's MF and MFS state bits become the ODS bits; ODS_SELECTED comes from the
        // level's highlight.
        dis.itemState = (selected ? ODS_SELECTED : 0) | ((e.state & MF_GRAYED) ? ODS_GRAYED : 0) |
                        ((e.state & MF_DISABLED) ? ODS_DISABLED : 0) |
                        ((e.state & MFS_CHECKED) ? ODS_CHECKED : 0) |
                        ((e.state & MFS_DEFAULT) ? ODS_DEFAULT : 0);
        dis.hwndItem = lv.menu;
        dis.hDC = dc;
        dis.rcItem = r;
        dis.itemData = e.data;
        SetTextColor(dc, textColour);
        // The text and background colours are preset, so an owner that draws with the DC's colours
        // matches the highlight.
        SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
        HWND window = lv.window;
        notify(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
        // The owner may have ended the tracking or taken the menu apart while it drew.
        if (!IsWindow(window)) return;
        // The arrow is drawn after the owner, in the column that layout added to the owner's
        // width.
        if (e.subMenu) {
            const RECT arrow{r.right - metrics_.arrowColumn, r.top, r.right, r.bottom};
            PaintGlyphIn(dc, ArrowGlyph(ArrowDirection::Right, metrics_.arrowColumn - 2), arrow,
                         disabled ? GetSysColor(COLOR_GRAYTEXT) : textColour);
        }
        RestoreDC(dc, saved);
        return;
    }
    if (e.type & MFT_SEPARATOR) {
        FillRect(dc, &r, GetSysColorBrush(COLOR_MENU));
        // A 9-pixel separator at top 30 puts its 2-pixel line at 33 to 35.
        const int mid = r.top + (r.bottom - r.top) / 2 - 1;
        RECT line{r.left + 1, mid, r.right - 1, mid + 2};
        DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
        RestoreDC(dc, saved);
        return;
    }
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_MENU));
    // The text must not fill its own background over the highlight already painted.
    SetBkMode(dc, TRANSPARENT);
    if (e.state & MFS_DEFAULT) SelectObject(dc, bold_);
    // Named, not bound: a lambda below uses them, which clang refuses for structured bindings.
    const std::pair<std::string, std::string> texts = SplitText(e.text);
    const std::string& caption = texts.first;
    const std::string& shortcut = texts.second;
    const RECT checkBox{r.left, r.top, r.left + metrics_.checkColumn, r.bottom};
    const RECT arrow{r.right - metrics_.arrowColumn, r.top, r.right, r.bottom};
    // The caption starts after the check column plus 2, as layout measured it.
    RECT text{r.left + metrics_.checkColumn + 2, r.top, r.right - metrics_.arrowColumn, r.bottom};
    // The x comes from layout, so shortcuts line up in their column.
    RECT keys{lv.shortcut[pos], r.top, r.right - metrics_.arrowColumn, r.bottom};
    // A disabled entry not under the highlight is embossed: a light copy below and right of a shadow
    // one; under the highlight it is grey, as the emboss would not show on the highlight colour.
    auto paintAll = [&](COLORREF colour, int dx) {
        SetTextColor(dc, colour);
        RECT t = text, k = keys;
        OffsetRect(&t, dx, dx);
        OffsetRect(&k, dx, dx);
        DrawText(dc, caption.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (!shortcut.empty()) DrawText(dc, shortcut.c_str(), -1, &k, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        RECT c = checkBox, a = arrow;
        OffsetRect(&c, dx, dx);
        OffsetRect(&a, dx, dx);
        if (e.state & MFS_CHECKED) {
            const int side = metrics_.checkColumn;
            // The glyph size follows checkColumn. For 18 the disc is (90 + 6) / 13 - 2 = 5 and the
            // check is (126 + 6) / 13 - 2 = 8.
            const Glyph g = (e.type & MFT_RADIOCHECK) ? DiscGlyph((side * 5 + 6) / 13 - 2)
                                                      : CheckGlyph((side * 7 + 6) / 13 - 2);
            PaintGlyphIn(dc, g, c, colour);
        }
        if (e.subMenu)
            PaintGlyphIn(dc, ArrowGlyph(ArrowDirection::Right, metrics_.arrowColumn - 2), a, colour);
    };
    if (!disabled) {
        paintAll(textColour, 0);
    } else if (selected) {
        paintAll(GetSysColor(COLOR_GRAYTEXT), 0);
    } else {
        // The light copy goes first, one pixel down and right, so the shadow drawn over it leaves
        // only its lower-right edge showing.
        paintAll(GetSysColor(COLOR_3DHIGHLIGHT), 1);
        paintAll(GetSysColor(COLOR_3DSHADOW), 0);
    }
    RestoreDC(dc, saved);
}

} // namespace plat::user
