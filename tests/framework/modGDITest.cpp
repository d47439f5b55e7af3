// The drawing primitives at the pixel: borders, boxes, lines, the dotted pattern, the gradient and
// alignment. Surfaces start green ('.') so that any pixel drawn where nothing belongs shows.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/framework/pcmDottedGDI.h"
#include "uxkit2/user/UserDraw.h"

using namespace uxkit2;
using Picture = std::vector<std::string>;

namespace {

// kFence is the untouched background; the other colours all differ from one another, so each maps
// to a single legend letter.
constexpr plat::COLORREF kFence = 0x00FF00;
constexpr plat::COLORREF kHi = 0x111111, kHiDk = 0x222222, kSh = 0x333333, kShDk = 0x444444;
constexpr plat::COLORREF kFill = 0x555555, kBack = 0x666666, kA = 0x0000AA, kB = 0xBB0000;

// Maps picture characters to colours; a pixel whose colour has no entry shows as some other
// character, as the '?' in the dotted test shows.
const std::vector<std::pair<char, plat::COLORREF>> kLegend = {
    {'.', kFence}, {'H', kHi},   {'h', kHiDk}, {'S', kSh}, {'s', kShDk},
    {'F', kFill},  {'B', kBack}, {'A', kA},    {'b', kB},
};

struct PrimitivesTest : testing::Test {
    // Each test gets its own System before any canvas is made.
    plat::System sys;
};

// A plain RGB value passes through unchanged, and the values tested as system colours map through
// GetSysColor. A value with top byte 0x01, or an index beyond the known ones, gives CLR_INVALID.
TEST_F(PrimitivesTest, TranslateColour) {
    EXPECT_EQ(TranslateColour(0x123456), 0x123456u);
    EXPECT_EQ(TranslateColour(0x8000000F), plat::GetSysColor(plat::COLOR_BTNFACE));
    EXPECT_EQ(TranslateColour(0x80000014), plat::GetSysColor(plat::COLOR_3DHIGHLIGHT));
    // Neither an RGB value nor a known system colour.
    EXPECT_EQ(TranslateColour(0x80000019), plat::CLR_INVALID);
    EXPECT_EQ(TranslateColour(0x800000FF), plat::CLR_INVALID);
    EXPECT_EQ(TranslateColour(0x01000000), plat::CLR_INVALID);
    EXPECT_EQ(TranslateColour(kNoColour), plat::CLR_INVALID);
}

TEST_F(PrimitivesTest, FillSolidAndSetPixelTranslateSystemColours) {
    uxtest::Canvas c(4, 3, kFence);
    // A width of 2 starting at (1, 1) fills x 1 and 2 on row 1.
    FillSolid(c.dc(), 1, 1, 2, 1, 0x80000010);
    SetPixelColour(c.dc(), 0, 0, 0x80000015);
    SetPixelColour(c.dc(), 3, 0, 0x80000019);  // untranslatable: nothing
    FillSolid(c.dc(), 0, 2, 4, 1, 0x7F000000); // untranslatable: nothing
    EXPECT_EQ(c.at(1, 1), plat::GetSysColor(plat::COLOR_BTNSHADOW));
    EXPECT_EQ(c.at(2, 1), plat::GetSysColor(plat::COLOR_BTNSHADOW));
    EXPECT_EQ(c.at(0, 0), plat::GetSysColor(plat::COLOR_3DDKSHADOW));
    // Of the 12 pixels, 3 are drawn; the untranslatable colours leave their pixels in the fence
    // colour.
    EXPECT_EQ(c.count(kFence), 12 - 3);
}

TEST_F(PrimitivesTest, DrawLineLeavesTheEndPointAndFollowsMinusOne) {
    uxtest::Canvas c(7, 6, kFence);
    // The end point is left out: a line from x 1 to x 5 draws x 1 to 4. A value of -1 for x2 or y2
    // means the same as the start coordinate.
    DrawLine(c.dc(), 1, 5, 5, -1, kA); // x2 given, y2 = y1: a row
    DrawLine(c.dc(), 3, 0, -1, 4, kB); // x2 = x1: a column
    plat::SetTextColor(c.dc(), kFill);
    // This draws rows 0 to 2 of column 6; again the end row, 3, is not drawn.
    DrawLine(c.dc(), 6, 0, 6, 3);       // no colour: the DC's text colour
    DrawLine(c.dc(), 0, 0, -1, -1, kA); // zero length: nothing
    EXPECT_EQ(c.picture(kLegend), (Picture{
                                      "...b..F",
                                      "...b..F",
                                      "...b..F",
                                      "...b...",
                                      ".......",
                                      ".AAAA..",
                                  }));
}

TEST_F(PrimitivesTest, Draw3DBoxGivesBothOuterCornersToTheSecondColour) {
    uxtest::Canvas c(7, 6, kFence);
    // (x, y, w, h) = (1, 1, 5, 4) covers x 1..5 and y 1..4. The first colour takes the top row up
    // to x 4 and the left column down to y 3. The second takes the right column and the whole
    // bottom row.
    Draw3DBox(c.dc(), 1, 1, 5, 4, kA, kB);
    EXPECT_EQ(c.picture(kLegend), (Picture{
                                      ".......",
                                      ".AAAAb.",
                                      ".A...b.",
                                      ".A...b.",
                                      ".bbbbb.",
                                      ".......",
                                  }));
    // A fill colour paints the interior as well, inside the same lines.
    Draw3DBox(c.dc(), 1, 1, 5, 4, kA, kB, kFill);
    EXPECT_EQ(c.picture(kLegend)[2], ".AFFFb.");
}

TEST_F(PrimitivesTest, DrawBoxOutline) {
    uxtest::Canvas c(7, 6, kFence);
    DrawBoxOutline(c.dc(), 1, 1, 5, 4, kA);
    EXPECT_EQ(c.picture(kLegend), (Picture{
                                      ".......",
                                      ".AAAAA.",
                                      ".A...A.",
                                      ".A...A.",
                                      ".AAAAA.",
                                      ".......",
                                  }));
    // No line colour: only the fill.
    uxtest::Canvas d(4, 4, kFence);
    DrawBoxOutline(d.dc(), 1, 1, 2, 2, kNoColour, kFill);
    EXPECT_EQ(d.picture(kLegend), (Picture{"....", ".FF.", ".FF.", "...."}));
}

TEST_F(PrimitivesTest, BorderWidth) {
    const std::pair<int, int> cases[] = {
        {tbbsNone, 0},        {tbbsRaised, 1}, {tbbsInset, 1}, {tbbsRaisedDouble, 2},
        {tbbsInsetDouble, 2}, {tbbsEtched, 2}, {6, 0},         {-1, 0}};
    // The single styles are 1 wide, and the double and etched ones 2; any value outside the styles
    // gives 0.
    for (auto [style, width] : cases)
        EXPECT_EQ(BorderWidth(style), width) << style;
}

// One expected picture per style, shared by the border tests so that DrawControlBorder can be
// checked against DrawBorderRect.
struct BorderCase {
    int style;
    Picture expected;
};

// Every style around (1, 1, 6, 4) on an 8 x 6 surface.
const BorderCase kBorderCases[] = {
    {tbbsNone, {"........", "........", "........", "........", "........", "........"}},
    {tbbsRaised, {"........", ".HHHHHS.", ".H....S.", ".H....S.", ".SSSSSS.", "........"}},
    {tbbsInset, {"........", ".SSSSSH.", ".S....H.", ".S....H.", ".HHHHHH.", "........"}},
    {tbbsRaisedDouble, {"........", ".HHHHHs.", ".HhhhSs.", ".HSSSSs.", ".ssssss.", "........"}},
    {tbbsInsetDouble, {"........", ".SSSSSH.", ".SssshH.", ".ShhhhH.", ".HHHHHH.", "........"}},
    {tbbsEtched, {"........", ".SSSSSH.", ".SHHHSH.", ".SSSSSH.", ".HHHHHH.", "........"}},
    {9, {"........", "........", "........", "........", "........", "........"}},
};

TEST_F(PrimitivesTest, DrawBorderRectEveryStyle) {
    // Each style gets a fresh canvas, so no drawing carries over into the next picture.
    for (const BorderCase& bc : kBorderCases) {
        uxtest::Canvas c(8, 6, kFence);
        // Raised double pairs an outer H/s ring with an inner h/S one, and inset double does the
        // reverse; etched is an inset box with a raised box just inside it.
        DrawBorderRect(c.dc(), 1, 1, 6, 4, bc.style, kNoColour, kHi, kHiDk, kSh, kShDk);
        EXPECT_EQ(c.picture(kLegend), bc.expected) << "style " << bc.style;
    }
}

TEST_F(PrimitivesTest, DrawBorderRectFillsFirst) {
    uxtest::Canvas c(8, 6, kFence);
    DrawBorderRect(c.dc(), 1, 1, 6, 4, tbbsNone, kFill, kHi, kHiDk, kSh, kShDk);
    EXPECT_EQ(c.picture(kLegend),
              (Picture{"........", ".FFFFFF.", ".FFFFFF.", ".FFFFFF.", ".FFFFFF.", "........"}));
    // The fill covers the whole rectangle first, and the border lines are then drawn over its
    // edge.
    DrawBorderRect(c.dc(), 1, 1, 6, 4, tbbsRaised, kFill, kHi, kHiDk, kSh, kShDk);
    EXPECT_EQ(c.picture(kLegend),
              (Picture{"........", ".HHHHHS.", ".HFFFFS.", ".HFFFFS.", ".SSSSSS.", "........"}));
}

TEST_F(PrimitivesTest, DrawControlBorderEveryStyleInRunMode) {
    for (const BorderCase& bc : kBorderCases) {
        uxtest::Canvas c(6, 4, kFence);
        DrawControlBorder(c.dc(), bc.style, 6, 4, kBack, kHi, kHiDk, kSh, kShDk, 0, true);
        // The same drawing as the rectangle border, over the whole area.
        uxtest::Canvas r(6, 4, kFence);
        DrawBorderRect(r.dc(), 0, 0, 6, 4, bc.style, kNoColour, kHi, kHiDk, kSh, kShDk);
        EXPECT_EQ(c.picture(kLegend), r.picture(kLegend)) << "style " << bc.style;
    }
    uxtest::Canvas e(6, 4, kFence);
    DrawControlBorder(e.dc(), tbbsEtched, 6, 4, kBack, kHi, kHiDk, kSh, kShDk, 0, true);
    EXPECT_EQ(e.picture(kLegend), (Picture{"SSSSSH", "SHHHSH", "SSSSSH", "HHHHHH"}));
}

TEST_F(PrimitivesTest, DrawControlBorderTopLineAndOffset) {
    uxtest::Canvas c(100, 30, kFence);
    // A top line of 1 draws row 0 in shadow across all 100 pixels and moves the box down a row,
    // making it 100 x 29. Its inside, x 1..98 by y 2..28, stays green: 98 * 27 pixels.
    DrawControlBorder(c.dc(), tbbsRaised, 100, 30, kBack, kHi, kHiDk, kSh, kShDk, 1, true);
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(c.at(x, 0), kSh) << x;
    for (int x = 0; x < 99; ++x)
        ASSERT_EQ(c.at(x, 1), kHi) << x;
    for (int y = 1; y < 29; ++y)
        ASSERT_EQ(c.at(0, y), kHi) << y;
    for (int y = 1; y < 30; ++y)
        ASSERT_EQ(c.at(99, y), kSh) << y;
    for (int x = 0; x < 100; ++x)
        ASSERT_EQ(c.at(x, 29), kSh) << x;
    EXPECT_EQ(c.count(kFence), 98 * 27);

    // Inset: the top line in highlight, above a box starting on row 1.
    uxtest::Canvas i(6, 5, kFence);
    // The top line is the opposite of the raised case, where row 0 is shadow.
    DrawControlBorder(i.dc(), tbbsInset, 6, 5, kBack, kHi, kHiDk, kSh, kShDk, 1, true);
    EXPECT_EQ(i.picture(kLegend), (Picture{"HHHHHH", "SSSSSH", "S....H", "S....H", "HHHHHH"}));

    // With an offset the border starts lower and the separating line is left out.
    uxtest::Canvas o(6, 6, kFence);
    // The last argument, 1, moves the box from row 1 to row 2, leaving rows 0 and 1 green, and
    // shortens it to 6 - 2 = 4.
    DrawControlBorder(o.dc(), tbbsRaised, 6, 6, kBack, kHi, kHiDk, kSh, kShDk, 1, true, 1);
    EXPECT_EQ(o.picture(kLegend), (Picture{"......", "......", "HHHHHS", "H....S", "H....S", "SSSSSS"}));

    // The double styles draw no separating line.
    uxtest::Canvas d(6, 5, kFence);
    DrawControlBorder(d.dc(), tbbsRaisedDouble, 6, 5, kBack, kHi, kHiDk, kSh, kShDk, 1, true);
    // Row 0 stays green: the box still starts on row 1.
    EXPECT_EQ(d.picture(kLegend), (Picture{"......", "HHHHHs", "HhhhSs", "HSSSSs", "ssssss"}));
}

TEST_F(PrimitivesTest, DrawControlBorderNoneIsADottedOutlineInDesignModeOnly) {
    uxtest::Canvas c(8, 6, kFence);
    // The argument false selects design mode: the dotted outline alternates shadow and back
    // colour, starting with shadow at (0, 0).
    DrawControlBorder(c.dc(), tbbsNone, 8, 6, kBack, kHi, kHiDk, kSh, kShDk, 0, false);
    // Strips: top and bottom W - 1 wide, left and right D - 1 high; the bottom-right pixel is left.
    EXPECT_EQ(c.picture(kLegend), (Picture{
                                      "SBSBSBSB",
                                      "B......S",
                                      "S......B",
                                      "B......S",
                                      "S......B",
                                      "BSBSBSB.",
                                  }));
    uxtest::Canvas run(8, 6, kFence);
    DrawControlBorder(run.dc(), tbbsNone, 8, 6, kBack, kHi, kHiDk, kSh, kShDk, 0, true);
    // Run mode draws nothing for tbbsNone: all 8 * 6 pixels stay green.
    EXPECT_EQ(run.count(kFence), 48);
    for (int h : {1, 2}) {
        uxtest::Canvas flat(8, 3, kFence);
        DrawControlBorder(flat.dc(), tbbsNone, 8, h, kBack, kHi, kHiDk, kSh, kShDk, 0, false);
        // A height of 1 or 2 draws no dotted outline either: all 8 * 3 pixels stay green.
        EXPECT_EQ(flat.count(kFence), 24) << h;
    }
}

TEST_F(PrimitivesTest, DottedPatternTakesTheGivenColoursAndRestoresTheDC) {
    uxtest::Canvas c(6, 4, kFence);
    plat::HGDIOBJ brushBefore = plat::GetCurrentObject(c.dc(), plat::OBJ_BRUSH);
    plat::SetTextColor(c.dc(), kA);
    plat::SetBkColor(c.dc(), kB);
    // Counted before the block, so the check at the end shows that the dotted object released
    // everything by the end of its scope.
    size_t live = uxtest::LiveObjects();
    {
        pcmDottedGDI dotted;
        // A 4 x 2 rectangle alternating kBack and kSh, with kSh at (0, 0) and at every cell whose
        // x + y is even.
        dotted.Rectangle(c.dc(), 0, 0, 4, 2, 1, plat::PATCOPY, true, kBack, kSh);
        // No colours given: the DC's own text (0-bits) and background (1-bits).
        dotted.DrawLine(c.dc(), 0, 3, 6, 1, plat::PATCOPY, kNoColour, kNoColour);
        // The strip's raster operation applies: PATINVERT flips the target under white pattern pixels.
        dotted.DrawLine(c.dc(), 4, 0, 2, 1, plat::PATINVERT, 0x000000, 0xFFFFFF);
    }
    // (4, 0) shows '?' because white XOR green 0x00FF00 gives 0xFF00FF, which has no legend
    // letter; black XOR leaves (5, 0) green. Row 3 starts with the background colour kB.
    EXPECT_EQ(c.picture(kLegend), (Picture{
                                      "SBSB?.",
                                      "BSBS..",
                                      "......",
                                      "bAbAbA",
                                  }));
    // PATINVERT of white over green at (4, 0) and black at (5, 0).
    EXPECT_EQ(c.at(4, 0), 0xFF00FFu);
    EXPECT_EQ(c.at(5, 0), kFence);
    // The text colour, the background colour and the brush are back to what they were before the
    // block.
    EXPECT_EQ(plat::GetTextColor(c.dc()), kA);
    EXPECT_EQ(plat::GetBkColor(c.dc()), kB);
    EXPECT_EQ(plat::GetCurrentObject(c.dc(), plat::OBJ_BRUSH), brushBefore);
    EXPECT_EQ(uxtest::LiveObjects(), live);
}

TEST_F(PrimitivesTest, LinesAndBoxesRestoreThePenAndLeaveNothingBehind) {
    uxtest::Canvas c(20, 20, kFence);
    plat::HGDIOBJ penBefore = plat::GetCurrentObject(c.dc(), plat::OBJ_PEN);
    plat::HGDIOBJ brushBefore = plat::GetCurrentObject(c.dc(), plat::OBJ_BRUSH);
    size_t live = uxtest::LiveObjects();
    DrawLine(c.dc(), 0, 0, 10, 10, kA);
    Draw3DBox(c.dc(), 0, 0, 10, 10, kA, kB, kFill);
    DrawBoxOutline(c.dc(), 0, 0, 10, 10, kA, kFill);
    // Covers every style from tbbsNone to tbbsEtched in design mode, so the dotted-outline path is
    // drawn too.
    for (int style = tbbsNone; style <= tbbsEtched; ++style) {
        DrawBorderRect(c.dc(), 1, 1, 12, 12, style, kFill, kHi, kHiDk, kSh, kShDk);
        DrawControlBorder(c.dc(), style, 20, 20, kBack, kHi, kHiDk, kSh, kShDk, 1, false);
    }
    DrawGradient(c.dc(), 0, 0, 20, 20, kA, kB, false);
    FillSolid(c.dc(), 0, 0, 3, 3, kA);
    // Equal counts mean every object these calls created was deleted again.
    EXPECT_EQ(uxtest::LiveObjects(), live);
    EXPECT_EQ(plat::GetCurrentObject(c.dc(), plat::OBJ_PEN), penBefore);
    EXPECT_EQ(plat::GetCurrentObject(c.dc(), plat::OBJ_BRUSH), brushBefore);
}

TEST_F(PrimitivesTest, GradientBandsOfAWidthOfTen) {
    uxtest::Canvas c(12, 3, kFence);
    // Going from first (100, 0, 200) to second (200, 100, 0), each tenth of the way moves red +10,
    // green +10 and blue -20.
    const plat::COLORREF first = plat::RGB(100, 0, 200), second = plat::RGB(200, 100, 0);
    DrawGradient(c.dc(), 1, 1, 10, 1, first, second, false);
    const plat::COLORREF third = plat::RGB(130, 30, 140), fourth = plat::RGB(160, 60, 80);
    // Read from the right: x 8..10 and 5..7 keep the first colour, x 2..4 is 3/10 of the way at
    // (130, 30, 140), and the single pixel at x 1 is 6/10 at (160, 60, 80).
    const plat::COLORREF expected[12] = {kFence, fourth, third, third, third, first,
                                         first,  first,  first, first, first, kFence};
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(c.at(x, 1), expected[x]) << x;
        EXPECT_EQ(c.at(x, 0), kFence) << x;
        EXPECT_EQ(c.at(x, 2), kFence) << x;
    }
}

TEST_F(PrimitivesTest, GradientVerticalRunsFromTheBottomAndRoundsToNearest) {
    uxtest::Canvas c(2, 10, kFence);
    // The gradient runs upward: rows 4..9 keep the first colour, rows 1..3 are 3/10 of the way and
    // row 0 is 6/10.
    DrawGradient(c.dc(), 0, 0, 2, 10, plat::RGB(0, 0, 0), plat::RGB(1, 5, 255), true);
    // 0.3 and 0.6 of the way: (0.3, 1.5, 76.5) and (0.6, 3, 153) rounded.
    const plat::COLORREF expected[10] = {plat::RGB(1, 3, 153),
                                         plat::RGB(0, 2, 77),
                                         plat::RGB(0, 2, 77),
                                         plat::RGB(0, 2, 77),
                                         0,
                                         0,
                                         0,
                                         0,
                                         0,
                                         0};
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(c.at(0, y), expected[y]) << y;
        EXPECT_EQ(c.at(1, y), expected[y]) << y;
    }
}

TEST_F(PrimitivesTest, GradientOverNothingDrawsNothing) {
    uxtest::Canvas c(6, 6, kFence);
    DrawGradient(c.dc(), 2, 2, 0, 4, kA, kB, false);
    DrawGradient(c.dc(), 2, 2, 4, 0, kA, kB, true);
    DrawGradient(c.dc(), 2, 2, -3, 4, kA, kB, false);
    // A zero or negative width or height draws nothing: all 36 pixels stay green.
    EXPECT_EQ(c.count(kFence), 36);
}

TEST_F(PrimitivesTest, GradientStepGrowsPastThreeTimes255) {
    uxtest::Canvas c(1024, 1, kFence);
    // 1020 is more than 3 * 255 = 765, so the bands become 4 wide. x 1016..1019 and 1012..1015 are
    // in the first colour, 1008..1011 is 255 * 4 / 1020 = 1, and 1004..1007 is 2.
    DrawGradient(c.dc(), 0, 0, 1020, 1, plat::RGB(0, 0, 0), plat::RGB(255, 255, 255), false);
    // Step 4: the first two bands (x 1012..1019) keep the first colour, the next ones move on.
    EXPECT_EQ(c.at(1012, 0), 0u);
    EXPECT_EQ(c.at(1011, 0), plat::RGB(1, 1, 1)); // 255 * 4 / 1020 = 1
    EXPECT_EQ(c.at(1008, 0), plat::RGB(1, 1, 1));
    EXPECT_EQ(c.at(1007, 0), plat::RGB(2, 2, 2));
    // x 1020 is past the width, so the gradient ends at x 1019.
    EXPECT_EQ(c.at(1020, 0), kFence);
}

// The rectangle wrappers hand (x, y, w, h) to the platform as the rectangle (x, y, x + w, y + h).
TEST_F(PrimitivesTest, FocusEdgeAndFrameControlRectangles) {
    uxtest::Canvas focus(7, 6, plat::RGB(255, 255, 255));
    // Only the dotted pixels turn black; everything else stays white.
    DrawFocusBox(focus.dc(), 1, 1, 5, 4);
    EXPECT_EQ(focus.picture({{'.', 0xFFFFFF}, {'K', 0}}),
              (Picture{".......", ".K.K.K.", ".......", ".K...K.", "..K.K..", "......."}));

    uxtest::Canvas edge(8, 7, kFence), edgeRef(8, 7, kFence);
    DrawEdgeRect(edge.dc(), 1, 1, 6, 5, plat::EDGE_RAISED, plat::BF_RECT | plat::BF_MIDDLE);
    plat::RECT r{1, 1, 7, 6};
    plat::DrawEdge(edgeRef.dc(), &r, plat::EDGE_RAISED, plat::BF_RECT | plat::BF_MIDDLE);
    EXPECT_EQ(edge.picture(kLegend), edgeRef.picture(kLegend));
    // With BF_MIDDLE the edge covers the whole 6 x 5 rectangle, so 8 * 7 - 30 pixels stay green.
    EXPECT_EQ(edge.count(kFence), 8 * 7 - 6 * 5);

    uxtest::Canvas frame(12, 12, kFence), frameRef(12, 12, kFence);
    DrawFrameControlRect(frame.dc(), 2, 1, 9, 10, plat::DFC_BUTTON,
                         plat::DFCS_BUTTONPUSH | plat::DFCS_PUSHED);
    r = plat::RECT{2, 1, 11, 11};
    plat::DrawFrameControl(frameRef.dc(), &r, plat::DFC_BUTTON, plat::DFCS_BUTTONPUSH | plat::DFCS_PUSHED);
    EXPECT_EQ(frame.picture(kLegend), frameRef.picture(kLegend));
    // The frame control likewise fills all of its 9 x 10 rectangle, starting at x 2 and y 1.
    EXPECT_EQ(frame.count(kFence), 12 * 12 - 9 * 10);
}

TEST_F(PrimitivesTest, AlignItem) {
    struct Case {
        int alignment, baseX, baseY, areaW, areaH, itemW, itemH, offsetX, offsetY;
        bool clip;
        plat::POINT expected;
    };
    // Worked: bottom right from base (2, 2) in a 100 x 20 area for a 16 x 16 item gives (2 + 100 -
    // 16, 2 + 20 - 16) = (86, 6). Centring uses integer halves, so (101 - 16) / 2 = 42, and
    // offsets are added afterwards, as in 10 + 42 - 1 = 51.
    const Case cases[] = {
        {ccalBottomRight, 2, 2, 100, 20, 16, 16, 0, 0, true, {86, 6}},
        {ccalTopLeft, 2, 3, 100, 20, 16, 16, 1, 1, false, {3, 4}},
        {ccalTopCenter, 0, 0, 101, 20, 16, 16, 0, 0, false, {42, 0}},
        {ccalTopRight, 0, 0, 100, 20, 16, 16, 0, 0, false, {84, 0}},
        {ccalCenterLeft, 0, 0, 100, 21, 16, 16, 0, 0, false, {0, 2}},
        {ccalCenterCenter, 10, 10, 100, 20, 16, 16, -1, 2, false, {51, 14}},
        {ccalCenterRight, 0, 0, 100, 20, 16, 16, 0, 0, false, {84, 2}},
        {ccalBottomLeft, 0, 0, 100, 20, 16, 16, 0, 0, false, {0, 4}},
        {ccalBottomCenter, 0, 0, 100, 20, 16, 16, 0, 0, false, {42, 4}},
        // An item larger than the area: clipped it sits at the corner, unclipped it overhangs.
        {ccalBottomRight, 0, 0, 10, 10, 16, 16, 0, 0, true, {0, 0}},
        {ccalBottomRight, 0, 0, 10, 10, 16, 16, 0, 0, false, {-6, -6}},
        {ccalCenterCenter, 0, 0, 10, 10, 15, 15, 0, 0, false, {-2, -2}},
        {9, 5, 5, 100, 20, 16, 16, 1, 1, false, {6, 6}},
        {-1, 5, 5, 100, 20, 16, 16, 0, 0, false, {5, 5}},
    };
    for (const Case& k : cases) {
        // Clipping puts an oversized item at the base corner; unclipped, it goes negative, with
        // (10 - 15) / 2 truncating to -2. Alignments 9 and -1 fall back to base plus offset, like
        // top left.
        plat::POINT p = AlignItem(k.alignment, k.baseX, k.baseY, k.areaW, k.areaH, k.itemW, k.itemH,
                                  k.offsetX, k.offsetY, k.clip);
        EXPECT_EQ(p, k.expected) << "alignment " << k.alignment << " area " << k.areaW << "x" << k.areaH;
    }
}

} // namespace
