// The registry routines: values written and read back by type, missing values and keys, new keys.
#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/modRegistry.h"
#include "uxkit2/services/Registry.h"

using namespace uxkit2;

namespace {

struct RegistryRoutines : testing::Test {
    plat::System sys;
    uxtest::TempDir dir;
    // Points the store at the temporary directory, so each test starts empty and leaves nothing
    // behind.
    void SetUp() override { plat::services::SetRegistryDirectory(dir.path()); }
};

TEST_F(RegistryRoutines, TextAndNumbersRoundTrip) {
    // A return of 0 means success, and values read back as text whatever type they were written
    // as: the number "7" returns as "7".
    EXPECT_EQ(WriteRegistryValue("Software\\App\\Layouts", "Main", "1;2;ä", kRegSz), 0);
    EXPECT_EQ(ReadRegistryValue("Software\\App\\Layouts", "Main"), "1;2;ä");
    EXPECT_EQ(WriteRegistryValue("Software\\App\\Layouts", "Count", "7", kRegDword), 0);
    EXPECT_EQ(ReadRegistryValue("Software\\App\\Layouts", "Count"), "7");
    // A missing value and a missing key both read as an empty string, not an error.
    EXPECT_EQ(ReadRegistryValue("Software\\App\\Layouts", "Missing"), "");
    EXPECT_EQ(ReadRegistryValue("Software\\No\\Key", "Main"), "");
    // A type the routine does not write reports success and writes nothing.
    EXPECT_EQ(WriteRegistryValue("Software\\App\\Layouts", "Blob", "x", 3), 0);
    EXPECT_EQ(ReadRegistryValue("Software\\App\\Layouts", "Blob"), "");
    // No object of kind Other stays live after all these calls.
    EXPECT_EQ(plat::System::current().handles().liveCount(plat::ObjKind::Other), 0u);
}

TEST_F(RegistryRoutines, WritingUnderANewKeyCreatesIt) {
    // None of the four levels existed beforehand; the write creates them all. The value then
    // exists only under the root it was written to.
    EXPECT_EQ(WriteRegistryValue("Brand\\New\\Deep\\Key", "v", "x", kRegSz, rrcHKEY_LOCAL_MACHINE), 0);
    EXPECT_EQ(ReadRegistryValue("Brand\\New\\Deep\\Key", "v", rrcHKEY_LOCAL_MACHINE), "x");
    EXPECT_EQ(ReadRegistryValue("Brand\\New\\Deep\\Key", "v", rrcHKEY_CURRENT_USER), "");
}

TEST_F(RegistryRoutines, AKeyThatCannotBeMadeGivesItsOwnFailure) {
    { std::ofstream(dir.file("plain-file")) << "x"; }
    // A folder cannot be made beneath an ordinary file, so neither call can create the key and
    // both return ERROR_PATH_NOT_FOUND instead of 0.
    plat::services::SetRegistryDirectory(dir.file("plain-file") + "/store");
    EXPECT_EQ(WriteRegistryValue("Software\\App", "v", "x", kRegSz), plat::ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(EnsureRegistryKey("Software\\App"), plat::ERROR_PATH_NOT_FOUND);
}

} // namespace
