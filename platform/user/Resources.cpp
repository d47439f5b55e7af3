// LoadImage: bitmaps and icons from the resources of a module or from files.
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/user/User.h"

namespace plat {

namespace {

// Finders registered by SetModuleResources, keyed by module; the function-local static is built on
// first use.
std::map<HINSTANCE, ResourceFinder>& Modules() {
    static std::map<HINSTANCE, ResourceFinder> modules;
    return modules;
}

// Replaces the three greys with the current shadow, face and light system colours, keeping each
// pixel's top byte; a pixel takes only its first match.
void Map3DColours(Image& image) {
    const std::pair<COLORREF, int> map[] = {{RGB(128, 128, 128), COLOR_3DSHADOW},
                                            {RGB(192, 192, 192), COLOR_3DFACE},
                                            {RGB(223, 223, 223), COLOR_3DLIGHT}};
    for (uint32_t& p : image.px)
        for (auto [grey, index] : map)
            if ((p & 0x00FFFFFF) == grey) {
                p = (p & 0xFF000000) | GetSysColor(index);
                break;
            }
}

HANDLE Load(std::span<const uint8_t> bytes, UINT type, int cx, int cy, UINT flags) {
    if (bytes.empty()) return 0;
    // Icons and cursors are decoded at the size asked for, bitmaps at their own size; a cursor is
    // built as an icon.
    auto image = type == IMAGE_BITMAP ? DecodeImage(bytes) : DecodeImage(bytes, cx, cy);
    if (!image) return 0;
    if (flags & LR_LOADMAP3DCOLORS) Map3DColours(image.value());
    if (type == IMAGE_BITMAP) {
        auto bitmap = BitmapFromImage(image.value());
        return bitmap ? bitmap.value() : 0;
    }
    auto icon = IconFromImage(image.value());
    return icon ? icon.value() : 0;
}

HANDLE LoadNamed(HINSTANCE module, const std::string& name, UINT type, int cx, int cy, UINT flags) {
    // Any other type fails before a file or module is touched.
    if (type != IMAGE_BITMAP && type != IMAGE_ICON && type != IMAGE_CURSOR) return 0;
    if (flags & LR_LOADFROMFILE) {
        std::ifstream in(name, std::ios::binary);
        if (!in) return 0;
        // The whole file is read into memory; an empty one fails in Load.
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        return Load(bytes, type, cx, cy, flags);
    }
    auto it = Modules().find(module);
    // A module with no finder registered gives 0.
    if (it == Modules().end()) return 0;
    const int resourceType = type == IMAGE_BITMAP ? RT_BITMAP : type == IMAGE_ICON ? RT_ICON : RT_CURSOR;
    return Load(it->second(resourceType, name), type, cx, cy, flags);
}

} // namespace

// A null finder removes the module's entry; either way the call returns TRUE.
BOOL SetModuleResources(HINSTANCE module, ResourceFinder finder) {
    if (finder)
        Modules()[module] = std::move(finder);
    else
        Modules().erase(module);
    return TRUE;
}

HANDLE LoadImage(HINSTANCE module, const char* name, UINT type, int cx, int cy, UINT flags) {
    // A null or empty name gives 0 rather than reaching the finder.
    if (!name || !*name) return 0;
    return LoadNamed(module, name, type, cx, cy, flags);
}

HANDLE LoadImage(HINSTANCE module, uint32_t id, UINT type, int cx, int cy, UINT flags) {
    if (flags & LR_LOADFROMFILE) return 0; // a number names no file
    // A numeric id is looked up as "#" followed by its decimal digits, so id 101 becomes "#101"
    // and finders see a single naming form.
    std::string name = "#";
    name += std::to_string(id);
    return LoadNamed(module, name, type, cx, cy, flags);
}

} // namespace plat
