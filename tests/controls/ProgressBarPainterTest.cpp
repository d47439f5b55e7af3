// The progress bar's picture at the pixel: blocks and band in both orientations, tiled pictures cut at
// the edges, every border style in run and design mode against the picture drawn in the plain order
// (bar first, border over it), the caption's placeholders and place, values outside the range and a
// range of no size.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "support/Canvas.h"
#include "uxkit2/controls/ProgressBarPainter.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/StdFont.h"
#include "uxkit2/text/Text.h"

using namespace uxkit2;
using Rows = std::vector<std::string>;

namespace {

constexpr plat::COLORREF kFence = 0x00FF00, kBack = 0x666666, kBar = 0xAA0000, kFore = 0x0000AA;
constexpr plat::COLORREF kHi = 0x111111, kHiDk = 0x222222, kSh = 0x333333, kShDk = 0x444444;
constexpr plat::COLORREF kP1 = 0x010101, kP2 = 0x020202, kP3 = 0x030303, kP4 = 0x040404;

const std::vector<std::pair<char, plat::COLORREF>> kLegend = {
    {'.', kFence}, {'B', kBack}, {'#', kBar}, {'H', kHi}, {'h', kHiDk}, {'S', kSh},
    {'s', kShDk},  {'1', kP1},   {'2', kP2},  {'3', kP3}, {'4', kP4},
};

plat::COLORREF ColourOf(char ch) {
    for (auto [k, c] : kLegend)
        if (k == ch) return c;
    return kFence;
}

plat::PicturePtr BitmapPicture(const Rows& rows) {
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    plat::MemoryDC image(0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            plat::SetPixelV(image.dc(), x, y, ColourOf(rows[y][x]));
    return plat::Picture::FromBitmap(image.TakeBitmap().release());
}

ProgressBarLook Look(int border = tbbsInset, int scrolling = pbssStandard, int orientation = ccoHorizontal) {
    ProgressBarLook look;
    look.BorderStyle = border;
    look.Scrolling = scrolling;
    look.Orientation = orientation;
    look.Caption = "";
    look.BackColor = kBack;
    look.BarColor = kBar;
    look.ForeColor = kFore;
    look.HighlightColor = kHi;
    look.HighlightDkColor = kHiDk;
    look.ShadowColor = kSh;
    look.ShadowDkColor = kShDk;
    return look;
}

// One row of a canvas as legend characters.
std::string Row(const uxtest::Canvas& c, int y) {
    return c.picture(kLegend)[y];
}

std::string Column(const uxtest::Canvas& c, int x) {
    std::string column;
    for (const std::string& row : c.picture(kLegend))
        column += row[x];
    return column;
}

// The picture drawn in the plain order: background, background picture, the whole bar
// (reaching under the border where it does), the border and the inner outline over it. Fractions in
// floating point, the plain way: the cases keep to values where that is exact.
void PaintInPlainOrder(plat::HDC dc, int W, int H, const ProgressBarLook& look, int32_t value, bool runMode) {
    pcmPainting pictures;
    FillSolid(dc, -1, -1, W + 4, H + 4, look.BackColor);
    const auto tile = [](const plat::PicturePtr& p) {
        return plat::SIZE{plat::HiMetricToPixels(p->Width()), plat::HiMetricToPixels(p->Height())};
    };
    if (look.Picture) {
        plat::SIZE t = tile(look.Picture);
        pictures.TileBitmapToDC(dc, look.Picture.get(), 0, 0, t.cx, t.cy, 0, 0, W, H);
    }
    const int bw = BorderWidth(look.BorderStyle);
    const int32_t v = !runMode && value == look.Min ? look.Max : value;
    const double f = std::clamp(double(v - look.Min) / (look.Max - look.Min), 0.0, 1.0);
    const auto nearest = [](double d) { return static_cast<int>(std::nearbyint(d)); };
    const bool vertical = look.Orientation == ccoVertical;
    if (look.BarPicture) {
        plat::SIZE t = tile(look.BarPicture);
        if (vertical)
            pictures.TileBitmapToDC(dc, look.BarPicture.get(), 0, 0, t.cx, t.cy, bw, bw, W - 2 * bw,
                                    nearest((H - bw) * f));
        else
            pictures.TileBitmapToDC(dc, look.BarPicture.get(), 0, 0, t.cx, t.cy, bw, bw,
                                    nearest((W - bw) * f), H - 2 * bw);
    } else if (look.Scrolling == pbssSmooth) {
        if (vertical)
            FillSolid(dc, bw, bw, W - 2 * bw, nearest((H - bw) * f), look.BarColor);
        else
            FillSolid(dc, bw, bw, nearest((W - bw) * f), H - 2 * bw, look.BarColor);
    } else if (!vertical) {
        const int a = H - 2 * bw, c = static_cast<int>(std::floor(a * 2.0 / 3));
        if (a > 0 && c > 0) {
            const int n = W / (bw + c) + 1, k = nearest(f * (n + 1));
            for (int i = 1; i <= k; ++i)
                FillSolid(dc, bw + (i - 1) * (c + 1), bw, c, a, look.BarColor);
        }
    } else {
        const int d = W - 2 * bw, g = nearest(d * 2.0 / 3);
        if (d > 0 && g > 0) {
            const int n = H / (bw + g) + 1, k = nearest(f * n);
            for (int i = 1; i <= k; ++i)
                FillSolid(dc, bw, bw + (i - 1) * (g + 1), d, g, look.BarColor);
        }
    }
    DrawControlBorder(dc, look.BorderStyle, W, H, look.BackColor, look.HighlightColor, look.HighlightDkColor,
                      look.ShadowColor, look.ShadowDkColor, 0, runMode, 0);
    DrawBoxOutline(dc, bw, bw, W - 2 * bw, H - 2 * bw, look.BackColor);
}

struct ProgressBarPainterTest : testing::Test {
    plat::System sys;
    pcmPainting pictures;
    ProgressBarPainter painter{pictures};
};

} // namespace

TEST_F(ProgressBarPainterTest, HalfABarInBlocksIsTwelveBlocksFifteenPixelsApart) {
    // Inset border: inner height 22, blocks 14 wide, capacity 320 div 15 + 1 = 22, and
    // nearest(0.5 x 23) = 12 blocks (11.5 goes to the even 12). The first starts under the outline at
    // x = 1.
    uxtest::Canvas c(320, 24, kFence);
    ASSERT_TRUE(painter.Paint(c.dc(), 320, 24, Look(), 50, true));
    const std::string row = Row(c, 12);
    std::string want = "SB";
    for (int i = 0; i < 12; ++i)
        want += std::string(i == 0 ? 13 : 14, '#') + "B";
    want += std::string(320 - 1 - static_cast<int>(want.size()), 'B') + "H";
    EXPECT_EQ(row, want);
    // Blocks fill the inner height and leave the outline alone.
    EXPECT_EQ(Column(c, 20), "S" + std::string("B") + std::string(20, '#') + "BH");
}

TEST_F(ProgressBarPainterTest, BlocksAndBandAtAFewValuesInBothOrientations) {
    struct Case {
        int scrolling, orientation, value;
        int W, H;
        int lastBar; // the last pixel of the bar along its length, inner area only; -1: none
    } cases[] = {
        // Smooth, horizontal: nearest(319 x f) pixels from x = 1.
        {pbssSmooth, ccoHorizontal, 0, 320, 24, -1},
        {pbssSmooth, ccoHorizontal, 25, 320, 24, 80},   // 79.75 -> 80 wide: 1..80
        {pbssSmooth, ccoHorizontal, 50, 320, 24, 160},  // 159.5 -> 160 (even): 1..160
        {pbssSmooth, ccoHorizontal, 100, 320, 24, 317}, // 319 wide, cut at the inner edge
        // Smooth, vertical: from the top, nearest(99 x f) pixels from y = 1.
        {pbssSmooth, ccoVertical, 50, 24, 100, 50}, // 49.5 -> 50: 1..50
        {pbssSmooth, ccoVertical, 100, 24, 100, 97},
        // Blocks, vertical: width 22, height nearest(44 / 3) = 15, capacity 100 div 16 + 1 = 7,
        // nearest(f x 7) blocks at y = 1, 17, 33, ...
        {pbssStandard, ccoVertical, 50, 24, 100, 63},  // 3.5 -> 4 blocks: the last 49..63
        {pbssStandard, ccoVertical, 10, 24, 100, 15},  // 0.7 -> 1 block
        {pbssStandard, ccoVertical, 100, 24, 100, 97}, // 7 blocks, the 7th cut
        {pbssStandard, ccoVertical, 0, 24, 100, -1},
        // Blocks, horizontal: nearest(f x 23) blocks of 14 at x = 1, 16, 31, ...
        {pbssStandard, ccoHorizontal, 10, 320, 24, 29}, // 2.3 -> 2 blocks: the last 16..29
        {pbssStandard, ccoHorizontal, 100, 320, 24, 317},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "scrolling " << k.scrolling << " orientation " << k.orientation
                                        << " value " << k.value);
        uxtest::Canvas c(k.W, k.H, kFence);
        ProgressBarPainter p(pictures);
        ASSERT_TRUE(p.Paint(c.dc(), k.W, k.H, Look(tbbsInset, k.scrolling, k.orientation), k.value, true));
        const bool vertical = k.orientation == ccoVertical;
        // Along the middle of the bar: the outline, bar up to lastBar, then background to the outline.
        const std::string line = vertical ? Column(c, k.W / 2) : Row(c, k.H / 2);
        const int length = vertical ? k.H : k.W;
        EXPECT_EQ(line[1], 'B');
        if (k.lastBar >= 0) {
            EXPECT_EQ(line[2], '#');
            EXPECT_EQ(line[k.lastBar], '#');
        }
        for (int i = std::max(k.lastBar + 1, 2); i < length - 1; ++i)
            ASSERT_EQ(line[i], 'B') << "at " << i;
        // Across the bar: it fills the inner thickness and leaves the outline alone.
        if (k.lastBar >= 2) {
            const std::string across = vertical ? Row(c, 2) : Column(c, 2);
            const int thickness = vertical ? k.W : k.H;
            EXPECT_EQ(across, "S" + std::string("B") + std::string(thickness - 4, '#') + "BH");
        }
    }
}

TEST_F(ProgressBarPainterTest, EveryBorderAndSizeMatchesTheBarDrawnUnderTheBorder) {
    // The painter cuts the bar to the inner area over a prepared frame; drawn plainly, the bar goes
    // first and the border and outline cover what reaches past. Both must give the same pixels, down
    // to bars too small for their border.
    const auto barPicture = BitmapPicture({"12#", "3#4"});
    const auto backPicture = BitmapPicture({"1234", "4321", "2143"});
    const struct { int W, H; } sizes[] = {{40, 12}, {12, 40}, {7, 6}, {5, 5}, {3, 7}, {2, 2}, {1, 1}};
    const int32_t values[] = {0, 33, 50, 100, -20, 150};
    for (auto size : sizes)
        for (int border = tbbsNone; border <= tbbsEtched; ++border)
            for (int orientation : {ccoHorizontal, ccoVertical})
                for (int scrolling : {pbssStandard, pbssSmooth})
                    for (bool pictured : {false, true})
                        for (bool runMode : {true, false}) {
                            ProgressBarLook look = Look(border, scrolling, orientation);
                            if (pictured) {
                                look.Picture = backPicture;
                                look.BarPicture = scrolling == pbssSmooth ? barPicture : nullptr;
                            }
                            ProgressBarPainter p(pictures);
                            for (int32_t value : values) {
                                uxtest::Canvas got(size.W, size.H, kFence), want(size.W, size.H, kFence);
                                ASSERT_TRUE(p.Paint(got.dc(), size.W, size.H, look, value, runMode));
                                PaintInPlainOrder(want.dc(), size.W, size.H, look, value, runMode);
                                ASSERT_EQ(got.picture(kLegend), want.picture(kLegend))
                                    << size.W << "x" << size.H << " border " << border << " orientation "
                                    << orientation << " scrolling " << scrolling << " pictures " << pictured
                                    << " run " << runMode << " value " << value;
                            }
                        }
}

TEST_F(ProgressBarPainterTest, PicturesAreTiledFromTheirOriginsAndCutAtTheEdges) {
    // Background tiles of 7 x 5 from (0, 0); bar tiles of 3 x 2 from (bw, bw) = (2, 2).
    const Rows back = {"1234123", "2341234", "3412341", "4123412", "1111222"};
    const Rows bar = {"#1#", "2#3"};
    ProgressBarLook look = Look(tbbsRaisedDouble, pbssSmooth);
    look.Picture = BitmapPicture(back);
    look.BarPicture = BitmapPicture(bar);
    uxtest::Canvas c(40, 13, kFence);
    // Half: nearest(38 x 0.5) = 19 pixels from x = 2, so the bar ends at x = 20 in a cut tile.
    ASSERT_TRUE(painter.Paint(c.dc(), 40, 13, look, 50, true));
    const Rows got = c.picture(kLegend);
    for (int y = 3; y <= 9; ++y)
        for (int x = 3; x <= 36; ++x) {
            const char want = x <= 20 ? bar[(y - 2) % 2][(x - 2) % 3] : back[y % 5][x % 7];
            ASSERT_EQ(got[y][x], want) << x << "," << y;
        }
    // Nothing of either picture on the border or the inner outline.
    EXPECT_EQ(got[2], "Hh" + std::string(36, 'B') + "Ss");
    EXPECT_EQ(got[12], std::string(40, 's'));
}

TEST_F(ProgressBarPainterTest, PlaceholdersAreReplacedWhateverTheirCase) {
    struct Case {
        const char* caption;
        bool runMode;
        const char* want;
    } cases[] = {
        {"~P%", true, "29%"},
        {"~V of ~M..~X (~P%)", true, "129 of 100..200 (29%)"},
        {"~v ~m ~x ~p", true, "129 100 200 29"},
        {"~V~V~v", true, "129129129"},
        {"~~V ~ ~Q ~", true, "~129 ~ ~Q ~"},
        {"~P%", false, "(Per)%"},
        {"~V/~m/~X/~p", false, "(Val)/(Min)/(Max)/(Per)"},
        {"no placeholder", true, "no placeholder"},
    };
    std::string out = "old text";
    for (const Case& k : cases) {
        FormatProgressCaption(out, k.caption, k.runMode, 129, 100, 200, 29);
        EXPECT_EQ(out, k.want) << k.caption;
    }
    // Negative numbers are written plainly.
    FormatProgressCaption(out, "~V ~M ~X", true, -5, INT32_MIN, 0, 0);
    EXPECT_EQ(out, "-5 -2147483648 0");
}

TEST_F(ProgressBarPainterTest, ThePercentageIsExactAndTheDesignerShowsAFullBar) {
    uxtest::Canvas c(120, 20, kFence);
    ProgressBarLook look = Look();
    struct Case {
        int32_t min, max, value;
        bool runMode;
        const char* caption;
        const char* want;
    } cases[] = {
        {0, 100, 29, true, "~P%", "29%"}, // 0.29 x 100 in floating point would be 28.999...
        {0, 3, 1, true, "~P%", "33%"},
        {50, 150, 100, true, "~V ~P%", "100 50%"},
        {0, 100, 0, true, "~V ~P%", "0 0%"},
        {0, 100, 0, false, "~P%", "(Per)%"},
        {0, 100, 0, false, "~V", "(Val)"},
        // A range the wrong way round still gives the share of the way from Min to Max.
        {100, 0, 25, true, "~P%", "75%"},
        // Values outside the range (Min and Max changed after Value, or a saved value) show their true
        // share; only the bar is held to the control.
        {0, 100, 1000, true, "~V ~P%", "1000 1000%"},
        {0, 100, -5, true, "~V ~P%", "-5 -5%"},
        {0, 3, -1, true, "~P%", "-34%"}, // whole percentages round down, below zero too
        {0, 1, INT32_MAX, true, "~P%", "214748364700%"},
        {INT32_MIN, INT32_MAX, 0, true, "~P%", "50%"},
    };
    for (const Case& k : cases) {
        look.Min = k.min, look.Max = k.max, look.Caption = k.caption;
        ASSERT_TRUE(painter.Paint(c.dc(), 120, 20, look, k.value, k.runMode));
        EXPECT_EQ(painter.CaptionText(), k.want) << k.caption << " " << k.value;
    }
}

TEST_F(ProgressBarPainterTest, ValuesOutsideTheRangeDrawAnEmptyOrAFullBar) {
    const auto paint = [&](ProgressBarLook look, int32_t value) {
        uxtest::Canvas c(60, 16, kFence);
        ProgressBarPainter p(pictures);
        EXPECT_TRUE(p.Paint(c.dc(), 60, 16, look, value, true));
        return c.picture(kLegend);
    };
    for (int scrolling : {pbssStandard, pbssSmooth})
        for (int orientation : {ccoHorizontal, ccoVertical}) {
            SCOPED_TRACE(testing::Message() << "scrolling " << scrolling << " orientation " << orientation);
            ProgressBarLook look = Look(tbbsRaised, scrolling, orientation);
            const Rows empty = paint(look, 0), full = paint(look, 100);
            EXPECT_NE(empty, full);
            EXPECT_EQ(paint(look, -1), empty);
            EXPECT_EQ(paint(look, INT32_MIN), empty);
            EXPECT_EQ(paint(look, 101), full);
            EXPECT_EQ(paint(look, INT32_MAX), full);
            // Reversed range: Min 100 down to Max 0.
            ProgressBarLook reversed = look;
            reversed.Min = 100, reversed.Max = 0;
            EXPECT_EQ(paint(reversed, 100), empty);
            EXPECT_EQ(paint(reversed, 0), full);
            EXPECT_EQ(paint(reversed, -50), full);
            // The widest range there is: no overflow, half way is half a bar.
            ProgressBarLook widest = look;
            widest.Min = INT32_MIN, widest.Max = INT32_MAX;
            EXPECT_EQ(paint(widest, INT32_MAX), full);
            EXPECT_EQ(paint(widest, INT32_MIN), empty);
        }
}

TEST_F(ProgressBarPainterTest, MaxEqualToMinDrawsNothingAtAll) {
    uxtest::Canvas c(50, 10, kFence);
    ProgressBarLook look = Look();
    look.Caption = "~P%";
    for (int32_t same : {0, 100, INT32_MIN}) {
        look.Min = look.Max = same;
        for (int32_t value : {same, 0, 7})
            EXPECT_FALSE(painter.Paint(c.dc(), 50, 10, look, value, true));
    }
    EXPECT_EQ(c.count(kFence), 50 * 10);
    EXPECT_EQ(painter.CaptionText(), "");
    // No area: nothing either.
    look.Min = 0, look.Max = 100;
    EXPECT_FALSE(painter.Paint(c.dc(), 0, 10, look, 50, true));
    EXPECT_FALSE(painter.Paint(c.dc(), 50, -1, look, 50, true));
    EXPECT_EQ(c.count(kFence), 50 * 10);
}

TEST_F(ProgressBarPainterTest, TheCaptionIsWrittenInOneLineAtItsAlignment) {
    auto font = std::make_shared<plat::host::StdFont>();
    const int W = 160, H = 24;
    for (int alignment : {kAlignLeft, kAlignRight, kAlignCentre})
        for (int border : {tbbsNone, tbbsInset, tbbsEtched}) {
            SCOPED_TRACE(testing::Message() << "alignment " << alignment << " border " << border);
            ProgressBarLook look = Look(border, pbssSmooth);
            look.Alignment = alignment;
            look.Caption = "~V of ~X";
            uxtest::Canvas got(W, H, kFence), want(W, H, kFence);
            const plat::ScopedSelect gotFont(got.dc(), font->hFont());
            const plat::ScopedSelect wantFont(want.dc(), font->hFont());
            ProgressBarPainter p(pictures);
            ASSERT_TRUE(p.Paint(got.dc(), W, H, look, 40, true));
            EXPECT_EQ(p.CaptionText(), "40 of 100");
            // The same bar without caption, and the text written where it belongs.
            look.Caption = "";
            ASSERT_TRUE(p.Paint(want.dc(), W, H, look, 40, true));
            plat::SIZE extent{};
            ASSERT_TRUE(plat::GetTextExtentPoint32(want.dc(), "40 of 100", 9, &extent));
            const int bw = BorderWidth(border);
            const double x = alignment == kAlignLeft    ? bw + 4
                             : alignment == kAlignRight ? W - (extent.cx + bw + 4)
                                                        : (W - extent.cx) / 2.0;
            plat::SetTextColor(want.dc(), kFore);
            plat::SetBkMode(want.dc(), plat::TRANSPARENT);
            plat::TextOut(want.dc(), static_cast<int>(std::lround(x)),
                          static_cast<int>(std::lround((H - extent.cy) / 2.0)), "40 of 100", 9);
            EXPECT_EQ(got.picture(kLegend), want.picture(kLegend));
            EXPECT_GT(got.count(kFore), 20);
        }
}

TEST_F(ProgressBarPainterTest, PreparedLayersFollowTheLookTheSizeAndTheSystemColours) {
    ProgressBarLook look = Look(tbbsInset, pbssSmooth);
    look.BackColor = 0x8000000F; // button face, a system colour
    uxtest::Canvas a(30, 10, kFence);
    ASSERT_TRUE(painter.Paint(a.dc(), 30, 10, look, 50, true));
    EXPECT_EQ(a.at(25, 5), plat::GetSysColor(plat::COLOR_BTNFACE));
    // A system colour change shows at the next paint, without being told.
    const int index = plat::COLOR_BTNFACE;
    const plat::COLORREF blue = 0xFF0000;
    plat::SetSysColors(1, &index, &blue);
    ASSERT_TRUE(painter.Paint(a.dc(), 30, 10, look, 50, true));
    EXPECT_EQ(a.at(25, 5), blue);
    // So does a new size.
    uxtest::Canvas b(50, 10, kFence);
    ASSERT_TRUE(painter.Paint(b.dc(), 50, 10, look, 50, true));
    EXPECT_EQ(b.at(48, 5), blue);
    EXPECT_EQ(b.at(49, 5), kHi);
    // And a new border, orientation, style or picture.
    look.BorderStyle = tbbsNone;
    ASSERT_TRUE(painter.Paint(b.dc(), 50, 10, look, 50, true));
    EXPECT_EQ(b.at(49, 5), blue);
    look.Orientation = ccoVertical;
    ASSERT_TRUE(painter.Paint(b.dc(), 50, 10, look, 50, true));
    EXPECT_EQ(b.at(40, 4), kBar);
    EXPECT_EQ(b.at(40, 6), blue);
    // Releasing gives back every object; painting again makes them anew.
    const size_t live = uxtest::LiveObjects();
    painter.Release();
    EXPECT_LT(uxtest::LiveObjects(), live);
    ASSERT_TRUE(painter.Paint(b.dc(), 50, 10, look, 50, true));
    EXPECT_EQ(uxtest::LiveObjects(), live);
}
