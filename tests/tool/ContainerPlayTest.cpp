// `uxkit2 play` on the gallery form: clicks on containers give their events, and the about box opens
// through About, shows the shell's refusal of a link and closes on Esc.
#include <gtest/gtest.h>

#include <sstream>

#include "PlayCommand.h"
#include "services/Shell.h"
#include "support/SourceTree.h"

TEST(ContainerPlay, ClicksAndTheAboutBox) {
    const std::string form = uxtest::SourcePath("examples/gallery.uxf");
    ASSERT_FALSE(form.empty());
    std::vector<std::string> opened;
    // The opener records each address it is asked to open and refuses it with SE_ERR_NOASSOC, as a
    // machine without a browser would, so no browser starts and the about box shows the "Unable to
    // run web document (31)" message below.
    plat::SetShellOpener([&](const std::string& file) {
        opened.push_back(file);
        return plat::SE_ERR_NOASSOC;
    });
    std::ostringstream out, err;
    int code = uxkit2tool::Play({form, uxtest::SourcePath("tests/tool/container.play")}, out, err);
    // The opener is cleared before any check, since the recording opener captures `opened` by
    // reference and must not outlive this test.
    plat::SetShellOpener({});
    EXPECT_EQ(code, 0) << err.str();
    // Button 1 gives Click and button 2 gives RightClick. In the about box, the msgbox line
    // appears before the About call's own line, which reports Empty once the call returns.
    const std::string want = "event ctnFrame.MouseMove(0, 0, 40, 40)\n"
                             "event ctnFrame.MouseDown(1, 0, 40, 40)\n"
                             "event ctnFrame.MouseUp(1, 0, 40, 40)\n"
                             "event ctnFrame.Click()\n"
                             "event ctnFrame.MouseMove(0, 0, 40, 40)\n"
                             "event ctnFrame.MouseDown(2, 0, 40, 40)\n"
                             "event ctnFrame.MouseUp(2, 0, 40, 40)\n"
                             "event ctnFrame.RightClick()\n"
                             "event ctnFlat.MouseMove(0, 0, 20, 30)\n"
                             "event ctnFlat.MouseDown(1, 0, 20, 30)\n"
                             "event ctnFlat.MouseMove(1, 0, 300, 30)\n"
                             "event ctnFlat.MouseUp(1, 0, 300, 30)\n"
                             "get ctnHeader.ClientTop = 300\n"
                             "msgbox 16 \"Web Access\" \"Unable to run web document (31)\" -> ok\n"
                             "call ctnFrame.About = Empty\n"
                             "get ctnFrame.Caption = \"accsFrame\"\n";
    EXPECT_EQ(out.str(), want);
    // Exactly one address is requested: the about box's link, which the script clicks once.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://uxkit2.example.org/");
}
