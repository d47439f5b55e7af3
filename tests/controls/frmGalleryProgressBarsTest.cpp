// The gallery's progress bars load with their settings and pictures, each within its own part of the
// form, and show their captions.
#include <gtest/gtest.h>

#include "support/SourceTree.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxProgressBar.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/host/Form.h"

using namespace uxkit2;
using namespace plat::host;

TEST(ProgressGallery, HoldsBarsOfEveryKindInTheirRegion) {
    plat::System sys;
    // The headless backend is requested from sys before the gallery loads, so the form's windows
    // are made on it; the returned reference is not kept.
    sys.service<plat::HeadlessBackend>();
    auto form = uxtest::LoadGallery();
    ASSERT_TRUE(form);
    form->Show();
    // CLng turns the stored Variant into a long; 14100 is the gallery's Width as read back from
    // its properties.
    EXPECT_EQ(CLng(form->Properties().ReadProperty("Width")), 14100);
    struct Case {
        const char* name;
        int scrolling, orientation;
        bool barPicture;
        const char* caption;
    } cases[] = {
        {"pgbBlocks", pbssStandard, ccoHorizontal, false, "50%"},
        {"pgbSmooth", pbssSmooth, ccoHorizontal, false, "75 of 100"},
        {"pgbPictures", pbssSmooth, ccoHorizontal, true, "60%"},
        {"pgbTransparent", pbssStandard, ccoHorizontal, false, "30% (transparent)"},
        {"pgbRange", pbssStandard, ccoHorizontal, false, "100 in 50..150: 50%"},
        {"pgbVertical", pbssStandard, ccoVertical, false, ""},
        {"pgbVerticalSmooth", pbssSmooth, ccoVertical, false, ""},
        {"pgbVerticalPicture", pbssStandard, ccoVertical, true, ""},
    };
    // Each case is checked in isolation under its own trace, so one missing bar stops only its own
    // pass through the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = form->Find(c.name);
        ASSERT_TRUE(e);
        auto bar = std::dynamic_pointer_cast<rkxProgressBar>(e->Object());
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->Scrolling(), c.scrolling);
        EXPECT_EQ(bar->Orientation(), c.orientation);
        // Only pgbPictures and pgbVerticalPicture expect a bar picture; the others must have none.
        EXPECT_EQ(bar->BarPicture() != nullptr, c.barPicture);
        EXPECT_EQ(bar->CaptionText(), c.caption);
        // The bounds are inclusive, so a bar at Left 9450 with Width 4500 ends exactly at 13950
        // and still passes.
        EXPECT_GE(e->Left(), 9450);
        EXPECT_LE(e->Left() + e->Width(), 13950);
        EXPECT_GE(e->Top(), 4050);
        EXPECT_LE(e->Top() + e->Height(), 7950);
    }
    // Find is dereferenced unchecked here because the loop above has already asserted that
    // pgbPictures exists.
    auto pictures = std::dynamic_pointer_cast<rkxProgressBar>(form->Find("pgbPictures")->Object());
    // Picture is separate from BarPicture; this bar is expected to hold both, the former as a
    // bitmap.
    ASSERT_TRUE(pictures->Picture());
    EXPECT_EQ(pictures->Picture()->Type(), plat::PICTYPE_BITMAP);
    form->Unload();
}
