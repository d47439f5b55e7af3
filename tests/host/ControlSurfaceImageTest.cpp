// A control's image is what its window shows: repaints and erasing are served from it without the
// control, a resize keeps its top-left part, and its mask colour lets the form show through.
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
        plat::GdiObject brush(plat::CreateSolidBrush(colour));
        plat::FillRect(surface.hDC(), &area, brush.get());
        surface.Refresh();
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

} // namespace
