// Image lists: adding strips with masks, drawing styles, blending, copy and swap, icons, alpha.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/gdi/Gdi.h"

using namespace plat;
using uxtest::Canvas;

namespace {

// AddMasked treats pixels of this colour as transparent, so they show the target through them when
// drawn transparently.
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
// The background every target canvas starts with, so any pixel left untouched reads as kGround.
constexpr COLORREF kGround = RGB(10, 20, 30);

// A strip of 2 x 2 images: image n is solid colours[n] with its top-left pixel in the mask colour.
struct Strip {
    // The canvas is 2 pixels wide per image and 2 high, so three colours make a 6 x 2 strip.
    explicit Strip(std::vector<COLORREF> colours) : canvas(static_cast<int>(2 * colours.size()), 2) {
        for (size_t n = 0; n < colours.size(); ++n)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    SetPixelV(canvas.dc(), static_cast<int>(2 * n) + x, y,
                              (x == 0 && y == 0) ? kKey : colours[n]);
        SelectObject(canvas.dc(), CreateCompatibleBitmap(canvas.dc(), 1, 1)); // free the strip for adding
    }
    // Selects the canvas's own bitmap back and deletes the 1 x 1 placeholder, so the live-object
    // count returns to where it started.
    ~Strip() { DeleteObject(SelectObject(canvas.dc(), canvas.bitmap())); }
    Canvas canvas;
};

struct ImageListTest : testing::Test {
    System sys;
    // Taken when the fixture is built, before any list or bitmap in the test exists.
    size_t live = uxtest::LiveObjects();
    // Every test must destroy each list, bitmap and icon it made, or this count differs.
    void TearDown() override { EXPECT_EQ(uxtest::LiveObjects(), live); }
};

TEST_F(ImageListTest, StripAddsOneImagePerSliceAndNarrowBitmapsFail) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 4, 4);
    {
        Strip strip({kRed, kBlue, kGreen});
        // AddMasked returns the index of the first image it added: 0 for the first strip, then 3
        // once three images are in.
        EXPECT_EQ(ImageList_AddMasked(list, strip.canvas.bitmap(), kKey), 0);
        EXPECT_EQ(ImageList_AddMasked(list, strip.canvas.bitmap(), kKey), 3);
    }
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    HBITMAP narrow = CreateBitmap(1, 2, 1, 32, nullptr);
    // A 1-pixel-wide bitmap is narrower than one 2-wide image, so no slice fits and nothing is
    // added. A null bitmap fails the same way.
    EXPECT_EQ(ImageList_AddMasked(list, narrow, kKey), -1);
    EXPECT_EQ(ImageList_AddMasked(list, 0, kKey), -1);
    DeleteObject(narrow);
    EXPECT_EQ(ImageList_GetImageCount(list), 6);
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    // cx * 10 + cy checks both sides at once: 2 * 10 + 2 = 22.
    EXPECT_EQ(cx * 10 + cy, 22);
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR24, 4, 4), 0u);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, DrawingStyles) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 4, 4);
    {
        Strip strip({kRed});
        ImageList_AddMasked(list, strip.canvas.bitmap(), kKey);
    }
    // wantMasked is the colour expected at the image's masked top-left pixel, and wantImage the
    // colour at one of its solid pixels.
    struct Case {
        const char* what;
        COLORREF listBackground;
        UINT style;
        COLORREF background, foreground;
        COLORREF wantMasked, wantImage;
    } cases[] = {
        {"transparent", CLR_NONE, ILD_TRANSPARENT, CLR_DEFAULT, CLR_DEFAULT, kGround, kRed},
        {"normal, no list colour", CLR_NONE, ILD_NORMAL, CLR_DEFAULT, CLR_DEFAULT, kGround, kRed},
        {"normal on the list colour", kBlue, ILD_NORMAL, CLR_DEFAULT, CLR_DEFAULT, kBlue, kRed},
        {"transparent beats the list colour", kBlue, ILD_TRANSPARENT, CLR_DEFAULT, CLR_DEFAULT, kGround,
         kRed},
        {"explicit background", CLR_NONE, ILD_NORMAL, kGreen, CLR_DEFAULT, kGreen, kRed},
        {"blend 50 towards white", CLR_NONE, ILD_TRANSPARENT | ILD_BLEND50, CLR_NONE, RGB(255, 255, 255),
         kGround, RGB(255, 128, 128)},
        {"blend 25 towards black", CLR_NONE, ILD_TRANSPARENT | ILD_BLEND25, CLR_NONE, 0, kGround,
         RGB(191, 0, 0)},
        {"blend 50 with the target", CLR_NONE, ILD_TRANSPARENT | ILD_BLEND50, CLR_NONE, CLR_NONE, kGround,
         RGB(133, 10, 15)},
        {"mask", CLR_NONE, ILD_MASK, CLR_NONE, CLR_NONE, RGB(255, 255, 255), 0},
    };
    // Blend cases mix red (255,0,0) with the foreground. Half toward white gives (255,128,128),
    // since 127.5 rounds up. A quarter toward black gives 255 * 0.75 = 191. Half with the target
    // kGround (10,20,30) gives (133,10,15).
    for (const Case& c : cases) {
        Canvas target(4, 4, kGround);
        ImageList_SetBkColor(list, c.listBackground);
        // Drawn at (1,1), pixel (1,1) is the masked corner and (2,2) a solid pixel. (0,0) and
        // (3,3) lie outside the 2 x 2 image.
        ImageList_DrawEx(list, 0, target.dc(), 1, 1, 0, 0, c.background, c.foreground, c.style);
        EXPECT_EQ(target.at(1, 1), c.wantMasked) << c.what;
        EXPECT_EQ(target.at(2, 2), c.wantImage) << c.what;
        EXPECT_EQ(target.at(0, 0), kGround) << c.what;
        EXPECT_EQ(target.at(3, 3), kGround) << c.what;
    }
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, DrawIsClippedAndCutToTheGivenSize) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24, 4, 4); // no mask: drawn opaque
    {
        Strip strip({kRed});
        ImageList_Add(list, strip.canvas.bitmap(), 0);
    }
    Canvas target(3, 3, kGround);
    // Width 1 and height 2 cut the image to its left column. With no mask, the key pixel is drawn
    // as it is.
    ImageList_DrawEx(list, 0, target.dc(), 0, 0, 1, 2, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    EXPECT_EQ(target.picture({{'.', kGround}, {'k', kKey}, {'r', kRed}}),
              (std::vector<std::string>{"k..", "r..", "..."}));
    Canvas edge(3, 3, kGround);
    // At (2,-1) only the image's bottom-left pixel lands inside the canvas, at (2,0), and it is
    // red.
    EXPECT_TRUE(ImageList_Draw(list, 0, edge.dc(), 2, -1, ILD_NORMAL));
    EXPECT_EQ(edge.picture({{'.', kGround}, {'r', kRed}}), (std::vector<std::string>{"..r", "...", "..."}));
    // Only index 0 exists, so index 1 draws nothing and fails.
    EXPECT_FALSE(ImageList_Draw(list, 1, edge.dc(), 0, 0, ILD_NORMAL));
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, CopySwapAndRemove) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 4, 4);
    {
        Strip strip({kRed, kBlue, kGreen});
        ImageList_AddMasked(list, strip.canvas.bitmap(), kKey);
    }
    auto colours = [&] {
        std::string s;
        for (int i = 0; i < ImageList_GetImageCount(list); ++i) {
            Canvas t(2, 2, 0);
            ImageList_Draw(list, i, t.dc(), 0, 0, ILD_TRANSPARENT);
            // Pixel (1,1) is always a solid pixel, never the masked corner.
            s += t.at(1, 1) == kRed ? 'R' : t.at(1, 1) == kBlue ? 'B' : t.at(1, 1) == kGreen ? 'G' : '?';
        }
        return s;
    };
    // Swapping 0 and 2 turns RGB into GBR.
    EXPECT_TRUE(ImageList_Copy(list, 0, list, 2, ILCF_SWAP));
    EXPECT_EQ(colours(), "GBR");
    // Copies image 0 onto image 1 and leaves image 0 as it was, giving GGR.
    EXPECT_TRUE(ImageList_Copy(list, 1, list, 0, ILCF_MOVE));
    EXPECT_EQ(colours(), "GGR");
    // Index 3 is past the three images, so the list is left unchanged.
    EXPECT_FALSE(ImageList_Copy(list, 3, list, 0, ILCF_SWAP));
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(colours(), "GR");
    // After one removal only indexes 0 and 1 exist.
    EXPECT_FALSE(ImageList_Remove(list, 2));
    // -1 removes every image.
    EXPECT_TRUE(ImageList_Remove(list, -1));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    ImageList_Destroy(list);
}

// Adding past the room made at creation, one image and whole strips at a time, moves the storage;
// every image and its mask come along, in a duplicate too.
TEST_F(ImageListTest, ImagesStayIntactAsTheListGrowsPastItsInitialRoom) {
    // Room for 3 images at first, growing by 2, so the 80 images below force many regrowths.
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 3, 2);
    std::vector<COLORREF> want;
    for (int n = 0; n < 40; ++n) {
        std::vector<COLORREF> colours;
        // Strip n holds n % 3 + 1 images.
        for (int k = 0; k <= n % 3; ++k) // strips of one, two and three images
            colours.push_back(RGB(n * 6, k * 80, 255 - n * 6));
        Strip strip(colours);
        // Each add returns the image count before it, which is the running length of want.
        EXPECT_EQ(ImageList_AddMasked(list, strip.canvas.bitmap(), kKey), static_cast<int>(want.size()));
        want.insert(want.end(), colours.begin(), colours.end());
    }
    HIMAGELIST copy = ImageList_Duplicate(list);
    for (HIMAGELIST l : {list, copy}) {
        ASSERT_EQ(ImageList_GetImageCount(l), static_cast<int>(want.size()));
        for (size_t i = 0; i < want.size(); ++i) {
            Canvas target(2, 2, kGround);
            ImageList_Draw(l, static_cast<int>(i), target.dc(), 0, 0, ILD_TRANSPARENT);
            // The masked corner shows the background, which proves the mask moved along with the
            // image.
            EXPECT_EQ(target.picture({{'.', kGround}, {'c', want[i]}}),
                      (std::vector<std::string>{".c", "cc"}))
                << "image " << i;
        }
    }
    ImageList_Destroy(copy);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, IconsGoInAndComeOutWithTheirMask) {
    HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR24 | ILC_MASK, 4, 4);
    {
        Strip strip({kBlue});
        ImageList_AddMasked(list, strip.canvas.bitmap(), kKey);
    }
    // The icon carries the image's mask, so drawing it leaves the masked corner showing kGround.
    HICON icon = ImageList_GetIcon(list, 0, ILD_TRANSPARENT);
    ASSERT_NE(icon, 0u);
    Canvas drawn(2, 2, kGround);
    DrawIconEx(drawn.dc(), 0, 0, icon, 0, 0, 0, 0, DI_NORMAL);
    EXPECT_EQ(drawn.at(0, 0), kGround);
    EXPECT_EQ(drawn.at(1, 1), kBlue);

    // AddIcon appends, so the icon becomes image 1.
    EXPECT_EQ(ImageList_AddIcon(list, icon), 1);
    // ReplaceIcon returns the index it replaced. Index 5 does not exist, so it returns -1.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
    Canvas again(2, 2, kGround);
    ImageList_Draw(list, 1, again.dc(), 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(again.at(0, 0), kGround);
    EXPECT_EQ(again.at(1, 0), kBlue);
    DestroyIcon(icon);
    ImageList_Destroy(list);
}

TEST_F(ImageListTest, ThirtyTwoBitListsKeepAlpha) {
    Canvas source(2, 1, 0);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biBitCount = 32;
    // DIB pixels are stored as blue, green, red, alpha. Both pixels are red, the first opaque and
    // the second with alpha 0x80.
    const uint8_t pixels[8] = {0, 0, 255, 0xFF, 0, 0, 255, 0x80};
    SetDIBits(source.dc(), source.bitmap(), 0, 1, pixels, &bmi, DIB_RGB_COLORS);
    // Deselects the bitmap from the canvas so it can be added to a list.
    HGDIOBJ old = SelectObject(source.dc(), CreateCompatibleBitmap(source.dc(), 1, 1));
    for (UINT depth : {ILC_COLOR32, ILC_COLOR24}) {
        HIMAGELIST list = ImageList_Create(2, 1, depth | ILC_MASK, 1, 1);
        ImageList_Add(list, source.bitmap(), 0);
        Canvas target(2, 1, RGB(0, 0, 200));
        ImageList_Draw(list, 0, target.dc(), 0, 0, ILD_TRANSPARENT);
        EXPECT_EQ(target.at(0, 0), kRed);
        // A 32-bit list blends by alpha over blue 200: red 255 * 128 / 255 = 128, and blue 200 *
        // 127 / 255 ≈ 100. A 24-bit list drops alpha and draws opaque red.
        EXPECT_EQ(target.at(1, 0), depth == ILC_COLOR32 ? RGB(128, 0, 100) : kRed);
        ImageList_Destroy(list);
    }
    // Selects the bitmap back and deletes the placeholder.
    DeleteObject(SelectObject(source.dc(), old));
}

} // namespace
