// The non-client area in the classic look: frame metrics, drawing of borders and the caption bar,
// hit testing, and the system move and size loops started by WM_NCLBUTTONDOWN.
//
// The window manager draws the frame into the window's own surface, so a headless screenshot and a
// real window show the same pixels.
#include <algorithm>

#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/UserDraw.h"
#include "uxkit2/user/WindowManager.h"

namespace plat {
namespace user {

namespace {

constexpr int kBorder = 1;
constexpr int kDialogFrame = 3;
constexpr int kSizingFrame = 4;
constexpr int kCaption = 19;      // 18 rows of caption bar and the line beneath it
constexpr int kSmallCaption = 16; // tool windows: 15 rows and the line
constexpr int kButtonW = 16, kButtonH = 14;
constexpr int kSmallButtonW = 13, kSmallButtonH = 11;

// Frame metrics derived from style and extended style, all zero for a window without frame,
// caption or edge.
struct Frame {
    int border = 0;  // frame width on each side
    int caption = 0; // caption height including the line below it
    int edge = 0;    // client edge inside the frame
    bool sizing = false;
    bool tool = false;
};

// A thick frame wins over a dialog frame, which wins over a plain border. A caption needs both
// bits of WS_CAPTION, whose dialog-frame bit also gives a 3-pixel frame. For WS_OVERLAPPEDWINDOW
// with a client edge: border 4, caption 19, edge 2.
Frame FrameOf(const Window& w) {
    Frame f;
    DWORD s = w.style;
    if (s & WS_THICKFRAME) {
        f.border = kSizingFrame;
        f.sizing = true;
    } else if ((s & WS_DLGFRAME) || (w.exStyle & WS_EX_DLGMODALFRAME)) {
        f.border = kDialogFrame;
    } else if (s & WS_BORDER) {
        f.border = kBorder;
    }
    if ((s & WS_CAPTION) == WS_CAPTION) {
        f.tool = (w.exStyle & WS_EX_TOOLWINDOW) != 0;
        f.caption = f.tool ? kSmallCaption : kCaption;
    }
    if (w.exStyle & WS_EX_CLIENTEDGE)
        f.edge = 2;
    else if (w.exStyle & WS_EX_STATICEDGE)
        f.edge = 1;
    return f;
}

// Clipped to the bitmap, so callers may pass rectangles that reach past the surface.
void Fill(gdi::Bitmap& bm, RECT r, COLORREF c) {
    r = IntersectRects(r, RECT{0, 0, bm.width, bm.height});
    for (int y = r.top; y < r.bottom; ++y)
        std::fill(bm.row(y) + r.left, bm.row(y) + r.right, c & gdi::kPixelMask);
}

// Two-pixel raised edge: light then highlight on the top and left, dark shadow then shadow on the
// bottom and right, as the classic frame has it.
void Edge(gdi::Bitmap& bm, RECT r, COLORREF outerTL, COLORREF outerBR, COLORREF innerTL, COLORREF innerBR) {
    for (int i = 0; i < 2; ++i) {
        COLORREF tl = i == 0 ? outerTL : innerTL, br = i == 0 ? outerBR : innerBR;
        // The top and left lines stop one pixel short, so the bottom-right colour owns the corner
        // pixels.
        Fill(bm, RECT{r.left, r.top, r.right - 1, r.top + 1}, tl);
        Fill(bm, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, tl);
        Fill(bm, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
        Fill(bm, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
        InflateRect(&r, -1, -1);
    }
}

// Caption button rectangles in window coordinates, right to left: close, then maximise and
// minimise (or help).
struct CaptionButtons {
    RECT close, max, min, help;
};

// Without a caption or WS_SYSMENU every rectangle stays empty, and empty means absent. For a
// 200-wide normal window with border 4: top = 4 + (19 - 1 - 14) / 2 = 6, right = 194, close spans
// 178 to 194, max 160 to 176, and min 144 to 160, touching max.
CaptionButtons ButtonsOf(const Window& w, const Frame& f) {
    CaptionButtons b{};
    if (!f.caption || !(w.style & WS_SYSMENU)) return b;
    int bw = f.tool ? kSmallButtonW : kButtonW, bh = f.tool ? kSmallButtonH : kButtonH;
    int top = f.border + (f.caption - 1 - bh) / 2;
    int right = w.rect.width() - f.border - 2;
    b.close = MakeRect(right - bw, top, bw, bh);
    // Tool windows get only the close button.
    if (f.tool) return b;
    if (w.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) {
        b.max = MakeRect(b.close.left - 2 - bw, top, bw, bh);
        b.min = MakeRect(b.max.left - bw, top, bw, bh);
    } else if (w.exStyle & WS_EX_CONTEXTHELP) {
        b.help = MakeRect(b.close.left - 2 - bw, top, bw, bh);
    }
    return b;
}

// Walks to the top-level ancestor, so a child window with a caption looks active whenever its
// top-level window is active.
bool IsActiveFrame(const WindowManager& m, HWND h) {
    HWND root = h;
    while (Window* w = m.window(root)) {
        if (!w->parent) break;
        root = w->parent;
    }
    return root == m.active();
}

} // namespace

// The client rectangle in window coordinates. For a 200 by 150 overlapped window with a client
// edge: inset 6, top 4 + 19 + 2 = 25, giving {6, 25, 194, 144}. A window too small for its frame
// gets an empty client at a clamped position rather than an inverted one.
RECT WindowManager::clientOffsetRect(const Window& w) const {
    Frame f = FrameOf(w);
    int width = w.rect.width(), height = w.rect.height();
    int inset = f.border + f.edge;
    RECT r{inset, f.border + f.caption + f.edge, width - inset, height - inset};
    if (r.right < r.left) r.right = r.left = std::min(inset, width);
    if (r.bottom < r.top) r.bottom = r.top = std::min<LONG>(r.top, height);
    return r;
}

// A negative look takes the active state from the window manager; 0 or 1 force the inactive or
// active colours. frameDirty is cleared even when there is nothing to draw.
void WindowManager::drawFrame(HWND h, int look) {
    Window* w = window(h);
    if (!w) return;
    w->frameDirty = false;
    Frame f = FrameOf(*w);
    if (!w->surface || (!f.border && !f.caption && !f.edge)) return;
    gdi::Bitmap& bm = *w->surface;
    bool activeLook = look < 0 ? IsActiveFrame(*this, h) : look != 0;
    RECT r{0, 0, bm.width, bm.height};
    // A 1-pixel border is one line of COLOR_WINDOWFRAME. Thicker frames get the raised 2-pixel
    // edge and then border - 2 rings of band colour: two active or inactive border rings for a
    // sizing frame, one 3D face ring for a dialog frame.
    if (f.border == kBorder) {
        COLORREF c = GetSysColor(COLOR_WINDOWFRAME);
        Fill(bm, RECT{r.left, r.top, r.right, r.top + 1}, c);
        Fill(bm, RECT{r.left, r.bottom - 1, r.right, r.bottom}, c);
        Fill(bm, RECT{r.left, r.top, r.left + 1, r.bottom}, c);
        Fill(bm, RECT{r.right - 1, r.top, r.right, r.bottom}, c);
    } else if (f.border > kBorder) {
        Edge(bm, r, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DHIGHLIGHT),
             GetSysColor(COLOR_3DSHADOW));
        COLORREF band = f.sizing ? GetSysColor(activeLook ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER)
                                 : GetSysColor(COLOR_3DFACE);
        RECT in = r;
        InflateRect(&in, -2, -2);
        for (int i = 2; i < f.border; ++i) {
            Fill(bm, RECT{in.left, in.top, in.right, in.top + 1}, band);
            Fill(bm, RECT{in.left, in.bottom - 1, in.right, in.bottom}, band);
            Fill(bm, RECT{in.left, in.top, in.left + 1, in.bottom}, band);
            Fill(bm, RECT{in.right - 1, in.top, in.right, in.bottom}, band);
            InflateRect(&in, -1, -1);
        }
    }
    if (f.caption) {
        // The bar leaves out the caption's last row, which is filled with 3D face as the line
        // under it.
        RECT bar{f.border, f.border, bm.width - f.border, f.border + f.caption - 1};
        COLORREF from = GetSysColor(activeLook ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        COLORREF to = GetSysColor(activeLook ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
        // Each column mixes the two colours by t / d, so the first column is exactly from and the
        // last exactly to. d is at least 1 so a 1-pixel bar does not divide by zero. On a 100-wide
        // bar with red going from 0 to 200, column 50 gets 200 * 50 / 99 = 101.
        int n = std::max<LONG>(bar.width(), 1);
        for (int x = bar.left; x < bar.right; ++x) {
            int t = x - bar.left, d = std::max(n - 1, 1);
            auto mix = [&](int a, int b) { return a + (b - a) * t / d; };
            COLORREF c = RGB(mix(GetRValue(from), GetRValue(to)), mix(GetGValue(from), GetGValue(to)),
                             mix(GetBValue(from), GetBValue(to)));
            Fill(bm, RECT{x, bar.top, x + 1, bar.bottom}, c);
        }
        Fill(bm, RECT{bar.left, bar.bottom, bar.right, bar.bottom + 1}, GetSysColor(COLOR_3DFACE));
        drawCaptionContent(h, bar, activeLook);
        // Caption content is drawn through a DC, so the window and its surface are checked again
        // before bm is used further.
        w = window(h);
        if (!w || !w->surface) return;
    }
    if (f.edge) {
        // The client edge sits inside the frame and below the caption. Edge 2 is drawn sunken,
        // with shadow colours outside; edge 1 is one shadow line at top and left and one highlight
        // line at bottom and right.
        RECT e{f.border, f.border + f.caption, bm.width - f.border, bm.height - f.border};
        if (f.edge == 2)
            Edge(bm, e, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT),
                 GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
        else {
            COLORREF s = GetSysColor(COLOR_3DSHADOW), hl = GetSysColor(COLOR_3DHIGHLIGHT);
            Fill(bm, RECT{e.left, e.top, e.right, e.top + 1}, s);
            Fill(bm, RECT{e.left, e.top, e.left + 1, e.bottom}, s);
            Fill(bm, RECT{e.left, e.bottom - 1, e.right, e.bottom}, hl);
            Fill(bm, RECT{e.right - 1, e.top, e.right, e.bottom}, hl);
        }
    }
    surfaceDrawn(h, RECT{0, 0, bm.width, bm.height});
    surfaceChanged();
}

void WindowManager::drawCaptionContent(HWND h, const RECT& bar, bool activeLook) {
    Window* w = window(h);
    Frame f = FrameOf(*w);
    CaptionButtons b = ButtonsOf(*w, f);
    HDC dc = makeDC(h, true, std::nullopt);
    // A button looks pushed only while ncPressedWindow_ and ncPressedHit_ name this window and
    // this button, as systemMoveSize sets them.
    auto pushed = [&](LRESULT hit) {
        return ncPressedWindow_ == h && ncPressedHit_ == hit ? DFCS_PUSHED : 0u;
    };
    if (!b.close.empty()) DrawFrameControl(dc, &b.close, DFC_CAPTION, DFCS_CAPTIONCLOSE | pushed(HTCLOSE));
    if (!b.max.empty()) {
        UINT part = (w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX;
        // ButtonsOf makes both boxes when either style is set, so the missing one is drawn
        // inactive.
        UINT off = (w->style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE;
        DrawFrameControl(dc, &b.max, DFC_CAPTION, part | off | pushed(HTMAXBUTTON));
    }
    if (!b.min.empty()) {
        UINT off = (w->style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE;
        DrawFrameControl(dc, &b.min, DFC_CAPTION, DFCS_CAPTIONMIN | off | pushed(HTMINBUTTON));
    }
    if (!b.help.empty()) DrawFrameControl(dc, &b.help, DFC_CAPTION, DFCS_CAPTIONHELP | pushed(HTHELP));

    // The title ends 2 pixels before the leftmost button present.
    RECT textRect{bar.left + 2, bar.top, bar.right - 2, bar.bottom};
    for (const RECT* br : {&b.close, &b.max, &b.min, &b.help})
        if (!br->empty()) textRect.right = std::min(textRect.right, br->left - 2);
    // The class icon is drawn at small-icon size only for non-tool windows with a system menu, and
    // the title moves right by the icon size plus 2.
    HICON icon = w->cls->wc.hIcon;
    if (icon && !f.tool && (w->style & WS_SYSMENU)) {
        int size = GetSystemMetrics(SM_CXSMICON);
        DrawIconEx(dc, textRect.left, bar.top + (bar.height() - size) / 2, icon, size, size, 0, 0, DI_NORMAL);
        textRect.left += size + 2;
    }
    if (!w->text.empty() && textRect.right > textRect.left) {
        // The caption font: 8 points, bold, made for each drawing so that no handle outlives it.
        const GdiObject font(CreateFont(text::HeightFromPoints(8), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                                        0, 0, 0, 0, "Tahoma"));
        const ScopedSelect selected(dc, font.get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(activeLook ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        DrawText(dc, w->text.c_str(), -1, &textRect,
                 DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    ReleaseDC(h, dc);
}

// The point is turned into window coordinates and tested in order: whole window, client, frame,
// then caption. Anything else, such as the client-edge band, counts as HTBORDER.
LRESULT WindowManager::hitTest(HWND h, POINT screen) const {
    Window* w = window(h);
    if (!w) return HTNOWHERE;
    POINT o = screenOrigin(h);
    POINT p{screen.x - o.x, screen.y - o.y};
    int width = w->rect.width(), height = w->rect.height();
    RECT whole{0, 0, width, height};
    if (!PtInRect(&whole, p)) return HTNOWHERE;
    RECT client = clientOffsetRect(*w);
    if (PtInRect(&client, p)) return HTCLIENT;
    Frame f = FrameOf(*w);
    RECT inner{f.border, f.border, width - f.border, height - f.border};
    if (!PtInRect(&inner, p)) {
        // Frames that cannot size, and maximised windows, answer HTBORDER, so no resize cursor or
        // resize loop follows.
        if (!f.sizing || (w->style & WS_MAXIMIZE)) return HTBORDER;
        // Corners reach along each edge as far as a caption button is wide.
        int corner = kCaption + f.border;
        bool left = p.x < corner, right = p.x >= width - corner;
        bool top = p.y < corner, bottom = p.y >= height - corner;
        // With width 300 and border 4, corner is 23. A point at (10, 2) gives HTTOPLEFT, (150, 2)
        // gives HTTOP, and (2, 100) gives HTLEFT.
        if (p.y < f.border) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (p.y >= height - f.border) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (p.x < f.border) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
        return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    // Rows of the line under the caption are excluded and fall through to HTBORDER.
    if (f.caption && p.y < f.border + f.caption - 1) {
        CaptionButtons b = ButtonsOf(*w, f);
        if (PtInRect(&b.close, p)) return HTCLOSE;
        if (PtInRect(&b.max, p)) return HTMAXBUTTON;
        if (PtInRect(&b.min, p)) return HTMINBUTTON;
        if (PtInRect(&b.help, p)) return HTHELP;
        return HTCAPTION;
    }
    return HTBORDER;
}

// Hits other than the eight sizing ones get the arrow.
HCURSOR WindowManager::cursorForHit(LRESULT hit) {
    switch (hit) {
    case HTLEFT:
    case HTRIGHT:
        return standardCursor(IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM:
        return standardCursor(IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        return standardCursor(IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        return standardCursor(IDC_SIZENESW);
    default:
        return standardCursor(IDC_ARROW);
    }
}

void WindowManager::systemMoveSize(HWND h, LRESULT hit) {
    Window* w = window(h);
    // The loop starts only while the button that began it is still down for the message being handled.
    if (!w || !(keys_[VK_LBUTTON] & 0x80) || modalDepth_ >= kMaxModalLoopDepth) return;
    bool button = hit == HTCLOSE || hit == HTMAXBUTTON || hit == HTMINBUTTON || hit == HTHELP;
    bool move = hit == HTCAPTION;
    bool size = hit >= HTLEFT && hit <= HTBOTTOMRIGHT;
    if (!button && !move && !size) return;
    // A maximised window may still press its caption buttons but cannot be moved or sized.
    if ((w->style & WS_MAXIMIZE) && !button) return;
    // Measured from where the pointer was when the message that started the loop was made.
    POINT start = messagePos_;
    RECT startRect = w->rect;
    RECT off = clientOffsetRect(*w);
    // The minimum size is the frame around the client. For a 200 by 150 window with client {6, 25,
    // 194, 144}, minW = 6 + 6 = 12 and minH = 25 + 6 = 31, so sizing can shrink the client to
    // nothing but never invert the frame.
    int minW = off.left + (startRect.width() - off.right), minH = off.top + (startRect.height() - off.bottom);
    // WM_ENTERSIZEMOVE and WM_EXITSIZEMOVE are sent only for moving and sizing, never for caption
    // buttons.
    if (!button) send(h, WM_ENTERSIZEMOVE, 0, 0);
    setCapture(h);
    bool finished = false, cancelled = false;
    POINT last = start;
    // Each step recomputes the rectangle from startRect and the total pointer offset, so steps
    // never accumulate. Everything is repainted after each step.
    auto track = [&](POINT pt) {
        if (button || !window(h)) return;
        int dx = pt.x - start.x, dy = pt.y - start.y;
        RECT r = startRect;
        if (move) {
            OffsetRect(&r, dx, dy);
        } else {
            if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
                r.left = std::min(r.left + dx, r.right - minW);
            if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
                r.right = std::max(r.right + dx, r.left + minW);
            if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
                r.top = std::min(r.top + dy, r.bottom - minH);
            if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
                r.bottom = std::max(r.bottom + dy, r.top + minH);
        }
        setPos(h, 0, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
        paintAll();
    };
    // The frame is redrawn only when the pressed state changes. Leaving the button releases its
    // look, and coming back presses it again.
    auto press = [&](bool down) {
        if (!button) return;
        HWND was = ncPressedWindow_;
        ncPressedWindow_ = down ? h : 0;
        ncPressedHit_ = down ? hit : 0;
        if (was != ncPressedWindow_ && window(h)) drawFrame(h);
    };
    press(true);
    ++modalDepth_;
    // Also ends when the window is destroyed or the capture moves elsewhere.
    while (!finished && window(h) && capture_ == h) {
        MSG m;
        if (!peek(&m, 0, 0, 0, true)) {
            if (!backend().idle(nextTimerDue())) break;
            continue;
        }
        if (m.message == WM_QUIT) {
            // The quit request is posted again so the loop that owns the application still sees
            // it.
            postQuit(static_cast<int>(m.wParam));
            break;
        }
        switch (m.message) {
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            track(m.pt);
            press(hitTest(h, m.pt) == hit);
            break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP:
            track(m.pt);
            last = m.pt;
            finished = true;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (m.wParam == static_cast<WPARAM>(VK_ESCAPE)) {
                cancelled = true;
                finished = true;
            }
            break;
        // Other messages are dispatched as usual, so timers and painting continue during the drag.
        default:
            TranslateMessage(&m);
            dispatch(m);
            break;
        }
    }
    --modalDepth_;
    press(false);
    if (capture_ == h) releaseCapture();
    if (!window(h)) return;
    // Escape puts a moved or sized window back at startRect.
    if (cancelled && !button)
        setPos(h, 0, startRect.left, startRect.top, startRect.width(), startRect.height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
    if (!button) {
        send(h, WM_EXITSIZEMOVE, 0, 0);
        return;
    }
    // A button's command is sent only if the release lands on the same button it started on.
    if (finished && !cancelled && hitTest(h, last) == hit) {
        WPARAM cmd = hit == HTCLOSE                     ? SC_CLOSE
                     : hit == HTMINBUTTON               ? SC_MINIMIZE
                     : hit == HTHELP                    ? SC_CONTEXTHELP
                     : (window(h)->style & WS_MAXIMIZE) ? SC_RESTORE
                                                        : SC_MAXIMIZE;
        send(h, WM_SYSCOMMAND, cmd, MAKELPARAM(cursor_.x, cursor_.y));
    }
}

} // namespace user

using namespace user;

// Fixed classic metrics, except the screen size, which comes from the GDI state. Unknown indexes
// give 0.
int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return System::current().service<gdi::GdiState>().screenWidth;
    case SM_CYSCREEN:
        return System::current().service<gdi::GdiState>().screenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 16;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kSizingFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CYMENU:
        return 19;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYSMCAPTION:
        return kSmallCaption;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
        return kSmallCaption - 1;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return kCaption - 1;
    default:
        return 0;
    }
}

UINT GetDoubleClickTime() {
    return 500;
}

// Grows a client rectangle into a window rectangle using a 1000 by 1000 probe, large enough that
// clientOffsetRect never clamps. The menu flag is ignored. For WS_OVERLAPPEDWINDOW, the offsets
// are {4, 23, 996, 996}, so client {0, 0, 100, 100} becomes {-4, -23, 104, 104}.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
    if (!rect) return FALSE;
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    probe.rect = RECT{0, 0, 1000, 1000};
    RECT off = wm().clientOffsetRect(probe);
    rect->left -= off.left;
    rect->top -= off.top;
    rect->right += 1000 - off.right;
    rect->bottom += 1000 - off.bottom;
    return TRUE;
}

} // namespace plat
