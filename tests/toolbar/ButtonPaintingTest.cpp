// A button painted with what the toolbar keeps between repaints (the face brush, the drop-down arrow
// copied from a patch) looks exactly as one painted with everything made anew, in every state the
// arrow has and at heights where the patch no longer fits inside the arrow part's frame.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "uxkit2/framework/LibraryResources.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/painting/pcmPainting.h"
#include "uxkit2/toolbar/ToolbarPainting.h"

using namespace uxkit2;

namespace {

struct ArrowCase {
    int32_t appearance;
    bool enabled;
    bool dropDownPressed;
    bool hovered;
    int height;
};

TEST(ButtonPainting, KeptBrushAndArrowPatchesPaintWhatPaintingAnewPaints) {
    plat::System sys;
    const auto arrow = plat::Picture::LoadFromMemory(LoadLibraryResource(kBitmapResourceType, "DROPDOWN"));
    ASSERT_TRUE(arrow);
    pcmPainting painter;
    const ArrowCase cases[] = {
        {ccaStandard, true, false, false, 22},  {ccaStandard, true, true, false, 22},
        {ccaStandard, false, false, false, 22}, {ccaFlat, true, false, true, 22},
        {ccaFlat, true, true, true, 22},        {ccaFlat, false, false, false, 22},
        {ccaStandard, true, false, false, 9},   {ccaStandard, true, true, false, 9},
        {ccaStandard, false, false, false, 8},  {ccaStandard, true, false, false, 5},
    };
    ArrowPatches patches; // one set for every case, as a toolbar keeps it across its repaints
    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "appearance " << c.appearance << ", enabled " << c.enabled
                                        << ", pressed " << c.dropDownPressed << ", height " << c.height);
        ToolbarLook look;
        look.Appearance = c.appearance;
        look.BackColor = plat::RGB(200, 190, 180);
        Button b;
        b.SetStyle(tbsyDropDown);
        b.SetEnabled(c.enabled);
        b.SetLeft(3);
        b.SetTop(2);
        b.SetWidth(30);
        b.SetHeight(c.height);
        const plat::GdiObject face(plat::CreateSolidBrush(plat::RGB(200, 190, 180)));
        uxtest::Canvas kept(40, 30, plat::RGB(0, 200, 0)), anew(40, 30, plat::RGB(0, 200, 0));
        for (uxtest::Canvas* canvas : {&kept, &anew}) {
            ButtonCanvas bc;
            bc.hdc = canvas->dc();
            bc.dropDownPressed = c.dropDownPressed;
            bc.arrow = arrow.value().get();
            bc.painter = &painter;
            if (canvas == &kept) {
                bc.arrows = &patches;
                bc.face = static_cast<plat::HBRUSH>(face.get());
            }
            PaintToolbarButton(bc, look, b, false, c.hovered);
        }
        int differ = 0, arrowInk = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                differ += kept.at(x, y) != anew.at(x, y);
                // The arrow part's inside, clear of its frame.
                if (x >= 3 + 30 - 11 + 2 && x < 3 + 30 - 2 && y >= 4 && y < 2 + c.height - 2)
                    arrowInk += anew.at(x, y) != plat::RGB(200, 190, 180);
            }
        EXPECT_EQ(differ, 0);
        if (c.height >= 8) {
            EXPECT_GT(arrowInk, 0) << "the arrow was painted";
        }
    }
}

} // namespace
