// DrawEdge, DrawFocusRect, DrawFrameControl and DrawState at the pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "support/Canvas.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/UserDraw.h"

using namespace plat;
using uxtest::Canvas;

namespace plat {
// Gives gtest a readable form for RECT values in failure messages. It is found by
// argument-dependent lookup because it sits in the same namespace as RECT.
void PrintTo(const RECT& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}
} // namespace plat

namespace {

using Picture = std::vector<std::string>;

// The background every canvas starts with. Any pixel still this colour was not touched by the call
// under test.
constexpr COLORREF kFence = RGB(0, 255, 0);
// The classic scheme gives 3D light and face the same value and window and highlight the same
// white; the tests tell every system colour apart by giving each its own value.
constexpr COLORREF kFace = RGB(212, 208, 200);
// The classic scheme gives 3D light the same value as the face. Here it gets its own value so the
// pictures show which one an edge used.
constexpr COLORREF kLight = RGB(230, 230, 230);
constexpr COLORREF kHighlight = RGB(252, 252, 252);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kDark = RGB(64, 64, 64);
constexpr COLORREF kWindow = RGB(255, 255, 200);
constexpr COLORREF kFrame = RGB(0, 0, 0);
constexpr COLORREF kText = RGB(0, 0, 128);
// A value distinct from button text, so glyphs drawn in window text can be told apart from arrows
// and caption glyphs.
constexpr COLORREF kInk = RGB(0, 0, 64); // window text: check marks and radio dots

// Maps the characters of the expected pictures to colours. Lowercase 'w' is pure white, which menu
// glyphs fill their squares with.
const std::vector<std::pair<char, COLORREF>> kLegend = {
    {'.', kFence},
    {'F', kFace},
    {'L', kLight},
    {'H', kHighlight},
    {'S', kShadow},
    {'D', kDark},
    {'W', kWindow},
    {'K', kFrame},
    {'T', kText},
    {'X', kInk},
    {'w', RGB(255, 255, 255)},
};

// Before each test the fixture sets nine system colours to distinct values and records how many
// GDI objects are live. The destructor compares the count again, so any test that leaks a brush,
// bitmap, icon or font fails.
struct UserDrawTest : testing::Test {
    UserDrawTest() {
        const int indices[] = {COLOR_3DFACE,      COLOR_3DLIGHT,    COLOR_3DHIGHLIGHT,
                               COLOR_3DSHADOW,    COLOR_3DDKSHADOW, COLOR_WINDOW,
                               COLOR_WINDOWFRAME, COLOR_BTNTEXT,    COLOR_WINDOWTEXT};
        const COLORREF colours[] = {kFace, kLight, kHighlight, kShadow, kDark, kWindow, kFrame, kText, kInk};
        // The count of 9 must match both arrays, which are paired by position.
        SetSysColors(9, indices, colours);
        // The baseline is taken after the colours are set. Only objects created or freed by the
        // test body change the comparison.
        startObjects = uxtest::LiveObjects();
    }
    ~UserDrawTest() override { EXPECT_EQ(uxtest::LiveObjects(), startObjects); }

    // As a member, sys is constructed before the constructor body calls SetSysColors. It is
    // destroyed only after the destructor's leak check has run.
    System sys;
    size_t startObjects = 0;
};

TEST_F(UserDrawTest, EdgeKindsPaintTheirRingsAndAdjustTheRectangle) {
    struct Case {
        const char* name;
        UINT edge, flags;
        // Columns 0 and 7 stay fence in every case, because the rectangle spans columns 1 to 6.
        Picture want; // rows 1..5 of an 8 x 7 canvas; the rectangle is (1, 1)-(7, 6)
        RECT adjusted;
    };
    // Two rings shrink the rectangle by 2 per drawn side: (1,1)-(7,6) becomes (3,3)-(5,4). One
    // ring shrinks it by 1 to (2,2)-(6,5). BF_TOP moves only the top, to 3, and BF_BOTTOMRIGHT
    // moves only right to 5 and bottom to 4. BF_SOFT swaps the top-left colours of the two rings:
    // raised goes from light over highlight to highlight over light.
    const Case cases[] = {
        {"raised",
         EDGE_RAISED,
         BF_RECT,
         {".LLLLLD.", ".LHHHSD.", ".LH..SD.", ".LSSSSD.", ".DDDDDD."},
         {3, 3, 5, 4}},
        {"sunken",
         EDGE_SUNKEN,
         BF_RECT,
         {".SSSSSH.", ".SDDDLH.", ".SD..LH.", ".SLLLLH.", ".HHHHHH."},
         {3, 3, 5, 4}},
        {"etched",
         EDGE_ETCHED,
         BF_RECT,
         {".SSSSSH.", ".SHHHSH.", ".SH..SH.", ".SSSSSH.", ".HHHHHH."},
         {3, 3, 5, 4}},
        {"bump",
         EDGE_BUMP,
         BF_RECT,
         {".LLLLLD.", ".LDDDLD.", ".LD..LD.", ".LLLLLD.", ".DDDDDD."},
         {3, 3, 5, 4}},
        {"soft raised",
         EDGE_RAISED,
         BF_RECT | BF_SOFT,
         {".HHHHHD.", ".HLLLSD.", ".HL..SD.", ".HSSSSD.", ".DDDDDD."},
         {3, 3, 5, 4}},
        {"soft sunken",
         EDGE_SUNKEN,
         BF_RECT | BF_SOFT,
         {".DDDDDH.", ".DSSSLH.", ".DS..LH.", ".DLLLLH.", ".HHHHHH."},
         {3, 3, 5, 4}},
        {"raised middle",
         EDGE_RAISED,
         BF_RECT | BF_MIDDLE,
         {".LLLLLD.", ".LHHHSD.", ".LHFFSD.", ".LSSSSD.", ".DDDDDD."},
         {3, 3, 5, 4}},
        {"raised inner only",
         BDR_RAISEDINNER,
         BF_RECT,
         {".HHHHHS.", ".H....S.", ".H....S.", ".H....S.", ".SSSSSS."},
         {2, 2, 6, 5}},
        {"sunken outer only",
         BDR_SUNKENOUTER,
         BF_RECT,
         {".SSSSSH.", ".S....H.", ".S....H.", ".S....H.", ".HHHHHH."},
         {2, 2, 6, 5}},
        {"etched top",
         EDGE_ETCHED,
         BF_TOP,
         {".SSSSSS.", ".HHHHHH.", "........", "........", "........"},
         {1, 3, 7, 6}},
        {"sunken bottom right",
         EDGE_SUNKEN,
         BF_BOTTOMRIGHT,
         {".....LH.", ".....LH.", ".....LH.", ".LLLLLH.", ".HHHHHH."},
         {1, 1, 5, 4}},
        {"flat",
         EDGE_RAISED,
         BF_RECT | BF_FLAT,
         {".SSSSSS.", ".SFFFFS.", ".SF..FS.", ".SFFFFS.", ".SSSSSS."},
         {3, 3, 5, 4}},
        {"mono middle",
         EDGE_SUNKEN,
         BF_RECT | BF_MONO | BF_MIDDLE,
         {".KKKKKK.", ".KWWWWK.", ".KWWWWK.", ".KWWWWK.", ".KKKKKK."},
         {3, 3, 5, 4}},
    };
    // Every case gets a fresh canvas, so one case's pixels cannot hide another case's mistakes.
    for (const Case& c : cases) {
        Canvas cv(8, 7, kFence);
        RECT r{1, 1, 7, 6};
        EXPECT_TRUE(DrawEdge(cv.dc(), &r, c.edge, c.flags | BF_ADJUST)) << c.name;
        // Rows 0 and 6 are always fence, so the loop adds them around the five rows each case
        // lists.
        Picture want = {"........"};
        want.insert(want.end(), c.want.begin(), c.want.end());
        want.push_back("........");
        EXPECT_EQ(cv.picture(kLegend), want) << c.name;
        EXPECT_EQ(r, c.adjusted) << c.name;
        // A second draw without BF_ADJUST repaints the same pixels and must leave its rectangle
        // exactly as given.
        RECT untouched{1, 1, 7, 6};
        DrawEdge(cv.dc(), &untouched, c.edge, c.flags);
        EXPECT_EQ(untouched, (RECT{1, 1, 7, 6})) << c.name << ": no BF_ADJUST, no change";
    }
}

// The 1 x 2 rectangle at (1,1) is too small for two rings. Shrinking by 2 per side would give left
// 3 against right 0, yet the adjusted rectangle must be empty and not inverted. Only the
// rectangle's own column is painted, and it ends up highlight.
TEST_F(UserDrawTest, EdgeOnTinyRectanglesStaysInsideAndNeverInvertsTheRectangle) {
    Canvas cv(4, 4, kFence);
    RECT r{1, 1, 2, 3};
    EXPECT_TRUE(DrawEdge(cv.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST));
    EXPECT_EQ(cv.picture(kLegend), (Picture{"....", ".H..", ".H..", "...."}));
    EXPECT_TRUE(r.empty());
    EXPECT_GE(r.right, r.left);
    EXPECT_GE(r.bottom, r.top);
}

TEST_F(UserDrawTest, EdgeRefusesBadArguments) {
    Canvas cv(4, 4, kFence);
    RECT r{0, 0, 4, 4};
    EXPECT_FALSE(DrawEdge(cv.dc(), nullptr, EDGE_RAISED, BF_RECT));
    EXPECT_FALSE(DrawEdge(0, &r, EDGE_RAISED, BF_RECT));
    // The diagonal flag combined with BF_ADJUST is refused. The rectangle keeps its corners and
    // all 16 pixels stay fence.
    EXPECT_FALSE(DrawEdge(cv.dc(), &r, EDGE_RAISED, BF_RECT | BF_DIAGONAL | BF_ADJUST));
    EXPECT_EQ(r, (RECT{0, 0, 4, 4}));
    EXPECT_EQ(cv.count(kFence), 16);
}

// The clip limits the first draw to columns 0 to 2, so (5,5) stays fence. After the clip is
// removed the redraw reaches (5,5) in shadow. The new highlight at (0,0) shows that DrawEdge reads
// the system colours at each call rather than keeping earlier ones.
TEST_F(UserDrawTest, EdgeFollowsTheSystemColoursAndTheClip) {
    Canvas cv(6, 6, kFence);
    IntersectClipRect(cv.dc(), 0, 0, 3, 6);
    RECT r{0, 0, 6, 6};
    DrawEdge(cv.dc(), &r, BDR_RAISEDINNER, BF_RECT);
    EXPECT_EQ(cv.at(0, 0), kHighlight);
    SelectClipRgn(cv.dc(), 0);
    EXPECT_EQ(cv.at(5, 5), kFence);
    int index = COLOR_3DHIGHLIGHT;
    COLORREF pink = RGB(255, 0, 255);
    SetSysColors(1, &index, &pink);
    DrawEdge(cv.dc(), &r, BDR_RAISEDINNER, BF_RECT);
    EXPECT_EQ(cv.at(0, 0), pink);
    EXPECT_EQ(cv.at(5, 5), kShadow);
}

// kInverted is kPlain with every channel XORed with 255: 10 becomes 245, 20 becomes 235 and 30
// becomes 225.
constexpr COLORREF kPlain = RGB(10, 20, 30);
constexpr COLORREF kInverted = RGB(245, 235, 225);

// Only outline pixels whose (x - left) + (y - top) is even are inverted. For (1,1)-(6,5), row 4
// inverts x = 2 and 4, since 1 + 3 and 3 + 3 are even. The case shifted one column right gives the
// same pattern shifted, so the pattern follows the rectangle. A 1-pixel-high or 1-pixel-wide
// rectangle gives one line, and zero width gives nothing.
TEST_F(UserDrawTest, FocusRectInvertsEveryOtherOutlinePixelFromTheTopLeft) {
    struct Case {
        RECT r;
        Picture want;
    };
    const Case cases[] = {
        {{1, 1, 6, 5}, {".......", ".X.X.X.", ".......", ".X...X.", "..X.X..", "......."}},
        {{2, 1, 7, 5}, {".......", "..X.X.X", ".......", "..X...X", "...X.X.", "......."}},
        {{1, 1, 6, 2}, {".......", ".X.X.X.", ".......", ".......", ".......", "......."}},
        {{1, 1, 2, 5}, {".......", ".X.....", ".......", ".X.....", ".......", "......."}},
        {{3, 2, 4, 3}, {".......", ".......", "...X...", ".......", ".......", "......."}},
        {{3, 2, 3, 5}, {".......", ".......", ".......", ".......", ".......", "......."}},
    };
    for (const Case& c : cases) {
        Canvas cv(7, 6, kPlain);
        EXPECT_TRUE(DrawFocusRect(cv.dc(), &c.r));
        EXPECT_EQ(cv.picture({{'.', kPlain}, {'X', kInverted}}), c.want) << c.r.left << "," << c.r.top;
        DrawFocusRect(cv.dc(), &c.r);
        // Inverting twice must restore all 42 pixels of the 7 x 6 canvas.
        EXPECT_EQ(cv.count(kPlain), 42) << "drawn twice";
    }
}

TEST_F(UserDrawTest, FocusRectTwiceRestoresAnyPictureEvenWhenClipped) {
    Canvas cv(9, 8);
    // A fixed seed makes the random picture the same on every run. Random colours make it likely
    // that a wrong operation would show up as a changed pixel.
    std::mt19937 rng(7);
    std::vector<COLORREF> before;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            // COLORREF keeps the colour in its low three bytes, so the mask drops the top byte.
            COLORREF c = rng() & 0xFFFFFF;
            SetPixelV(cv.dc(), x, y, c);
            before.push_back(c);
        }
    // The rectangle runs past the canvas on the left and the bottom. Only its clipped part lands
    // on pixels, yet the parity still counts from the unclipped top-left corner at (-2, 1).
    RECT r{-2, 1, 6, 12};
    DrawFocusRect(cv.dc(), &r);
    // For (5,2) the offset is 5 - (-2) = 7 across plus 2 - 1 = 1 down, which is 8 and even, so the
    // pixel is inverted. For (5,3) it is 9, which is odd, so the pixel stays.
    EXPECT_EQ(cv.at(5, 2), before[2 * 9 + 5] ^ 0xFFFFFF) << "(7 + 1) from the top-left: even";
    EXPECT_EQ(cv.at(5, 3), before[3 * 9 + 5]);
    DrawFocusRect(cv.dc(), &r);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(cv.at(x, y), before[y * 9 + x]) << x << "," << y;
    EXPECT_FALSE(DrawFocusRect(cv.dc(), nullptr));
    EXPECT_FALSE(DrawFocusRect(0, &r));
}

TEST_F(UserDrawTest, FocusRectOnAMonochromeSurfaceFlipsTheBits) {
    // On a 1-bit surface inversion flips bits. Offsets 0 and 2 are even and turn black; offsets 1
    // and 3 stay white.
    Canvas cv(4, 1, RGB(255, 255, 255), 1);
    RECT r{0, 0, 4, 1};
    DrawFocusRect(cv.dc(), &r);
    EXPECT_EQ(cv.picture({{'w', RGB(255, 255, 255)}, {'k', 0}}), (Picture{"kwkw"}));
}

// ---- DrawFrameControl ---------------------------------------------------------------------------

// The bounding box of a colour's pixels in the canvas, relative to (ox, oy); empty if none.
RECT BoundsOf(const Canvas& cv, COLORREF c, int ox, int oy) {
    // The bounds start inverted and far beyond any canvas here, so the first match sets all four
    // sides. If no pixel matches they stay inverted, and the empty check turns them into a zero
    // rectangle.
    RECT b{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
    for (int y = 0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x)
            if (cv.at(x, y) == c) {
                b.left = std::min<LONG>(b.left, x - ox);
                b.top = std::min<LONG>(b.top, y - oy);
                b.right = std::max<LONG>(b.right, x - ox + 1);
                b.bottom = std::max<LONG>(b.bottom, y - oy + 1);
            }
    return b.empty() ? RECT{} : b;
}

// Pixels of the fence colour outside a rectangle.
int FenceOutside(const Canvas& cv, const RECT& r) {
    // PtInRect excludes the right and bottom edges. Callers compare the count with the canvas area
    // minus the area of r, and the two are equal only when every pixel outside r is still fence.
    int n = 0;
    for (int y = 0; y < cv.height(); ++y)
        for (int x = 0; x < cv.width(); ++x)
            if (!PtInRect(&r, POINT{x, y})) n += cv.at(x, y) == kFence;
    return n;
}

// Reverse lookup of a colour in the legend. The first match wins, and '?' makes an unexpected
// colour visible in a failure message.
char LegendKey(COLORREF c) {
    for (auto& [k, colour] : kLegend)
        if (colour == c) return k;
    return '?';
}

TEST_F(UserDrawTest, FrameControlsDrawTheirRingsAndCentredGlyphsInsideTheirRectangle) {
    struct Pixel {
        int x, y;
        char want;
    };
    struct Case {
        const char* name;
        UINT type, state;
        int w, h;
        std::vector<Pixel> pixels; // relative to the control's top-left
        char glyph;                // the glyph's colour
        RECT glyphBox;             // its pixels' bounds, relative; empty: no pixel of that colour
    };
    // Pushed buttons move their glyph one pixel down and right: the scroll-up box goes from
    // (4,6)-(11,10) to (5,7)-(12,11). Inactive glyphs use shadow and highlight, so they have no
    // pixel of the glyph colour and an empty box. A 19-wide check box keeps a 13-wide square
    // centred at column 3, so its check mark moves from (3,3) to (6,3). A 9 x 9 check box gets a
    // smaller mark.
    const Case cases[] = {
        {"scroll up",
         DFC_SCROLL,
         DFCS_SCROLLUP,
         16,
         16,
         {{0, 0, 'L'}, {15, 0, 'D'}, {0, 15, 'D'}, {1, 1, 'H'}, {14, 1, 'S'}, {14, 14, 'S'}, {2, 2, 'F'}},
         'T',
         {4, 6, 11, 10}},
        {"scroll up pushed",
         DFC_SCROLL,
         DFCS_SCROLLUP | DFCS_PUSHED,
         16,
         16,
         {{0, 0, 'S'}, {15, 15, 'S'}, {1, 1, 'F'}, {14, 14, 'F'}, {8, 7, 'T'}},
         'T',
         {5, 7, 12, 11}},
        {"scroll up flat",
         DFC_SCROLL,
         DFCS_SCROLLUP | DFCS_FLAT,
         16,
         16,
         {{0, 0, 'S'}, {1, 1, 'F'}},
         'T',
         {4, 6, 11, 10}},
        {"scroll up inactive",
         DFC_SCROLL,
         DFCS_SCROLLUP | DFCS_INACTIVE,
         16,
         16,
         {{7, 6, 'S'}, {4, 9, 'S'}, {10, 9, 'S'}, {8, 10, 'H'}, {11, 10, 'H'}, {7, 5, 'F'}},
         'T',
         {}},
        {"scroll down",
         DFC_SCROLL,
         DFCS_SCROLLDOWN,
         13,
         13,
         {{6, 7, 'T'}, {4, 5, 'T'}, {4, 6, 'F'}},
         'T',
         {4, 5, 9, 8}},
        {"combo box", DFC_SCROLL, DFCS_SCROLLCOMBOBOX, 13, 13, {{6, 7, 'T'}}, 'T', {4, 5, 9, 8}},
        {"scroll left",
         DFC_SCROLL,
         DFCS_SCROLLLEFT,
         16,
         16,
         {{6, 7, 'T'}, {9, 4, 'T'}, {9, 10, 'T'}},
         'T',
         {6, 4, 10, 11}},
        {"scroll right",
         DFC_SCROLL,
         DFCS_SCROLLRIGHT,
         16,
         16,
         {{9, 7, 'T'}, {6, 4, 'T'}, {6, 10, 'T'}},
         'T',
         {6, 4, 10, 11}},
        {"size grip",
         DFC_SCROLL,
         DFCS_SCROLLSIZEGRIP,
         16,
         16,
         {{15, 15, 'F'},
          {14, 15, 'S'},
          {13, 15, 'S'},
          {12, 15, 'H'},
          {11, 15, 'F'},
          {15, 4, 'H'},
          {15, 3, 'F'},
          {0, 0, 'F'},
          {3, 15, 'F'}},
         'H',
         {4, 4, 16, 16}},
        {"size grip right",
         DFC_SCROLL,
         DFCS_SCROLLSIZEGRIPRIGHT,
         16,
         16,
         {{0, 15, 'F'}, {1, 15, 'S'}, {3, 15, 'H'}, {0, 4, 'H'}, {15, 15, 'F'}},
         'H',
         {0, 4, 12, 16}},
        {"close",
         DFC_CAPTION,
         DFCS_CAPTIONCLOSE,
         16,
         14,
         {{0, 0, 'L'}, {1, 1, 'H'}, {15, 13, 'D'}, {4, 3, 'T'}, {5, 3, 'T'}, {6, 3, 'F'}, {7, 6, 'T'}},
         'T',
         {4, 3, 12, 10}},
        {"close pushed",
         DFC_CAPTION,
         DFCS_CAPTIONCLOSE | DFCS_PUSHED,
         16,
         14,
         {{0, 0, 'S'}, {1, 1, 'D'}, {15, 13, 'H'}, {14, 12, 'L'}},
         'T',
         {5, 4, 13, 11}},
        {"minimise",
         DFC_CAPTION,
         DFCS_CAPTIONMIN,
         16,
         14,
         {{4, 9, 'T'}, {9, 8, 'T'}, {10, 8, 'F'}},
         'T',
         {4, 8, 10, 10}},
        {"maximise",
         DFC_CAPTION,
         DFCS_CAPTIONMAX,
         16,
         14,
         {{4, 4, 'T'}, {5, 5, 'F'}, {11, 9, 'T'}},
         'T',
         {4, 3, 12, 10}},
        {"restore",
         DFC_CAPTION,
         DFCS_CAPTIONRESTORE,
         16,
         14,
         {{4, 5, 'T'}, {4, 3, 'F'}, {11, 3, 'T'}, {6, 7, 'F'}},
         'T',
         {4, 3, 12, 10}},
        {"help",
         DFC_CAPTION,
         DFCS_CAPTIONHELP,
         16,
         14,
         {{7, 2, 'T'}, {7, 8, 'F'}, {7, 9, 'T'}},
         'T',
         {5, 2, 11, 11}},
        {"check box",
         DFC_BUTTON,
         DFCS_BUTTONCHECK,
         13,
         13,
         {{0, 0, 'S'},
          {12, 0, 'H'},
          {1, 1, 'D'},
          {11, 1, 'L'},
          {12, 12, 'H'},
          {11, 11, 'L'},
          {2, 2, 'W'},
          {6, 6, 'W'}},
         'X',
         {}},
        {"check box checked",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_CHECKED,
         13,
         13,
         {{2, 2, 'W'}, {3, 5, 'X'}, {3, 4, 'W'}, {5, 9, 'X'}, {9, 3, 'X'}},
         'X',
         {3, 3, 10, 10}},
        {"check box inactive",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_CHECKED | DFCS_INACTIVE,
         13,
         13,
         {{2, 2, 'F'}, {9, 3, 'S'}, {3, 3, 'F'}},
         'X',
         {}},
        {"check box pushed",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_PUSHED,
         13,
         13,
         {{2, 2, 'F'}, {10, 10, 'F'}},
         'X',
         {}},
        {"three-state checked",
         DFC_BUTTON,
         DFCS_BUTTON3STATE | DFCS_CHECKED,
         13,
         13,
         {{2, 2, 'H'}, {3, 2, 'F'}, {9, 3, 'S'}},
         'X',
         {}},
        {"check box flat",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED,
         13,
         13,
         {{0, 0, 'S'}, {12, 12, 'S'}, {1, 1, 'W'}},
         'X',
         {3, 3, 10, 10}},
        {"check box wide",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_CHECKED,
         19,
         13,
         {{3, 0, 'S'}, {2, 5, '.'}, {16, 5, '.'}, {15, 12, 'H'}},
         'X',
         {6, 3, 13, 10}},
        {"check box small",
         DFC_BUTTON,
         DFCS_BUTTONCHECK | DFCS_CHECKED,
         9,
         9,
         {{2, 2, 'W'}},
         'X',
         {2, 2, 7, 7}},
        {"radio",
         DFC_BUTTON,
         DFCS_BUTTONRADIO,
         12,
         12,
         {{0, 0, '.'},
          {11, 11, '.'},
          {4, 0, 'S'},
          {0, 4, 'S'},
          {11, 4, 'H'},
          {4, 11, 'H'},
          {1, 4, 'D'},
          {10, 4, 'L'},
          {5, 5, 'W'}},
         'X',
         {}},
        {"radio checked",
         DFC_BUTTON,
         DFCS_BUTTONRADIO | DFCS_CHECKED,
         12,
         12,
         {{5, 5, 'X'}, {4, 4, 'W'}},
         'X',
         {4, 4, 8, 8}},
        {"radio inactive",
         DFC_BUTTON,
         DFCS_BUTTONRADIO | DFCS_CHECKED | DFCS_INACTIVE,
         12,
         12,
         {{5, 5, 'S'}, {3, 3, 'F'}},
         'X',
         {}},
        {"push button",
         DFC_BUTTON,
         DFCS_BUTTONPUSH,
         16,
         10,
         {{0, 0, 'H'}, {15, 0, 'D'}, {1, 1, 'L'}, {14, 8, 'S'}, {15, 9, 'D'}, {5, 5, 'F'}},
         'X',
         {}},
        {"push button pushed",
         DFC_BUTTON,
         DFCS_BUTTONPUSH | DFCS_PUSHED,
         16,
         10,
         {{0, 0, 'D'}, {1, 1, 'S'}, {15, 9, 'H'}, {14, 8, 'L'}, {5, 5, 'F'}},
         'X',
         {}},
        {"push button checked",
         DFC_BUTTON,
         DFCS_BUTTONPUSH | DFCS_CHECKED,
         16,
         10,
         {{0, 0, 'D'}, {2, 2, 'H'}, {3, 2, 'F'}, {3, 3, 'H'}},
         'X',
         {}},
        {"menu check",
         DFC_MENU,
         DFCS_MENUCHECK,
         13,
         13,
         {{0, 0, 'w'}, {3, 5, 'K'}, {9, 3, 'K'}},
         'K',
         {3, 3, 10, 10}},
        {"menu check inactive",
         DFC_MENU,
         DFCS_MENUCHECK | DFCS_INACTIVE,
         13,
         13,
         {{9, 3, 'K'}},
         'K',
         {3, 3, 10, 10}},
        {"menu bullet",
         DFC_MENU,
         DFCS_MENUBULLET,
         15,
         15,
         {{4, 4, 'w'}, {5, 4, 'K'}, {7, 7, 'K'}},
         'K',
         {4, 4, 10, 10}},
        {"menu arrow",
         DFC_MENU,
         DFCS_MENUARROW,
         13,
         13,
         {{7, 6, 'K'}, {5, 4, 'K'}, {5, 8, 'K'}, {6, 4, 'w'}},
         'K',
         {5, 4, 8, 9}},
        {"menu arrow mirrored",
         DFC_MENU,
         DFCS_MENUARROWRIGHT,
         13,
         13,
         {{5, 6, 'K'}, {7, 4, 'K'}, {6, 4, 'w'}},
         'K',
         {5, 4, 8, 9}},
    };
    for (const Case& c : cases) {
        // A 2-pixel fence margin on every side catches drawing that strays outside the w x h
        // rectangle at (2, 2).
        Canvas cv(c.w + 4, c.h + 4, kFence);
        RECT r = MakeRect(2, 2, c.w, c.h);
        EXPECT_TRUE(DrawFrameControl(cv.dc(), &r, c.type, c.state)) << c.name;
        EXPECT_EQ(FenceOutside(cv, r), (c.w + 4) * (c.h + 4) - c.w * c.h) << c.name << ": drew outside";
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(LegendKey(cv.at(2 + p.x, 2 + p.y)), p.want) << c.name << " at " << p.x << "," << p.y;
        // The glyph colour is found through its legend key, and its bounds are taken relative to
        // the control's top-left at (2, 2).
        COLORREF glyphColour = 0;
        for (auto& [k, colour] : kLegend)
            if (k == c.glyph) glyphColour = colour;
        EXPECT_EQ(BoundsOf(cv, glyphColour, 2, 2), c.glyphBox) << c.name << ": glyph box";
    }
}

// Every listed part of each type is drawn with five state combinations into eight rectangles. The
// rectangles include an empty one, a single pixel, a very wide one, an inverted one and one
// hanging off the top-left of the canvas. Every call must succeed and paint only inside the
// visible part of its rectangle.
TEST_F(UserDrawTest, FrameControlsNeverDrawOutsideTinyOrOddRectangles) {
    const std::pair<UINT, std::vector<UINT>> parts[] = {
        {DFC_CAPTION, {0, 1, 2, 3, 4}},
        {DFC_MENU, {0, 1, 2, 4}},
        {DFC_SCROLL, {0, 1, 2, 3, 5, 8, 0x10}},
        {DFC_BUTTON, {DFCS_BUTTONCHECK, DFCS_BUTTONRADIO, DFCS_BUTTON3STATE, DFCS_BUTTONPUSH}},
    };
    const UINT states[] = {0, DFCS_PUSHED, DFCS_CHECKED | DFCS_INACTIVE, DFCS_FLAT | DFCS_PUSHED, DFCS_MONO};
    const RECT rects[] = {{3, 3, 3, 3}, {3, 3, 4, 4},  {3, 3, 5, 6}, {3, 3, 6, 4},
                          {3, 3, 9, 8}, {3, 3, 26, 7}, {5, 5, 3, 3}, {-4, -3, 5, 6}};
    for (const auto& [type, list] : parts)
        for (UINT part : list)
            for (UINT state : states)
                for (const RECT& r : rects) {
                    Canvas cv(30, 12, kFence);
                    EXPECT_TRUE(DrawFrameControl(cv.dc(), &r, type, part | state));
                    // 360 is the 30 x 12 canvas. Subtracting the area of r's visible part leaves
                    // the number of pixels that must stay fence.
                    RECT inside = IntersectRects(r, RECT{0, 0, 30, 12});
                    EXPECT_EQ(FenceOutside(cv, inside), 360 - inside.width() * inside.height())
                        << type << "/" << part << "/" << state << " in " << r.left << "," << r.top << ","
                        << r.right << "," << r.bottom;
                }
}

// Each call is refused: an unknown type, a part its type rejects, a null rectangle, or a null DC.
// All 256 pixels of the 16 x 16 canvas stay fence.
TEST_F(UserDrawTest, FrameControlRefusesUnknownTypesAndPartsWithoutDrawing) {
    Canvas cv(16, 16, kFence);
    RECT r{0, 0, 16, 16};
    EXPECT_FALSE(DrawFrameControl(cv.dc(), &r, 0, 0));
    EXPECT_FALSE(DrawFrameControl(cv.dc(), &r, 5, 0));
    EXPECT_FALSE(DrawFrameControl(cv.dc(), &r, DFC_CAPTION, 5));
    EXPECT_FALSE(DrawFrameControl(cv.dc(), &r, DFC_MENU, 3));
    EXPECT_FALSE(DrawFrameControl(cv.dc(), &r, DFC_SCROLL, 4));
    EXPECT_FALSE(DrawFrameControl(cv.dc(), nullptr, DFC_BUTTON, 0));
    EXPECT_FALSE(DrawFrameControl(0, &r, DFC_BUTTON, 0));
    EXPECT_EQ(cv.count(kFence), 256);
}

TEST_F(UserDrawTest, MenuGlyphsMakeMasksThroughAMonochromeCache) {
    // As the popup menus use them: drawn into a monochrome bitmap, then ANDed onto the item, so the
    // glyph's pixels take the item's colour ANDed with the text colour and the rest stays.
    struct Case {
        UINT part;
        int inked;
    };
    // 169 is the 13 x 13 square. Both glyphs ink 21 of its pixels.
    for (const Case& c : {Case{DFCS_MENUCHECK, 21}, Case{DFCS_MENUBULLET, 21}}) {
        // The cache starts black, so the 148 item pixels that keep the window colour show that the
        // draw turned the whole square white except the glyph.
        Canvas cache(13, 13, RGB(0, 0, 0), 1);
        RECT r{0, 0, 13, 13};
        DrawFrameControl(cache.dc(), &r, DFC_MENU, c.part | DFCS_INACTIVE);
        Canvas item(13, 13, kWindow);
        SetTextColor(item.dc(), kText);
        SetBkColor(item.dc(), RGB(255, 255, 255));
        // Converting the 1-bit source turns its 0 bits into the text colour and its 1 bits into
        // the background colour. White cache pixels therefore AND to the item's own colour.
        // Because COLORREF packs channels by byte, kWindow & kText is RGB(0, 0, 200 & 128), which
        // is RGB(0, 0, 128).
        BitBlt(item.dc(), 0, 0, 13, 13, cache.dc(), 0, 0, SRCAND);
        EXPECT_EQ(item.count(kWindow & kText), c.inked) << c.part;
        EXPECT_EQ(item.count(kWindow), 169 - c.inked) << c.part;
    }
}

TEST_F(UserDrawTest, FrameControlInsideAMarginLeavesTheMarginAlone) {
    // A 13 x 13 system button with a margin of 2 draws its scroll arrow in the 9 x 9 square at (2, 2).
    Canvas cv(13, 13, kFence);
    RECT r{2, 2, 11, 11};
    DrawFrameControl(cv.dc(), &r, DFC_SCROLL, DFCS_SCROLLUP);
    // 81 is the 9 x 9 rectangle, so 88 of the 169 pixels must stay fence.
    EXPECT_EQ(FenceOutside(cv, r), 169 - 81);
    EXPECT_EQ(cv.at(2, 2), kLight);
    EXPECT_EQ(cv.at(10, 10), kDark);
    EXPECT_EQ(BoundsOf(cv, kText, 2, 2), (RECT{3, 3, 6, 5}));
}

// ---- DrawState ----------------------------------------------------------------------------------

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 200);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Separate from kLegend because DrawState results use black, the brush colour and pure white,
// which the frame-control legend does not need.
const std::vector<std::pair<char, COLORREF>> kStateLegend = {
    {'.', kFence}, {'k', RGB(0, 0, 0)}, {'R', kRed},    {'B', kBlue},
    {'w', kWhite}, {'M', kMagenta},     {'S', kShadow}, {'H', kHighlight},
};

// A bitmap painted from rows of legend characters.
HBITMAP MakeBitmap(const Picture& rows, int bitsPerPixel = 32) {
    // The width comes from the first row, so every row must be the same length.
    int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    MemoryDC image(0);
    image.SetBitmap(GdiObject(CreateBitmap(w, h, 1, bitsPerPixel, nullptr)));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (auto& [k, c] : kStateLegend)
                if (k == rows[y][x]) SetPixelV(image.dc(), x, y, c);
    // The caller receives the handle and must delete it. The fixture's object count catches a
    // bitmap left undeleted.
    return image.TakeBitmap().release();
}

// The icon fixture: red and blue with a white pixel inside its shape; black where it is transparent.
HICON MakeIcon() {
    // '.' marks the icon's transparent pixels. The colour bitmap holds black there.
    const Picture image = {"RR..", "RBB.", ".BBw"};
    const GdiObject colour(MakeBitmap({"RRkk", "RBBk", "kBBw"}));
    Picture maskRows = image;
    for (std::string& row : maskRows)
        for (char& ch : row)
            ch = ch == '.' ? 'w' : '.';
    MemoryDC maskImage(0);
    maskImage.SetBitmap(GdiObject(CreateBitmap(4, 3, 1, 1, nullptr)));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixelV(maskImage.dc(), x, y, maskRows[y][x] == 'w' ? kWhite : 0);
    // Both bitmaps are freed when this function returns, so the icon must hold its own copies of
    // them.
    const GdiObject mask = maskImage.TakeBitmap();
    ICONINFO info;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return CreateIconIndirect(&info);
}

TEST_F(UserDrawTest, StateOfAnIconEmbossesMonochromesAndDithersItsShape) {
    struct Case {
        const char* name;
        UINT flags;
        Picture want; // 7 x 6 canvas, icon at (1, 1)
    };
    // Disabled paints the shape in shadow, then a copy moved by (1,1) in highlight wherever the
    // shape does not cover it; the bottom row of the shape becomes ...HHH. on row 4. Union
    // replaces the shape pixels with the brush where (x - 1) + (y - 1) is odd; with mono as well,
    // the even ones are left as background. The icon's white pixel counts as part of its shape.
    const Case cases[] = {
        {"normal", DSS_NORMAL, {".......", ".RR....", ".RBB...", "..BBw..", ".......", "......."}},
        {"disabled", DSS_DISABLED, {".......", ".SS....", ".SSS...", "..SSS..", "...HHH.", "......."}},
        {"mono", DSS_MONO, {".......", ".MM....", ".MMM...", "..MMM..", ".......", "......."}},
        {"union", DSS_UNION, {".......", ".RM....", ".MBM...", "..MBM..", ".......", "......."}},
        {"mono union",
         DSS_MONO | DSS_UNION,
         {".......", "..M....", ".M.M...", "..M.M..", ".......", "......."}},
        {"disabled wins",
         DSS_DISABLED | DSS_MONO,
         {".......", ".SS....", ".SSS...", "..SSS..", "...HHH.", "......."}},
    };
    HICON icon = MakeIcon();
    HBRUSH brush = CreateSolidBrush(kMagenta);
    for (const Case& c : cases) {
        Canvas cv(7, 6, kFence);
        EXPECT_TRUE(DrawState(cv.dc(), brush, nullptr, icon, 0, 1, 1, 0, 0, DST_ICON | c.flags)) << c.name;
        EXPECT_EQ(cv.picture(kStateLegend), c.want) << c.name;
    }
    DeleteObject(brush);
    DestroyIcon(icon);
}

TEST_F(UserDrawTest, StateOfABitmapTakesEveryNonWhitePixelAsItsShape) {
    struct Case {
        const char* name;
        UINT flags;
        int cx, cy;
        Picture want; // 6 x 5 canvas, bitmap at (1, 1)
    };
    // A size of 0, 0 means the bitmap's own 3 x 2. A larger size does not stretch it, and a
    // smaller one cuts it from the top-left. Mono and disabled keep only the non-white pixels as
    // the shape. Union, however, puts the brush on every odd-offset pixel of the whole bitmap,
    // white ones included, as (2,1) shows.
    const Case cases[] = {
        {"normal", DSS_NORMAL, 0, 0, {"......", ".RwB..", ".wwR..", "......", "......"}},
        {"normal, larger size", DSS_NORMAL, 5, 4, {"......", ".RwB..", ".wwR..", "......", "......"}},
        {"normal, cut", DSS_NORMAL, 2, 1, {"......", ".Rw...", "......", "......", "......"}},
        {"disabled", DSS_DISABLED, 0, 0, {"......", ".S.S..", "..HSH.", "....H.", "......"}},
        {"mono", DSS_MONO, 0, 0, {"......", ".M.M..", "...M..", "......", "......"}},
        {"union", DSS_UNION, 0, 0, {"......", ".RMB..", ".MwM..", "......", "......"}},
    };
    HBITMAP bm = MakeBitmap({"RwB", "wwR"});
    HBRUSH brush = CreateSolidBrush(kMagenta);
    for (const Case& c : cases) {
        Canvas cv(6, 5, kFence);
        EXPECT_TRUE(DrawState(cv.dc(), brush, nullptr, bm, 0, 1, 1, c.cx, c.cy, DST_BITMAP | c.flags))
            << c.name;
        EXPECT_EQ(cv.picture(kStateLegend), c.want) << c.name;
    }
    DeleteObject(brush);
    DeleteObject(bm);
}

TEST_F(UserDrawTest, StateOfAMonochromeBitmapUsesItsBlackBitsAsTheShape) {
    // With a 1-bit bitmap the shape is its black pixels, (1,0), (0,1) and (1,1). These land at
    // (2,1), (1,2) and (2,2), and their highlight copies one pixel down and right that the shape
    // does not cover land at (3,2), (2,3) and (3,3).
    HBITMAP bm = MakeBitmap({"wkw", "kkw"}, 1);
    Canvas cv(6, 5, kFence);
    EXPECT_TRUE(DrawState(cv.dc(), 0, nullptr, bm, 0, 1, 1, 0, 0, DST_BITMAP | DSS_DISABLED));
    EXPECT_EQ(cv.picture(kStateLegend), (Picture{"......", "..S...", ".SSH..", "..HH..", "......"}));
    DeleteObject(bm);
}

TEST_F(UserDrawTest, StateStretchesIconsAndTakesBrushesFromEverywhere) {
    HICON icon = MakeIcon();
    Canvas cv(10, 8, kFence);
    EXPECT_TRUE(DrawState(cv.dc(), 0, nullptr, icon, 0, 1, 1, 8, 6, DST_ICON | DSS_MONO));
    // The 4 x 3 icon drawn at 8 x 6 doubles each pixel both ways. Its 8 opaque pixels become 32,
    // all in the text colour because brush 0 falls back to it.
    EXPECT_EQ(cv.count(GetTextColor(cv.dc())), 32) << "brush 0: the text colour, icon doubled";
    // As in the Win32 convention, a system colour index plus one passed as the brush selects that
    // system colour.
    EXPECT_TRUE(DrawState(cv.dc(), static_cast<HBRUSH>(COLOR_3DSHADOW + 1), nullptr, icon, 0, 1, 1, 0, 0,
                          DST_ICON | DSS_MONO));
    EXPECT_EQ(cv.at(1, 1), kShadow) << "a system colour number as the brush";
    DestroyIcon(icon);
}

// The procedure draws relative to its own origin, and DrawState places the result at the requested
// position. The procedure refuses any size but 3 x 2, so it also checks what size it was handed.
BOOL PaintTwoDots(HDC hdc, intptr_t data, uintptr_t, int cx, int cy) {
    if (cx != 3 || cy != 2) return FALSE;
    SetPixelV(hdc, 0, 0, static_cast<COLORREF>(data));
    SetPixelV(hdc, 2, 1, static_cast<COLORREF>(data));
    return TRUE;
}

BOOL FailToPaint(HDC, intptr_t, uintptr_t, int, int) {
    return FALSE;
}

TEST_F(UserDrawTest, StateOfAComplexImageUsesWhatTheProcedurePaints) {
    Canvas cv(5, 4, kFence);
    HBRUSH brush = CreateSolidBrush(kMagenta);
    // The red passed as data is painted by the procedure. DSS_MONO then replaces it with the
    // brush, so the dots at (0,0) and (2,1) appear magenta at (1,1) and (3,2).
    EXPECT_TRUE(DrawState(cv.dc(), brush, PaintTwoDots, kRed, 0, 1, 1, 3, 2, DST_COMPLEX | DSS_MONO));
    EXPECT_EQ(cv.picture(kStateLegend), (Picture{".....", ".M...", "...M.", "....."}));
    // These calls fail because the procedure returns FALSE, because there is no procedure, or
    // because the size is 0, 0.
    EXPECT_FALSE(DrawState(cv.dc(), brush, FailToPaint, 0, 0, 1, 1, 3, 2, DST_COMPLEX));
    EXPECT_FALSE(DrawState(cv.dc(), brush, nullptr, 0, 0, 1, 1, 3, 2, DST_COMPLEX));
    EXPECT_FALSE(DrawState(cv.dc(), brush, PaintTwoDots, 0, 0, 1, 1, 0, 0, DST_COMPLEX));
    DeleteObject(brush);
}

TEST_F(UserDrawTest, StateRefusesBadArgumentsWithoutDrawing) {
    HICON icon = MakeIcon();
    Canvas cv(6, 6, kFence);
    // The refused calls are: a null DC, a number that is no icon handle, an icon passed as a
    // bitmap, a negative width, an image type number not used above, and sizes of 20000 x 20000
    // and 2^30 x 2. Every pixel of the 6 x 6 canvas must still be fence afterwards.
    EXPECT_FALSE(DrawState(0, 0, nullptr, icon, 0, 0, 0, 0, 0, DST_ICON));
    EXPECT_FALSE(DrawState(cv.dc(), 0, nullptr, 12345, 0, 0, 0, 0, 0, DST_ICON | DSS_DISABLED));
    EXPECT_FALSE(DrawState(cv.dc(), 0, nullptr, icon, 0, 0, 0, 0, 0, DST_BITMAP | DSS_DISABLED));
    EXPECT_FALSE(DrawState(cv.dc(), 0, nullptr, icon, 0, 0, 0, -1, 0, DST_ICON));
    EXPECT_FALSE(DrawState(cv.dc(), 0, nullptr, icon, 0, 0, 0, 0, 0, 9));
    EXPECT_FALSE(DrawState(cv.dc(), 0, nullptr, icon, 0, 0, 0, 20000, 20000, DST_ICON | DSS_MONO));
    EXPECT_FALSE(DrawState(cv.dc(), 0, PaintTwoDots, 0, 0, 0, 0, 1 << 30, 2, DST_COMPLEX));
    EXPECT_EQ(cv.count(kFence), 36);
    DestroyIcon(icon);
}

// Text is drawn by the text layer in whatever face is installed, so these tests compare DrawState
// with that layer's own drawing and with itself instead of fixing pixels.
COLORREF kTextInk = RGB(0, 0, 0);

// Draws one call on a fresh fence canvas and returns its picture with every non-fence pixel named
// by the legend ('?' for colours outside it).
template <class Draw> Picture TextPicture(Draw&& draw) {
    Canvas cv(60, 30, kFence);
    SetTextColor(cv.dc(), kTextInk);
    draw(cv.dc());
    return cv.picture({{'.', kFence}, {'K', kTextInk}, {'M', kMagenta}, {'S', kShadow}, {'H', kHighlight}});
}

// Packs a text pointer into lData the way DrawState expects for text. The literal outlives every
// call that uses it.
intptr_t Text(const char* s) {
    return reinterpret_cast<intptr_t>(s);
}

TEST_F(UserDrawTest, StateTextMatchesTheTextLayer) {
    Picture plain = TextPicture(
        [](HDC dc) { EXPECT_TRUE(DrawState(dc, 0, nullptr, Text("Hi"), 0, 3, 4, 0, 0, DST_TEXT)); });
    Picture direct = TextPicture([](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 3, 4, "Hi", 2);
    });
    EXPECT_EQ(plain, direct);
    int ink = 0;
    for (const std::string& row : plain)
        ink += static_cast<int>(std::count(row.begin(), row.end(), 'K'));
    EXPECT_GT(ink, 4) << "the text shows";

    Picture counted =
        TextPicture([](HDC dc) { DrawState(dc, 0, nullptr, Text("Hiya"), 2, 3, 4, 0, 0, DST_TEXT); });
    // wData 2 draws only the first two bytes of "Hiya", so the result matches the plain "Hi".
    EXPECT_EQ(counted, direct) << "wData counts the bytes";

    Picture prefixed =
        TextPicture([](HDC dc) { DrawState(dc, 0, nullptr, Text("&Hi"), 0, 3, 4, 0, 0, DST_PREFIXTEXT); });
    Picture drawText = TextPicture([](HDC dc) {
        SetBkMode(dc, TRANSPARENT);
        RECT r{3, 4, 60, 30};
        // DrawText with its default flags treats '&' as a prefix, so its result is the reference
        // for DST_PREFIXTEXT.
        DrawText(dc, "&Hi", -1, &r, DT_SINGLELINE);
    });
    EXPECT_EQ(prefixed, drawText);
    EXPECT_NE(prefixed, direct) << "the prefix underlines the H";

    Picture right = TextPicture(
        [](HDC dc) { DrawState(dc, 0, nullptr, Text("Hi"), 0, 3, 4, 40, 0, DST_TEXT | DSS_RIGHT); });
    Picture moved = TextPicture([](HDC dc) {
        SIZE size;
        GetTextExtentPoint32(dc, "Hi", 2, &size);
        SetBkMode(dc, TRANSPARENT);
        TextOut(dc, 3 + 40 - size.cx, 4, "Hi", 2);
    });
    EXPECT_EQ(right, moved);
}

TEST_F(UserDrawTest, StateTextEmbossesAndInksTheTextsShape) {
    HBRUSH brush = CreateSolidBrush(kMagenta);
    auto drawn = [&](UINT flags) {
        return TextPicture([&](HDC dc) {
            EXPECT_TRUE(DrawState(dc, brush, nullptr, Text("Wg"), 0, 3, 4, 0, 0, DST_TEXT | flags));
        });
    };
    // The mono picture gives the text's shape. The other two pictures are checked against it pixel
    // by pixel, so the test holds in any installed face.
    Picture mono = drawn(DSS_MONO), disabled = drawn(DSS_DISABLED), dithered = drawn(DSS_MONO | DSS_UNION);
    int shape = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            bool in = mono[y][x] == 'M';
            bool belowRight = x > 0 && y > 0 && mono[y - 1][x - 1] == 'M';
            shape += in;
            // Disabled: shape pixels are shadow; pixels whose upper-left neighbour is in the shape
            // but which are not themselves in it are highlight; all others stay fence.
            EXPECT_EQ(disabled[y][x], in ? 'S' : belowRight ? 'H' : '.') << x << "," << y;
            // Dithered: only shape pixels whose offset from the text origin (3, 4) sums to an odd
            // number take the brush.
            EXPECT_EQ(dithered[y][x], in && (x - 3 + y - 4) % 2 == 1 ? 'M' : '.') << x << "," << y;
        }
    EXPECT_GT(shape, 4);
    // The temporary canvas lives until the end of the full expression, so its DC stays valid
    // during the call. Null text is refused.
    EXPECT_FALSE(DrawState(Canvas(2, 2).dc(), 0, nullptr, 0, 0, 0, 0, 0, 0, DST_TEXT));
    DeleteObject(brush);
}

} // namespace
