// What repainting a toolbar costs once it has been painted: a complete repaint of buttons of every
// common kind (captions, images by key, separators, drop-downs, pressed check buttons) and the repaint
// of single buttons in each state allocate nothing and leave no object behind.
#include <gtest/gtest.h>

#include "allocation/AllocationCount.h"
#include "support/Canvas.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/toolbar/rkxToolbar.h"

using namespace plat::host;

namespace {

constexpr plat::COLORREF kSentinel = plat::RGB(0, 200, 0);

// Pixels of the surface in the sentinel colour.
int Sentinels(ControlSurface& s) {
    int n = 0;
    for (int y = 0; y < s.ScaleHeight(); ++y)
        for (int x = 0; x < s.ScaleWidth(); ++x)
            n += plat::GetPixel(s.hDC(), x, y) == kSentinel;
    return n;
}

void CoverWithSentinel(ControlSurface& s) {
    const plat::RECT all{0, 0, s.ScaleWidth(), s.ScaleHeight()};
    const plat::GdiObject brush(plat::CreateSolidBrush(kSentinel));
    plat::FillRect(s.hDC(), &all, brush.get());
}

TEST(ToolbarAllocation, RepaintsOfTheWholeToolbarAndOfSingleButtonsAllocateNothing) {
    using namespace uxkit2;
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    auto form = Form::Create("frmMain", true);
    auto images = form->Add("UxKit2.rkxImageList", "ImageList1", -1, nullptr, &Types());
    auto& list = dynamic_cast<rkxImageList&>(*images->Object());
    for (int i = 0; i < 4; ++i) {
        plat::MemoryDC image(0, 16, 16);
        const plat::RECT all{0, 0, 16, 16};
        const plat::GdiObject brush(plat::CreateSolidBrush(plat::RGB(60 * i, 200 - 40 * i, 90)));
        plat::FillRect(image.dc(), &all, static_cast<plat::HBRUSH>(brush.get()));
        const plat::GdiObject bitmap = image.TakeBitmap();
        ASSERT_TRUE(list.AddFromHandle(static_cast<int32_t>(bitmap.get()), IMAGE_BITMAP,
                                       "image" + std::to_string(i), 0x010101, Variant::Missing()));
    }
    auto x = form->Add("UxKit2.rkxToolbar", "Toolbar1");
    x->Move(0, 0, 300.0f * kTwipsPerPixel, 30.0f * kTwipsPerPixel);
    auto& toolbar = dynamic_cast<rkxToolbar&>(*x->Object());
    toolbar.SetImageList(images);
    form->Show();
    Buttons& buttons = *toolbar.Buttons();
    // Enough to wrap onto a second row.
    for (int i = 0; i < 16; ++i) {
        const std::string image = "image" + std::to_string(i % 4);
        switch (i % 4) {
        case 1:
            buttons.Add("", "", "", tbsySeparator);
            break;
        case 2:
            buttons.Add("", "", "&Open", tbsyDropDown, image);
            break;
        case 3:
            buttons.Add("", "", "", tbsyCheck, image, int16_t{0}, int16_t{0}, "", "", true, true, false,
                        tbbvPressed);
            break;
        default:
            buttons.Add("", "", "Button", tbsyNormal, image);
            break;
        }
    }
    ControlSurface& surface = *toolbar.Surface();
    ASSERT_GT(buttons.Item(16)->Top(), buttons.Item(1)->Top());
    // Warmed up: every caption, image and state has been drawn once.
    for (int i = 1; i <= 16; ++i) {
        toolbar.RefreshButton(Variant(static_cast<int16_t>(i)), true, false);
        toolbar.RefreshButton(Variant(static_cast<int16_t>(i)), false, true);
    }
    toolbar.Refresh();
    screen.Pump();
    const size_t live = uxtest::LiveObjects();

    CoverWithSentinel(surface);
    EXPECT_EQ(uxtest::AllocationsDuring([&] {
                  for (int i = 0; i < 20; ++i)
                      toolbar.Refresh();
              }),
              0);
    EXPECT_EQ(Sentinels(surface), 0) << "the repaints covered the whole toolbar";

    CoverWithSentinel(surface);
    EXPECT_EQ(
        uxtest::AllocationsDuring([&] {
            for (int i = 1; i <= 16; ++i)
                for (const auto& [pushed, hovered] : {std::pair{false, false}, {true, false}, {false, true}})
                    toolbar.RefreshButton(Variant(static_cast<int16_t>(i)), pushed, hovered);
            screen.Pump();
        }),
        0);
    // Every button painted its face; the border, the margins and the groove between the rows stay.
    const int uncovered = Sentinels(surface);
    EXPECT_GT(uncovered, 0);
    EXPECT_LT(uncovered, surface.ScaleWidth() * surface.ScaleHeight() / 2);
    EXPECT_EQ(uxtest::LiveObjects(), live);
    form->Unload();
}

} // namespace
