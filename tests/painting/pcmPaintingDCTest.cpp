// Picture painting from device contexts: the transparent, disabled and checked-pattern looks on small
// fixtures, with the target's state and the live object count checked afterwards.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "uxkit2/painting/pcmPainting.h"

using namespace uxkit2;
using Picture = std::vector<std::string>;

namespace {

constexpr plat::COLORREF kFence = 0x00FF00, kMagenta = 0xFF00FF, kRed = 0x0000FF, kBlack = 0x000000;
constexpr plat::COLORREF kWhite = 0xFFFFFF, kDarkBlue = 0x800000, kHi = 0xE0E0E0, kSh = 0x808080;
constexpr plat::COLORREF kA = 0x0000AA, kB = 0xBB0000;

const std::vector<std::pair<char, plat::COLORREF>> kLegend = {
    {'.', kFence},    {'M', kMagenta}, {'R', kRed}, {'K', kBlack}, {'W', kWhite},
    {'D', kDarkBlue}, {'H', kHi},      {'S', kSh},  {'A', kA},     {'b', kB},
};

// Paints a picture given as rows of legend characters into a canvas.
void Paint(uxtest::Canvas& c, const Picture& rows) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            for (auto [ch, colour] : kLegend)
                if (ch == rows[y][x]) plat::SetPixelV(c.dc(), x, y, colour);
}

// What a drawing call must leave alone on its target.
struct TargetState {
    explicit TargetState(plat::HDC dc)
        : bitmap(plat::GetCurrentObject(dc, plat::OBJ_BITMAP)),
          pen(plat::GetCurrentObject(dc, plat::OBJ_PEN)), brush(plat::GetCurrentObject(dc, plat::OBJ_BRUSH)),
          pal(plat::GetCurrentObject(dc, plat::OBJ_PAL)), text(plat::GetTextColor(dc)),
          back(plat::GetBkColor(dc)) {}
    plat::HGDIOBJ bitmap, pen, brush, pal;
    plat::COLORREF text, back;
    bool operator==(const TargetState&) const = default;
};

struct PaintingDC : testing::Test {
    plat::System sys;
};

TEST_F(PaintingDC, TransparentKeysOutTheMaskColour) {
    uxtest::Canvas src(4, 4);
    Paint(src, {"MRRM", "RKKR", "RKKR", "MRRM"});
    uxtest::Canvas dst(6, 6, kFence);
    size_t live = uxtest::LiveObjects();
    TargetState before(dst.dc());
    {
        pcmPainting painting;
        painting.PaintTransparentDC(dst.dc(), src.dc(), 1, 1, 4, 4, 0, 0, kMagenta);
    }
    EXPECT_EQ(dst.picture(kLegend), (Picture{"......", "..RR..", ".RKKR.", ".RKKR.", "..RR..", "......"}));
    EXPECT_EQ(TargetState(dst.dc()), before);
    EXPECT_EQ(uxtest::LiveObjects(), live);
}

TEST_F(PaintingDC, TransparentTakesThePartAtTheSourceCorner) {
    uxtest::Canvas src(4, 4);
    Paint(src, {"MRRM", "RKKR", "RKKR", "MRRM"});
    uxtest::Canvas dst(4, 3, kFence);
    pcmPainting painting;
    painting.PaintTransparentDC(dst.dc(), src.dc(), 0, 0, 3, 3, 1, 1, 0x8000000F); // mask: button face
    // No button-face pixel in the source: the part is copied opaque.
    EXPECT_EQ(dst.picture(kLegend), (Picture{"KKR.", "KKR.", "RRM."}));
    // A mask colour that names no colour keys nothing out either.
    uxtest::Canvas opaque(4, 4, kFence);
    painting.PaintTransparentDC(opaque.dc(), src.dc(), 0, 0, 4, 4, 0, 0, 0x80000019);
    EXPECT_EQ(opaque.picture(kLegend), (Picture{"MRRM", "RKKR", "RKKR", "MRRM"}));
}

TEST_F(PaintingDC, TransparentFromAMonochromeSourceUsesTheSourceColours) {
    uxtest::Canvas src(3, 2, kWhite, 1);
    plat::SetPixelV(src.dc(), 1, 0, kBlack);
    plat::SetPixelV(src.dc(), 0, 1, kBlack);
    plat::SetTextColor(src.dc(), kRed); // 0-bits
    plat::SetBkColor(src.dc(), kA);     // 1-bits
    uxtest::Canvas dst(3, 2, kFence);
    pcmPainting painting;
    painting.PaintTransparentDC(dst.dc(), src.dc(), 0, 0, 3, 2, 0, 0, kA);
    EXPECT_EQ(dst.picture(kLegend), (Picture{".R.", "R.."}));
}

struct DisabledCase {
    const char* name;
    plat::COLORREF highlight, shadow, mask;
    Picture expected;
};

TEST_F(PaintingDC, DisabledEmbossesTheInk) {
    // Ink: black and dark blue. Paper: white, and magenta which is nearer white than black.
    const Picture source = {"WWWW", "WKKW", "WKDM", "WWWW"};
    const DisabledCase cases[] = {
        // The mask colour itself becomes paper; highlight one pixel right and down, shadow over it.
        {"masked dark blue",
         kHi,
         kSh,
         kDarkBlue,
         {"......", "......", "..SS..", "..SHH.", "...H..", "......"}},
        // A white mask converts the source straight to two levels: dark blue stays ink.
        {"white mask", kHi, kSh, kWhite, {"......", "......", "..SS..", "..SSH.", "...HH.", "......"}},
        // Black highlight: the paper is keyed with red so the black ink still shows.
        {"black highlight",
         kBlack,
         kSh,
         kDarkBlue,
         {"......", "......", "..SS..", "..SKK.", "...K..", "......"}},
        // Black and red in use: the key is blue.
        {"black and red",
         kBlack,
         kRed,
         kDarkBlue,
         {"......", "......", "..RR..", "..RKK.", "...K..", "......"}},
        {"red and black",
         kRed,
         kBlack,
         kDarkBlue,
         {"......", "......", "..KK..", "..KRR.", "...R..", "......"}},
    };
    uxtest::Canvas src(4, 4);
    Paint(src, source);
    for (const DisabledCase& k : cases) {
        uxtest::Canvas dst(6, 6, kFence);
        size_t live = uxtest::LiveObjects();
        TargetState before(dst.dc());
        {
            pcmPainting painting;
            painting.PaintDisabledDC(dst.dc(), src.dc(), 1, 1, 4, 4, 0, 0, k.mask, k.highlight, k.shadow);
        }
        EXPECT_EQ(dst.picture(kLegend), k.expected) << k.name;
        EXPECT_EQ(TargetState(dst.dc()), before) << k.name;
        EXPECT_EQ(uxtest::LiveObjects(), live) << k.name;
    }
}

TEST_F(PaintingDC, DisabledTranslatesSystemColours) {
    uxtest::Canvas src(2, 2, kWhite);
    plat::SetPixelV(src.dc(), 0, 0, kBlack);
    uxtest::Canvas dst(3, 3, kFence);
    pcmPainting painting;
    painting.PaintDisabledDC(dst.dc(), src.dc(), 0, 0, 2, 2, 0, 0, kWhite, 0x80000014, 0x80000010);
    EXPECT_EQ(dst.at(0, 0), plat::GetSysColor(plat::COLOR_BTNSHADOW));
    EXPECT_EQ(dst.at(1, 1), plat::GetSysColor(plat::COLOR_3DHIGHLIGHT));
    EXPECT_EQ(dst.count(kFence), 7);
}

TEST_F(PaintingDC, CheckedPatternTilesAndLeavesTheTextColour) {
    uxtest::Canvas src(8, 8, kWhite);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if ((x + y) % 2 == 0) plat::SetPixelV(src.dc(), x, y, kBlack);
    uxtest::Canvas dst(13, 13, kFence);
    plat::SetBkColor(dst.dc(), kB);
    size_t live = uxtest::LiveObjects();
    TargetState before(dst.dc());
    {
        pcmPainting painting;
        // 10 x 10 from (1, 1): one whole tile and a last column and row cut to 2 pixels.
        painting.PaintCheckedPattern(dst.dc(), src.dc(), 1, 1, 10, 10, kA);
    }
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            bool inside = x >= 1 && x <= 10 && y >= 1 && y <= 10;
            plat::COLORREF expected = !inside ? kFence : (x + y) % 2 == 0 ? kB : kA;
            ASSERT_EQ(dst.at(x, y), expected) << x << "," << y;
        }
    TargetState after(dst.dc());
    EXPECT_EQ(after.text, kA);
    after.text = before.text;
    EXPECT_EQ(after, before);
    EXPECT_EQ(uxtest::LiveObjects(), live);
}

TEST_F(PaintingDC, TranslateColorReportsFailureAsMinusOne) {
    pcmPainting painting;
    EXPECT_EQ(painting.TranslateColor(0x123456), 0x123456u);
    EXPECT_EQ(painting.TranslateColor(0x80000005, painting.halftonePalette()),
              plat::GetSysColor(plat::COLOR_WINDOW));
    EXPECT_EQ(painting.TranslateColor(0x80000019), plat::CLR_INVALID);
}

TEST_F(PaintingDC, TheHalftonePaletteLivesWithTheInstance) {
    size_t palettes = sys.handles().liveCount(plat::ObjKind::Palette);
    {
        pcmPainting painting;
        EXPECT_NE(painting.halftonePalette(), 0u);
        EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Palette), palettes + 1);
    }
    EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Palette), palettes);
}

TEST_F(PaintingDC, TheHalftonePaletteIsMadeOnlyWhenADrawingNeedsIt) {
    // Most instances (a push button without a picture) never draw through the palette.
    size_t palettes = sys.handles().liveCount(plat::ObjKind::Palette);
    pcmPainting painting;
    EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Palette), palettes);
    const plat::HPALETTE first = painting.halftonePalette();
    EXPECT_NE(first, 0u);
    EXPECT_EQ(painting.halftonePalette(), first);
    EXPECT_EQ(sys.handles().liveCount(plat::ObjKind::Palette), palettes + 1);
}

} // namespace
