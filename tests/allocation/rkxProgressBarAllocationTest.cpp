// What setting a progress bar's Value costs: nothing allocated and no object made beyond what pushing
// the image to its window once does.
#include <gtest/gtest.h>

#include "allocation/AllocationCount.h"
#include "support/Canvas.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxProgressBar.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"

using namespace uxkit2;
using namespace plat::host;

namespace {

struct ProgressBarControl : testing::Test {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::shared_ptr<Form> form = Form::Create("frmMain", true);

    std::shared_ptr<Extender> Place() {
        auto x = form->Add("UxKit2.rkxProgressBar", "Progress1", -1, nullptr, &Types());
        x->Move(150, 150, 320 * kTwipsPerPixel, 24 * kTwipsPerPixel);
        return x;
    }
    static rkxProgressBar& Control(const std::shared_ptr<Extender>& x) {
        return dynamic_cast<rkxProgressBar&>(*x->Object());
    }
    void TearDown() override { form->Unload(); }
};

TEST_F(ProgressBarControl, AnAssignmentToValueCostsOnePushOfTheImage) {
    auto x = Place();
    x->Put("Caption", "~V of ~M..~X (~P%)");
    int raised = 0;
    x->Object()->Connect("Change", [&](DispatchObject&, const EventInfo&, std::span<Variant>) { ++raised; });
    form->Show();
    rkxProgressBar& bar = Control(x);
    // Warmed up: the longest caption has been written once (text buffers grow to it).
    for (int32_t v = 0; v <= 100; ++v)
        bar.SetValue(v);
    screen.Pump();
    const size_t live = uxtest::LiveObjects();
    const auto count = [](auto&& work) { return uxtest::AllocationsDuring(work); };
    // An assignment allocates and makes nothing but what pushing the image to the window once does
    // (the platform's paint of a window), whatever the caption says.
    const long assignments = count([&] {
        for (int32_t v = 0; v <= 100; ++v)
            bar.SetValue(v);
        for (int32_t v = 100; v >= 0; --v)
            bar.SetValue(v);
    });
    const long pushes = count([&] {
        for (int i = 0; i < 2 * 101; ++i)
            bar.Surface()->Refresh();
    });
    EXPECT_EQ(assignments, pushes);
    EXPECT_EQ(uxtest::LiveObjects(), live);
    EXPECT_EQ(raised, 3 * 101);
    EXPECT_EQ(bar.CaptionText(), "0 of 0..100 (0%)");
    // Not shown, nothing is pushed: then nothing at all is allocated.
    x->SetVisible(false);
    screen.Pump();
    EXPECT_EQ(count([&] {
                  for (int32_t v = 0; v <= 100; ++v)
                      bar.SetValue(v);
              }),
              0);
    EXPECT_EQ(bar.CaptionText(), "100 of 0..100 (100%)");
}

} // namespace
