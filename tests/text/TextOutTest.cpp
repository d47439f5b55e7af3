// TextOut and ExtTextOut: the reference point, alignment, background, clipping, rotation, UTF-8.
#include <vector>

#include "TextFixture.h"

using namespace plat;
using namespace uxtest;

TEST(TextOut, InkStaysInTheCellBoxFromTheReferencePoint) {
    System sys;
    TextCanvas c(120, 40);
    SIZE ext = c.Extent("Hamburgefonts");
    ASSERT_TRUE(TextOut(c.dc(), 10, 12, "Hamburgefonts", -1));
    RECT ink = InkBox(c);
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(CountOutside(c, RECT{10, 12, 10 + ext.cx + 1, 12 + ext.cy}, kInk), 0);
    EXPECT_LE(ink.left, 11);                // "H" starts at the reference point
    EXPECT_GE(ink.right, 10 + ext.cx - 2);  // "s" ends near the advance
    EXPECT_LE(ink.top, 12 + 3);             // cap height reaches near the cell top
    EXPECT_GE(ink.bottom, 12 + ext.cy - 3); // "g" descends
}

TEST(TextOut, AlignmentMovesTheBoxAroundThePoint) {
    System sys;
    TextCanvas c(160, 60);
    TEXTMETRIC tm = c.Metrics();
    SIZE ext = c.Extent("Align");
    const struct {
        UINT align;
        int dx, dy; // where the box's top-left goes relative to the point
    } cases[] = {
        {TA_LEFT | TA_TOP, 0, 0},
        {TA_RIGHT | TA_TOP, -ext.cx, 0},
        {TA_CENTER | TA_TOP, -ext.cx / 2, 0},
        {TA_LEFT | TA_BOTTOM, 0, -tm.tmHeight},
        {TA_LEFT | TA_BASELINE, 0, -tm.tmAscent},
    };
    TextOut(c.dc(), 60, 30, "Align", -1);
    RECT reference = InkBox(c);
    for (const auto& k : cases) {
        c.fill(kPaper);
        SetTextAlign(c.dc(), k.align);
        TextOut(c.dc(), 60, 30, "Align", -1);
        RECT ink = InkBox(c);
        EXPECT_EQ(ink.left - reference.left, k.dx) << k.align;
        EXPECT_EQ(ink.top - reference.top, k.dy) << k.align;
    }
    EXPECT_EQ(GetTextAlign(c.dc()), TA_LEFT | TA_BASELINE);
}

TEST(TextOut, UpdateCpWritesAtAndAdvancesTheCurrentPosition) {
    System sys;
    TextCanvas c(120, 30);
    SIZE ab = c.Extent("ab");
    SetTextAlign(c.dc(), TA_UPDATECP);
    MoveToEx(c.dc(), 5, 4, nullptr);
    TextOut(c.dc(), 90, 20, "ab", -1); // the point is ignored
    POINT cp;
    GetCurrentPositionEx(c.dc(), &cp);
    EXPECT_EQ(cp, (POINT{5 + ab.cx, 4}));
    TextOut(c.dc(), 0, 0, "cd", -1);
    EXPECT_EQ(CountOutside(c, RECT{5, 4, 5 + ab.cx + c.Extent("cd").cx + 1, 4 + ab.cy}, kInk), 0);
    EXPECT_GT(c.count(kInk), 0);
}

TEST(TextOut, OpaqueBackgroundFillsExactlyTheCell) {
    System sys;
    TextCanvas c(100, 30);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), RGB(255, 255, 0));
    SIZE ext = c.Extent("Box");
    TextOut(c.dc(), 7, 5, "Box", -1);
    RECT cell{7, 5, 7 + ext.cx, 5 + ext.cy};
    EXPECT_EQ(CountOutside(c, cell, RGB(255, 255, 0)), 0);
    EXPECT_EQ(CountOutside(c, cell, kInk), 0);
    EXPECT_EQ(c.count(RGB(255, 255, 0)) + c.count(kInk), ext.cx * ext.cy);
}

TEST(TextOut, ClipRectangleAndOriginAreHonoured) {
    System sys;
    TextCanvas c(120, 30);
    IntersectClipRect(c.dc(), 0, 0, 20, 30);
    TextOut(c.dc(), 2, 2, "Clipped text", -1);
    EXPECT_EQ(CountOutside(c, RECT{0, 0, 20, 30}, kInk), 0);
    EXPECT_GT(c.count(kInk), 0);

    SelectClipRgn(c.dc(), 0);
    c.fill(kPaper);
    RECT opaque{30, 0, 60, 20};
    SetBkColor(c.dc(), RGB(0, 0, 0));
    ExtTextOut(c.dc(), 30, 2, ETO_OPAQUE | ETO_CLIPPED, &opaque, "Clipped text", -1, nullptr);
    EXPECT_EQ(CountOutside(c, opaque, kInk), 0);
    EXPECT_EQ(CountOutside(c, opaque, RGB(0, 0, 0)), 0);
    EXPECT_EQ(c.count(RGB(0, 0, 0)) + c.count(kInk), 30 * 20);
}

TEST(TextOut, ExtTextOutTakesGivenAdvances) {
    System sys;
    TextCanvas c(120, 30);
    const int dx[3] = {20, 20, 20};
    ExtTextOut(c.dc(), 0, 0, 0, nullptr, "iii", 3, dx);
    RECT ink = InkBox(c);
    EXPECT_GE(ink.right - ink.left, 40);
}

// Text turned by 90 degrees is the upright text turned pixel for pixel about the reference point:
// it runs upwards from the point and its cells extend to the right of it.
TEST(TextOut, NinetyDegreesIsTheUprightTextTurnedExactly) {
    System sys;
    TextCanvas upright(80, 80);
    TextCanvas turned(80, 80, "Tahoma", -11, 900);
    SIZE ext = upright.Extent("Vertical");
    TextOut(upright.dc(), 0, 0, "Vertical", -1);
    const int x = 20, y = 70;
    TextOut(turned.dc(), x, y, "Vertical", -1);
    EXPECT_EQ(CountOutside(turned, RECT{x, y - ext.cx, x + ext.cy, y}, kInk), 0);
    int inked = 0;
    for (int v = 0; v < ext.cy; ++v)
        for (int u = 0; u < ext.cx; ++u) {
            // Upright pixel (u, v) lands on column x + v, row y - 1 - u.
            bool a = upright.at(u, v) == kInk, b = turned.at(x + v, y - 1 - u) == kInk;
            ASSERT_EQ(a, b) << u << "," << v;
            inked += a;
        }
    EXPECT_GT(inked, 20);
}

TEST(TextOut, HalfTurnAndThreeQuartersMirrorTheUprightText) {
    System sys;
    TextCanvas upright(80, 80);
    TextCanvas half(80, 80, "Tahoma", -11, 1800);
    TextCanvas three(80, 80, "Tahoma", -11, 2700);
    SIZE ext = upright.Extent("Turn");
    TextOut(upright.dc(), 0, 0, "Turn", -1);
    TextOut(half.dc(), 60, 40, "Turn", -1);
    TextOut(three.dc(), 40, 10, "Turn", -1);
    for (int v = 0; v < ext.cy; ++v)
        for (int u = 0; u < ext.cx; ++u) {
            bool a = upright.at(u, v) == kInk;
            ASSERT_EQ(a, half.at(60 - 1 - u, 40 - 1 - v) == kInk) << u << "," << v;
            ASSERT_EQ(a, three.at(40 - 1 - v, 10 + u) == kInk) << u << "," << v;
        }
    EXPECT_EQ(upright.count(kInk), half.count(kInk));
}

TEST(TextOut, AnyAngleDrawsWithinTheTurnedBox) {
    System sys;
    TextCanvas c(100, 100, "Arial", -14, 450);
    SIZE ext = c.Extent("Slanted");
    TextOut(c.dc(), 20, 80, "Slanted", -1);
    RECT ink = InkBox(c);
    ASSERT_FALSE(ink.empty());
    // 45 degrees up and to the right: the box's far corner is at (20 + w cos + h sin, 80 - w sin + h cos).
    double s = 0.7071;
    EXPECT_GE(ink.left, 20 - 1);
    EXPECT_LE(ink.right, 20 + static_cast<int>((ext.cx + ext.cy) * s) + 2);
    EXPECT_GE(ink.top, 80 - static_cast<int>(ext.cx * s) - 2);
    EXPECT_LE(ink.bottom, 80 + static_cast<int>(ext.cy * s) + 2);
    EXPECT_LT(ink.top, 80 - ext.cx / 2); // it does climb
}

TEST(TextOut, Utf8IsMeasuredPerCodePointAndBadBytesAreSafe) {
    System sys;
    TextCanvas c(200, 30);
    // Two bytes, one character; the accented letter is as wide as in any other spelling.
    EXPECT_EQ(c.Extent("\xC3\xA9").cx, c.Extent("\xC3\xA9\xC3\xA9").cx / 2);
    EXPECT_GT(c.Extent("\xC3\xA9").cx, 0);
    // Every invalid byte is one replacement character; a cut sequence at the end as well.
    int one = c.Extent("\xEF\xBF\xBD").cx;
    const std::vector<std::string> bad = {"\xFF",         "\x80",    "\xC3", "\xE2\x82", "\xF4\x90\x80\x80",
                                          "\xED\xA0\x80", "\xC0\xAF"};
    for (const std::string& s : bad) {
        EXPECT_EQ(c.Extent(s).cx, one * static_cast<int>(s.size())) << s.size();
        EXPECT_TRUE(TextOut(c.dc(), 0, 0, s.c_str(), static_cast<int>(s.size())));
        RECT r{0, 0, 200, 30};
        EXPECT_GT(DrawText(c.dc(), s.c_str(), static_cast<int>(s.size()), &r, DT_CALCRECT), 0);
    }
    // A count shorter than the string stops inside a sequence without reading further.
    EXPECT_EQ(c.Extent(std::string("a\xC3", 2)).cx, c.Extent("a").cx + one);
}

TEST(TextOut, FailsSoftlyOnBadArguments) {
    System sys;
    TextCanvas c(10, 10);
    SIZE size;
    EXPECT_FALSE(TextOut(0, 0, 0, "x", 1));
    EXPECT_FALSE(TextOut(c.dc(), 0, 0, nullptr, 3));
    EXPECT_FALSE(GetTextExtentPoint32(c.dc(), "x", 1, nullptr));
    EXPECT_FALSE(GetTextMetrics(12345, nullptr));
    EXPECT_TRUE(GetTextExtentPoint32(c.dc(), "", 0, &size));
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(SetTextAlign(0, TA_RIGHT), GDI_ERROR);
}

TEST(TextOut, GlyphsAreCrispOneBitPixels) {
    System sys;
    TextCanvas c(120, 20, "MS Sans Serif", text::HeightFromPoints(8.25));
    TextOut(c.dc(), 1, 1, "Crisp small UI text", -1);
    EXPECT_EQ(c.count(kInk) + c.count(kPaper), 120 * 20);
    // Vertical stems are one pixel wide: "l" is a single column of ink.
    TextCanvas l(20, 20, "MS Sans Serif", text::HeightFromPoints(8.25));
    TextOut(l.dc(), 5, 2, "l", -1);
    RECT ink = InkBox(l);
    EXPECT_EQ(ink.right - ink.left, 1);
    EXPECT_GE(ink.bottom - ink.top, 8);
}
