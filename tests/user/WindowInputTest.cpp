// Activation, focus, capture, injected mouse and keyboard input, hooks, key state, z-order.
#include <gtest/gtest.h>

#include "support/WindowFixture.h"

using namespace plat;
using uxtest::WindowTest;

namespace {
using Pairs = std::vector<std::pair<HWND, UINT>>;
}

// The last top-level window created starts active and focused, and SetFocus returns whichever
// window held the focus before.
TEST_F(WindowTest, ActivationAndFocusMessages) {
    HWND a = Top(0, 0, 100, 100);
    HWND b = Top(200, 0, 100, 100);
    HWND bChild = Child(b, 10, 10, 20, 20);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), b);
    seen.clear();
    EXPECT_EQ(SetFocus(bChild), b);
    // The old holder loses the focus before the new one gains it. Both stay inside the active
    // top-level window b.
    EXPECT_EQ(Order({WM_KILLFOCUS, WM_SETFOCUS}), (Pairs{{b, WM_KILLFOCUS}, {bChild, WM_SETFOCUS}}));
    EXPECT_EQ(Of(WM_SETFOCUS)[0].wParam, b) << "WM_SETFOCUS names the window that lost the focus";
    seen.clear();
    SetActiveWindow(a);
    // Switching activation is expected in a fixed order: b is deactivated, b's focused child loses
    // the focus, then a is activated and takes the focus.
    EXPECT_EQ(Order({WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
              (Pairs{{b, WM_ACTIVATE}, {bChild, WM_KILLFOCUS}, {a, WM_ACTIVATE}, {a, WM_SETFOCUS}}));
    // The first recorded WM_ACTIVATE is b's deactivation and the second is a's activation, so
    // their low words differ.
    EXPECT_EQ(LOWORD(Of(WM_ACTIVATE)[0].wParam), WA_INACTIVE);
    EXPECT_EQ(LOWORD(Of(WM_ACTIVATE)[1].wParam), WA_ACTIVE);
    EXPECT_EQ(GetFocus(), a);
    // Focusing a window of another top-level window activates that one first.
    SetFocus(bChild);
    EXPECT_EQ(GetActiveWindow(), b);
    EXPECT_EQ(GetFocus(), bChild);
}

TEST_F(WindowTest, ShowingWithoutActivationKeepsTheActiveWindow) {
    HWND form = Top(0, 0, 200, 200);
    HWND tip = Top(50, 50, 40, 20, WS_POPUP);
    EXPECT_EQ(GetActiveWindow(), form);
    // SWP_NOMOVE and SWP_NOSIZE make the zero position and size arguments ignored, so only the
    // show and no-activate flags count.
    SetWindowPos(tip, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(GetActiveWindow(), form);
    ShowWindow(tip, SW_HIDE);
    // Hiding first means SW_SHOWNA really shows the window again, and it must still leave the
    // activation alone.
    ShowWindow(tip, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), form);
    // Plain SW_SHOW both shows and activates the window, unlike SW_SHOWNA.
    ShowWindow(tip, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), tip);
    DestroyWindow(tip);
    EXPECT_EQ(GetActiveWindow(), form) << "destroying the active window activates another";
}

TEST_F(WindowTest, OwnedWindowsStayAboveTheirOwner) {
    HWND owner = Top(0, 0, 200, 200);
    HWND owned = Top(50, 50, 50, 50, WS_POPUP | WS_VISIBLE, owner);
    HWND other = Top(0, 0, 300, 300);
    // `other` was created last and covers 0..300, so it lies above both owner and owned at
    // (60,60).
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), other);
    SetActiveWindow(owner);
    // Activating the owner brings its owned popup up with it, above the owner. So (60,60), inside
    // owned's 50..100 square, hits owned.
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), owned) << "the owned window comes up with its owner";
    // (10,10) is inside owner but outside owned's square.
    EXPECT_EQ(WindowFromPoint(POINT{10, 10}), owner);
    // (250,250) is outside owner's 200x200 area, so other still answers there.
    EXPECT_EQ(WindowFromPoint(POINT{250, 250}), other);

    // Changing the owner through the window long keeps the owned window above its new owner.
    HWND floating = Top(100, 100, 30, 30);
    SetActiveWindow(other);
    // floating had no owner, so setting GWL_HWNDPARENT returns the previous value 0.
    EXPECT_EQ(SetWindowLong(floating, GWL_HWNDPARENT, static_cast<LONG>(owner)), 0);
    SetActiveWindow(owner);
    // (110,110) is inside floating's 100..130 square and also inside other. floating answers there
    // only because it rose with its new owner.
    EXPECT_EQ(WindowFromPoint(POINT{110, 110}), floating);
}

// panel spans screen 10..110 and inner spans screen 20..40. hidden spans 60..80 and is given plain
// WS_CHILD, so it is not visible.
TEST_F(WindowTest, WindowFromPointFindsTheDeepestVisibleEnabledChild) {
    HWND top = Top(0, 0, 200, 200);
    HWND panel = Child(top, 10, 10, 100, 100, 1);
    HWND inner = Child(panel, 10, 10, 20, 20, 2);
    HWND hidden = Child(panel, 50, 50, 20, 20, 3, WS_CHILD);
    EXPECT_EQ(WindowFromPoint(POINT{25, 25}), inner);
    // (65,65) falls inside hidden's square, but an invisible child is skipped, so panel answers.
    EXPECT_EQ(WindowFromPoint(POINT{65, 65}), panel);
    EnableWindow(inner, FALSE);
    seen.clear();
    screen.Click(25, 25);
    // The click at (25,25) is over inner, which is now disabled.
    EXPECT_EQ(Of(WM_LBUTTONDOWN).at(0).hwnd, panel) << "a disabled child passes the mouse to its parent";
    // A point off every window yields 0.
    EXPECT_EQ(WindowFromPoint(POINT{500, 500}), 0u);
    (void)hidden;
}

// child's client origin is at screen 120,130 (100+20, 100+30), so a pointer at 125,135 is expected
// to arrive as client point 5,5.
TEST_F(WindowTest, MouseInputGoesToTheWindowUnderThePointerWithClientCoordinates) {
    HWND top = Top(100, 100, 200, 200);
    HWND child = Child(top, 20, 30, 50, 50);
    seen.clear();
    screen.MouseMove(125, 135);
    screen.KeyDown(VK_SHIFT);
    screen.MouseDown(0);
    auto downs = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 5);
    // Shift is held during the press, so MK_SHIFT joins MK_LBUTTON in wParam.
    EXPECT_EQ(downs[0].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_FALSE(Of(WM_SETCURSOR).empty());
    screen.MouseUp(0);
    screen.KeyUp(VK_SHIFT);
    // The button is already up when the message is sent, so only MK_SHIFT remains, because Shift
    // is released afterwards.
    EXPECT_EQ(Of(WM_LBUTTONUP).back().wParam, MK_SHIFT);
}

TEST_F(WindowTest, CaptureRoutesTheMouseToTheCapturingWindow) {
    HWND top = Top(0, 0, 300, 300);
    HWND button = Child(top, 10, 10, 50, 50, 1);
    HWND other = Child(top, 100, 100, 50, 50, 2);
    // button takes the capture on its own press and drops it on its own release, as a push button
    // would.
    handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == button && m == WM_LBUTTONDOWN) SetCapture(button);
        if (h == button && m == WM_LBUTTONUP) ReleaseCapture();
        return std::nullopt;
    };
    screen.MouseMove(20, 20);
    screen.MouseDown(0);
    EXPECT_EQ(GetCapture(), button);
    seen.clear();
    screen.MouseMove(120, 120); // over `other`, and then outside every window
    screen.MouseMove(900, 700);
    screen.MouseUp(0);
    auto moves = Of(WM_MOUSEMOVE);
    // Both moves reach button: the one over other and the one outside every window.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].hwnd, button);
    // button's client origin is screen 10,10, so screen x 120 becomes 110 and 900 becomes 890.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 110);
    EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), 890);
    ASSERT_EQ(Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONUP)[0].hwnd, button) << "the release outside still reaches the pressed window";
    EXPECT_EQ(GetCapture(), 0u);
    // Releasing the capture in the button-up handler sends exactly one WM_CAPTURECHANGED, to
    // button.
    EXPECT_EQ(Order({WM_CAPTURECHANGED}), (Pairs{{button, WM_CAPTURECHANGED}}));
    // While button holds the capture, no message of any kind reaches other.
    for (const auto& s : seen)
        EXPECT_NE(s.hwnd, other);
}

TEST_F(WindowTest, DoubleClicksNeedTheClassStyleTimeAndPlace) {
    HWND top = Top(0, 0, 100, 100);
    seen.clear();
    // The second press of a double click arrives as WM_LBUTTONDBLCLK instead of a second
    // WM_LBUTTONDOWN.
    screen.DoubleClick(10, 10);
    EXPECT_EQ(Order({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
              (Pairs{{top, WM_LBUTTONDOWN}, {top, WM_LBUTTONDBLCLK}}));
    seen.clear();
    screen.Click(10, 10);
    // A 600-unit pause between the two clicks is too long to pair them.
    screen.AdvanceClock(600);
    screen.Click(10, 10);
    EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty()) << "too slow";
    // This pause keeps the earlier click from pairing with the next one, so only distance is being
    // tested.
    screen.AdvanceClock(600);
    seen.clear();
    screen.Click(10, 10);
    // Same timing as a double click, but 10 pixels apart in x.
    screen.Click(20, 10);
    EXPECT_TRUE(Of(WM_LBUTTONDBLCLK).empty()) << "too far";
}

TEST_F(WindowTest, ClickActivatesTheTopLevelWindow) {
    HWND a = Top(0, 0, 100, 100);
    HWND b = Top(200, 0, 100, 100);
    HWND aChild = Child(a, 10, 10, 20, 20);
    // b was created last, so it is active before the click. (15,15) falls inside aChild at screen
    // 10..30.
    EXPECT_EQ(GetActiveWindow(), b);
    seen.clear();
    screen.Click(15, 15);
    EXPECT_EQ(GetActiveWindow(), a);
    auto act = Of(WM_MOUSEACTIVATE);
    ASSERT_FALSE(act.empty());
    // WM_MOUSEACTIVATE goes first to the child under the pointer, not to its top-level window.
    EXPECT_EQ(act[0].hwnd, aChild);
    // Activation caused by a click is reported as WA_CLICKACTIVE, not WA_ACTIVE.
    EXPECT_EQ(LOWORD(Of(WM_ACTIVATE).back().wParam), WA_CLICKACTIVE);
}

TEST_F(WindowTest, KeysGoToTheFocusThroughHooksWithTheirKeyData) {
    HWND top = Top(0, 0, 100, 100);
    SetFocus(top);
    std::vector<std::pair<WPARAM, uint32_t>> hooked;
    HHOOK first = 0;
    // The lambda captures first by reference and only runs after this assignment, so
    // CallNextHookEx receives the real handle.
    first = SetWindowsHookEx(
        WH_KEYBOARD,
        [&](int code, WPARAM vk, LPARAM data) -> LRESULT {
            hooked.emplace_back(vk, static_cast<uint32_t>(data));
            // Returning non-zero for an HC_ACTION keeps Q from being delivered to the window.
            if (code == HC_ACTION && vk == 'Q') return 1; // swallowed
            return CallNextHookEx(first, code, vk, data);
        },
        0, GetCurrentThreadId());
    int secondSaw = 0;
    // second is installed and removed at once, so it must never run (secondSaw stays 0).
    HHOOK second = SetWindowsHookEx(
        WH_KEYBOARD,
        [&](int code, WPARAM vk, LPARAM data) -> LRESULT {
            ++secondSaw;
            return CallNextHookEx(0, code, vk, data); // an unknown handle ends the chain
        },
        0, 0);
    UnhookWindowsHookEx(second);
    seen.clear();
    screen.KeyDown('A');
    screen.KeyDown('A'); // auto-repeat
    screen.KeyUp('A');
    screen.KeyDown(VK_MENU);
    screen.KeyDown('Q');
    screen.KeyUp('Q');
    screen.KeyUp(VK_MENU);
    screen.KeyDown(VK_RIGHT);
    EXPECT_EQ(secondSaw, 0);
    // Eight key events each reach the hook: A down, A repeat, A up, Alt down, Q down, Q up, Alt up
    // and Right down.
    ASSERT_EQ(hooked.size(), 8u);
    // Repeat count 1, scan code 0x1E, previous state bit 30, transition bit 31.
    EXPECT_EQ(hooked[0].second, 0x001E0001u);
    EXPECT_EQ(hooked[1].second, 0x401E0001u);
    EXPECT_EQ(hooked[2].second, 0xC01E0001u);
    // hooked[4] is the Q press made while Alt is held.
    EXPECT_EQ(hooked[4].second & (1u << 29), 1u << 29) << "Alt down: the context bit";
    // For the right arrow, bit 24 marks the extended key, and the scan code is 0x4D.
    EXPECT_EQ(hooked[7].second, 0x014D0001u) << "extended key";
    // A gives KEYDOWN plus CHAR twice (first press and repeat), then KEYUP. Alt goes as SYS
    // messages, the hook swallows Q, and Right gives a KEYDOWN without a CHAR.
    auto keys = Order({WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP});
    EXPECT_EQ(keys, (Pairs{{top, WM_KEYDOWN},
                           {top, WM_CHAR},
                           {top, WM_KEYDOWN},
                           {top, WM_CHAR},
                           {top, WM_KEYUP},
                           {top, WM_SYSKEYDOWN},
                           {top, WM_SYSKEYUP},
                           {top, WM_KEYDOWN}}))
        << "Q never reached the window";
    // Without Shift or Caps Lock, A translates to lower-case 'a'.
    EXPECT_EQ(Of(WM_CHAR)[0].wParam, static_cast<WPARAM>('a'));
    UnhookWindowsHookEx(first);
}

TEST_F(WindowTest, KeyStateAndToggles) {
    Top(0, 0, 10, 10);
    struct Case {
        int vk;
    };
    // Bit 0 of GetKeyState is the toggle state. Each of these keys starts off, turns on with one
    // press and turns off with the next.
    for (int vk : {VK_CAPITAL, VK_SCROLL, VK_INSERT}) {
        EXPECT_EQ(GetKeyState(vk) & 1, 0) << vk;
        screen.KeyPress(vk);
        EXPECT_EQ(GetKeyState(vk) & 1, 1) << vk;
        screen.KeyPress(vk);
        EXPECT_EQ(GetKeyState(vk) & 1, 0) << vk;
    }
    // Num Lock is the exception: its toggle bit starts set.
    EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, 1) << "Num Lock starts on";
    screen.KeyDown(VK_CONTROL);
    // A held key makes both results negative, because the high bit of the short is set.
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
    screen.KeyUp(VK_CONTROL);
    // Once released, the async state reads exactly 0.
    EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);
    // Caps Lock turns typed letters to upper case.
    seen.clear();
    // The loop left Caps Lock off, so this single press turns it on.
    screen.KeyPress(VK_CAPITAL);
    screen.KeyPress('B');
    EXPECT_EQ(Of(WM_CHAR).back().wParam, static_cast<WPARAM>('B'));
}

TEST_F(WindowTest, CaptionDragMovesAndCornerDragSizesTheWindow) {
    HWND form = Top(100, 100, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Caption: inside the 4-pixel frame, above the client area.
    screen.Queue([&] {
        // The pointer travels from 150,110 to 170,140, a move of 20,30. The window therefore goes
        // from 100,100 to 120,130 and keeps its 200x150 size.
        screen.MouseMove(150, 110);
        screen.MouseDown(0);
        screen.MouseMove(160, 120);
        screen.MouseMove(170, 140);
        screen.MouseUp(0);
    });
    screen.Pump();
    RECT r;
    GetWindowRect(form, &r);
    EXPECT_EQ(r, MakeRect(120, 130, 200, 150));
    seen.clear();
    // Bottom right corner, as a size grip asks for it.
    screen.MouseMove(200, 200);
    screen.MouseDown(0);
    // This clears any capture the press set, before the size loop starts.
    ReleaseCapture();
    screen.Queue([&] {
        screen.MouseMove(230, 210);
        screen.MouseUp(0);
    });
    // The pointer travels 30,10 from 200,200, so the size grows from 200x150 to 230x160 while the
    // position stays at 120,130.
    SendMessage(form, WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(200, 200));
    GetWindowRect(form, &r);
    EXPECT_EQ(r, MakeRect(120, 130, 230, 160));
    auto sizes = Of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    RECT client;
    GetClientRect(form, &client);
    // The low word of WM_SIZE's lParam carries the new client width.
    EXPECT_EQ(LOWORD(sizes.back().lParam), client.right);
    EXPECT_EQ(client.right, 230 - 8);
    // There is a 4-pixel frame on each side plus a 19-pixel caption, so the client area is 230-8 =
    // 222 wide and 160-27 = 133 high.
    EXPECT_EQ(client.bottom, 160 - 8 - 19);
    // Exactly one enter/exit pair is expected, from the size loop. The move loop's messages were
    // cleared earlier.
    EXPECT_EQ(Order({WM_ENTERSIZEMOVE, WM_EXITSIZEMOVE}),
              (Pairs{{form, WM_ENTERSIZEMOVE}, {form, WM_EXITSIZEMOVE}}));
}

TEST_F(WindowTest, CloseButtonClosesTheWindow) {
    HWND form = Top(0, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The close box sits 2 pixels inside the right frame, in the caption.
    screen.Queue([&] { screen.Click(200 - 4 - 2 - 8, 4 + 8); });
    screen.Pump();
    EXPECT_FALSE(IsWindow(form));
}

TEST_F(WindowTest, AltF4ClosesTheTopLevelWindowOfTheFocus) {
    HWND form = Top(0, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND other = Top(220, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND field = Child(form, 10, 10, 50, 20);
    SetActiveWindow(form);
    SetFocus(field);
    screen.KeyPress(VK_F4); // F4 alone is an ordinary key
    screen.Pump();
    ASSERT_TRUE(IsWindow(form));
    screen.KeyDown(VK_MENU);
    // Alt+F4 closes form, the top-level window of the focused field, and leaves other alone.
    screen.KeyPress(VK_F4);
    screen.KeyUp(VK_MENU);
    screen.Pump();
    EXPECT_FALSE(IsWindow(form));
    EXPECT_TRUE(IsWindow(other));
}

TEST_F(WindowTest, HitTestCodesOfASizableWindow) {
    HWND form = Top(0, 0, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    struct Case {
        int x, y;
        LRESULT hit;
    } cases[] = {{100, 50, HTCLIENT}, {100, 10, HTCAPTION}, {1, 50, HTLEFT},          {198, 50, HTRIGHT},
                 {100, 1, HTTOP},     {100, 98, HTBOTTOM},  {198, 98, HTBOTTOMRIGHT}, {1, 1, HTTOPLEFT},
                 {186, 12, HTCLOSE},  {300, 300, HTNOWHERE}};
    // WM_NCHITTEST takes screen coordinates packed into lParam. form sits at 0,0, so they equal
    // window coordinates. A 4-pixel frame gives HTLEFT at x=1 and HTRIGHT at x=198.
    for (const Case& c : cases)
        EXPECT_EQ(SendMessage(form, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.hit) << c.x << "," << c.y;
}

TEST_F(WindowTest, CursorsFollowTheHitTest) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProcId();
    wc.lpszClassName = "Beam";
    wc.hCursor = LoadCursor(0, IDC_IBEAM);
    RegisterClass(&wc);
    HWND form =
        CreateWindowEx(0, "Beam", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
    // (100,50) is in the client area, so the class cursor, the I-beam, is shown.
    screen.MouseMove(100, 50);
    EXPECT_EQ(StandardCursorId(screen.CurrentCursor()), IDC_IBEAM);
    // (198,50) hits the right frame (HTRIGHT), which asks for the horizontal sizing cursor.
    screen.MouseMove(198, 50);
    EXPECT_EQ(StandardCursorId(screen.CurrentCursor()), IDC_SIZEWE);
    // An unknown cursor id loads nothing. Loading the same standard cursor twice returns the same
    // handle.
    EXPECT_EQ(LoadCursor(0, 12345), 0u);
    EXPECT_EQ(LoadCursor(0, IDC_ARROW), LoadCursor(0, IDC_ARROW));
    DestroyWindow(form);
}

TEST_F(WindowTest, AChildWindowIsDraggedAsIfByItsCaption) {
    HWND form = Top(0, 0, 300, 200);
    HWND bar = Child(form, 10, 10, 100, 20);
    screen.MouseMove(20, 20);
    screen.MouseDown(0);
    // A plain press on bar does not take the capture.
    EXPECT_EQ(GetCapture(), 0u);
    screen.Queue([&] {
        screen.MouseMove(50, 70);
        screen.MouseUp(0);
    });
    // WM_NCLBUTTONDOWN with HTCAPTION starts a move even on a child. The pointer travels from
    // 20,20 to 50,70, so bar moves by 30,50, from 10,10 to 40,60.
    SendMessage(bar, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    RECT r;
    GetWindowRect(bar, &r);
    EXPECT_EQ(r, MakeRect(40, 60, 100, 20)) << "moved by the pointer's travel, in its parent";
    // The move loop leaves no capture behind.
    EXPECT_EQ(GetCapture(), 0u);
}

TEST_F(WindowTest, ACustomIconServesAsCursor) {
    HBITMAP colour = CreateBitmap(16, 16, 1, 32, nullptr);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    ICONINFO info;
    info.fIcon = FALSE;
    info.xHotspot = 12;
    info.yHotspot = 5;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HCURSOR hand = CreateIconIndirect(&info);
    // The bitmaps are deleted right after creation, yet the cursor is still used below. So the
    // cursor must not depend on them.
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_NE(hand, 0u);
    // SetCursor returns the previous cursor, which is kept so it can be restored at the end.
    HCURSOR before = SetCursor(hand);
    EXPECT_EQ(GetCursor(), hand);
    EXPECT_EQ(screen.CurrentCursor(), hand);
    // A custom cursor matches no standard id, so the result is 0.
    EXPECT_EQ(StandardCursorId(hand), 0u);
    EXPECT_EQ(SetCursor(0x7777), 0u) << "not a cursor";
    // A refused SetCursor leaves the current cursor unchanged.
    EXPECT_EQ(GetCursor(), hand);
    SetCursor(before);
    DestroyCursor(hand);
}

TEST_F(WindowTest, AScreenWidePointerWinsOverEveryWindowsOwnUntilItEnds) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProcId();
    wc.lpszClassName = "Beam";
    wc.hCursor = LoadCursor(0, IDC_IBEAM);
    RegisterClass(&wc);
    HWND form =
        CreateWindowEx(0, "Beam", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, 0, 0, 0, nullptr);
    const HCURSOR wait = LoadCursor(0, IDC_WAIT);
    // No screen-wide cursor was set before, so 0 is returned.
    EXPECT_EQ(SetScreenCursor(wait), 0u);
    EXPECT_EQ(screen.CurrentCursor(), wait);
    screen.MouseMove(100, 50); // the window asks for its I-beam: the busy pointer stays
    EXPECT_EQ(screen.CurrentCursor(), wait);
    EXPECT_EQ(GetCursor(), wait);
    // An invalid handle is refused with 0, and wait stays in force.
    EXPECT_EQ(SetScreenCursor(0x7777), 0u) << "not a cursor";
    // Clearing with 0 returns the cursor it replaces.
    EXPECT_EQ(SetScreenCursor(0), wait);
    EXPECT_EQ(StandardCursorId(screen.CurrentCursor()), IDC_IBEAM)
        << "the window's own pointer is back at once";
    DestroyWindow(form);
}
