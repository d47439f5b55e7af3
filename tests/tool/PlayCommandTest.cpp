// `uxkit2 play` run in-process for what a transcript does not show: the PNG files a script and the
// -o option write, and a script that cannot be read. What scripts print is checked by the scripts of
// this folder with their .expected transcripts (PlayCommandScriptsTest.cpp).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PlayCommand.h"
#include "Probe.h"
#include "support/PngFile.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/User.h"

namespace {

// probe.uxf is a form of 300 x 200 pixels with one probe control.
struct PlayCommand : testing::Test {
    uxtest::TempDir dir;
    std::string form = uxtest::SourcePath("tests/tool/probe.uxf");
    void SetUp() override {
        ASSERT_TRUE(uxtest::RegisterProbe());
        ASSERT_FALSE(form.empty());
    }
};

TEST_F(PlayCommand, WritesShotsAndTheFinalImage) {
    std::string script = dir.file("script.txt"), shot = dir.file("shot.png"), final = dir.file("final.png");
    std::ofstream(script, std::ios::binary) << "shot " + shot + "\nscheme nosuch\nscheme classic\n";
    std::ostringstream out, err;
    uxkit2tool::Play({form, script, "-o", final}, out, err);
    EXPECT_EQ(out.str() + err.str(), "line 2: unknown colour scheme \"nosuch\"\n");
    EXPECT_EQ(uxtest::ReadPng(shot).width, 300);
    EXPECT_EQ(uxtest::ReadPng(final).height, 200);
}

TEST_F(PlayCommand, AShotTakesInTheOpenMenus) {
    // The menu opens near the form's right edge and reaches past it: the shot is the part of the
    // screen that holds both, wider than the form, with the menu's own colour beyond the form.
    std::string script = dir.file("script.txt"), shot = dir.file("shot.png");
    std::ofstream(script, std::ios::binary) << "call Probe1.ShowMenu(250, 50)\nshot " + shot +
                                                   "\nkey press escape\nshot " + dir.file("after.png") + "\n";
    std::ostringstream out, err;
    uxkit2tool::Play({form, script}, out, err);
    EXPECT_EQ(out.str() + err.str(), "call Probe1.ShowMenu(250, 50) = 0\n");
    const plat::Image image = uxtest::ReadPng(shot);
    ASSERT_GT(image.width, 300);
    int menuPixels = 0;
    for (int y = 0; y < image.height; ++y)
        menuPixels += (image.px[static_cast<size_t>(y * image.width + image.width - 10)] & 0xFFFFFF) ==
                      plat::GetSysColor(plat::COLOR_MENU);
    EXPECT_GT(menuPixels, 20);
    EXPECT_EQ(uxtest::ReadPng(dir.file("after.png")).width, 300) << "the menu is gone";
}

TEST_F(PlayCommand, AScriptThatCannotBeReadIsReported) {
    std::ostringstream out, err;
    EXPECT_EQ(uxkit2tool::Play({form, dir.file("missing.txt")}, out, err), 1);
    EXPECT_NE(err.str().find("cannot read the script"), std::string::npos);
}

TEST_F(PlayCommand, AboutBoxesOpenedWithoutEndStopAtTheModalLimitAndNothingIsLost) {
    // Each About opens a modal box whose loop plays the next line, so the boxes nest. Past the limit a
    // box is refused with error 28 instead of overflowing the stack; the open ones close with Escape.
    std::string button = dir.file("button.uxf"), script = dir.file("about.txt");
    std::ofstream(button, std::ios::binary)
        << R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F", "properties": {"Width": 4500, )"
        << R"("Height": 3000}}, "controls": [{"progId": "UxKit2.rkxButton", "name": "B"}]})";
    const int opened = plat::kMaxModalLoopDepth, refused = 40;
    {
        std::ofstream lines(script, std::ios::binary);
        for (int i = 0; i < opened + refused; ++i)
            lines << "call B.About()\n";
        for (int i = 0; i < opened; ++i)
            lines << "key press escape\n";
    }
    std::ostringstream out, err;
    EXPECT_EQ(uxkit2tool::Play({button, script}, out, err), 0) << err.str();
    std::istringstream transcript(out.str());
    int shown = 0, tooDeep = 0, other = 0;
    for (std::string line; std::getline(transcript, line);) {
        if (line == "call B.About() = Empty")
            ++shown;
        else if (line.rfind("error 28 \"Out of stack space", 0) == 0)
            ++tooDeep;
        else
            ++other;
    }
    EXPECT_EQ(shown, opened);
    EXPECT_EQ(tooDeep, refused);
    EXPECT_EQ(other, 0) << out.str();
}

} // namespace
