// `uxkit2 play` on the gallery form: the push buttons clicked by mouse, pressed and dragged out, by
// the space bar, by access keys, Enter and Escape, with their events in order.
#include <gtest/gtest.h>

#include <sstream>

#include "PlayCommand.h"
#include "support/SourceTree.h"

// Runs the play script against the gallery form and compares its whole transcript, line for line,
// with the expected events, property reads and errors.
TEST(ButtonPlay, ClicksDragsKeysAndAccessKeys) {
    const std::string form = uxtest::SourcePath("examples/gallery.uxf");
    ASSERT_FALSE(form.empty());
    std::ostringstream out, err;
    int code = uxkit2tool::Play({form, uxtest::SourcePath("tests/tool/button.play")}, out, err);
    // The error stream is printed when the exit code is not 0.
    EXPECT_EQ(code, 0) << err.str();
    // In the drag, cmdFlat keeps its moves and its MouseUp at x 200 after MouseLeave and
    // cmdFlatEtched's MouseEnter, and no Click follows the release. The space bar clicks only
    // after KeyUp, and the KeyUp for Enter and Escape arrives at cmdStandard after the clicks on
    // cmdDefault and cmdCancel.
    const std::string want = "event cmdStandard.MouseMove(0, 0, 40, 12)\n"
                             "event cmdStandard.MouseEnter()\n"
                             "event cmdStandard.MouseMove(0, 0, 40, 12)\n"
                             "event cmdStandard.MouseDown(1, 0, 40, 12)\n"
                             "event cmdStandard.MouseUp(1, 0, 40, 12)\n"
                             "event cmdStandard.Click()\n"
                             "event cmdFlat.MouseMove(0, 0, 40, 12)\n"
                             "event cmdStandard.MouseLeave()\n"
                             "event cmdFlat.MouseEnter()\n"
                             "event cmdFlat.MouseMove(0, 0, 40, 12)\n"
                             "event cmdFlat.MouseDown(1, 0, 40, 12)\n"
                             "event cmdFlat.MouseMove(1, 0, 200, 12)\n"
                             "event cmdFlat.MouseLeave()\n"
                             "event cmdFlatEtched.MouseEnter()\n"
                             "event cmdFlat.MouseMove(1, 0, 200, 12)\n"
                             "event cmdFlat.MouseUp(1, 0, 200, 12)\n"
                             "event cmdFlat.KeyDown(32, 0)\n"
                             "event cmdFlat.KeyPress(32)\n"
                             "event cmdFlat.KeyUp(32, 0)\n"
                             "event cmdFlat.Click()\n"
                             "event cmdStandard.Click()\n"
                             "event cmdDefault.Click()\n"
                             "event cmdStandard.KeyUp(13, 0)\n"
                             "event cmdCancel.Click()\n"
                             "event cmdStandard.KeyUp(27, 0)\n"
                             "get cmdDefault.Default = True\n"
                             "get cmdChecked.Checked = False\n"
                             "error 380 \"Invalid property value\" UxKit2.rkxButton:BorderStyle (Let)\n"
                             "get cmdStandard.BorderStyle = 3\n";
    // Lines are compared as one string, so any extra, missing or reordered event fails the test.
    EXPECT_EQ(out.str(), want);
}
