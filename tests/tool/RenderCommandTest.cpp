// `uxkit2 render` run in-process on the probe form: the window written as a PNG, checked at the pixel,
// and the command line and file problems it reports.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Probe.h"
#include "RenderCommand.h"
#include "support/PngFile.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"
#include "uxkit2/gdi/Gdi.h"

namespace {

// probe.uxf is a form of 300 x 200 pixels with one probe painted green at (30, 20), 60 x 40 pixels.
struct RenderCommand : testing::Test {
    uxtest::TempDir dir;
    // SourcePath yields an empty string when the file cannot be found, and SetUp then stops the
    // test.
    std::string form = uxtest::SourcePath("tests/tool/probe.uxf");
    void SetUp() override {
        // Registration comes first so that the probe's ProgID resolves when Render loads the form.
        ASSERT_TRUE(uxtest::RegisterProbe());
        ASSERT_FALSE(form.empty());
    }
};

TEST_F(RenderCommand, WritesTheFormWindow) {
    std::string png = dir.file("out.png");
    std::ostringstream out, err;
    // If the exit code is not 0, the assertion message shows what Render wrote to err.
    ASSERT_EQ(uxkit2tool::Render({form, "-o", png}, out, err), 0) << err.str();
    plat::Image image = uxtest::ReadPng(png);
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 200);
    // The probe sits in the client area, which starts inside the frame and caption.
    plat::POINT origin{0, 0};
    int green = 0, face = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            plat::COLORREF c = image.colourAt(x, y);
            if (c == plat::RGB(0, 255, 0)) {
                // The scan runs row by row, so the first green pixel is the probe's top-left
                // corner. That corner is offset by the frame and caption, not at image point (30,
                // 20).
                if (!green) origin = plat::POINT{x, y};
                ++green;
            }
            if (c == plat::GetSysColor(plat::COLOR_BTNFACE)) ++face;
        }
    // The form's 4500 twips make 300 pixels, which is 15 twips a pixel. So the probe's 900 x 600
    // twips make 60 x 40 pixels, and exactly 2400 green pixels.
    EXPECT_EQ(green, 60 * 40);
    EXPECT_EQ(image.colourAt(origin.x + 59, origin.y + 39), plat::RGB(0, 255, 0));
    // The bottom-right pixel is green and the pixel left of the origin is not, which pins the
    // block's edges rather than just its area.
    EXPECT_NE(image.colourAt(origin.x - 1, origin.y), plat::RGB(0, 255, 0));
    EXPECT_GT(face, 1000); // the rest of the client area is the form's button face

    // --size sets the written image to 120 x 90 instead of the form's 300 x 200. The streams are
    // reused, so out and err keep the first run's text.
    ASSERT_EQ(uxkit2tool::Render({form, "-o", png, "--size", "120x90"}, out, err), 0) << err.str();
    EXPECT_EQ(uxtest::ReadPng(png).width, 120);
    EXPECT_EQ(uxtest::ReadPng(png).height, 90);
}

TEST_F(RenderCommand, CommandLineAndFileProblemsAreReported) {
    // Each case gives the arguments, the exit code expected and a piece of text that err must
    // contain.
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    std::string damaged = dir.file("damaged.uxf");
    std::ofstream(damaged, std::ios::binary) << "{\"format\": \"UxKit2 form\", \"version\": 1, \"form\": ";
    // Writes a form with the given properties and no controls, and returns its path.
    auto write = [&](const std::string& name, const std::string& formProperties) {
        std::string path = dir.file(name);
        std::ofstream(path, std::ios::binary)
            << R"({"format": "UxKit2 form", "version": 1, "form": {"name": "F", "properties": )"
            << formProperties << R"(}, "controls": []})";
        return path;
    };
    std::string wide = write("wide.uxf", R"({"Width": "wide"})");
    std::string huge = write("huge.uxf", R"({"Width": 1e9, "Height": 1e9})");
    std::string empty = write("empty.uxf", R"({"Width": 0, "Height": 0})");
    // Exit code 2 marks command-line misuse and code 1 marks a form or file that cannot be used.
    // 16384 is past the 8192 limit on each side.
    const Case cases[] = {
        {{form}, 2, "usage: uxkit2 render"},
        {{form, "-o", dir.file("x.png"), "--size", "16384x16384"}, 2, "each from 1 to 8192"},
        {{wide, "-o", dir.file("x.png")}, 1, wide + ": /form/properties/Width: a size is a number of twips"},
        {{huge, "-o", dir.file("x.png")}, 1, huge + ": /form/properties/Width: a size cannot exceed"},
        {{empty, "-o", dir.file("x.png")},
         1,
         "uxkit2 render: the form is 0 x 0 pixels: there is nothing to draw"},
        {{form, "-o", dir.file("no/such/folder/x.png")}, 1, "uxkit2 render: cannot write"},
        {{form, "-o"}, 2, "usage: uxkit2 render"},
        {{form, "-o", dir.file("x.png"), "--size", "10by20"}, 2, "--size wants WIDTHxHEIGHT"},
        {{damaged, "-o", dir.file("x.png")}, 1, damaged + ":"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(uxkit2tool::Render(c.args, out, err), c.code) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        // No failing case may print anything to out.
        EXPECT_TRUE(out.str().empty());
    }
}

} // namespace
