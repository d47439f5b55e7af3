// The tooltip window: placement near the cursor and inside the screen, showing without activation,
// its frame, and the three ways it goes (mouse onto it, another window active, a new tip).
#include <gtest/gtest.h>

#include "support/WindowFixture.h"
#include "uxkit2/framework/frmTooltip.h"
#include "uxkit2/gdi/Gdi.h"

using namespace plat;
using uxkit2::frmTooltip;

namespace {

// Default colours that Show passes to ShowTip; the painting test gives plain RGB values instead,
// so each one can be found in the window shot.
constexpr uint32_t kInfoText = 0x80000017, kInfoBack = 0x80000018;

// Each test starts with a visible owner as the active window, so the tests can check that the tip
// leaves the activation where it was.
class TooltipTest : public uxtest::WindowTest {
  protected:
    void SetUp() override {
        owner = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        SetActiveWindow(owner);
        ASSERT_EQ(GetActiveWindow(), owner);
        // This is the number of DCs and bitmaps alive before any tip exists; the unload and
        // replace tests compare against this sum to show that the tip frees what it made.
        gdiBaseline = sys.handles().liveCount(ObjKind::DC) + sys.handles().liveCount(ObjKind::Bitmap);
    }
    void Show(const std::string& text, uint32_t fore = kInfoText, uint32_t back = kInfoBack) {
        // The active window is passed as the owner, and tip goes by reference, so ShowTip can
        // create the tip or replace the one it already holds.
        uxkit2::ShowTip(tip, text, GetActiveWindow(), nullptr, fore, back);
        ASSERT_TRUE(tip && tip->Loaded());
    }
    std::unique_ptr<frmTooltip> tip;
    HWND owner = 0;
    size_t gdiBaseline = 0;
};

TEST_F(TooltipTest, TheTipSitsBelowTheCursorSizedToItsLabelAndDoesNotTakeTheActivation) {
    screen.MouseMove(200, 150);
    Show("Save the file");
    const SIZE label = tip->LabelSize();
    EXPECT_GT(label.cx, 0);
    EXPECT_GT(label.cy, 0);
    // Worked: cursor (200, 150) gives left 200 - 2 = 198 and top 150 + 18 = 168; the size is the
    // label plus 8 across and 5 down.
    EXPECT_EQ(tip->Rect(), (RECT{198, 168, 198 + label.cx + 8, 168 + label.cy + 5}));
    EXPECT_TRUE(IsWindowVisible(tip->hWnd()));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(tip->CtlHWnd, owner);
    EXPECT_EQ(tip->LabelCaption(), "Save the file");
}

TEST_F(TooltipTest, NearTheBottomRightCornerTheTipTouchesTheScreenEdges) {
    screen.MouseMove(1020, 760);
    Show("Bottom right");
    const RECT r = tip->Rect();
    // At (1020, 760) the tip would cross both edges, so it is moved back until its right and
    // bottom equal the screen size, while its size stays the same.
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(r.width(), tip->LabelSize().cx + 8);
    EXPECT_EQ(r.height(), tip->LabelSize().cy + 5);
    // Only the edge that would be crossed is pulled back.
    screen.MouseMove(1020, 100);
    Show("Right only");
    EXPECT_EQ(tip->Rect().right, GetSystemMetrics(SM_CXSCREEN));
    // At y 100 nothing below is crossed, so the top keeps the usual 100 + 18.
    EXPECT_EQ(tip->Rect().top, 118);
}

TEST_F(TooltipTest, FrameLinesAndLabelArePaintedInTheirColours) {
    screen.MouseMove(50, 300);
    const COLORREF fore = RGB(200, 0, 0), back = RGB(0, 0, 120);
    Show("Wide tip text", fore, back);
    auto shot = screen.WindowShot(tip->hWnd());
    ASSERT_TRUE(shot);
    const RECT r = tip->Rect();
    const int w = r.width(), h = r.height();
    const COLORREF light = GetSysColor(COLOR_3DLIGHT), dark = GetSysColor(COLOR_3DDKSHADOW);
    ASSERT_NE(light, dark);
    struct Px {
        int x, y;
        COLORREF colour;
    };
    const Px expected[] = {
        {0, 0, light},    {w / 2, 0, light},    {0, h / 2, light},    {w - 2, 0, light}, {0, h - 2, light},
        {w - 1, 0, dark}, {w - 1, h / 2, dark}, {w / 2, h - 1, dark}, {0, h - 1, dark},  {w - 1, h - 1, dark},
        {1, 1, back},     {w - 2, h - 2, back}, {2, h / 2, back},     {w - 3, 1, back},
    };
    // Light runs along the top row and the left column up to one pixel short of the far side; dark
    // takes the right column and the bottom row, including both corners; the interior from (1, 1)
    // is in the back colour.
    for (const Px& p : expected)
        EXPECT_EQ(shot->colourAt(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The label writes inside its own box in the fore colour, and nowhere else.
    const SIZE label = tip->LabelSize();
    int inked = 0;
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            // The label box starts at (3, 2) inside the frame; any pixel that is not in the back
            // colour must fall inside it, but only the fore-coloured ones are counted.
            const bool inLabel = x >= 3 && x < 3 + label.cx && y >= 2 && y < 2 + label.cy;
            if (shot->colourAt(x, y) == back) continue;
            EXPECT_TRUE(inLabel) << x << "," << y;
            inked += shot->colourAt(x, y) == fore;
        }
    // More than 10 fore pixels shows that text was actually drawn, not just an empty box.
    EXPECT_GT(inked, 10);
}

TEST_F(TooltipTest, MovingTheMouseOntoTheTipUnloadsItAtOnce) {
    screen.MouseMove(200, 150);
    Show("Go away");
    const HWND h = tip->hWnd();
    const RECT r = tip->Rect();
    // There is no clock advance here: the unload happens on the mouse move itself, and by then the
    // window, the timer and the GDI objects are all gone.
    screen.MouseMove(r.left + 4, r.top + 3); // onto the label
    EXPECT_FALSE(tip->Loaded());
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(tip->tmrTip()->Running());
    EXPECT_EQ(sys.handles().liveCount(ObjKind::DC) + sys.handles().liveCount(ObjKind::Bitmap), gdiBaseline);
}

TEST_F(TooltipTest, TheTipGoesWithin100msOfAnotherWindowBecomingActive) {
    HWND other = Top(500, 400, 100, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetActiveWindow(owner);
    screen.MouseMove(200, 150);
    Show("Stay while active");
    // The timer checks every 100 ms, so 300 ms gives three checks that all see the owner active.
    screen.AdvanceClock(300); // three checks with the owner still active
    EXPECT_TRUE(tip->Loaded());
    SetActiveWindow(other); // just after a check: the next one is 100 ms away
    screen.AdvanceClock(99);
    EXPECT_TRUE(tip->Loaded());
    // The 100th millisecond after the switch is the next check; it sees another window active and
    // unloads the tip.
    screen.AdvanceClock(1);
    EXPECT_FALSE(tip->Loaded());
    EXPECT_FALSE(tip->tmrTip()->Running());
}

TEST_F(TooltipTest, ANewTipReplacesTheOneHeldAndLeavesNothingBehind) {
    screen.MouseMove(200, 150);
    Show("First");
    const HWND first = tip->hWnd();
    Show("Second");
    // Showing again destroys the first window; after Unload and reset, the DC and bitmap count is
    // back at the baseline, so nothing from either tip remains.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_TRUE(IsWindowVisible(tip->hWnd()));
    tip->Unload();
    EXPECT_FALSE(tip->Loaded());
    tip.reset();
    EXPECT_EQ(sys.handles().liveCount(ObjKind::DC) + sys.handles().liveCount(ObjKind::Bitmap), gdiBaseline);
}

} // namespace
