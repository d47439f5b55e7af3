// Picture painting from picture objects: plain, transparent, disabled (with and without the
// platform's state drawing), dithered and tiled, on a 4 x 4 bitmap with a magenta mask colour and a
// 4 x 4 icon with a transparent frame.
#include <gtest/gtest.h>

#include <cmath>

#include "support/Canvas.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/painting/pcmPainting.h"

using namespace uxkit2;
using Picture = std::vector<std::string>;

namespace {

constexpr plat::COLORREF kFence = 0x00FF00, kMagenta = 0xFF00FF, kRed = 0x0000FF, kBlack = 0x000000;
constexpr plat::COLORREF kWhite = 0xFFFFFF, kBlue = 0xFF0000, kA = 0x0000AA;

const std::vector<std::pair<char, plat::COLORREF>> kLegend = {
    {'.', kFence}, {'M', kMagenta}, {'R', kRed}, {'K', kBlack}, {'W', kWhite}, {'B', kBlue}, {'A', kA},
};

const Picture kBitmapRows = {"MRRM", "RKKR", "RKKR", "MRRM"};

plat::COLORREF ColourOf(char ch) {
    for (auto [k, c] : kLegend)
        if (k == ch) return c;
    return kFence;
}

// A bitmap (not selected anywhere) with the pixels of the rows.
plat::HBITMAP MakeBitmap(const Picture& rows, int bitsPerPixel = 32) {
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    plat::MemoryDC image = bitsPerPixel == 1 ? plat::MemoryDC(0) : plat::MemoryDC(0, w, h);
    if (bitsPerPixel == 1) image.SetBitmap(plat::GdiObject(plat::CreateBitmap(w, h, 1, 1, nullptr)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plat::SetPixelV(image.dc(), x, y, ColourOf(rows[y][x]));
    return image.TakeBitmap().release();
}

plat::PicturePtr BitmapPicture(const Picture& rows) {
    return plat::Picture::FromBitmap(MakeBitmap(rows));
}

// A 4 x 4 icon: a blue square with a red centre inside a transparent one-pixel frame.
plat::PicturePtr IconPicture() {
    const plat::GdiObject colour(MakeBitmap({"KKKK", "KBBK", "KBRK", "KKKK"}));
    const plat::GdiObject mask(MakeBitmap({"WWWW", "WKKW", "WKKW", "WWWW"}, 1));
    plat::ICONINFO info;
    info.fIcon = plat::TRUE;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return plat::Picture::FromIcon(plat::CreateIconIndirect(&info));
}

// The embossed look of a shape drawn at (x0, y0): highlight one pixel right and down, shadow in
// place on top. `boxed`: the highlight is cut at the shape's own box, as when the look is made in a
// work bitmap of the picture's size.
Picture Embossed(int w, int h, const Picture& shape, int x0, int y0, char highlight, char shadow,
                 bool boxed = false) {
    Picture out(h, std::string(w, '.'));
    const int right = boxed ? x0 + static_cast<int>(shape[0].size()) : w;
    const int bottom = boxed ? y0 + static_cast<int>(shape.size()) : h;
    for (int y = 0; y < static_cast<int>(shape.size()); ++y)
        for (int x = 0; x < static_cast<int>(shape[y].size()); ++x)
            if (shape[y][x] == '#' && y0 + y + 1 < bottom && x0 + x + 1 < right)
                out[y0 + y + 1][x0 + x + 1] = highlight;
    for (int y = 0; y < static_cast<int>(shape.size()); ++y)
        for (int x = 0; x < static_cast<int>(shape[y].size()); ++x)
            if (shape[y][x] == '#') out[y0 + y][x0 + x] = shadow;
    return out;
}

struct PaintingPicture : testing::Test {
    plat::System sys;
    // The system 3D colours come first: the highlight is white in the classic scheme.
    std::vector<std::pair<char, plat::COLORREF>> legend = [] {
        std::vector<std::pair<char, plat::COLORREF>> l = {{'H', plat::GetSysColor(plat::COLOR_3DHIGHLIGHT)},
                                                          {'S', plat::GetSysColor(plat::COLOR_BTNSHADOW)}};
        l.insert(l.end(), kLegend.begin(), kLegend.end());
        return l;
    }();
};

TEST_F(PaintingPicture, StandardCopiesTheBitmapPartAndStretchesTheIcon) {
    auto bitmap = BitmapPicture(kBitmapRows);
    auto icon = IconPicture();
    pcmPainting painting;
    uxtest::Canvas c(6, 4, kFence);
    painting.PaintStandardPicture(c.dc(), bitmap.get(), 1, 1, 2, 3, 2, 0);
    EXPECT_EQ(c.picture(kLegend), (Picture{"......", ".RM...", ".KR...", ".KR..."}));

    uxtest::Canvas i(8, 8, kFence);
    painting.PaintStandardPicture(i.dc(), icon.get(), 0, 0, 8, 8);
    EXPECT_EQ(i.picture(kLegend), (Picture{"........", "........", "..BBBB..", "..BBBB..", "..BBRR..",
                                           "..BBRR..", "........", "........"}));
}

TEST_F(PaintingPicture, TransparentBitmapAndIcon) {
    auto bitmap = BitmapPicture(kBitmapRows);
    auto icon = IconPicture();
    pcmPainting painting;
    uxtest::Canvas c(6, 6, kFence);
    painting.PaintTransparentPicture(c.dc(), bitmap.get(), 1, 1, 4, 4, 0, 0, kMagenta);
    EXPECT_EQ(c.picture(kLegend), (Picture{"......", "..RR..", ".RKKR.", ".RKKR.", "..RR..", "......"}));

    // The mask colour does not occur: the bitmap is copied opaque.
    uxtest::Canvas o(4, 4, kFence);
    painting.PaintTransparentPicture(o.dc(), bitmap.get(), 0, 0, 4, 4, 0, 0, kBlue);
    EXPECT_EQ(o.picture(kLegend), kBitmapRows);

    // An icon: the field around it and its transparent frame are keyed out, whatever the area.
    uxtest::Canvas i(6, 6, kFence);
    painting.PaintTransparentPicture(i.dc(), icon.get(), 1, 1, 5, 5, 0, 0, kMagenta);
    EXPECT_EQ(i.picture(kLegend), (Picture{"......", "......", "..BB..", "..BR..", "......", "......"}));
}

TEST_F(PaintingPicture, DisabledBitmapAndIconThroughStateDrawing) {
    auto bitmap = BitmapPicture(kBitmapRows);
    auto icon = IconPicture();
    pcmPainting painting;
    uxtest::Canvas c(6, 6, kFence);
    painting.PaintDisabledPicture(c.dc(), bitmap.get(), 1, 1, 4, 4, 0, 0, kMagenta);
    const Picture bitmapShape = {".##.", "####", "####", ".##."};
    EXPECT_EQ(c.picture(legend), Embossed(6, 6, bitmapShape, 1, 1, 'H', 'S'));

    uxtest::Canvas i(6, 6, kFence);
    painting.PaintDisabledPicture(i.dc(), icon.get(), 1, 1, 4, 4, 0, 0, kMagenta);
    const Picture iconShape = {"....", ".##.", ".##.", "...."};
    EXPECT_EQ(i.picture(legend), Embossed(6, 6, iconShape, 1, 1, 'H', 'S'));

    // The extended form hands icons to the state drawing too: its colours do not show.
    uxtest::Canvas x(6, 6, kFence);
    painting.PaintDisabledPictureEx(x.dc(), icon.get(), 1, 1, 4, 4, 0, 0, kMagenta, kRed, kBlue);
    EXPECT_EQ(x.picture(legend), Embossed(6, 6, iconShape, 1, 1, 'H', 'S'));

    // And bitmaps to PaintDisabledDC in its own colours.
    uxtest::Canvas b(6, 6, kFence);
    painting.PaintDisabledPictureEx(b.dc(), bitmap.get(), 1, 1, 4, 4, 0, 0, kMagenta, kRed, kBlue);
    EXPECT_EQ(b.picture(legend), Embossed(6, 6, bitmapShape, 1, 1, 'R', 'B', true));
}

TEST_F(PaintingPicture, DisabledFallsBackWhenThereIsNoStateDrawing) {
    auto bitmap = BitmapPicture(kBitmapRows);
    auto icon = IconPicture();
    pcmPainting painting;
    painting.SetStateDrawing(nullptr);
    uxtest::Canvas c(6, 6, kFence), i(6, 6, kFence);
    painting.halftonePalette(); // made on first use, it lives with the instance
    const size_t live = uxtest::LiveObjects();

    // The system 3D colours, drawn by the painting service itself.
    painting.PaintDisabledPicture(c.dc(), bitmap.get(), 1, 1, 4, 4, 0, 0, kMagenta);
    EXPECT_EQ(c.picture(legend), Embossed(6, 6, {".##.", "####", "####", ".##."}, 1, 1, 'H', 'S', true));

    // An icon goes over the mask colour first; its frame is keyed out with it.
    painting.PaintDisabledPictureEx(i.dc(), icon.get(), 1, 1, 4, 4, 0, 0, kMagenta, kRed, kBlue);
    EXPECT_EQ(i.picture(legend), Embossed(6, 6, {"....", ".##.", ".##.", "...."}, 1, 1, 'R', 'B', true));

    EXPECT_EQ(uxtest::LiveObjects(), live);
}

TEST_F(PaintingPicture, DitheredIsTheUnionStateInTheColour) {
    auto bitmap = BitmapPicture(kBitmapRows);
    auto icon = IconPicture();
    pcmPainting painting;
    for (const plat::Picture* pic : {bitmap.get(), icon.get()}) {
        uxtest::Canvas c(6, 6, kFence), expected(6, 6, kFence);
        painting.PaintDitheredPicture(c.dc(), pic, 1, 1, 4, 4, 0x80000008);
        const plat::GdiObject brush(plat::CreateSolidBrush(plat::GetSysColor(plat::COLOR_WINDOWTEXT)));
        const plat::UINT kind = pic->Type() == plat::PICTYPE_BITMAP ? plat::DST_BITMAP : plat::DST_ICON;
        plat::DrawState(expected.dc(), brush.get(), nullptr, static_cast<intptr_t>(pic->Handle()), 0, 1, 1, 4,
                        4, plat::DSS_UNION | kind);
        EXPECT_EQ(c.picture(kLegend), expected.picture(kLegend)) << pic->Type();
        EXPECT_LT(c.count(kFence), 36) << pic->Type();
    }
}

TEST_F(PaintingPicture, TilesAreCutAtTheRightAndBottom) {
    auto bitmap = BitmapPicture({"RKB", "KWA"});
    pcmPainting painting;
    uxtest::Canvas c(10, 7, kFence);
    // 8 x 5 from (1, 1): tiles at x 1, 4, 7 (the last 2 wide) and y 1, 3, 5 (the last 1 high).
    painting.TileBitmapToDC(c.dc(), bitmap.get(), 5, 5, 3, 2, 1, 1, 8, 5);
    EXPECT_EQ(c.picture(kLegend), (Picture{"..........", ".RKBRKBRK.", ".KWAKWAKW.", ".RKBRKBRK.",
                                           ".KWAKWAKW.", ".RKBRKBRK.", ".........."}));
    // A tile of no size draws nothing (and does not loop forever).
    uxtest::Canvas e(4, 4, kFence);
    painting.TileBitmapToDC(e.dc(), bitmap.get(), 0, 0, 0, 2, 0, 0, 4, 4);
    painting.TileBitmapToDC(e.dc(), bitmap.get(), 0, 0, 3, -1, 0, 0, 4, 4);
    EXPECT_EQ(e.count(kFence), 16);
}

// A surface in pixels, as the host's picture boxes and forms are in this library.
class PixelSurface : public plat::TileTarget {
  public:
    explicit PixelSurface(uxtest::Canvas& c) : c_(c) {}
    plat::HDC hDC() const override { return c_.dc(); }
    double ScaleWidth() const override { return c_.width(); }
    double ScaleHeight() const override { return c_.height(); }
    double ScaleX(double v, int from, int to) const override { return Convert(v, from, to); }
    double ScaleY(double v, int from, int to) const override { return Convert(v, from, to); }

  private:
    static double Convert(double v, int from, int to) {
        if (from == plat::kScaleHimetric && to == plat::kScalePixels) return v * 96 / 2540;
        ADD_FAILURE() << "unexpected conversion " << from << " -> " << to;
        return v;
    }
    uxtest::Canvas& c_;
};

TEST_F(PaintingPicture, TileToObjectCoversTheWholeSurfaceAtThePictureSize) {
    auto bitmap = BitmapPicture({"RKB", "KWA"});
    pcmPainting painting;
    uxtest::Canvas c(7, 3, kFence);
    PixelSurface surface(c);
    painting.TileBitmapToObject(bitmap.get(), surface);
    EXPECT_EQ(c.picture(kLegend), (Picture{"RKBRKBR", "KWAKWAK", "RKBRKBR"}));
}

TEST_F(PaintingPicture, NothingAndNonBitmapsDrawNothingWhereTheyShouldNot) {
    auto none = plat::Picture::None();
    auto icon = IconPicture();
    pcmPainting painting;
    uxtest::Canvas c(6, 6, kFence);
    PixelSurface surface(c);
    painting.halftonePalette(); // made on first use, it lives with the instance
    const size_t live = uxtest::LiveObjects();
    for (const plat::Picture* pic : std::initializer_list<const plat::Picture*>{nullptr, none.get()}) {
        painting.PaintStandardPicture(c.dc(), pic, 0, 0, 4, 4);
        painting.PaintTransparentPicture(c.dc(), pic, 0, 0, 4, 4, 0, 0, kMagenta);
        painting.PaintDisabledPicture(c.dc(), pic, 0, 0, 4, 4, 0, 0, kMagenta);
        painting.PaintDisabledPictureEx(c.dc(), pic, 0, 0, 4, 4, 0, 0, kMagenta, kRed, kBlue);
        painting.PaintDitheredPicture(c.dc(), pic, 0, 0, 4, 4, kRed);
        painting.TileBitmapToDC(c.dc(), pic, 0, 0, 2, 2, 0, 0, 6, 6);
        painting.TileBitmapToObject(pic, surface);
    }
    // Tiling takes bitmaps only.
    painting.TileBitmapToDC(c.dc(), icon.get(), 0, 0, 2, 2, 0, 0, 6, 6);
    painting.TileBitmapToObject(icon.get(), surface);
    EXPECT_EQ(c.count(kFence), 36);
    EXPECT_EQ(uxtest::LiveObjects(), live);
}

TEST_F(PaintingPicture, EveryLookRestoresTheTargetAndLeavesNoObjectBehind) {
    auto bitmap = BitmapPicture(kBitmapRows);
    auto icon = IconPicture();
    uxtest::Canvas c(12, 12, kFence);
    plat::SetTextColor(c.dc(), kA);
    plat::SetBkColor(c.dc(), kBlue);
    const plat::HGDIOBJ bitmapBefore = plat::GetCurrentObject(c.dc(), plat::OBJ_BITMAP);
    const plat::HGDIOBJ brushBefore = plat::GetCurrentObject(c.dc(), plat::OBJ_BRUSH);
    const plat::HGDIOBJ palBefore = plat::GetCurrentObject(c.dc(), plat::OBJ_PAL);
    PixelSurface surface(c);
    const size_t live = uxtest::LiveObjects();
    {
        pcmPainting painting;
        for (const plat::Picture* pic : {bitmap.get(), icon.get()}) {
            painting.PaintStandardPicture(c.dc(), pic, 0, 0, 4, 4);
            painting.PaintTransparentPicture(c.dc(), pic, 1, 1, 4, 4, 0, 0, kMagenta);
            painting.PaintDisabledPicture(c.dc(), pic, 2, 2, 4, 4, 0, 0, kMagenta);
            painting.PaintDisabledPictureEx(c.dc(), pic, 3, 3, 4, 4, 0, 0, kMagenta, kRed, kBlue);
            painting.PaintDitheredPicture(c.dc(), pic, 4, 4, 4, 4, kRed);
        }
        painting.TileBitmapToDC(c.dc(), bitmap.get(), 0, 0, 4, 4, 6, 6, 6, 6, painting.halftonePalette());
        painting.TileBitmapToObject(bitmap.get(), surface);
        painting.SetStateDrawing(nullptr);
        painting.PaintDisabledPicture(c.dc(), bitmap.get(), 2, 2, 4, 4, 0, 0, kMagenta);
        painting.PaintDisabledPictureEx(c.dc(), icon.get(), 3, 3, 4, 4, 0, 0, kMagenta, kRed, kBlue);
    }
    EXPECT_EQ(uxtest::LiveObjects(), live);
    EXPECT_EQ(plat::GetTextColor(c.dc()), kA);
    EXPECT_EQ(plat::GetBkColor(c.dc()), kBlue);
    EXPECT_EQ(plat::GetCurrentObject(c.dc(), plat::OBJ_BITMAP), bitmapBefore);
    EXPECT_EQ(plat::GetCurrentObject(c.dc(), plat::OBJ_BRUSH), brushBefore);
    EXPECT_EQ(plat::GetCurrentObject(c.dc(), plat::OBJ_PAL), palBefore);
}

} // namespace
