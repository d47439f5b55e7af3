// A control's image is what its window shows: repaints and erasing are served from it without the
// control, a resize keeps its top-left part, its mask colour lets the form show through, and what is
// drawn shows where it is pushed, the whole image or one rectangle.
#include <gtest/gtest.h>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"

using namespace plat::host;

namespace {

constexpr plat::COLORREF kRed = 0x0000FF, kBlue = 0xFF0000;

struct SurfaceOnAForm : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::shared_ptr<Form> form = Form::Create("frmMain", true);
    ControlSurface surface;

    void SetUp() override {
        form->Show();
        surface.Create(form->hWnd(), plat::MakeRect(10, 10, 40, 20), true);
        surface.SetBackColor(kBlue);
        Paint(plat::RECT{0, 0, 40, 20}, kRed);
    }
    void TearDown() override {
        surface.Destroy();
        form->Unload();
    }
    void Paint(const plat::RECT& area, plat::COLORREF colour) {
        Draw(area, colour);
        surface.Refresh();
    }
    // Draws into the image without pushing it.
    void Draw(const plat::RECT& area, plat::COLORREF colour) {
        plat::GdiObject brush(plat::CreateSolidBrush(colour));
        plat::FillRect(surface.hDC(), &area, brush.get());
    }
    // Pixels of the surface's 40 x 20 client area that the screen shows in the colour, and how many
    // of them lie inside the rectangle.
    struct Found {
        int all = 0, inside = 0;
    };
    Found ShownIn(plat::COLORREF colour, const plat::RECT& inside) {
        Found found;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                if (Shown(x, y) == colour) {
                    ++found.all;
                    found.inside +=
                        x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                }
        return found;
    }
    // A pixel of the surface's client area as the screen shows it.
    plat::COLORREF Shown(int x, int y) {
        screen.Pump();
        plat::POINT p{x, y};
        plat::ClientToScreen(surface.hWnd(), &p);
        return screen.ScreenPixel(p.x, p.y);
    }
};

TEST_F(SurfaceOnAForm, RepaintsAndErasingShowTheImage) {
    EXPECT_EQ(Shown(5, 5), kRed);
    plat::InvalidateRect(surface.hWnd(), nullptr, plat::TRUE);
    plat::InvalidateRect(form->hWnd(), nullptr, plat::TRUE);
    EXPECT_EQ(Shown(5, 5), kRed);
    EXPECT_EQ(Shown(39, 19), kRed);
    EXPECT_EQ(plat::GetPixel(surface.hDC(), 39, 19), kRed);
}

TEST_F(SurfaceOnAForm, AResizeKeepsTheTopLeftAndFillsTheRestWithTheBackColour) {
    surface.Move(plat::MakeRect(10, 10, 60, 30));
    EXPECT_EQ(surface.ScaleWidth(), 60);
    EXPECT_EQ(Shown(39, 19), kRed);
    EXPECT_EQ(Shown(40, 5), kBlue);
    EXPECT_EQ(Shown(5, 20), kBlue);
    EXPECT_EQ(Shown(59, 29), kBlue);
    surface.Move(plat::MakeRect(10, 10, 20, 10));
    EXPECT_EQ(Shown(19, 9), kRed);
}

TEST_F(SurfaceOnAForm, TheMaskColourShowsTheFormThrough) {
    const plat::COLORREF form = Shown(-5, -5); // the form's own face, beside the surface
    Paint(plat::RECT{0, 0, 20, 20}, kBlue);
    surface.SetMaskColour(kBlue);
    EXPECT_EQ(Shown(5, 5), form);
    EXPECT_EQ(Shown(25, 5), kRed);
    surface.SetMaskColour(plat::CLR_NONE);
    EXPECT_EQ(Shown(5, 5), kBlue);
}

TEST_F(SurfaceOnAForm, APartialRefreshShowsOnlyItsRectangle) {
    EXPECT_EQ(Shown(0, 0), kRed);
    Draw(plat::RECT{0, 0, 40, 20}, kBlue);
    EXPECT_EQ(Shown(5, 5), kRed) << "drawn but not pushed";
    const plat::RECT pushed{8, 4, 18, 9};
    surface.Refresh(pushed);
    const Found blue = ShownIn(kBlue, pushed);
    EXPECT_EQ(blue.inside, 10 * 5);
    EXPECT_EQ(blue.all, 10 * 5);
    EXPECT_EQ(ShownIn(kRed, pushed).all, 40 * 20 - 10 * 5);
    // The image's own repaint still shows all of it.
    plat::InvalidateRect(surface.hWnd(), nullptr, plat::FALSE);
    EXPECT_EQ(ShownIn(kBlue, pushed).all, 40 * 20);
}

TEST_F(SurfaceOnAForm, APartialRefreshIsClippedToTheImage) {
    const plat::COLORREF beside = Shown(45, 5), below = Shown(5, 25);
    Draw(plat::RECT{0, 0, 40, 20}, kBlue);
    for (const plat::RECT& outside :
         {plat::RECT{40, 0, 60, 20}, plat::RECT{-10, -10, 0, 0}, plat::RECT{5, 5, 5, 9}})
        surface.Refresh(outside);
    EXPECT_EQ(ShownIn(kBlue, plat::RECT{}).all, 0);
    const plat::RECT corner{30, 15, 40, 20};
    surface.Refresh(plat::RECT{30, 15, 100, 100});
    EXPECT_EQ(ShownIn(kBlue, corner).inside, 10 * 5);
    EXPECT_EQ(ShownIn(kBlue, corner).all, 10 * 5);
    EXPECT_EQ(Shown(45, 5), beside);
    EXPECT_EQ(Shown(5, 25), below);
}

} // namespace
