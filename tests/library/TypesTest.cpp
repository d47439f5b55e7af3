// The type library is filled by an explicit call, so it lists every class of every subsystem however
// the library was linked. This executable refers to no class itself: linked against a static
// libuxkit2, only Types() can bring the classes in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/host/TypeLibrary.h"

namespace {

using plat::host::TypeLibrary;

// Type name and ProgID (empty: the host cannot create it) of every public class, in the order the
// type library lists them.
const std::vector<std::pair<std::string, std::string>> kClasses = {
    {"ISubclass", ""},
    {"Button", ""},
    {"Buttons", ""},
    {"MenuItem", ""},
    {"MenuItems", ""},
    {"rkxToolbar", "UxKit2.rkxToolbar"},
    {"rkxImageList", "UxKit2.rkxImageList"},
    {"rkxButton", "UxKit2.rkxButton"},
    {"rkxContainer", "UxKit2.rkxContainer"},
    {"rkxHeader", "UxKit2.rkxHeader"},
    {"rkxProgressBar", "UxKit2.rkxProgressBar"},
};

// The enumerations: the ones the controls share, then each subsystem's.
const std::vector<std::string> kEnums = {
    "CCTBBorderStyleConstants",
    "CCAlignmentConstants",
    "CCAppearanceConstants",
    "CCOrientationConstants",
    "CCBackStyleConstants",
    "EMsgResponse",
    "CCRegRootConstants",
    "CCTBButtonStyleConstants",
    "CCTBButtonValueConstants",
    "CCTBStyleConstants",
    "CCTBCaptionAlignmentConstants",
    "eilColourDepth",
    "ImageTypes",
    "eilSwapTypes",
    "eilIconState",
    "CCFocusRectConstants",
    "CCCCaptionStyleConstants",
    "CCBackStyleExConstants",
    "CCHStyleConstants",
    "CCPBScrollStyleConstants",
};

TEST(TypesTest, ListsEveryClassOfEverySubsystemInOrder) {
    std::vector<std::pair<std::string, std::string>> listed;
    for (const plat::host::ClassInfo* c : uxkit2::Types().Classes())
        listed.emplace_back(c->name, c->progId);
    EXPECT_EQ(listed, kClasses);
}

TEST(TypesTest, CreatesEveryControlByItsProgId) {
    plat::System sys;
    for (const auto& [name, progId] : kClasses) {
        if (progId.empty()) continue;
        auto object = uxkit2::Types().CreateObject(progId);
        ASSERT_NE(object, nullptr) << progId;
        EXPECT_EQ(object->TypeName(), name);
    }
}

TEST(TypesTest, IsTheLibraryTheFormLoaderUsesAndIsFilledOnce) {
    TypeLibrary& types = uxkit2::Types();
    EXPECT_EQ(&types, &TypeLibrary::Instance());
    const size_t classes = types.Classes().size();
    const size_t enums = types.Enums().size();
    uxkit2::Types();
    EXPECT_EQ(types.Classes().size(), classes);
    EXPECT_EQ(types.Enums().size(), enums);
}

TEST(TypesTest, ListsTheSharedEnumerationsThenEverySubsystemsInOrder) {
    const TypeLibrary& types = uxkit2::Types();
    EXPECT_EQ(types.name, "UxKit2");
    EXPECT_EQ(types.helpFile, "UxKit2.chm");
    std::vector<std::string> listed;
    for (const auto& e : types.Enums())
        listed.push_back(e.name);
    EXPECT_EQ(listed, kEnums);
}

} // namespace
