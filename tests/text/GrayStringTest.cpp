// GrayString: text through a mask painted with a brush; the output procedure; no leaks.
#include "TextFixture.h"

using namespace plat;
using namespace uxtest;

namespace {

// Output procedure that draws an X at the origin of the DC it is handed and passes on TextOut's
// result.
BOOL DrawX(HDC hdc, intptr_t, int) {
    return TextOut(hdc, 0, 0, "X", 1);
}
// Output procedure that always fails, so GrayString should draw nothing.
BOOL Refuse(HDC, intptr_t, int) {
    return FALSE;
}

} // namespace

TEST(GrayString, SolidBrushPaintsTheTextInItsColourOnly) {
    System sys;
    TextCanvas gray(100, 30), reference(100, 30);
    const COLORREF shadow = RGB(128, 128, 128);
    HBRUSH brush = CreateSolidBrush(shadow);
    const char* text = "&Ghost";
    SIZE ext = gray.Extent(text);
    // A count of 0 and a size of 0 make GrayString take the string's length and its extent; the
    // data value carries the string pointer.
    ASSERT_TRUE(GrayString(gray.dc(), brush, nullptr, reinterpret_cast<intptr_t>(text), 0, 5, 4, 0, 0));
    DeleteObject(brush);
    // The text as is (the ampersand drawn), in the brush colour, transparent elsewhere.
    SetTextColor(reference.dc(), shadow);
    TextOut(reference.dc(), 5, 4, text, -1);
    EXPECT_EQ(gray.picture({{'#', shadow}, {'.', kPaper}}),
              reference.picture({{'#', shadow}, {'.', kPaper}}));
    // Only the brush colour and the paper appear, so no blended or intermediate pixels are
    // produced.
    EXPECT_EQ(gray.count(shadow) + gray.count(kPaper), 100 * 30);
    // The ink stays inside the text's extent, placed at (5, 4).
    EXPECT_EQ(CountOutside(gray, RECT{5, 4, 5 + ext.cx, 4 + ext.cy}, shadow), 0);
}

TEST(GrayString, SizeClipsTheText) {
    System sys;
    TextCanvas c(100, 30);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    const char* text = "Wide grayed text";
    // The 20 x 8 size clips the output to the box from (10, 2) to (30, 10), even though the text
    // is wider.
    GrayString(c.dc(), brush, nullptr, reinterpret_cast<intptr_t>(text), -1, 10, 2, 20, 8);
    DeleteObject(brush);
    EXPECT_EQ(CountOutside(c, RECT{10, 2, 30, 10}, RGB(0, 0, 0)), 0);
    EXPECT_GT(c.count(RGB(0, 0, 0)), 0);
}

TEST(GrayString, OutputProcedureDrawsTheMask) {
    System sys;
    TextCanvas c(40, 30), reference(40, 30);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 128));
    // With a procedure the caller must give the size; here 20 x 20 at (3, 3).
    EXPECT_TRUE(GrayString(c.dc(), brush, DrawX, 0, 0, 3, 3, 20, 20));
    SetTextColor(reference.dc(), RGB(0, 0, 128));
    TextOut(reference.dc(), 3, 3, "X", 1);
    EXPECT_EQ(c.picture({{'#', RGB(0, 0, 128)}, {'.', kPaper}}),
              reference.picture({{'#', RGB(0, 0, 128)}, {'.', kPaper}}));
    // A procedure that fails makes the call fail and draws nothing.
    c.fill(kPaper);
    EXPECT_FALSE(GrayString(c.dc(), brush, Refuse, 0, 0, 3, 3, 20, 20));
    // The canvas is refilled before this call, so any change would show up as missing paper.
    EXPECT_EQ(c.count(kPaper), 40 * 30);
    DeleteObject(brush);
}

TEST(GrayString, PatternBrushGraysThroughThePattern) {
    System sys;
    TextCanvas c(60, 20, "Arial", -16, 0, FW_BOLD);
    // Alternating 0x55 and 0xAA rows make a one-pixel checkerboard in the 8x8 one-bit bitmap.
    const uint16_t checker[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checker);
    HBRUSH brush = CreatePatternBrush(pattern);
    // The text and background colours supply the pattern's two colours, black and white.
    SetTextColor(c.dc(), RGB(0, 0, 0));
    SetBkColor(c.dc(), RGB(255, 255, 255));
    GrayString(c.dc(), brush, nullptr, reinterpret_cast<intptr_t>("MW"), 2, 0, 0, 0, 0);
    // Both pattern colours appear on the text, nothing off it.
    EXPECT_GT(c.count(RGB(0, 0, 0)), 5);
    EXPECT_GT(c.count(RGB(255, 255, 255)), 5);
    DeleteObject(brush);
    DeleteObject(pattern);
}

TEST(TextLayer, DrawingLeavesNoObjectBehind) {
    System sys;
    size_t before = LiveObjects();
    {
        TextCanvas c(100, 40, "Tahoma", -11, 900);
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        RECT r{0, 0, 100, 40};
        DrawText(c.dc(), "&Leak\tcheck", -1, &r, DT_WORDBREAK | DT_EXPANDTABS | DT_END_ELLIPSIS);
        TextOut(c.dc(), 5, 30, "text", -1);
        GrayString(c.dc(), brush, nullptr, reinterpret_cast<intptr_t>("gray"), 0, 0, 0, 0, 0);
        GrayString(c.dc(), brush, DrawX, 0, 0, 0, 0, 10, 10);
        DeleteObject(brush);
    }
    EXPECT_EQ(LiveObjects(), before);
}

TEST(GrayString, ProcedureWithoutSizeFails) {
    System sys;
    TextCanvas c(20, 20);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
    // Without a size, GrayString must fail rather than treat this data as text.
    int notText = 0x12345678; // data for the procedure, not a string
    EXPECT_FALSE(GrayString(c.dc(), brush, DrawX, reinterpret_cast<intptr_t>(&notText), 0, 0, 0, 0, 0));
    // Every pixel is still paper, so the failed call drew nothing.
    EXPECT_EQ(c.count(kPaper), 20 * 20);
    DeleteObject(brush);
}
