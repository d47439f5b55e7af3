// The small text and path routines: access keys of captions, paths, leading numbers and folders named
// the way a user names them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/TempDir.h"
#include "uxkit2/framework/modStrings.h"

using namespace uxkit2;

namespace {

TEST(Strings, AccessKeyCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"&File e&xit", "Fx"}, {"Fish && Chips", ""}, {"&&&Save", "S"}, {"Trailing&", ""}, {"", ""},
    };
    // A single & marks the next character as an access key, and && is a literal ampersand skipped
    // as a pair. So "&&&Save" gives S, while a trailing & has nothing to mark.
    for (auto [caption, keys] : cases)
        EXPECT_EQ(AccessKeyCharacters(caption), keys) << caption;
}

TEST(Strings, PathAndTextRoutines) {
    // The suffix is compared regardless of case ("name.ILS" already ends in ".ils"). An empty
    // string stays empty instead of becoming the suffix alone.
    EXPECT_EQ(EnsureTrailing("C:\\Temp", "\\"), "C:\\Temp\\");
    EXPECT_EQ(EnsureTrailing("name.ILS", ".ils"), "name.ILS");
    EXPECT_EQ(EnsureTrailing("", ".ils"), "");
    // The seven-character string holds a NUL at index 3; everything from there on is dropped.
    EXPECT_EQ(CutAtNul(std::string("abc\0def", 7)), "abc");
    // Both kinds of separator split the path, and a name without one comes back whole.
    EXPECT_EQ(LastPathElement("C:\\a\\b.txt"), "b.txt");
    EXPECT_EQ(LastPathElement("/home/u/b.txt"), "b.txt");
    EXPECT_EQ(LastPathElement("plain"), "plain");
    EXPECT_EQ(LastPathElement(""), "");
    EXPECT_EQ(StripExtension("a.b.txt"), "a.b");
    // A dot before the last separator belongs to a folder name, so nothing is stripped.
    EXPECT_EQ(StripExtension("dir.d\\file"), "dir.d\\file");
    EXPECT_EQ(StripExtension("dir.d/file"), "dir.d/file");
    EXPECT_EQ(ShortPathName("/tmp/Long Name"), "/tmp/Long Name");
}

TEST(Strings, ValAsNumberReadsLeadingNumbers) {
    const std::pair<const char*, double> cases[] = {
        {"12abc", 12}, {"abc", 0}, {" 5", 5}, {"-3.5x", -3.5}, {"&H1F", 31}, {"", 0}, {"+7", 7},
    };
    // Only the leading number is read, and blanks and a sign may precede it. &H marks hex, so
    // "&H1F" gives 31, and text without a number gives 0.
    for (auto [text, value] : cases)
        EXPECT_DOUBLE_EQ(ValAsNumber(text), value) << text;
}

TEST(Strings, FolderFromDisplayName) {
    uxtest::TempDir home;
    std::filesystem::create_directories(home.file("Documents"));
    std::filesystem::create_directories(home.file("with space"));
    // HOME and XDG_CONFIG_HOME are pointed into the temporary folder, so names such as "~" and
    // "Documents" resolve to the folders made above.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", home.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.file("cfg").c_str(), 1);
    EXPECT_EQ(FolderFromDisplayName("~"), home.path());
    EXPECT_EQ(FolderFromDisplayName("Documents"), home.file("Documents"));
    // The file URL is percent-decoded, %20 becoming a space. Folders that do not exist and names
    // with no folder give an empty string.
    EXPECT_EQ(FolderFromDisplayName("file://" + home.path() + "/with%20space"), home.file("with space"));
    EXPECT_EQ(FolderFromDisplayName(home.path()), home.path());
    EXPECT_EQ(FolderFromDisplayName("/no/such/folder"), "");
    EXPECT_EQ(FolderFromDisplayName("Control Panel"), "");
    EXPECT_EQ(FolderFromDisplayName(""), "");
    // Restores HOME so later tests see the original value.
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
