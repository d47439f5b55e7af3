// The small window routines: cursor over a window, dragging by the caption, adding style bits.
#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "uxkit2/framework/modWindowRoutines.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/HostTimer.h"
#include "uxkit2/host/Screen.h"
#include "uxkit2/host/TextBox.h"

using namespace plat;

namespace {

using WindowRoutinesTest = uxtest::WindowTest;

// Top takes left, top, width and height. The cursor counts as over a window only when that window
// is the one at the point. At (65, 65) the child covers its parent, so the parent reports false; a
// null handle also reports false.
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

// The button is down and the window holds the capture when the drag starts. StartWindowDrag
// returns after the idle steps have moved the mouse by (40, 25) and released it, and then no
// window holds the capture.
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
    // The window keeps its size and moves by the mouse's offset: left 10 + 40 = 50, top 10 + 25 =
    // 35, right 50 + 100 = 150, bottom 35 + 60 = 95.
    EXPECT_EQ(r, (RECT{50, 35, 150, 95}));
}

// The requested bits are added to the existing WS_POPUP style instead of replacing it.
TEST_F(WindowRoutinesTest, AddWindowStyleOrsTheBits) {
    HWND top = Top(0, 0, 10, 10, WS_POPUP);
    uxkit2::AddWindowStyle(top, WS_CLIPCHILDREN | WS_VISIBLE);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(top, GWL_STYLE)), WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE);
}

// Pointer 11 shows the wait cursor and 13 the app-starting cursor, even after the mouse moves, and
// the host's screen pointer reads back 11. Setting 0 gives the window its own cursor again.
TEST_F(WindowRoutinesTest, TheScreenPointerCoversEveryWindowUntilSetBackToDefault) {
    HWND top = Top(10, 10, 100, 100);
    screen.MouseMove(20, 20);
    const HCURSOR own = GetCursor();
    uxkit2::SetScreenPointer(11);
    EXPECT_EQ(StandardCursorId(screen.CurrentCursor()), IDC_WAIT);
    EXPECT_EQ(plat::host::ScreenMousePointer(), 11);
    screen.MouseMove(30, 30);
    EXPECT_EQ(StandardCursorId(screen.CurrentCursor()), IDC_WAIT);
    uxkit2::SetScreenPointer(13);
    EXPECT_EQ(StandardCursorId(screen.CurrentCursor()), IDC_APPSTARTING);
    uxkit2::SetScreenPointer(0);
    EXPECT_EQ(screen.CurrentCursor(), own);
    DestroyWindow(top);
}

namespace {
// A container with a scale of its own.
class PictureBox : public plat::host::DispatchObject {
  public:
    // Built once as a function-local static; the class exposes only a ScaleMode getter, which
    // always answers 3.
    const plat::host::ClassInfo& Class() const override {
        static const plat::host::ClassInfo info =
            plat::host::ClassBuilder<PictureBox>("PictureBox")
                .Get(
                    "ScaleMode", 0x80010001, +[](PictureBox&) { return int16_t(3); })
                .Build();
        return info;
    }
};
} // namespace

// A container with a ScaleMode property gives that value, 3; a form and a null container both give
// 1.
TEST_F(WindowRoutinesTest, ParentScaleModeIsTheContainersOrTwips) {
    EXPECT_EQ(uxkit2::ParentScaleMode(std::make_shared<PictureBox>()), 3);
    EXPECT_EQ(uxkit2::ParentScaleMode(plat::host::Form::Create("frmMain", true)), 1);
    EXPECT_EQ(uxkit2::ParentScaleMode(nullptr), 1);
}

// SelLength counts characters, not bytes. The single-line text has 5 characters, and "one\r\ntwo"
// counts 3 + 2 + 3 = 8.
TEST_F(WindowRoutinesTest, SelectAllTextSelectsTheWholeTextOfSingleLineBoxes) {
    HWND top = Top(0, 0, 300, 200);
    auto single = std::make_shared<plat::host::TextBox>();
    auto multi = std::make_shared<plat::host::TextBox>();
    ASSERT_TRUE(single->Create(top, RECT{0, 0, 100, 20}, false));
    ASSERT_TRUE(multi->Create(top, RECT{0, 30, 100, 90}, true));
    single->SetText("Grüße");
    multi->SetText("one\r\ntwo");
    multi->SetSelStart(2);
    // A single-line box gets its whole text selected, starting at position 0.
    uxkit2::SelectAllText(single);
    EXPECT_EQ(single->SelStart(), 0);
    EXPECT_EQ(single->SelLength(), 5);
    uxkit2::SelectAllText(multi); // a multi-line box is left alone...
    EXPECT_EQ(multi->SelStart(), 2);
    EXPECT_EQ(multi->SelLength(), 0);
    uxkit2::SelectAllText(multi, true); // ...unless asked
    EXPECT_EQ(multi->SelStart(), 0);
    EXPECT_EQ(multi->SelLength(), 8);
    // A control without text is left as it is.
    EXPECT_NO_THROW(uxkit2::SelectAllText(std::make_shared<plat::host::HostTimer>()));
    // A negative selection length is refused with the host's error.
    EXPECT_THROW(single->SetSelLength(-1), plat::host::Error);
}

} // namespace
