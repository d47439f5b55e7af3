// `uxkit2 gallery` finds its form beside the tool, in share/uxkit2/examples next to the tool's bin
// folder, as the tool is installed (and the build tree is laid out): wherever the tool is put and
// whatever the working folder, and never through the source tree it was built from.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/ShellCommand.h"
#include "support/SourceTree.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using uxtest::Outcome;

std::string Read(const std::string& path) {
    return uxtest::ReadWholeFile(path);
}
std::string Quoted(const std::string& arg) {
    return uxtest::ShellQuoted(arg);
}

struct GalleryCommand : testing::Test {
    uxtest::TempDir dir;

    // Runs a uxkit2 executable with the temporary folder as the working folder.
    Outcome Run(const std::string& tool, const std::string& args) {
        return uxtest::RunShellCommand("cd " + Quoted(dir.path()) + " && " + Quoted(tool) + " " + args,
                                       dir.path());
    }
    // The gallery as the source tree's form renders it, to compare with.
    std::string Reference() {
        const std::string png = dir.file("reference.png");
        Outcome r = Run(UXKIT2_TOOL, "gallery -o reference.png --form " +
                                         Quoted(uxtest::SourcePath("examples/gallery.uxf")));
        EXPECT_EQ(r.code, 0) << r.err;
        return Read(png);
    }
};

TEST_F(GalleryCommand, TheBuiltToolFindsTheGalleryFromAnyWorkingFolder) {
    const std::string reference = Reference();
    Outcome r = Run(UXKIT2_TOOL, "gallery -o gallery.png");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "wrote gallery.png\n");
    EXPECT_FALSE(reference.empty());
    EXPECT_EQ(Read(dir.file("gallery.png")), reference);
}

// A copy of the tool in a prefix of its own: the gallery is read from that prefix's share folder, and
// without one there the tool says which file it looked for.
TEST_F(GalleryCommand, AToolPutElsewhereReadsTheGalleryBesideItself) {
    const std::string reference = Reference();
    const fs::path prefix = dir.file("prefix");
    fs::create_directories(prefix / "bin");
    fs::copy_file(UXKIT2_TOOL, prefix / "bin/uxkit2");
    const std::string tool = (prefix / "bin/uxkit2").string();

    Outcome missing = Run(tool, "gallery -o gallery.png");
    EXPECT_EQ(missing.code, 1);
    const fs::path looked = fs::canonical(prefix) / "share/uxkit2/examples/gallery.uxf";
    EXPECT_NE(missing.err.find(looked.string()), std::string::npos) << missing.err;

    fs::create_directories(prefix / "share/uxkit2/examples");
    fs::copy_file(uxtest::SourcePath("examples/gallery.uxf"), prefix / "share/uxkit2/examples/gallery.uxf");
    Outcome found = Run(tool, "gallery -o gallery.png");
    EXPECT_EQ(found.code, 0) << found.err;
    EXPECT_EQ(Read(dir.file("gallery.png")), reference);
}

} // namespace
