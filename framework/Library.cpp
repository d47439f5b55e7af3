/*
 * Supplies the library's module name and version, and fills a type library with the library-level
 * entries: name, help string, help file, version 2.0 and the enumerations the controls share.
 * DescribeLibrary only writes into the library it is given. PrintTypes goes through Types(), which
 * fills the process's library on its first call, and prints it.
 */
#include "uxkit2/framework/Library.h"

#include "uxkit2/host/TypeLibrary.h"

namespace uxkit2 {

// A function-local static, so every caller gets the same string object, built on first use.
const std::string& ModuleName() {
    static const std::string name = "UxKit2";
    return name;
}

LibraryVersion Version() {
    return LibraryVersion{2, 0, 0, 0};
}

} // namespace uxkit2

namespace uxkit2 {

void DescribeLibrary(plat::host::TypeLibrary& library) {
    library.name = ModuleName();
    library.helpString = "Vorel Common Controls 2.0";
    library.helpFile = "UxKit2.chm";
    library.majorVersion = 2;
    library.minorVersion = 0;
    library.RegisterEnum({"CCTBBorderStyleConstants",
                          {{"tbbsNone", 0},
                           {"tbbsRaised", 1},
                           {"tbbsInset", 2},
                           {"tbbsRaisedDouble", 3},
                           {"tbbsInsetDouble", 4},
                           {"tbbsEtched", 5}}});
    library.RegisterEnum({"CCAlignmentConstants",
                          {{"ccalTopLeft", 0},
                           {"ccalTopCenter", 1},
                           {"ccalTopRight", 2},
                           {"ccalCenterLeft", 3},
                           {"ccalCenterCenter", 4},
                           {"ccalCenterRight", 5},
                           {"ccalBottomLeft", 6},
                           {"ccalBottomCenter", 7},
                           {"ccalBottomRight", 8}}});
    library.RegisterEnum({"CCAppearanceConstants", {{"ccaStandard", 0}, {"ccaFlat", 1}}});
    library.RegisterEnum({"CCOrientationConstants", {{"ccoHorizontal", 0}, {"ccoVertical", 1}}});
    library.RegisterEnum({"CCBackStyleConstants", {{"ccbsTransparent", 0}, {"ccbsOpaque", 1}}});
    // These numbers must stay equal to the EMsgResponse enumerators in ISubclass.h, which the
    // MsgResponse property converts to and from.
    library.RegisterEnum({"EMsgResponse", {{"emrConsume", 0}, {"emrPostProcess", 1}, {"emrPreprocess", 2}}});
    // Each value is written unsigned and cast, so its bit pattern survives as a negative int32_t:
    // 0x80000000u becomes -2147483648.
    library.RegisterEnum({"CCRegRootConstants",
                          {{"rrcHKEY_CLASSES_ROOT", static_cast<int32_t>(0x80000000u)},
                           {"rrcHKEY_CURRENT_USER", static_cast<int32_t>(0x80000001u)},
                           {"rrcHKEY_LOCAL_MACHINE", static_cast<int32_t>(0x80000002u)},
                           {"rrcHKEY_USERS", static_cast<int32_t>(0x80000003u)},
                           {"rrcHKEY_PERFORMANCE_DATA", static_cast<int32_t>(0x80000004u)},
                           {"rrcHKEY_CURRENT_CONFIG", static_cast<int32_t>(0x80000005u)},
                           {"rrcHKEY_DYN_DATA", static_cast<int32_t>(0x80000006u)}}});
}

void PrintTypes(std::ostream& out) {
    plat::host::PrintTypeLibrary(Types(), out);
}

} // namespace uxkit2
