// Invalidation and WM_PAINT, window device contexts, composition of children with mask-colour
// transparency, the classic frame, and the system colour broadcast.
#include <gtest/gtest.h>

#include "support/WindowFixture.h"

using namespace plat;
using uxtest::WindowTest;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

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
    RECT a{10, 10, 20, 20}, b{30, 5, 40, 15};
    InvalidateRect(w, &a, FALSE);
    InvalidateRect(w, &b, FALSE);
    RECT u;
    EXPECT_TRUE(GetUpdateRect(w, &u, FALSE));
    EXPECT_EQ(u, (RECT{10, 5, 40, 20}));
    DoEvents();
    ASSERT_EQ(painted.size(), 1u);
    EXPECT_EQ(painted[0], (RECT{10, 5, 40, 20}));
    EXPECT_FALSE(GetUpdateRect(w, &u, FALSE));
    ValidateRect(w, nullptr);
    InvalidateRect(w, &a, FALSE);
    ValidateRect(w, &a);
    DoEvents();
    EXPECT_EQ(painted.size(), 1u) << "validated before the loop came round";
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(painted.size(), 2u) << "UpdateWindow paints at once";
}

TEST_F(WindowTest, ChildrenAreComposedOntoTheirParentWithMaskTransparency) {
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
    InvalidateRect(0, nullptr, TRUE);
    auto shot = screen.Screenshot();
    auto at = [&](int x, int y) { return shot->row(y)[x] & 0xFFFFFF; };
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
    EXPECT_EQ(WindowFromPoint(POINT{55, 15}), masked);

    // Children are clipped to the parent's client area.
    MoveWindow(opaque, -5, 30, 20, 20, TRUE);
    shot = screen.Screenshot();
    EXPECT_EQ(at(7, 45), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(at(12, 55), GetSysColor(COLOR_BACKGROUND));
    EXPECT_EQ(at(10, 45), kBlue);
    EXPECT_EQ(at(24, 49), kBlue);

    auto one = screen.WindowShot(masked);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->width, 20);
    EXPECT_EQ(one->row(5)[5] & 0xFFFFFF, kRed);
    EXPECT_EQ(one->row(5)[15] & 0xFFFFFF, kGreen);
}

TEST_F(WindowTest, WindowDeviceContextsDrawAtTheClientOrigin) {
    HWND form = Top(100, 100, 120, 80, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    screen.Pump();
    HDC dc = GetDC(form);
    ASSERT_NE(dc, 0u);
    SetPixelV(dc, 0, 0, kRed);
    SetPixelV(dc, -1, 0, kRed); // outside the client area: clipped
    RECT clip;
    GetClipBox(dc, &clip);
    EXPECT_EQ(clip, (RECT{0, 0, 120 - 8, 80 - 8 - 19}));
    EXPECT_EQ(ReleaseDC(form, dc), 1);
    EXPECT_EQ(screen.ScreenPixel(104, 123), kRed);
    EXPECT_NE(screen.ScreenPixel(103, 123), kRed);
    HDC wdc = GetWindowDC(form);
    SetPixelV(wdc, 0, 0, kBlue);
    ReleaseDC(form, wdc);
    EXPECT_EQ(screen.ScreenPixel(100, 100), kBlue);
}

TEST_F(WindowTest, ClassicFrameWithActiveAndInactiveCaption) {
    HWND form = Top(0, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    auto px = [&](int x, int y) { return screen.ScreenPixel(x, y); };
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

    HWND other = Top(300, 300, 50, 50);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(px(4, 10), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(px(2, 50), GetSysColor(COLOR_INACTIVEBORDER));

    // A tool window has the small caption.
    HWND tool = Top(400, 0, 100, 60, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, WS_EX_TOOLWINDOW);
    RECT rc;
    GetClientRect(tool, &rc);
    EXPECT_EQ(rc.bottom, 60 - 8 - 16);
    RECT adj{0, 0, 100, 50};
    AdjustWindowRectEx(&adj, WS_CAPTION | WS_SYSMENU, FALSE, 0);
    EXPECT_EQ(adj, (RECT{-3, -22, 103, 53}));
    (void)form;
}

TEST_F(WindowTest, ColourSchemeChangeIsBroadcastToEveryWindow) {
    HWND a = Top(0, 0, 100, 100);
    HWND child = Child(a, 0, 0, 10, 10);
    HWND grandChild = Child(child, 0, 0, 5, 5);
    HWND b = Top(200, 0, 50, 50, WS_POPUP); // hidden windows hear it too
    seen.clear();
    EXPECT_TRUE(SetColorScheme("standard"));
    EXPECT_EQ(Order({WM_SYSCOLORCHANGE}),
              (std::vector<std::pair<HWND, UINT>>{{b, WM_SYSCOLORCHANGE},
                                                  {a, WM_SYSCOLORCHANGE},
                                                  {child, WM_SYSCOLORCHANGE},
                                                  {grandChild, WM_SYSCOLORCHANGE}}));
    EXPECT_EQ(screen.ScreenPixel(500, 500), GetSysColor(COLOR_BACKGROUND));
    SetColorScheme("classic");
}

TEST_F(WindowTest, CaptionTitleIsDrawnInTheCaptionTextColour) {
    auto titlePixels = [&](const char* title) {
        HWND form = CreateWindowEx(0, "TestWnd", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0,
                                   0, 0, nullptr);
        int n = 0;
        for (int y = 4; y < 22; ++y)
            for (int x = 4; x < 140; ++x)
                n += screen.ScreenPixel(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
        DestroyWindow(form);
        return n;
    };
    EXPECT_EQ(titlePixels(""), 0);
    EXPECT_GT(titlePixels("Hello"), 20);
}

TEST_F(WindowTest, TheScreenContextDrawsOnTheComposedScreenUntilAWindowChanges) {
    HWND w = Top(0, 0, 50, 50);
    screen.Pump();
    HDC dc = GetDC(0);
    SetPixelV(dc, 10, 10, kRed);
    SetPixelV(dc, 100, 100, kRed);
    EXPECT_EQ(GetPixel(dc, 10, 10), kRed);
    EXPECT_EQ(GetPixel(dc, 100, 100), kRed);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(GetPixel(dc, 10, 10), GetSysColor(COLOR_WINDOW)) << "the window painted over it";
    ReleaseDC(0, dc);
}
