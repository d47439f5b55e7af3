// Invalidation and WM_PAINT, window device contexts, composition of children with mask-colour
// transparency, the classic frame, and the system colour broadcast.
#include <gtest/gtest.h>

#include <climits>

#include "support/WindowFixture.h"
#include "uxkit2/user/WindowManager.h"

using namespace plat;
using uxtest::WindowTest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
// Magenta is used both as a window's mask colour and as a mark planted in the composed screen.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Fills the whole client rectangle rather than ps.rcPaint, and deletes the brush before EndPaint.
// Called from WM_PAINT handlers, where the BeginPaint/EndPaint pair marks the window as painted.
void FillClient(HWND h, COLORREF c) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH b = CreateSolidBrush(c);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    EndPaint(h, &ps);
}

} // namespace

TEST_F(WindowTest, InvalidationBringsOnePaintWithTheUpdateRectangle) {
    HWND w = Top(0, 0, 100, 100);
    DoEvents();
    std::vector<RECT> painted;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        painted.push_back(ps.rcPaint);
        EndPaint(h, &ps);
        return 0;
    };
    // The two rectangles do not overlap, and the update rectangle is their bounding box: left
    // min(10,30)=10, top min(10,5)=5, right max(20,40)=40, bottom max(20,15)=20.
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    RECT u;
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u, (RECT{10, 5, 40, 20}));
    DoEvents();
    // Both invalidations produce a single WM_PAINT, and EndPaint leaves no update region behind,
    // so GetUpdateRect then returns false.
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], (RECT{10, 5, 40, 20}));
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    // Clears anything left, then invalidates and validates the same rectangle, so the region is
    // empty again before DoEvents runs and no WM_PAINT may come.
    ValidateRect(w, nullptr);
    InvalidateRect(w, &a, FALSE);
    ValidateRect(w, &a);
    DoEvents();
    EXPECT_EQ(painted.size(), 1u) << "validated before the loop came round";
    // UpdateWindow sends WM_PAINT directly, so the count rises without DoEvents.
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(painted.size(), 2u) << "UpdateWindow paints at once";
}

TEST_F(WindowTest, ChildrenAreComposedOntoTheirParentWithMaskTransparency) {
    // A top-level window at screen (10,10), 60x40. The checks below rely on its client origin
    // being the window corner, so a child at (0,0) lands at screen (10,10).
    HWND top = Top(10, 10, 60, 40);
    HWND opaque = Child(top, 0, 0, 20, 20, 1);
    HWND masked = Child(top, 30, 0, 20, 20, 2);
    handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        if (h == top) FillClient(h, kRed);
        if (h == opaque) FillClient(h, kBlue);
        if (h == masked) {
            // Magenta is the mask colour: the left half shows the parent, the right half is green.
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH mk = CreateSolidBrush(kMagenta), gr = CreateSolidBrush(kGreen);
            RECT left{0, 0, 10, 20}, right{10, 0, 20, 20};
            FillRect(dc, &left, mk);
            FillRect(dc, &right, gr);
            DeleteObject(mk);
            DeleteObject(gr);
            EndPaint(h, &ps);
        }
        return 0;
    };
    SetWindowMaskColour(masked, kMagenta);
    // A null window invalidates every window; the colour checks rely on Screenshot bringing those
    // paints before it captures.
    InvalidateRect(0, nullptr, TRUE);
    auto shot = screen.Screenshot();
    // Masks off the top byte of each pixel so only the 24-bit colour is compared.
    auto at = [&](int x, int y) { return shot->row(y)[x] & 0xFFFFFF; };
    // opaque covers screen x and y 10..29, and masked covers x 40..59, y 10..29, with its magenta
    // half at x 40..49. So (45,15) shows the parent, (30,10) and (65,35) fall between or beside
    // the children, and (5,5) and (70,10) lie outside the parent.
    EXPECT_EQ(at(10, 10), kBlue);
    EXPECT_EQ(at(29, 29), kBlue);
    EXPECT_EQ(at(30, 10), kRed);
    EXPECT_EQ(at(45, 15), kRed) << "the mask colour lets the parent through";
    EXPECT_EQ(at(55, 15), kGreen);
    EXPECT_EQ(at(65, 35), kRed);
    EXPECT_EQ(at(5, 5), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(at(70, 10), GetSysColor(COLOR_BACKGROUND));
    // The pointer goes through the transparent part too.
    EXPECT_EQ(WindowFromPoint(POINT{45, 15}), top);
    // (55,15) is in the green half, which belongs to masked; (45,15) in the magenta half passes
    // the pointer to top.
    EXPECT_EQ(WindowFromPoint(POINT{55, 15}), masked);

    // Children are clipped to the parent's client area.
    MoveWindow(opaque, -5, 30, 20, 20, TRUE);
    // opaque now spans screen x 5..24, y 40..59, but the parent ends at x 10 on the left and y 49
    // at the bottom. Only x 10..24, y 40..49 stays blue, so (7,45) and (12,55) show the desktop.
    shot = screen.Screenshot();
    EXPECT_EQ(at(7, 45), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(at(12, 55), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(at(10, 45), kBlue);
    EXPECT_EQ(at(24, 49), kBlue);

    // WindowShot gives one window's composed image in its own coordinates, with its magenta pixels
    // already replaced by the parent's red.
    auto one = screen.WindowShot(masked);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width, 20);
    EXPECT_EQ(one->row(5)[5] & 0xFFFFFF, kRed);
    EXPECT_EQ(one->row(5)[15] & 0xFFFFFF, kGreen);
}

TEST_F(WindowTest, SizesAndPositionsAreHeldToWhatWindowsCanTake) {
    // A window asked to be larger than the platform's windows are made as large as they can be;
    // positions are held near the origin. Nothing allocates more than one window's largest surface.
    HWND w = Top(INT_MAX, INT_MIN, 1'000'000'000, INT_MAX);
    RECT r;
    ASSERT_TRUE(GetWindowRect(w, &r));
    // Each coordinate is clamped to plus or minus kMaxWindowCoordinate and each extent to
    // kMaxWindowExtent, so INT_MAX, INT_MIN and both huge sizes give this rectangle.
    EXPECT_EQ(r, (RECT{kMaxWindowCoordinate, -kMaxWindowCoordinate, kMaxWindowCoordinate + kMaxWindowExtent,
                       -kMaxWindowCoordinate + kMaxWindowExtent}));
    ASSERT_TRUE(MoveWindow(w, -5, 7, INT_MAX, 3, TRUE));
    GetWindowRect(w, &r);
    // Only the width is clamped here; height 3 from top 7 gives bottom 10.
    EXPECT_EQ(r, (RECT{-5, 7, -5 + kMaxWindowExtent, 10}));

    // A window without width keeps working as it is made taller, wider and narrow again.
    for (SIZE size : {SIZE{0, 40}, SIZE{0, 60}, SIZE{30, 60}, SIZE{0, 20}, SIZE{0, 0}}) {
        // Zero widths and heights must be accepted, and Pump takes each size through painting and
        // composition.
        ASSERT_TRUE(MoveWindow(w, 0, 0, size.cx, size.cy, TRUE));
        screen.Pump();
        GetWindowRect(w, &r);
        EXPECT_EQ(r, MakeRect(0, 0, size.cx, size.cy));
    }
}

TEST_F(WindowTest, PointConversionsSaturateInsteadOfOverflowing) {
    HWND w = Top(100, 200, 50, 50);
    // The window sits at (100,200) without a frame, so ClientToScreen adds (100,200) and
    // ScreenToClient subtracts it, with results stopping at INT_MAX or INT_MIN. First case: x
    // INT_MAX-5+100 saturates to INT_MAX, and y becomes INT_MIN+205. Going to client, x is
    // INT_MAX-105 and y INT_MIN+5-200 saturates to INT_MIN.
    const struct {
        POINT in;
        POINT toScreen, toClient;
    } cases[] = {
        {{INT_MAX - 5, INT_MIN + 5}, {INT_MAX, INT_MIN + 205}, {INT_MAX - 105, INT_MIN}},
        {{INT_MIN, INT_MAX}, {INT_MIN + 100, INT_MAX}, {INT_MIN, INT_MAX - 200}},
        {{3, 4}, {103, 204}, {-97, -196}},
    };
    for (const auto& c : cases) {
        POINT p = c.in;
        ASSERT_TRUE(ClientToScreen(w, &p));
        EXPECT_EQ(p, c.toScreen) << c.in.x << "," << c.in.y;
        p = c.in;
        ASSERT_TRUE(ScreenToClient(w, &p));
        EXPECT_EQ(p, c.toClient) << c.in.x << "," << c.in.y;
        p = c.in;
        // Mapping to the desktop (0) must give the same saturated results as ClientToScreen.
        MapWindowPoints(w, 0, &p, 1);
        EXPECT_EQ(p, c.toScreen) << c.in.x << "," << c.in.y;
    }
}

TEST_F(WindowTest, WindowDeviceContextsDrawAtTheClientOrigin) {
    // The clip box below implies 4-pixel borders on each side and a 19-pixel caption, so the
    // client origin sits at screen (104,123).
    HWND form = Top(100, 100, 120, 80, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    screen.Pump();
    HDC dc = GetDC(form);
    ASSERT_NE(dc, 0u);
    SetPixelV(dc, 0, 0, kRed);
    SetPixelV(dc, -1, 0, kRed); // outside the client area: clipped
    RECT clip;
    GetClipBox(dc, &clip);
    EXPECT_EQ(clip, (RECT{0, 0, 120 - 8, 80 - 8 - 19}));
    // ReleaseDC returns 1 when it released the context.
    EXPECT_EQ(ReleaseDC(form, dc), 1);
    EXPECT_EQ(screen.ScreenPixel(104, 123), kRed);
    // (103,123) is the frame column left of the client origin; the pixel written at client (-1,0)
    // never reached it.
    EXPECT_NE(screen.ScreenPixel(103, 123), kRed);
    // A window DC's origin is the window corner, frame included, so (0,0) lands at screen
    // (100,100).
    HDC wdc = GetWindowDC(form);
    SetPixelV(wdc, 0, 0, kBlue);
    ReleaseDC(form, wdc);
    EXPECT_EQ(screen.ScreenPixel(100, 100), kBlue);
}

TEST_F(WindowTest, ClassicFrameWithActiveAndInactiveCaption) {
    HWND form = Top(0, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    auto px = [&](int x, int y) { return screen.ScreenPixel(x, y); };
    // From outside in, the left edge shows light, then highlight, then the border colour at column
    // 2; the right edge puts the dark shadow outermost.
    EXPECT_EQ(px(0, 50), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(px(1, 50), GetSysColor(COLOR_3DHIGHLIGHT));
    EXPECT_EQ(px(2, 50), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(px(199, 50), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(px(198, 50), GetSysColor(COLOR_3DSHADOW));
    EXPECT_EQ(px(4, 10), GetSysColor(COLOR_ACTIVECAPTION)) << "gradient starts at the left";
    EXPECT_EQ(px(195, 5), GetSysColor(COLOR_GRADIENTACTIVECAPTION)) << "and ends at the right";
    EXPECT_EQ(px(4, 22), GetSysColor(COLOR_3DFACE)) << "the line under the caption";
    EXPECT_EQ(px(180, 8), GetSysColor(COLOR_3DFACE)) << "the close button face";
    EXPECT_EQ(px(179, 7), GetSysColor(COLOR_3DHIGHLIGHT)) << "its raised edge";

    // Creating another top-level window activates it, and the first form's caption and border are
    // redrawn in the inactive colours.
    HWND other = Top(300, 300, 50, 50);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(px(4, 10), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(px(2, 50), GetSysColor(COLOR_INACTIVEBORDER));

    // A tool window has the small caption.
    HWND tool = Top(400, 0, 100, 60, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, WS_EX_TOOLWINDOW);
    RECT rc;
    GetClientRect(tool, &rc);
    // Client height is 60, minus 8 for the top and bottom borders, minus 16 for the small caption.
    EXPECT_EQ(rc.bottom, 60 - 8 - 16);
    RECT adj{0, 0, 100, 50};
    // Caption and system menu without a thick frame give a 3-pixel border on the left, right and
    // bottom, and 3+19=22 above.
    AdjustWindowRectEx(&adj, WS_CAPTION | WS_SYSMENU, FALSE, 0);
    EXPECT_EQ(adj, (RECT{-3, -22, 103, 53}));
    (void)form;
}

TEST_F(WindowTest, ColourSchemeChangeIsBroadcastToEveryWindow) {
    HWND a = Top(0, 0, 100, 100);
    HWND child = Child(a, 0, 0, 10, 10);
    HWND grandChild = Child(child, 0, 0, 5, 5);
    HWND b = Top(200, 0, 50, 50, WS_POPUP); // hidden windows hear it too
    // Clears the message record so Order sees only what SetColorScheme sends.
    seen.clear();
    EXPECT_TRUE(SetColorScheme("standard"));
    // b, created last, is above a among top-level windows, and each window hears the message
    // before its descendants, depth first.
    EXPECT_EQ(Order({WM_SYSCOLORCHANGE}),
              (std::vector<std::pair<HWND, UINT>>{{b, WM_SYSCOLORCHANGE},
                                                  {a, WM_SYSCOLORCHANGE},
                                                  {child, WM_SYSCOLORCHANGE},
                                                  {grandChild, WM_SYSCOLORCHANGE}}));
    EXPECT_EQ(screen.ScreenPixel(500, 500), GetSysColor(COLOR_BACKGROUND));
    // Puts back the classic scheme so later tests run under it.
    SetColorScheme("classic");
}

TEST_F(WindowTest, CaptionTitleIsDrawnInTheCaptionTextColour) {
    auto titlePixels = [&](const char* title) {
        // Each form is destroyed before the next call, so the two titles are never on screen
        // together.
        HWND form = CreateWindowEx(0, "TestWnd", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0,
                                   0, 0, nullptr);
        int n = 0;
        // Counts caption-text pixels in the caption band, from inside the border down to y 21 and
        // left of x 140.
        for (int y = 4; y < 22; ++y)
            for (int x = 4; x < 140; ++x)
                n += screen.ScreenPixel(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
        DestroyWindow(form);
        return n;
    };
    // An empty title draws no text; 20 is only a lower bound for a short word.
    EXPECT_EQ(titlePixels(""), 0);
    EXPECT_GT(titlePixels("Hello"), 20);
}

TEST_F(WindowTest, TheScreenContextDrawsOnTheComposedScreenUntilAWindowChanges) {
    HWND w = Top(0, 0, 50, 50);
    screen.Pump();
    // The screen context draws on the composed screen itself, so (100,100), outside w, keeps its
    // mark too.
    HDC dc = GetDC(0);
    SetPixelV(dc, 10, 10, kRed);
    SetPixelV(dc, 100, 100, kRed);
    EXPECT_EQ(GetPixel(dc, 10, 10), kRed);
    EXPECT_EQ(GetPixel(dc, 100, 100), kRed);
    // Repainting w composes its rectangle again, replacing the mark at (10,10), and the test reads
    // the result through the same screen context.
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(GetPixel(dc, 10, 10), GetSysColor(COLOR_WINDOW)) << "the window painted over it";
    ReleaseDC(0, dc);
}

TEST_F(WindowTest, WindowsArePaintedTopLevelsFromTheTopEachBeforeItsChildren) {
    HWND back = Top(0, 0, 100, 100);
    HWND front = Top(50, 50, 100, 100);
    HWND a = Child(back, 0, 0, 40, 40, 1);
    HWND a1 = Child(a, 0, 0, 10, 10, 1);
    HWND a2 = Child(a, 10, 0, 10, 10, 2);
    HWND b = Child(back, 50, 0, 40, 40, 2);
    HWND f = Child(front, 0, 0, 40, 40, 1);
    // Created without WS_VISIBLE, so neither it nor its child is shown.
    HWND hidden = Child(back, 0, 50, 40, 40, 3, WS_CHILD);
    HWND underHidden = Child(hidden, 0, 0, 10, 10, 1);
    DoEvents();
    // The window made last is at the top of the z order.
    ASSERT_EQ(GetTopWindow(0), front);
    // Invalidated in an order of their own, painted in paint order; a window invalidated twice is
    // painted once, and nothing under a hidden window is painted.
    for (HWND h : {b, underHidden, a2, f, back, a1, hidden, a, front, b})
        InvalidateRect(h, nullptr, TRUE);
    seen.clear();
    DoEvents();
    using P = std::pair<HWND, UINT>;
    // The front window and its child come first, then back and its subtree, with a before its
    // children a1 and a2, then b. b, invalidated twice, appears once, and the hidden pair is
    // absent.
    EXPECT_EQ(Order({WM_PAINT}), (std::vector<P>{{front, WM_PAINT},
                                                 {f, WM_PAINT},
                                                 {back, WM_PAINT},
                                                 {a, WM_PAINT},
                                                 {a1, WM_PAINT},
                                                 {a2, WM_PAINT},
                                                 {b, WM_PAINT}}));
    // Restacked and shown, the order follows: b now above a, and the hidden window's turn comes.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(hidden, SW_SHOWNA);
    for (HWND h : {a1, b, front})
        InvalidateRect(h, nullptr, TRUE);
    seen.clear();
    DoEvents();
    EXPECT_EQ(
        Order({WM_PAINT}),
        (std::vector<P>{
            {front, WM_PAINT}, {b, WM_PAINT}, {a1, WM_PAINT}, {hidden, WM_PAINT}, {underHidden, WM_PAINT}}));
}

TEST_F(WindowTest, AWindowInvalidatedWhileOthersPaintIsPaintedInTheSameTurn) {
    HWND top = Top(0, 0, 100, 100);
    HWND first = Child(top, 0, 0, 40, 40, 1);
    HWND second = Child(top, 50, 0, 40, 40, 2);
    DoEvents();
    // The second child's paint invalidates the first, which comes before it in paint order.
    handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Of(WM_PAINT).size() == 1 holds only during second's first paint, so first is invalidated
        // exactly once.
        if (m == WM_PAINT && h == second && Of(WM_PAINT).size() == 1) InvalidateRect(first, nullptr, TRUE);
        return std::nullopt;
    };
    InvalidateRect(second, nullptr, TRUE);
    seen.clear();
    DoEvents();
    using P = std::pair<HWND, UINT>;
    // first comes before second in paint order, yet it is painted after it within the same
    // DoEvents call.
    EXPECT_EQ(Order({WM_PAINT}), (std::vector<P>{{second, WM_PAINT}, {first, WM_PAINT}}));
}

TEST_F(WindowTest, AWindowInvalidatedThenHiddenOrDestroyedLeavesNoPaintBehind) {
    HWND top = Top(0, 0, 100, 100);
    HWND hidden = Child(top, 0, 0, 40, 40, 1);
    HWND destroyed = Child(top, 50, 0, 40, 40, 2);
    HWND destroyedChild = Child(destroyed, 0, 0, 10, 10, 1);
    DoEvents();
    // The window manager service is read directly to see which window it would paint next.
    auto& wm = sys.service<user::WindowManager>();
    for (HWND h : {hidden, destroyed, destroyedChild})
        InvalidateRect(h, nullptr, TRUE);
    // hidden is first in paint order. Once hidden, it drops out, and destroying destroyed removes
    // both it and its child, leaving nothing to paint.
    EXPECT_EQ(wm.nextWindowToPaint(), hidden);
    ShowWindow(hidden, SW_HIDE);
    EXPECT_EQ(wm.nextWindowToPaint(), destroyed);
    DestroyWindow(destroyed);
    EXPECT_EQ(wm.nextWindowToPaint(), 0u);
    seen.clear();
    DoEvents();
    EXPECT_TRUE(Of(WM_PAINT).empty());
    // Shown again, the window is painted once.
    ShowWindow(hidden, SW_SHOWNA);
    DoEvents();
    EXPECT_EQ(Order({WM_PAINT}), (std::vector<std::pair<HWND, UINT>>{{hidden, WM_PAINT}}));
    // Painting it cleared its entry, so nothing is left to paint.
    EXPECT_EQ(wm.nextWindowToPaint(), 0u);
}

TEST_F(WindowTest, RepaintingOneChildComposesOnlyItsRectangleOfTheScreen) {
    HWND top = Top(10, 10, 200, 100);
    HWND left = Child(top, 0, 0, 50, 50, 1);
    // right occupies screen x 110..169, y 30..59 (top at (10,10), no frame); that is the single
    // dirty rectangle expected below.
    HWND right = Child(top, 100, 20, 60, 30, 2);
    COLORREF rightColour = kBlue;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT) return std::nullopt;
        FillClient(h, h == right ? rightColour : h == left ? kGreen : kRed);
        return 0;
    };
    InvalidateRect(0, nullptr, TRUE);
    auto& wm = sys.service<user::WindowManager>();
    screen.Pump();
    // Marks planted in the composed screen outside and inside the child show what is composed again.
    auto& composed = const_cast<gdi::Bitmap&>(wm.screenImage());
    composed.row(15)[15] = kMagenta;   // on the left child
    composed.row(50)[150] = kMagenta;  // on the right child
    composed.row(300)[300] = kMagenta; // on the desktop
    rightColour = kGreen;
    // Invalidating only right must mark only its screen rectangle dirty.
    InvalidateRect(right, nullptr, FALSE);
    screen.Pump();
    ASSERT_FALSE(wm.screenDirty().all);
    EXPECT_EQ(wm.screenDirty().rects, (std::vector<RECT>{RECT{110, 30, 170, 60}}));
    const gdi::Bitmap& after = wm.screenImage();
    // (15,15) on left and (300,300) on the desktop lie outside the dirty rectangle, so their marks
    // survive, while (150,50) inside it is green again.
    EXPECT_EQ(after.row(15)[15] & 0xFFFFFF, kMagenta);
    EXPECT_EQ(after.row(300)[300] & 0xFFFFFF, kMagenta);
    EXPECT_EQ(after.row(50)[150] & 0xFFFFFF, kGreen);
    EXPECT_EQ(after.row(30)[110] & 0xFFFFFF, kGreen);
    // (110,29) is one row above right, in the parent, so it is red.
    EXPECT_EQ(after.row(29)[110] & 0xFFFFFF, kRed);
    // Once screenImage has been read, no dirty area remains.
    EXPECT_TRUE(wm.screenDirty().empty());
    // Moving a window changes the layout: the whole screen is composed again.
    MoveWindow(left, 0, 10, 50, 50, TRUE);
    EXPECT_TRUE(wm.screenDirty().all);
    screen.Pump();
    // A full composition wipes the desktop mark.
    EXPECT_EQ(wm.screenImage().row(300)[300] & 0xFFFFFF, GetSysColor(COLOR_BACKGROUND));
}

// Whatever changed, the screen composed in parts is the screen composed whole.
TEST_F(WindowTest, TheScreenComposedInPartsIsTheScreenComposedWhole) {
    screen.SetScreenSize(320, 200);
    HWND top = Top(20, 10, 260, 160, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    std::vector<HWND> kids;
    for (int i = 0; i < 6; ++i)
        kids.push_back(Child(top, (i % 3) * 70, (i / 3) * 50 + 5, 80, 55, i + 1));
    HWND grandChild = Child(kids[4], 10, 10, 30, 20, 1);
    std::map<HWND, COLORREF> colour;
    int round = 0;
    handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT || h == top) return std::nullopt;
        // A window without an assigned colour gets one that depends on round, so each of its
        // repaints changes its pixels; top keeps the fixture's own painting.
        FillClient(h, colour.count(h) ? colour[h] : RGB(40 * round % 256, 30, 90));
        return 0;
    };
    // A later change paints this child entirely magenta, making it wholly transparent.
    SetWindowMaskColour(kids[5], kMagenta);
    auto& wm = sys.service<user::WindowManager>();
    // Builds the expected screen from scratch: the desktop colour everywhere, then top's whole
    // composed image copied at its window position and clipped to the 320x200 screen.
    auto whole = [&] {
        gdi::Bitmap expected(320, 200, 32);
        std::fill(expected.px.begin(), expected.px.end(), GetSysColor(COLOR_BACKGROUND));
        auto image = wm.composeWindow(top);
        RECT r;
        GetWindowRect(top, &r);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                if (x + r.left >= 0 && x + r.left < 320 && y + r.top >= 0 && y + r.top < 200)
                    expected.row(y + r.top)[x + r.left] = image->row(y)[x];
        return expected.px;
    };
    std::vector<std::function<void()>> changes = {
        [&] { InvalidateRect(kids[0], nullptr, TRUE); },
        [&] {
            colour[kids[4]] = kBlue;
            RECT part{5, 5, 20, 15};
            InvalidateRect(kids[4], &part, TRUE);
        },
        [&] { colour[grandChild] = kGreen, InvalidateRect(grandChild, nullptr, TRUE); },
        [&] { colour[kids[5]] = kMagenta, InvalidateRect(kids[5], nullptr, TRUE); },
        [&] { MoveWindow(kids[1], 150, 90, 80, 55, TRUE); },
        [&] { ShowWindow(kids[2], SW_HIDE); },
        [&] {
            // Draws through a window DC, outside any WM_PAINT.
            HDC dc = GetDC(kids[3]);
            SetPixelV(dc, 3, 3, kRed);
            ReleaseDC(kids[3], dc);
        },
        [&] { SetWindowText(top, "Renamed"); },
        [&] { ShowWindow(kids[2], SW_SHOWNA); },
        [&] { MoveWindow(top, -30, 60, 260, 160, TRUE); },
        [&] { InvalidateRect(kids[3], nullptr, TRUE); },
    };
    // Each change is applied and pumped, then the incrementally composed screen is compared with a
    // full composition. One change moves top to (-30,60), so with 260x160 it runs off the left and
    // bottom of the 320x200 screen.
    for (auto& change : changes) {
        ++round;
        change();
        screen.Pump();
        EXPECT_EQ(wm.screenImage().px, whole()) << "after change " << round;
    }
}
