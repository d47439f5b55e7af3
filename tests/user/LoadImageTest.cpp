// LoadImage: bitmaps from the resources a module makes known and from files, the mapping of the
// classic greys to the 3D colours, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/user/User.h"

using namespace plat;

namespace {

// Resources are registered under this handle through SetModuleResources. kModule + 1 is never
// registered, so it stands for an unknown module.
constexpr HINSTANCE kModule = 0x12340000;

// A 4 x 1 bitmap of the three classic greys and a colour no mapping touches.
std::vector<uint8_t> Greys() {
    Image image;
    image.width = 4;
    image.height = 1;
    image.px = {0xFF808080, 0xFFC0C0C0, 0xFFDFDFDF, 0xFF123456};
    // The expected pixels show that px keeps alpha in the top byte and red in the lowest, so
    // 0xFF123456 reads back as RGB(0x56, 0x34, 0x12). A failed encode gives an empty vector, and
    // the tests check for that.
    auto bytes = EncodeBmp(image);
    return bytes ? bytes.value() : std::vector<uint8_t>{};
}

std::vector<COLORREF> Pixels(HBITMAP bitmap) {
    std::vector<COLORREF> out;
    HDC dc = CreateCompatibleDC(0);
    // The bitmap is selected only while its four pixels of row 0 are read. The old object is put
    // back before the DC is deleted, so the caller can still delete the bitmap.
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int x = 0; x < 4; ++x)
        out.push_back(GetPixel(dc, x, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
}

} // namespace

TEST(LoadImage, ReadsModuleResourcesAndMapsTheGreysWhenAsked) {
    System sys;
    sys.service<HeadlessBackend>();
    const std::vector<uint8_t> bmp = Greys();
    ASSERT_FALSE(bmp.empty());
    // The callback hands back bmp's bytes only for a bitmap named "#7", and an empty span means
    // the resource is not found. The span points into bmp, so the registration is dropped further
    // down while bmp is still alive.
    SetModuleResources(kModule, [&](int type, const std::string& name) -> std::span<const uint8_t> {
        if (type == RT_BITMAP && name == "#7") return bmp;
        return {};
    });
    // Giving the three 3D colours distinct values shows where each grey went: 0x808080 to
    // 3DSHADOW, 0xC0C0C0 to 3DFACE and 0xDFDFDF to 3DLIGHT.
    const int indices[] = {COLOR_3DSHADOW, COLOR_3DFACE, COLOR_3DLIGHT};
    const COLORREF scheme[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};
    SetSysColors(3, indices, scheme);

    HBITMAP plain = LoadImage(kModule, 7, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    HBITMAP mapped = LoadImage(kModule, 7, IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS);
    ASSERT_NE(plain, 0u);
    ASSERT_NE(mapped, 0u);
    EXPECT_EQ(Pixels(plain), (std::vector<COLORREF>{RGB(128, 128, 128), RGB(192, 192, 192),
                                                    RGB(223, 223, 223), RGB(0x56, 0x34, 0x12)}));
    EXPECT_EQ(Pixels(mapped),
              (std::vector<COLORREF>{scheme[0], scheme[1], scheme[2], RGB(0x56, 0x34, 0x12)}));
    EXPECT_EQ(LoadImage(kModule, "#7", IMAGE_BITMAP, 0, 0, 0) != 0, true) << "a number is the name #number";
    DeleteObject(plain);
    DeleteObject(mapped);

    struct Refused {
        const char* name;
        HANDLE got;
    };
    // Every LoadImage runs while the array is built, so all of them run before any check, with the
    // resource still registered.
    const Refused refused[] = {
        {"no such resource", LoadImage(kModule, 8, IMAGE_BITMAP, 0, 0, 0)},
        {"no such module", LoadImage(kModule + 1, 7, IMAGE_BITMAP, 0, 0, 0)},
        {"a bitmap is no icon", LoadImage(kModule, 7, IMAGE_ICON, 16, 16, 0)},
        {"an unknown type", LoadImage(kModule, 7, 9, 0, 0, 0)},
        {"a null name", LoadImage(kModule, nullptr, IMAGE_BITMAP, 0, 0, 0)},
        {"a missing file", LoadImage(0, "/no/such/file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)},
    };
    for (const Refused& r : refused)
        EXPECT_EQ(r.got, 0u) << r.name;
    // A null callback drops the module's registration.
    SetModuleResources(kModule, nullptr);
    EXPECT_EQ(LoadImage(kModule, 7, IMAGE_BITMAP, 0, 0, 0), 0u) << "forgotten";
}

TEST(LoadImage, ReadsFiles) {
    System sys;
    sys.service<HeadlessBackend>();
    uxtest::TempDir dir;
    const std::string path = dir.path() + "/greys.bmp";
    const std::vector<uint8_t> bmp = Greys();
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before LoadImage reads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
    HBITMAP b = LoadImage(0, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_LOADMAP3DCOLORS);
    ASSERT_NE(b, 0u);
    // Pixel 1 is the 0xC0C0C0 grey. With the mapping flag it takes whatever COLOR_3DFACE currently
    // is, even when loaded from a file.
    EXPECT_EQ(Pixels(b)[1], GetSysColor(COLOR_3DFACE));
    DeleteObject(b);
}
