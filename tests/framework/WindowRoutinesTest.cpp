// The small window routines: cursor over a window, dragging by the caption, adding style bits.
#include <gtest/gtest.h>

#include "framework/modWindowRoutines.h"
#include "support/WindowFixture.h"

using namespace plat;

namespace {

using WindowRoutinesTest = uxtest::WindowTest;

TEST_F(WindowRoutinesTest, CursorOverWindowMeansExactlyThatWindow) {
    HWND top = Top(10, 10, 100, 100);
    HWND child = Child(top, 50, 50, 20, 20);
    screen.MouseMove(20, 20);
    EXPECT_TRUE(uxkit2::IsCursorOverWindow(top));
    EXPECT_FALSE(uxkit2::IsCursorOverWindow(child));
    screen.MouseMove(65, 65); // over the child, which hides its parent there
    EXPECT_FALSE(uxkit2::IsCursorOverWindow(top));
    EXPECT_TRUE(uxkit2::IsCursorOverWindow(child));
    screen.MouseMove(500, 500);
    EXPECT_FALSE(uxkit2::IsCursorOverWindow(top));
    EXPECT_FALSE(uxkit2::IsCursorOverWindow(0));
}

TEST_F(WindowRoutinesTest, StartWindowDragMovesTheWindowWithTheMouse) {
    HWND top = Top(10, 10, 100, 60);
    screen.MouseMove(30, 30);
    screen.MouseDown();
    SetCapture(top);
    int step = 0;
    screen.OnIdle([&] { // the user drags 40 right and 25 down, then lets go
        switch (step++) {
        case 0:
            screen.MouseMove(70, 55);
            return true;
        case 1:
            screen.MouseUp();
            return true;
        default:
            return false;
        }
    });
    uxkit2::StartWindowDrag(top);
    EXPECT_EQ(GetCapture(), 0u);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r, (RECT{50, 35, 150, 95}));
}

TEST_F(WindowRoutinesTest, AddWindowStyleOrsTheBits) {
    HWND top = Top(0, 0, 10, 10, WS_POPUP);
    uxkit2::AddWindowStyle(top, WS_CLIPCHILDREN | WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(top, GWL_STYLE)), WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE);
}

} // namespace
