// The menus' pattern bitmap: library bitmap 49, loaded through the platform with the 3D colours
// mapped, is an 8 x 8 checkerboard of the face colour and white.
#include <gtest/gtest.h>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/LibraryResources.h"
#include "uxkit2/framework/resPatternBitmap.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/User.h"

using namespace plat;

// Sets the 3D face colour to RGB(200, 100, 50), then loads library bitmap kPatternBitmapId once
// with LR_LOADMAP3DCOLORS and once with LR_DEFAULTCOLOR. Each load must be 8 x 8. Squares where x
// + y is even hold the case's grey, which is the face colour when mapped and RGB(192, 192, 192)
// otherwise; odd squares are white, so (0,0) is grey and (1,0) white. Mismatches are counted so a
// failure reports them all, and each pass frees its DC and bitmap.
TEST(PatternBitmap, IsACheckerboardOfTheFaceColourAndWhite) {
    System sys;
    sys.service<HeadlessBackend>();
    const int face = COLOR_3DFACE;
    const COLORREF custom = RGB(200, 100, 50);
    SetSysColors(1, &face, &custom);
    struct Case {
        UINT flags;
        COLORREF grey;
    };
    for (const Case c : {Case{LR_LOADMAP3DCOLORS, custom}, Case{LR_DEFAULTCOLOR, RGB(192, 192, 192)}}) {
        HBITMAP b =
            LoadImage(uxkit2::LibraryInstance(), uxkit2::kPatternBitmapId, IMAGE_BITMAP, 0, 0, c.flags);
        ASSERT_NE(b, 0u);
        BITMAP info{};
        ASSERT_TRUE(GetObject(b, sizeof info, &info));
        EXPECT_EQ(info.bmWidth, 8);
        EXPECT_EQ(info.bmHeight, 8);
        HDC dc = CreateCompatibleDC(0);
        HGDIOBJ old = SelectObject(dc, b);
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                wrong += GetPixel(dc, x, y) != ((x + y) % 2 == 0 ? c.grey : RGB(255, 255, 255));
        EXPECT_EQ(wrong, 0) << c.flags;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(b);
    }
}
