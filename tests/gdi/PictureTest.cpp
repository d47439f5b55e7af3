// Picture objects: types, HiMetric sizes, ownership of their handles, loading and saving.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "support/TempDir.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/Picture.h"

using namespace plat;

namespace {

// Each test must give back every handle it creates, because TearDown compares the live object
// count with the one taken at construction. That includes handles a Picture owns, which are
// released by reset or by leaving scope.
struct PictureTest : testing::Test {
    System sys;
    // Initialised after sys, since members are built in declaration order, so any objects System
    // creates are already part of the baseline.
    size_t live = uxtest::LiveObjects();
    void TearDown() override { EXPECT_EQ(uxtest::LiveObjects(), live) << "handles left behind"; }

    // Builds an opaque w × h icon, or a cursor when asked, whose pixel colours vary with their
    // index. Its mask is all zero except the first pixel, so round trips compare a non-uniform
    // mask. value() unwraps the result, so callers rely on creation succeeding.
    static HICON MakeIcon(int w, int h, bool cursor = false, POINT hot = {}) {
        Image img;
        img.width = w;
        img.height = h;
        for (int i = 0; i < w * h; ++i)
            img.px.push_back(RGB(i * 7, 255 - i, 40) | 0xFF000000u);
        img.mask.assign(img.px.size(), 0);
        img.mask[0] = 1;
        img.cursor = cursor;
        img.hotSpot = hot;
        return IconFromImage(img).value();
    }
};

// The scale is 2540 HiMetric to 96 pixels, rounded to nearest in both directions. For example, 3
// px gives 79.375 and so 79, 15 px gives 396.875 and so 397, and going back, 26 gives 0.98 and so
// 1 px. Negative values round symmetrically, so -1 px gives -26.
TEST_F(PictureTest, HiMetricRoundsToNearest) {
    struct Case {
        LONG pixels, himetric;
    };
    const Case cases[] = {{0, 0}, {1, 26}, {3, 79}, {15, 397}, {16, 423}, {32, 847}, {96, 2540}, {-1, -26}};
    for (const Case& c : cases) {
        EXPECT_EQ(PixelsToHiMetric(c.pixels), c.himetric) << c.pixels;
        EXPECT_EQ(HiMetricToPixels(c.himetric), c.pixels) << c.himetric;
    }
}

// 16 × 32 pixels report as 423 × 847 HiMetric, the same values as the table above. The handle is
// deleted only when the last PicturePtr sharing it goes away at the closing brace.
TEST_F(PictureTest, BitmapPictureReportsTypeSizeAndDeletesItsHandle) {
    HBITMAP bm = CreateBitmap(16, 32, 1, 32, nullptr);
    {
        PicturePtr pic = Picture::FromBitmap(bm);
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->Type(), PICTYPE_BITMAP);
        EXPECT_EQ(pic->Handle(), bm);
        EXPECT_EQ(pic->Width(), 423);
        EXPECT_EQ(pic->Height(), 847);
        PicturePtr shared = pic;
        pic.reset();
        EXPECT_NE(gdi::bitmapFrom(bm), nullptr) << "still held by another reference";
    }
    EXPECT_EQ(gdi::bitmapFrom(bm), nullptr);
}

// Both pictures are destroyed at once, but the handles survive them, so the test must delete them
// itself to keep TearDown's count equal.
TEST_F(PictureTest, DontOwnLeavesTheHandleToTheCaller) {
    HBITMAP bm = CreateBitmap(4, 4, 1, 32, nullptr);
    HICON icon = MakeIcon(4, 4);
    Picture::FromBitmap(bm, Picture::Ownership::DontOwn).reset();
    Picture::FromIcon(icon, Picture::Ownership::DontOwn).reset();
    EXPECT_NE(gdi::bitmapFrom(bm), nullptr);
    EXPECT_NE(gdi::iconFrom(icon), nullptr);
    DeleteObject(bm);
    DestroyIcon(icon);
}

// A cursor is reported as PICTYPE_ICON too. Sizes follow the same scale: 32 px gives 847 and 16 px
// gives 423.
TEST_F(PictureTest, IconsAndCursorsAreIconPictures) {
    HICON icon = MakeIcon(32, 32);
    HCURSOR cursor = MakeIcon(16, 16, true, {3, 4});
    PicturePtr a = Picture::FromIcon(icon), b = Picture::FromIcon(cursor);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Type(), PICTYPE_ICON);
    EXPECT_EQ(b->Type(), PICTYPE_ICON);
    EXPECT_EQ(a->Width(), 847);
    EXPECT_EQ(b->Height(), 423);
    a.reset();
    b.reset();
    EXPECT_EQ(gdi::iconFrom(icon), nullptr);
    EXPECT_EQ(gdi::iconFrom(cursor), nullptr);
}

TEST_F(PictureTest, WrongOrMissingHandlesMakeNoPicture) {
    HBITMAP bm = CreateBitmap(2, 2, 1, 32, nullptr);
    HICON icon = MakeIcon(2, 2);
    // A zero handle, a handle of the other kind and a value that is no handle at all each yield an
    // empty PicturePtr rather than a picture.
    EXPECT_FALSE(Picture::FromBitmap(0));
    EXPECT_FALSE(Picture::FromBitmap(icon));
    EXPECT_FALSE(Picture::FromIcon(bm));
    EXPECT_FALSE(Picture::FromIcon(0x7777));

    PicturePtr out;
    PICTDESC desc;
    desc.picType = PICTYPE_ICON;
    desc.handle = bm;
    // A type that disagrees with the handle, the metafile type and a null description are each
    // rejected with E_INVALIDARG, and out is left empty.
    EXPECT_EQ(OleCreatePictureIndirect(&desc, TRUE, &out), E_INVALIDARG);
    desc.picType = PICTYPE_METAFILE;
    EXPECT_EQ(OleCreatePictureIndirect(&desc, TRUE, &out), E_INVALIDARG);
    EXPECT_EQ(OleCreatePictureIndirect(nullptr, TRUE, &out), E_INVALIDARG);
    EXPECT_FALSE(out);

    desc.picType = PICTYPE_BITMAP;
    // With TRUE the picture owns bm, which is why the reset below deletes it and the test does
    // not.
    ASSERT_EQ(OleCreatePictureIndirect(&desc, TRUE, &out), S_OK);
    EXPECT_EQ(out->Type(), PICTYPE_BITMAP);
    EXPECT_TRUE(out->ownsHandle());
    out.reset(); // deletes bm
    desc.picType = PICTYPE_ICON;
    desc.handle = icon;
    // With FALSE the picture does not own the icon, so it survives out.reset() and the test
    // destroys it afterwards.
    ASSERT_EQ(OleCreatePictureIndirect(&desc, FALSE, &out), S_OK);
    out.reset();
    DestroyIcon(icon);

    // The empty picture has no handle and zero size, and saving it produces nothing.
    PicturePtr none = Picture::None();
    EXPECT_EQ(none->Type(), PICTYPE_NONE);
    EXPECT_EQ(none->Handle(), 0u);
    EXPECT_EQ(none->Width(), 0);
    EXPECT_FALSE(none->SaveToMemory());
}

TEST_F(PictureTest, SavedPicturesLoadBackWithTheSamePixels) {
    uxtest::TempDir dir;
    uxtest::Canvas cv(5, 3, RGB(1, 2, 3));
    SetPixelV(cv.dc(), 4, 2, RGB(250, 0, 9));
    // Keep an independent copy of the canvas as the picture's bitmap.
    MemoryDC mem(cv.dc());
    mem.SetBitmap(GdiObject(CreateBitmap(5, 3, 1, 32, nullptr)));
    BitBlt(mem.dc(), 0, 0, 5, 3, cv.dc(), 0, 0, SRCCOPY);
    // TakeBitmap detaches the bitmap from the memory DC and release hands over the raw handle;
    // from the next line on, the picture owns it.
    const HBITMAP copy = mem.TakeBitmap().release();

    PicturePtr bitmap = Picture::FromBitmap(copy);
    ASSERT_TRUE(bitmap->SaveToFile(dir.file("a.bmp")));
    CodecResult<PicturePtr> loaded = Picture::LoadFromFile(dir.file("a.bmp"));
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value()->Type(), PICTYPE_BITMAP);
    EXPECT_EQ(loaded.value()->pixelSize(), (SIZE{5, 3}));
    // Compares the decoded pixel vectors, so the bottom-right pixel set above must survive saving
    // and loading.
    EXPECT_EQ(ImageFromBitmap(loaded.value()->Handle()).value().px, ImageFromBitmap(copy).value().px);

    // The cursor flag and hot spot (5, 6) must survive the .cur file as well as the pixels and
    // mask.
    PicturePtr cursor = Picture::FromIcon(MakeIcon(8, 8, true, {5, 6}));
    ASSERT_TRUE(cursor->SaveToFile(dir.file("b.cur")));
    CodecResult<PicturePtr> back = Picture::LoadFromFile(dir.file("b.cur"));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back.value()->Type(), PICTYPE_ICON);
    Image before = ImageFromIcon(cursor->Handle()).value(),
          after = ImageFromIcon(back.value()->Handle()).value();
    EXPECT_EQ(after.px, before.px);
    EXPECT_EQ(after.mask, before.mask);
    EXPECT_TRUE(after.cursor);
    EXPECT_EQ(after.hotSpot, (POINT{5, 6}));
}

TEST_F(PictureTest, DamagedFilesGiveAnErrorAndNoHandle) {
    uxtest::TempDir dir;
    // 'B','M' followed by three bytes is too short for a BMP file header. The error message is
    // prefixed with the file's path.
    const Bytes junk = {'B', 'M', 1, 2, 3};
    ASSERT_TRUE(WriteImageFile(dir.file("bad.bmp"), junk));
    CodecResult<PicturePtr> r = Picture::LoadFromFile(dir.file("bad.bmp"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), dir.file("bad.bmp") + ": truncated BMP file header");
    EXPECT_FALSE(Picture::LoadFromFile(dir.file("missing.png")));
    EXPECT_FALSE(Picture::LoadFromMemory(Bytes{}));
}

} // namespace
