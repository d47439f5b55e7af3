// `uxkit2 play` on the gallery's progress bars: Change for every assignment to Value with the value
// held to the range, an invalid style refused with the source naming the class only, and a click.
#include <gtest/gtest.h>

#include <sstream>

#include "PlayCommand.h"
#include "support/SourceTree.h"

TEST(ProgressPlay, ValuesEventsAndErrors) {
    const std::string form = uxtest::SourcePath("examples/gallery.uxf");
    ASSERT_FALSE(form.empty());
    std::ostringstream out, err;
    int code = uxkit2tool::Play({form, uxtest::SourcePath("tests/tool/progress.play")}, out, err);
    EXPECT_EQ(code, 0) << err.str();
    const std::string want = "event pgbBlocks.Change(80)\n"
                             "event pgbBlocks.Change(100)\n"
                             "event pgbBlocks.Change(100)\n"
                             "get pgbBlocks.Value = 100\n"
                             "get pgbRange.Caption = \"~V in ~M..~X: ~P%\"\n"
                             "event pgbRange.Change(50)\n"
                             "error 380 \"Invalid property value\" UxKit2.rkxProgressBar\n"
                             "get pgbSmooth.Scrolling = 1\n"
                             "event pgbBlocks.MouseMove(0, 0, 30, 12)\n"
                             "event pgbBlocks.MouseDown(1, 0, 30, 12)\n"
                             "event pgbBlocks.MouseUp(1, 0, 30, 12)\n"
                             "event pgbBlocks.Click()\n"
                             "event pgbVertical.Change(0)\n"
                             "get pgbVertical.Value = 0\n";
    EXPECT_EQ(out.str(), want);
}
