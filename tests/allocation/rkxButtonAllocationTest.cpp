// What repainting a push button costs once it has been painted, whether it repaints itself or its
// caption changes: no object is left behind and nothing is allocated (its raised border is drawn with
// the system's shared pens, made once).
#include <gtest/gtest.h>

#include "allocation/AllocationCount.h"
#include "support/Canvas.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxButton.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/Form.h"

using namespace plat::host;

namespace {

TEST(ButtonAllocation, ARepaintAndACaptionChangeAllocateNothing) {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    auto form = Form::Create("frmMain", true);
    auto x = form->Add("UxKit2.rkxButton", "Command1", -1, nullptr, &uxkit2::Types());
    x->Move(150, 150, 90 * kTwipsPerPixel, 24 * kTwipsPerPixel);
    auto& button = dynamic_cast<uxkit2::rkxButton&>(*x->Object());
    form->Show();
    // Warmed up: both captions have been drawn once (glyphs and text buffers are in place).
    const std::string captions[] = {"&Save", "Cancel"};
    for (const std::string& caption : captions)
        button.SetCaption(caption);
    screen.Pump();
    const size_t live = uxtest::LiveObjects();
    constexpr int kRepaints = 50;
    EXPECT_EQ(uxtest::AllocationsDuring([&] {
                  for (int i = 0; i < kRepaints; ++i)
                      button.Refresh();
              }),
              0);
    EXPECT_EQ(uxtest::AllocationsDuring([&] {
                  for (int i = 0; i < kRepaints; ++i)
                      button.SetCaption(captions[i % 2]);
                  screen.Pump();
              }),
              0);
    EXPECT_EQ(uxtest::LiveObjects(), live);
    EXPECT_EQ(button.Caption(), "Cancel");
    form->Unload();
}

} // namespace
