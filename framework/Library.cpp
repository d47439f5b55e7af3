#include "framework/Library.h"

#include "host/TypeLibrary.h"

namespace uxkit2 {

const std::string& ModuleName() {
    static const std::string name = "UxKit2";
    return name;
}

LibraryVersion Version() {
    return LibraryVersion{2, 0, 0, 0};
}

} // namespace uxkit2

namespace uxkit2 {

plat::host::TypeLibrary& Types() {
    static plat::host::TypeLibrary& library = []() -> plat::host::TypeLibrary& {
        auto& lib = plat::host::TypeLibrary::Instance();
        lib.name = ModuleName();
        lib.helpString = "Vorel Common Controls 2.0";
        lib.helpFile = "UxKit2.chm";
        lib.majorVersion = 2;
        lib.minorVersion = 0;
        lib.RegisterEnum({"CCTBBorderStyleConstants",
                          {{"tbbsNone", 0},
                           {"tbbsRaised", 1},
                           {"tbbsInset", 2},
                           {"tbbsRaisedDouble", 3},
                           {"tbbsInsetDouble", 4},
                           {"tbbsEtched", 5}}});
        lib.RegisterEnum({"CCAlignmentConstants",
                          {{"ccalTopLeft", 0},
                           {"ccalTopCenter", 1},
                           {"ccalTopRight", 2},
                           {"ccalCenterLeft", 3},
                           {"ccalCenterCenter", 4},
                           {"ccalCenterRight", 5},
                           {"ccalBottomLeft", 6},
                           {"ccalBottomCenter", 7},
                           {"ccalBottomRight", 8}}});
        lib.RegisterEnum({"CCAppearanceConstants", {{"ccaStandard", 0}, {"ccaFlat", 1}}});
        lib.RegisterEnum({"CCOrientationConstants", {{"ccoHorizontal", 0}, {"ccoVertical", 1}}});
        lib.RegisterEnum({"CCBackStyleConstants", {{"ccbsTransparent", 0}, {"ccbsOpaque", 1}}});
        lib.RegisterEnum({"EMsgResponse", {{"emrConsume", 0}, {"emrPostProcess", 1}, {"emrPreprocess", 2}}});
        lib.RegisterEnum({"CCRegRootConstants",
                          {{"rrcHKEY_CLASSES_ROOT", static_cast<int32_t>(0x80000000u)},
                           {"rrcHKEY_CURRENT_USER", static_cast<int32_t>(0x80000001u)},
                           {"rrcHKEY_LOCAL_MACHINE", static_cast<int32_t>(0x80000002u)},
                           {"rrcHKEY_USERS", static_cast<int32_t>(0x80000003u)},
                           {"rrcHKEY_PERFORMANCE_DATA", static_cast<int32_t>(0x80000004u)},
                           {"rrcHKEY_CURRENT_CONFIG", static_cast<int32_t>(0x80000005u)},
                           {"rrcHKEY_DYN_DATA", static_cast<int32_t>(0x80000006u)}}});
        return lib;
    }();
    return library;
}

void PrintTypes(std::ostream& out) {
    plat::host::PrintTypeLibrary(Types(), out);
}

} // namespace uxkit2
