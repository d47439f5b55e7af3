// DrawEdge, DrawFocusRect, DrawFrameControl and DrawState at the pixel.
#include <gtest/gtest.h>

#include <random>

#include "support/Canvas.h"
#include "user/UserDraw.h"

using namespace plat;
using uxtest::Canvas;

namespace {

using Picture = std::vector<std::string>;

constexpr COLORREF kFence = RGB(0, 255, 0);
// The classic scheme gives 3D light and face the same value and window and highlight the same
// white; the tests tell every system colour apart by giving each its own value.
constexpr COLORREF kFace = RGB(212, 208, 200);
constexpr COLORREF kLight = RGB(230, 230, 230);
constexpr COLORREF kHighlight = RGB(255, 255, 255);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kDark = RGB(64, 64, 64);
constexpr COLORREF kWindow = RGB(255, 255, 200);
constexpr COLORREF kFrame = RGB(0, 0, 0);
constexpr COLORREF kText = RGB(0, 0, 128);

const std::vector<std::pair<char, COLORREF>> kLegend = {
    {'.', kFence}, {'F', kFace},   {'L', kLight}, {'H', kHighlight}, {'S', kShadow},
    {'D', kDark},  {'W', kWindow}, {'K', kFrame}, {'T', kText},
};

struct UserDrawTest : testing::Test {
    UserDrawTest() {
        const int indices[] = {COLOR_3DFACE,     COLOR_3DLIGHT, COLOR_3DHIGHLIGHT, COLOR_3DSHADOW,
                               COLOR_3DDKSHADOW, COLOR_WINDOW,  COLOR_WINDOWFRAME, COLOR_BTNTEXT};
        const COLORREF colours[] = {kFace, kLight, kHighlight, kShadow, kDark, kWindow, kFrame, kText};
        SetSysColors(8, indices, colours);
        startObjects = uxtest::LiveObjects();
    }
    ~UserDrawTest() override { EXPECT_EQ(uxtest::LiveObjects(), startObjects); }

    System sys;
    size_t startObjects = 0;
};

TEST_F(UserDrawTest, EdgeKindsPaintTheirRingsAndAdjustTheRectangle) {
    struct Case {
        const char* name;
        UINT edge, flags;
        Picture want; // rows 1..5 of an 8 x 7 canvas; the rectangle is (1, 1)-(7, 6)
        RECT adjusted;
    };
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
    for (const Case& c : cases) {
        Canvas cv(8, 7, kFence);
        RECT r{1, 1, 7, 6};
        EXPECT_TRUE(DrawEdge(cv.dc(), &r, c.edge, c.flags | BF_ADJUST)) << c.name;
        Picture want = {"........"};
        want.insert(want.end(), c.want.begin(), c.want.end());
        want.push_back("........");
        EXPECT_EQ(cv.picture(kLegend), want) << c.name;
        EXPECT_EQ(r, c.adjusted) << c.name;
        RECT untouched{1, 1, 7, 6};
        DrawEdge(cv.dc(), &untouched, c.edge, c.flags);
        EXPECT_EQ(untouched, (RECT{1, 1, 7, 6})) << c.name << ": no BF_ADJUST, no change";
    }
}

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
    EXPECT_FALSE(DrawEdge(cv.dc(), &r, EDGE_RAISED, BF_RECT | BF_DIAGONAL | BF_ADJUST));
    EXPECT_EQ(r, (RECT{0, 0, 4, 4}));
    EXPECT_EQ(cv.count(kFence), 16);
}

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

constexpr COLORREF kPlain = RGB(10, 20, 30);
constexpr COLORREF kInverted = RGB(245, 235, 225);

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
        EXPECT_EQ(cv.count(kPlain), 42) << "drawn twice";
    }
}

TEST_F(UserDrawTest, FocusRectTwiceRestoresAnyPictureEvenWhenClipped) {
    Canvas cv(9, 8);
    std::mt19937 rng(7);
    std::vector<COLORREF> before;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            COLORREF c = rng() & 0xFFFFFF;
            SetPixelV(cv.dc(), x, y, c);
            before.push_back(c);
        }
    RECT r{-2, 1, 6, 12};
    DrawFocusRect(cv.dc(), &r);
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
    Canvas cv(4, 1, RGB(255, 255, 255), 1);
    RECT r{0, 0, 4, 1};
    DrawFocusRect(cv.dc(), &r);
    EXPECT_EQ(cv.picture({{'w', RGB(255, 255, 255)}, {'k', 0}}), (Picture{"kwkw"}));
}

} // namespace
