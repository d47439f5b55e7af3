// The image list control through its dispatch interface, its file loader and its design look.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "support/TempDir.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/host/ClassBuilder.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/host/StdPicture.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/user/UserDraw.h"

using namespace plat;
using plat::host::Variant;
using uxkit2::rkxImageList;
using uxtest::Canvas;

namespace {

// A colour that the test images do not use, so any pixel still showing it was left untouched by
// drawing.
constexpr COLORREF kFence = RGB(0, 255, 0);

// A picture box as AddFromPictureBox reaches it: its device context and its picture.
class PictureBox : public host::DispatchObject {
  public:
    PictureBox(HDC dc, PicturePtr picture) : dc_(dc), picture_(std::move(picture)) {}
    const host::ClassInfo& Class() const override {
        // The class description is built once, as a function-local static, and exposes hDC and
        // Picture as read-only properties with ids 1 and 2.
        static const host::ClassInfo info = host::ClassBuilder<PictureBox>("PictureBox")
                                                .Get("hDC", 1, &PictureBox::hDC)
                                                .Get("Picture", 2, &PictureBox::Picture)
                                                .Build();
        return info;
    }
    // The device context is handed out as a 32-bit integer, the form in which the control's
    // members take handles.
    int32_t hDC() const { return static_cast<int32_t>(dc_); }
    Variant Picture() const { return Variant(host::StdPicture::Wrap(picture_)); }

  private:
    HDC dc_;
    PicturePtr picture_;
};

struct Members : testing::Test {
    System sys;
    std::shared_ptr<rkxImageList> il = std::make_shared<rkxImageList>();
    // Sets the control's default properties before each test, as a new control receives them.
    void SetUp() override { il->InitProperties(); }
};

// Each file format is written to disk and added; AddFromFile answers -1 for success, and each
// image is then drawn by its key, the file name.
TEST_F(Members, EveryImageFormatLoadsThroughAddFromFile) {
    uxtest::TempDir dir;
    Image image;
    image.width = image.height = 16;
    image.px.assign(256, 0xFF0000C8); // opaque red
    image.px[0] = 0xFFFF00FF;         // magenta corner: the bitmap's automatic mask colour
    struct Case {
        const char* name;
        CodecResult<Bytes> bytes;
        uxkit2::ImageTypes type;
    } cases[] = {{"a.bmp", EncodeBmp(image), uxkit2::IMAGE_BITMAP},
                 {"b.png", EncodePng(image), uxkit2::IMAGE_BITMAP},
                 {"c.ico", EncodeIco(image), uxkit2::IMAGE_ICON},
                 {"d.png", EncodePng(image), uxkit2::IMAGE_ICON}};
    int n = 0;
    for (auto& c : cases) {
        ASSERT_TRUE(c.bytes) << c.name;
        const std::string path = dir.path() + "/" + c.name;
        ASSERT_TRUE(WriteImageFile(path, c.bytes.value()));
        EXPECT_EQ(il->AddFromFile(path, c.type, Variant(c.name), false, -1, Variant::Missing()), -1)
            << c.name;
        EXPECT_EQ(il->ImageCount(), ++n);
        Canvas target(16, 16, kFence);
        // Draws the image chosen by its key; the centre pixel must be the red the image was filled
        // with.
        il->DrawImage(Variant(c.name), static_cast<int32_t>(target.dc()), 0, 0, false, false, false,
                      0x80000005, 0);
        EXPECT_EQ(target.at(8, 8), RGB(200, 0, 0)) << c.name;
    }
    // A file that does not exist makes AddFromFile answer 0 and adds nothing.
    EXPECT_EQ(il->AddFromFile(dir.path() + "/missing.png", uxkit2::IMAGE_BITMAP, Variant::Missing(), false,
                              -1, Variant::Missing()),
              0);
    EXPECT_EQ(il->ImageCount(), n);
}

// The picture box is 20 x 20 red with a blue corner, and only the first 10 columns land in the 16
// x 16 slot.
TEST_F(Members, PictureBoxAreaIsCutToThePictureAndItsCornerColourIsTransparent) {
    Canvas box(20, 20, RGB(200, 0, 0));
    SetPixelV(box.dc(), 0, 0, RGB(0, 0, 255));
    HBITMAP shown = CreateCompatibleBitmap(box.dc(), 20, 20); // only its size matters here
    Variant pic(std::make_shared<PictureBox>(box.dc(), Picture::FromBitmap(shown)));
    EXPECT_EQ(il->AddFromPictureBox(static_cast<int32_t>(box.dc()), pic, Variant("k"), 10, 0, -1), 1);
    Canvas target(16, 16, kFence);
    il->DrawImage(Variant("k"), static_cast<int32_t>(target.dc()), 0, 0, false, false, false, 0x80000005, 0);
    EXPECT_EQ(target.at(9, 15), RGB(200, 0, 0));
    EXPECT_EQ(target.at(10, 0), kFence); // beyond the picture: background, which is the mask colour
    // 6 * 16 = 96 fence pixels are columns 10 to 15 over all 16 rows, the part of the slot beyond
    // the picture.
    EXPECT_EQ(target.count(kFence), 6 * 16);
}

// The class reports fixed dispatch ids, and a 32 x 16 bitmap given to AddFromHandle becomes two 16
// x 16 images.
TEST_F(Members, DispatchByNameAndDispidWithOptionalArguments) {
    const auto& cls = il->Class();
    EXPECT_EQ(cls.name, "rkxImageList");
    EXPECT_EQ(cls.Find("ImageWidth", host::InvokeKind::Get)->id, 0x68030009);
    EXPECT_EQ(cls.Find("SaveToFile", host::InvokeKind::Method)->id, 0x60030017);
    EXPECT_EQ(cls.Find("ImagePictureStrip", host::InvokeKind::Get)->id, 0x68030000);
    Canvas c(16, 16, RGB(1, 1, 1));
    HBITMAP b = CreateCompatibleBitmap(c.dc(), 32, 16); // two images, one call
    EXPECT_TRUE(host::CBool(
        il->Call("AddFromHandle", {Variant(static_cast<int32_t>(b)), Variant(int32_t(0)), Variant("k")})));
    DeleteObject(b);
    EXPECT_EQ(host::CLng(il->Get("ImageCount")), 2);
    // The key "k" is found without regard to case, at 0-based index 0.
    EXPECT_EQ(host::CLng(il->Get("ItemIndex", {Variant("K")})), 0);
    // The default member answers the image-list handle.
    EXPECT_EQ(host::CLng(il->GetDefault()), il->hImageList());
    il->Let("ImageWidth", Variant(int32_t(32)));
    int w = 0, h = 0;
    ImageList_GetIconSize(static_cast<HANDLE>(il->hImageList()), &w, &h);
    EXPECT_EQ(w, 16); // stored only until the list is made again
    il->Call("Clear");
    EXPECT_EQ(il->ImageCount(), 0);
    ImageList_GetIconSize(static_cast<HANDLE>(il->hImageList()), &w, &h);
    EXPECT_EQ(w, 32);
    // A depth of 5 is refused with an Error, and ColourDepth keeps its earlier value.
    EXPECT_THROW(il->Let("ColourDepth", Variant(int32_t(5))), host::Error);
    EXPECT_EQ(il->ColourDepth(), uxkit2::ILC_COLOR);
}

// On a 38 x 38 canvas the design look draws its edge at the border and the size in the hot-track
// colour, and leaves the centre pixel unpainted.
TEST_F(Members, DesignLookShowsARaisedEdgeAndTheSizeInTheHotTrackColour) {
    Canvas c(38, 38, kFence);
    il->PaintDesignLook(c.dc(), 38, 38);
    EXPECT_NE(c.at(0, 0), kFence);
    EXPECT_EQ(c.at(37, 37), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_GT(c.count(GetSysColor(COLOR_HOTLIGHT)), 0);
    EXPECT_EQ(c.at(19, 19), kFence);
    // Painted again on the same context, the count (bottom left) is still in the context's text
    // colour and the size is the only thing in the hot-track colour.
    SetTextColor(c.dc(), RGB(0, 0, 0));
    il->PaintDesignLook(c.dc(), 38, 38);
    const int hot = c.count(GetSysColor(COLOR_HOTLIGHT));
    il->PaintDesignLook(c.dc(), 38, 38);
    EXPECT_EQ(c.count(GetSysColor(COLOR_HOTLIGHT)), hot);
    // PaintDesignLook leaves the context's text colour as it found it, so the count is drawn
    // black.
    EXPECT_EQ(GetTextColor(c.dc()), RGB(0, 0, 0));
    int black = 0;
    // Counts black pixels in columns 3 to 11 and rows 20 to 35, the bottom-left area where the
    // count is drawn.
    for (int y = 20; y < 36; ++y)
        for (int x = 3; x < 12; ++x)
            black += c.at(x, y) == RGB(0, 0, 0);
    EXPECT_GT(black, 0);
}

} // namespace
