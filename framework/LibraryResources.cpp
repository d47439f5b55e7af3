/*
 * Serves the library's built-in sounds and bitmaps by resource type and name. Each one's bytes are
 * built on first request and kept for the rest of the process. The same lookup is registered with
 * the platform under the library's module handle.
 */
#include "uxkit2/framework/LibraryResources.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "uxkit2/framework/resClickSounds.h"
#include "uxkit2/framework/resDropDownBitmap.h"
#include "uxkit2/framework/resPatternBitmap.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

namespace {

struct Resource {
    int type;
    const char* name;
    std::vector<uint8_t> (*make)();
};

// Resources are made once, on first use, and live as long as the library.
constexpr Resource kResources[] = {
    {kSoundResourceType, "BUTTON_CLICK", &MakeButtonClickWave},
    {kSoundResourceType, "PAGE_CLICK", &MakePageClickWave},
    {kBitmapResourceType, "DROPDOWN", &MakeDropDownBitmap},
    {kBitmapResourceType, "#49", &MakePatternBitmap},
};

// Equal only when both names have the same length and every character matches after upper-casing.
// The unsigned char cast keeps toupper's argument in range for bytes above 127.
bool SameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

} // namespace

std::span<const uint8_t> LoadLibraryResource(int type, std::string_view name) {
    // Indexed like kResources; an empty entry means not made yet. The outer vector is never
    // resized and each entry is filled once, so returned spans stay valid.
    static std::vector<std::vector<uint8_t>> made(std::size(kResources));
    for (size_t i = 0; i < std::size(kResources); ++i) {
        const Resource& r = kResources[i];
        if (r.type != type || !SameName(r.name, name)) continue;
        if (made[i].empty()) made[i] = r.make();
        return made[i];
    }
    return {};
}

plat::HANDLE LibraryInstance() {
    // The static makes this registration happen once, on the first call.
    static const bool registered = plat::SetModuleResources(
        kLibraryInstance, [](int type, const std::string& name) { return LoadLibraryResource(type, name); });
    (void)registered;
    return kLibraryInstance;
}

} // namespace uxkit2
