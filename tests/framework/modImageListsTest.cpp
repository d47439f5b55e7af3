// Image-list routines over both kinds of list: the host's standard "ImageList" control and a list of
// the library's own kind (reached by ItemIndex and hImageList).
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/framework/modImageLists.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/ImageListControl.h"
#include "uxkit2/host/StdPicture.h"

using namespace plat;
using namespace plat::host;
using uxtest::Canvas;

namespace {

// Fence marks untouched pixels; the images use pure red and pure blue so exact pixel counts are
// reliable.
constexpr COLORREF kFence = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A stand-in with the members the routines use of the library's own list.
class OwnKindList : public DispatchObject {
  public:
    // A 4 x 4 list with a mask, the same image size the foreign list gets, so the size check
    // expects 4 for both kinds.
    OwnKindList() { list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 4, 4); }
    ~OwnKindList() override { ImageList_Destroy(list); }
    const ClassInfo& Class() const override {
        // Exposes only the class name and two read members, hImageList and ItemIndex taking vKey,
        // which the routines reach on this kind of list.
        static const ClassInfo info = ClassBuilder<OwnKindList>("rkxImageList")
                                          .Get("hImageList", 0, &OwnKindList::Handle)
                                          .Get("ItemIndex", 5, &OwnKindList::ItemIndex, {"vKey"})
                                          .Build();
        return info;
    }
    int32_t Handle() const { return static_cast<int32_t>(list); }
    // Only "open" is known, at 2, and the cases expect 3 for it, so ImageIndexFromKey returns the
    // zero-based index plus one. The -1 returned for any other key turns into 0.
    int32_t ItemIndex(const Variant& key) const { return CStr(key) == "open" ? 2 : -1; }
    HIMAGELIST list;
};

// A 4 x 4 bitmap picture of one colour.
PicturePtr SolidPicture(COLORREF colour) {
    // Fills a canvas with the colour and copies it into a memory DC. That DC's bitmap is then
    // handed over to the picture, so the picture no longer depends on the canvas.
    Canvas c(4, 4, colour);
    MemoryDC copy(c.dc(), 4, 4);
    BitBlt(copy.dc(), 0, 0, 4, 4, c.dc(), 0, 0, SRCCOPY);
    return Picture::FromBitmap(copy.TakeBitmap().release());
}

struct ImageListRoutines : testing::Test {
    System sys;
    // A fresh control per test; SetUp gives it 4 x 4 images and two entries.
    std::shared_ptr<ImageListControl> foreign = std::make_shared<ImageListControl>();
    void SetUp() override {
        foreign->SetImageWidth(4);
        foreign->SetImageHeight(4);
        // No image pixel has this mask colour, so none of them turns transparent.
        foreign->SetMaskColor(RGB(1, 2, 3));
        auto images = foreign->GetListImages();
        // The index argument is left missing, so each image is appended: red becomes item 1 and
        // blue item 2.
        images->Add(Variant::Missing(), Variant("Red"), Variant(StdPicture::Wrap(SolidPicture(kRed))));
        images->Add(Variant::Missing(), Variant("blue"), Variant(StdPicture::Wrap(SolidPicture(kBlue))));
    }
};

TEST_F(ImageListRoutines, IndexFromKeyReadsNumbersAndLooksUpKeysOfBothKinds) {
    auto own = std::make_shared<OwnKindList>();
    struct Case {
        ObjectRef list;
        Variant picture;
        int32_t expected;
    } cases[] = {
        {foreign, Variant("5"), 5},    {foreign, Variant(int32_t(0)), 0}, {foreign, Variant("0"), 0},
        {foreign, Variant("BLUE"), 2}, {foreign, Variant("red"), 1},      {foreign, Variant("none"), 0},
        {own, Variant("open"), 3},     {own, Variant("shut"), 0},         {own, Variant("3rd"), 3},
        {nullptr, Variant("open"), 0}, {nullptr, Variant(int32_t(7)), 7},
    };
    // Numbers, whether values or numeric text, come back unchanged, and keys match regardless of
    // case ("BLUE" gives 2). Unknown keys give 0, and "3rd" on the own kind is read as its leading
    // 3. Without a list, numbers still pass through but keys give 0.
    for (const auto& c : cases)
        EXPECT_EQ(uxkit2::ImageIndexFromKey(c.list, c.picture), c.expected) << DebugString(c.picture);
}

TEST_F(ImageListRoutines, IconSizeOfBothKinds) {
    auto own = std::make_shared<OwnKindList>();
    int w = 0, h = 0;
    ASSERT_TRUE(uxkit2::GetListIconSize(foreign, w, h));
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    ASSERT_TRUE(uxkit2::GetListIconSize(own, w, h));
    EXPECT_EQ(w, 4);
    // Success fills both sizes for either kind; no list returns false.
    EXPECT_FALSE(uxkit2::GetListIconSize(nullptr, w, h));
}

TEST_F(ImageListRoutines, ForeignListDrawsFromItsPicturesInDesignModeAndItsHandleInRunMode) {
    // Both modes must give the same pixels. Item 2 (blue) lands at 3,1 as a 4 x 4 block covering x
    // 3..6 and y 1..4, which is 16 pixels, and the other 44 of the 60 stay fence.
    for (bool runMode : {false, true}) {
        Canvas c(10, 6, kFence);
        uxkit2::DrawListImage(c.dc(), foreign, 2, 3, 1, true, false, 0, runMode);
        EXPECT_EQ(c.count(kBlue), 16) << runMode;
        EXPECT_EQ(c.at(3, 1), kBlue);
        EXPECT_EQ(c.at(6, 4), kBlue);
        EXPECT_EQ(c.count(kFence), 60 - 16);
    }
}

TEST_F(ImageListRoutines, DisabledAndMonochromeImagesAreNotTheirColours) {
    // Passing the control's image-list handle directly lets these calls draw without going through
    // the control.
    auto handle = static_cast<HANDLE>(foreign->hImageList());
    Canvas plain(6, 6, kFence), disabled(6, 6, kFence), mono(6, 6, kFence);
    // Here index 0 is red, so this routine counts from zero, unlike the item numbers above.
    ASSERT_TRUE(
        uxkit2::DrawImageListIcon(plain.dc(), handle, 0, 1, 1, true, false, false, 0, uxkit2::kNoColour));
    EXPECT_EQ(plain.count(kRed), 16);
    // With the first flag false the image is drawn with none of its red, yet it still covers the
    // fence.
    ASSERT_TRUE(
        uxkit2::DrawImageListIcon(disabled.dc(), handle, 0, 1, 1, false, false, false, 0, uxkit2::kNoColour));
    EXPECT_EQ(disabled.count(kRed), 0);
    EXPECT_NE(disabled.at(2, 2), kFence);
    // A colour in the last argument turns all 16 image pixels into that one colour.
    ASSERT_TRUE(uxkit2::DrawImageListIcon(mono.dc(), handle, 0, 1, 1, true, false, false, 0, RGB(7, 8, 9)));
    EXPECT_EQ(mono.count(RGB(7, 8, 9)), 16);
    // A zero handle makes the call return false.
    EXPECT_FALSE(uxkit2::DrawImageListIcon(mono.dc(), 0, 0, 1, 1, true, false, false, 0, uxkit2::kNoColour));
}

TEST_F(ImageListRoutines, GhostedImageBlendsTowardsTheGhostColour) {
    auto handle = static_cast<HANDLE>(foreign->hImageList());
    Canvas c(6, 6, kFence);
    // With the third flag set and blue given, no pixel stays pure red, yet the sample pixel keeps
    // some red beside its blue. So the image is mixed with the colour, not replaced by it. Corner
    // 0,0 lies outside the 1..4 block and stays fence.
    ASSERT_TRUE(uxkit2::DrawImageListIcon(c.dc(), handle, 0, 1, 1, true, false, true, RGB(0, 0, 255),
                                          uxkit2::kNoColour));
    EXPECT_EQ(c.count(kRed), 0);
    EXPECT_EQ(c.at(0, 0), kFence);
    COLORREF p = c.at(2, 2);
    EXPECT_GT(GetBValue(p), 0);
    EXPECT_GT(GetRValue(p), 0);
}

} // namespace
