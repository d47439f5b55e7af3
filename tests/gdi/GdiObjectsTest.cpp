// Lines, objects and their lifetime, icons, system colours and colour translation.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "uxkit2/gdi/GdiObjects.h"

using namespace plat;
using uxtest::Canvas;

namespace {

// Tests the platform's GDI layer by drawing into small Canvas helpers and checking pixels, either
// one at a time or as character pictures where each letter maps to a colour. Each test gets a
// fresh System from this fixture. Beyond pixels, the tests check handle bookkeeping: which objects
// refuse deletion while selected, which are stock and left out of live counts, and that counts
// return to their start once each test frees what it made.
struct ObjectsTest : testing::Test {
    System sys;
};

// Each case draws a 1-pixel black line on a white 5 x 4 canvas, and the last point is never
// painted. So 0,1 to 4,1 fills x 0..3, the reversed line fills x 1..4, the diagonal 0,0 to 3,3
// paints three pixels and a zero-length line paints none, while the current position still ends on
// the end point.
TEST_F(ObjectsTest, LinesLeaveTheirEndPointUnpainted) {
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {0, 1, 4, 1, {".....", "xxxx.", ".....", "....."}},
        {4, 1, 0, 1, {".....", ".xxxx", ".....", "....."}},
        {2, 0, 2, 3, {"..x..", "..x..", "..x..", "....."}},
        {0, 0, 3, 3, {"x....", ".x...", "..x..", "....."}},
        {1, 1, 1, 1, {".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        Canvas cv(5, 4, RGB(255, 255, 255));
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(cv.dc(), pen);
        MoveToEx(cv.dc(), c.x0, c.y0, nullptr);
        LineTo(cv.dc(), c.x1, c.y1);
        POINT pos;
        GetCurrentPositionEx(cv.dc(), &pos);
        EXPECT_EQ(pos, (POINT{c.x1, c.y1}));
        EXPECT_EQ(cv.picture({{'.', RGB(255, 255, 255)}, {'x', 0}}), c.want) << c.x0 << "," << c.y0;
        SelectObject(cv.dc(), old);
        DeleteObject(pen);
    }
}

TEST_F(ObjectsTest, SharedSolidPensAreOnePerColourBoundedAndSurviveDeletion) {
    const size_t pens = sys.handles().liveCount(ObjKind::Pen);
    HPEN red = gdi::SharedSolidPen(RGB(255, 0, 0));
    ASSERT_NE(red, 0u);
    EXPECT_EQ(gdi::SharedSolidPen(RGB(255, 0, 0)), red) << "the same colour shares one pen";
    EXPECT_NE(gdi::SharedSolidPen(RGB(0, 0, 255)), red);
    // Drawn like any pen; deleting it leaves it for the next user.
    Canvas cv(4, 1, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(cv.dc(), red);
    MoveToEx(cv.dc(), 0, 0, nullptr);
    LineTo(cv.dc(), 3, 0);
    SelectObject(cv.dc(), old);
    EXPECT_EQ(cv.picture({{'.', RGB(255, 255, 255)}, {'r', RGB(255, 0, 0)}}),
              (std::vector<std::string>{"rrr."}));
    DeleteObject(red);
    // DeleteObject leaves the shared pen alive, so the cache hands back the very same handle.
    EXPECT_EQ(gdi::SharedSolidPen(RGB(255, 0, 0)), red);
    // Past the bound a caller is told to make its own pen: the cache does not grow.
    for (COLORREF c = 1; c <= gdi::kMaxSharedPens; ++c)
        gdi::SharedSolidPen(c);
    // Red and blue already hold two slots, so after the loop asks for kMaxSharedPens more colours
    // the cache is certainly full and an unseen colour gets 0.
    EXPECT_EQ(gdi::SharedSolidPen(RGB(1, 2, 3)), 0u);
    // They are stock objects: nothing a caller must free, so leak counts do not see them.
    EXPECT_EQ(sys.handles().liveCount(ObjKind::Pen), pens);
}

TEST_F(ObjectsTest, XorPenTwiceRestores) {
    Canvas cv(4, 1, RGB(10, 20, 30));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(cv.dc(), pen);
    SetROP2(cv.dc(), R2_XORPEN);
    MoveToEx(cv.dc(), 0, 0, nullptr);
    // The line to x = 4 stops before its end point, which is also the canvas edge, so all four
    // pixels 0..3 are flipped.
    LineTo(cv.dc(), 4, 0);
    // XOR with pure red changes only the red byte: 10 ^ 255 = 245, while green and blue stay put.
    EXPECT_EQ(cv.at(1, 0), RGB(10 ^ 255, 20, 30));
    MoveToEx(cv.dc(), 0, 0, nullptr);
    LineTo(cv.dc(), 4, 0);
    // XORing the same pen again undoes it on every pixel, since 245 ^ 255 = 10.
    EXPECT_EQ(cv.count(RGB(10, 20, 30)), 4);
    SelectObject(cv.dc(), old);
    DeleteObject(pen);
}

TEST_F(ObjectsTest, RectangleOutlinesAndFillsInsideRightAndBottom) {
    Canvas cv(5, 4, RGB(255, 255, 255));
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    HGDIOBJ oldBrush = SelectObject(cv.dc(), grey);
    // The default black pen outlines columns and rows 0..3 and never reaches x = 4, because the
    // right and bottom edges are exclusive; the brush fills only the 2 x 2 inside.
    Rectangle(cv.dc(), 0, 0, 4, 4);
    EXPECT_EQ(cv.picture({{'.', RGB(255, 255, 255)}, {'x', 0}, {'g', RGB(128, 128, 128)}}),
              (std::vector<std::string>{"xxxx.", "xggx.", "xggx.", "xxxx."}));
    SelectObject(cv.dc(), oldBrush);
    DeleteObject(grey);
}

TEST_F(ObjectsTest, SelectedObjectsCannotBeDeletedAndNothingLeaks) {
    size_t before = uxtest::LiveObjects();
    {
        Canvas cv(4, 4);
        HPEN pen = CreatePen(PS_SOLID, 1, 0);
        HGDIOBJ old = SelectObject(cv.dc(), pen);
        // Deletion is refused for any object selected into a DC, both the new pen and the canvas's
        // own bitmap.
        EXPECT_FALSE(DeleteObject(pen));
        EXPECT_FALSE(DeleteObject(cv.bitmap()));
        // A bitmap lives in one memory context at a time.
        HDC other = CreateCompatibleDC(0);
        EXPECT_EQ(SelectObject(other, cv.bitmap()), 0u);
        DeleteDC(other);
        SelectObject(cv.dc(), old);
        // With the original pen back in the DC, the pen is free and deletes.
        EXPECT_TRUE(DeleteObject(pen));
        // Stock objects refuse deletion.
        EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
    }
    // Leaving the block destroys the canvas, and the count must match the start, which also shows
    // the pen and temporary DC are gone.
    EXPECT_EQ(uxtest::LiveObjects(), before);
}

TEST_F(ObjectsTest, SaveAndRestoreBringBackStateAndObjects) {
    Canvas cv(4, 4);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    int level = SaveDC(cv.dc());
    SelectObject(cv.dc(), red);
    SetTextColor(cv.dc(), RGB(1, 2, 3));
    IntersectClipRect(cv.dc(), 0, 0, 1, 1);
    // One RestoreDC to the saved level undoes the brush selection, text colour and clip
    // intersection together.
    ASSERT_TRUE(RestoreDC(cv.dc(), level));
    // The restored values are the canvas DC's defaults: black text and the stock white brush.
    EXPECT_EQ(GetTextColor(cv.dc()), 0u);
    EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    RECT box;
    GetClipBox(cv.dc(), &box);
    EXPECT_EQ(box, (RECT{0, 0, 4, 4}));
    // The restore deselected the red brush, so it can now be deleted.
    EXPECT_TRUE(DeleteObject(red));
    // The only saved state was consumed by the restore, so a relative restore of -1 has nothing
    // left and fails.
    EXPECT_FALSE(RestoreDC(cv.dc(), -1));
}

TEST_F(ObjectsTest, IconDrawsThroughItsMask) {
    // 2 x 1 icon: left pixel opaque red, right pixel transparent.
    HDC screen = GetDC(0);
    HBITMAP colour = CreateCompatibleBitmap(screen, 2, 1);
    ReleaseDC(0, screen);
    const uint8_t maskBits[] = {0x40, 0};
    HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
    HDC m = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(m, colour);
    SetPixelV(m, 0, 0, RGB(255, 0, 0));
    SetPixelV(m, 1, 0, RGB(0, 0, 0));
    SelectObject(m, old);
    DeleteDC(m);
    // The icon still draws after both source bitmaps are deleted on the next lines, so it does not
    // depend on them.
    ICONINFO info{TRUE, 0, 0, mask, colour};
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(colour);
    DeleteObject(mask);
    ASSERT_NE(icon, 0u);

    Canvas cv(4, 2, RGB(0, 255, 0));
    // Drawn at its own 2 x 1 size from x = 1: the opaque pixel lands on x = 1 and the transparent
    // one leaves x = 2 green.
    DrawIcon(cv.dc(), 1, 0, icon);
    EXPECT_EQ(cv.at(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(cv.at(2, 0), RGB(0, 255, 0));
    DrawIconEx(cv.dc(), 0, 1, icon, 4, 1, 0, 0, DI_NORMAL); // stretched
    // Stretched to 4 x 1, each source pixel covers two columns, so row 1 reads red, red, green,
    // green.
    EXPECT_EQ(cv.picture({{'r', RGB(255, 0, 0)}, {'g', RGB(0, 255, 0)}})[1], "rrgg");
    EXPECT_FALSE(DrawIconEx(cv.dc(), 0, 0, icon, 0, 0, 1, 0, DI_NORMAL)); // no animation frames

    ICONINFO back;
    // GetIconInfo hands back bitmaps the caller must delete, as the next lines do before the leak
    // count.
    ASSERT_TRUE(GetIconInfo(icon, &back));
    BITMAP bm;
    GetObject(back.hbmColor, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 2);
    DeleteObject(back.hbmColor);
    DeleteObject(back.hbmMask);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(uxtest::LiveObjects(), 0u + 2u); // the canvas's DC and bitmap
}

TEST_F(ObjectsTest, OleColoursTranslate) {
    struct Case {
        OLE_COLOR in;
        HRESULT hr;
        COLORREF out;
    };
    // A top byte of 0 passes the colour through unchanged; 0x80 in the top byte names a system
    // colour index in the low byte, so 0x8000000F means index 15 and 0x80000018 index 24, while
    // indexes 25 and 31 fail. The top bytes 0x01 and 0xFF also fail.
    const Case cases[] = {
        {0x00123456, S_OK, 0x00123456},
        {0x8000000F, S_OK, RGB(0xD4, 0xD0, 0xC8)},
        {0x80000018, S_OK, RGB(0xFF, 0xFF, 0xE1)},
        {0x80000019, E_INVALIDARG, 0}, // index 25 is unknown
        {0x8000001F, E_INVALIDARG, 0},
        {0x01000003, E_INVALIDARG, 0},
        {0xFFFFFFFF, E_INVALIDARG, 0},
    };
    for (const Case& c : cases) {
        COLORREF out = 0;
        EXPECT_EQ(OleTranslateColor(c.in, 0, &out), c.hr) << std::hex << c.in;
        // On failure only the HRESULT is checked.
        if (c.hr == S_OK) {
            EXPECT_EQ(out, c.out) << std::hex << c.in;
        }
    }
}

TEST_F(ObjectsTest, SchemeSwitchChangesColoursBrushesAndTellsListeners) {
    int told = 0;
    // The listener counts how often a scheme change is announced.
    gdi::state().sysColourListeners.push_back([&] { ++told; });
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    Canvas cv(1, 1);
    RECT r{0, 0, 1, 1};
    FillRect(cv.dc(), &r, face);
    EXPECT_EQ(cv.at(0, 0), RGB(0xD4, 0xD0, 0xC8));
    ASSERT_TRUE(SetColorScheme("standard"));
    // The brush fetched before the switch now paints the new face colour, so GetSysColorBrush's
    // brush follows the scheme.
    FillRect(cv.dc(), &r, face);
    EXPECT_EQ(cv.at(0, 0), RGB(0xC0, 0xC0, 0xC0));
    // A system colour index plus one, cast to a brush, fills with that colour, and COLOR_WINDOW is
    // white here.
    FillRect(cv.dc(), &r, static_cast<HBRUSH>(COLOR_WINDOW + 1));
    EXPECT_EQ(cv.at(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(told, 1);
    // An unknown scheme name fails and tells no listener.
    EXPECT_FALSE(SetColorScheme("no such scheme"));
    EXPECT_EQ(told, 1);
    // Index 25 lies outside the known colours, so both colour and brush come back 0.
    EXPECT_EQ(GetSysColor(25), 0u);
    EXPECT_EQ(GetSysColorBrush(25), 0u);
}

TEST_F(ObjectsTest, HalftonePaletteIsARealInertObject) {
    HDC screen = GetDC(0);
    HPALETTE pal = CreateHalftonePalette(screen);
    ReleaseDC(0, screen);
    ASSERT_NE(pal, 0u);
    Canvas cv(1, 1, RGB(12, 34, 56));
    // Selecting into the canvas DC returns the palette that was there before, which is non-zero.
    HPALETTE old = SelectPalette(cv.dc(), pal, TRUE);
    EXPECT_NE(old, 0u);
    RealizePalette(cv.dc());
    // Realizing the palette leaves existing pixels as they were.
    EXPECT_EQ(cv.at(0, 0), RGB(12, 34, 56));
    EXPECT_FALSE(DeleteObject(pal)); // still selected
    SelectPalette(cv.dc(), old, TRUE);
    EXPECT_TRUE(DeleteObject(pal));
}

} // namespace

TEST_F(ObjectsTest, ThirtyTwoBitDibsKeepTheirAlphaThroughCopies) {
    Canvas src(2, 1), dst(2, 1);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = 1;
    // A positive biHeight of 1 describes one bottom-up row of two 32-bit pixels, eight bytes in
    // BGRA order.
    bmi.bmiHeader.biBitCount = 32;
    const uint8_t pixels[8] = {0x30, 0x20, 0x10, 0x80, 0x03, 0x02, 0x01, 0xFF}; // BGRA
    // SetDIBits returns how many scan lines it set, here the single row.
    ASSERT_EQ(SetDIBits(src.dc(), src.bitmap(), 0, 1, pixels, &bmi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(src.at(0, 0), RGB(0x10, 0x20, 0x30)); // colours read without their alpha

    SelectObject(src.dc(), GetStockObject(BLACK_PEN));
    // SRCCOPY carries the alpha byte along with the colour, so reading dst back gives the original
    // eight bytes.
    BitBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, SRCCOPY);
    uint8_t back[8] = {};
    ASSERT_EQ(GetDIBits(dst.dc(), dst.bitmap(), 0, 1, back, &bmi, DIB_RGB_COLORS), 1);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 8), std::vector<uint8_t>(pixels, pixels + 8));

    // Ordinary drawing writes opaque-less pixels: the alpha byte goes back to 0.
    PatBlt(dst.dc(), 0, 0, 1, 1, WHITENESS);
    GetDIBits(dst.dc(), dst.bitmap(), 0, 1, back, &bmi, DIB_RGB_COLORS);
    // Only the pixel PatBlt touched loses its alpha; the second keeps 0xFF.
    EXPECT_EQ(back[3], 0);
    EXPECT_EQ(back[7], 0xFF);
}

TEST_F(ObjectsTest, IconWithAlphaDrawsBlended) {
    // The mask is a 1-bit canvas of zeros, so coverage comes from the colour bitmap's alpha, and
    // the target starts as RGB(0, 0, 200).
    Canvas colour(2, 1, 0), mask(2, 1, 0, 1), target(2, 1, RGB(0, 0, 200));
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = 1;
    bmi.bmiHeader.biBitCount = 32;
    const uint8_t pixels[8] = {0, 0, 255, 0xFF, 0, 0, 255, 0x80}; // opaque red, half-covering red
    SetDIBits(colour.dc(), colour.bitmap(), 0, 1, pixels, &bmi, DIB_RGB_COLORS);
    SelectObject(colour.dc(), GetStockObject(BLACK_PEN));
    ICONINFO info;
    info.hbmColor = colour.bitmap();
    info.hbmMask = mask.bitmap();
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(icon, 0u);
    // Width and height 0 draw at the icon's own 2 x 1 size.
    DrawIconEx(target.dc(), 0, 0, icon, 0, 0, 0, 0, DI_NORMAL);
    // Alpha 0xFF covers the target fully with red.
    EXPECT_EQ(target.at(0, 0), RGB(255, 0, 0));
    // Alpha 0x80 = 128 blends the two: red 255 * 128 / 255 = 128, blue 200 * 127 / 255 = 99.6,
    // rounded to 100.
    EXPECT_EQ(target.at(1, 0), RGB(128, 0, 100));
    DestroyIcon(icon);
}
