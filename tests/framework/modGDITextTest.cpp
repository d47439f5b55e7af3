// The text primitives: aligned text through DrawTextEx and grayed text through GrayString.
#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "uxkit2/framework/modGDI.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/text/Text.h"

using namespace uxkit2;

namespace {

constexpr plat::COLORREF kFence = 0x00FF00;

// A canvas with an 8-point sans serif selected and a transparent background mode.
class TextSurface : public uxtest::Canvas {
  public:
    // Initialisation order matters: font_ is created before selected_ selects it into the canvas
    // DC. Destruction runs the other way, so the font is unselected before it is deleted.
    // Transparent mode stops glyph backgrounds from painting over the fence colour, so only glyph
    // pixels differ from it.
    TextSurface(int w, int h)
        : Canvas(w, h, kFence),
          font_(plat::CreateFont(-11, 0, 0, 0, plat::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma")),
          selected_(dc(), font_.get()) {
        plat::SetBkMode(dc(), plat::TRANSPARENT);
    }
    // Measures with the font selected above, so expected rectangles follow the font's real metrics
    // instead of fixed sizes.
    plat::SIZE Extent(const std::string& s) const {
        plat::SIZE size;
        plat::GetTextExtentPoint32(dc(), s.c_str(), static_cast<int>(s.size()), &size);
        return size;
    }
    // Walks this canvas's size and stops at the first differing pixel; the other canvas must be at
    // least as large.
    bool SamePixels(const Canvas& other) const {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (at(x, y) != other.at(x, y)) return false;
        return true;
    }

  private:
    plat::GdiObject font_;
    plat::ScopedSelect selected_; // ends before font_ is deleted
};

struct TextPrimitives : testing::Test {
    plat::System sys;
};

// With DT_CALCRECT the routine only measures. The rectangle starts at the given left and top and
// spans exactly the text extent, so the 500 width and 0 height passed in do not clip it.
TEST_F(TextPrimitives, AlignedTextMeasuresWithCalcRect) {
    TextSurface c(120, 30);
    plat::SetTextColor(c.dc(), 0x0000AA);
    const plat::SIZE ext = c.Extent("Measure me");
    const plat::RECT r =
        DrawAlignedText(c.dc(), "Measure me", 4, 3, 500, 0, plat::DT_CALCRECT | plat::DT_SINGLELINE);
    EXPECT_EQ(r, (plat::RECT{4, 3, 4 + ext.cx, 3 + ext.cy}));
    // 120 * 30 is all 3600 pixels, so not a single glyph was painted.
    EXPECT_EQ(c.count(kFence), 120 * 30);
    // No colour given: the DC keeps its own.
    EXPECT_EQ(plat::GetTextColor(c.dc()), 0x0000AAu);
}

TEST_F(TextPrimitives, AlignedTextDrawsAsDrawTextExAndLeavesItsColour) {
    const std::string text = "Toolbar caption that is far too long";
    const plat::UINT format = 0x8024; // end ellipsis, single line, centred vertically
    TextSurface c(100, 24), reference(100, 24);
    const plat::RECT r = DrawAlignedText(c.dc(), text, 2, 1, 90, 20, format, 0x80000008);
    EXPECT_EQ(plat::GetTextColor(c.dc()), plat::GetSysColor(plat::COLOR_WINDOWTEXT));

    // The reference draws the same string with DrawTextEx after setting the window-text colour by
    // hand. Identical pixels and an identical returned rectangle show that text, rectangle and
    // format reach DrawTextEx unchanged.
    plat::SetTextColor(reference.dc(), plat::GetSysColor(plat::COLOR_WINDOWTEXT));
    // The border check below treats x in [2, 92) and y in [1, 21) as inside, that is 2 + 90 and 1
    // + 20, so the last two arguments act as width and height.
    plat::RECT rr = plat::MakeRect(2, 1, 90, 20);
    plat::DRAWTEXTPARAMS params;
    plat::DrawTextEx(reference.dc(), text.c_str(), static_cast<int>(text.size()), &rr, format, &params);
    EXPECT_TRUE(c.SamePixels(reference));
    EXPECT_EQ(r, rr);
    // Some pixels must change, or two blank canvases would also pass SamePixels.
    EXPECT_LT(c.count(kFence), 100 * 24);
    // Nothing outside the rectangle.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 100; ++x)
            if (x < 2 || x >= 92 || y < 1 || y >= 21) {
                ASSERT_EQ(c.at(x, y), kFence) << x << "," << y;
            }
}

TEST_F(TextPrimitives, GrayTextDrawsTheAmpersandInTheColourAndFreesItsBrush) {
    TextSurface c(100, 24), reference(100, 24);
    // Comparing the live-object count before and after shows the call leaves no GDI object behind.
    const size_t live = uxtest::LiveObjects();
    DrawGrayText(c.dc(), "&Ghost", 5, 4, 0, 0, 0x80000010);
    EXPECT_EQ(uxtest::LiveObjects(), live);
    const plat::COLORREF shadow = plat::GetSysColor(plat::COLOR_BTNSHADOW);
    plat::SetTextColor(reference.dc(), shadow);
    // The reference is plain TextOut of the raw string, ampersand included, in the button-shadow
    // colour. Matching pixels mean the ampersand is drawn literally at 5,4 in that colour.
    plat::TextOut(reference.dc(), 5, 4, "&Ghost", 6);
    EXPECT_TRUE(c.SamePixels(reference));
    // Guards against both canvases being blank, which would make SamePixels true on its own.
    EXPECT_GT(c.count(shadow), 0);

    // A colour that names nothing draws nothing.
    TextSurface none(100, 24);
    DrawGrayText(none.dc(), "&Ghost", 5, 4, 0, 0, 0x80000019);
    // All 2400 pixels still hold the fence colour.
    EXPECT_EQ(none.count(kFence), 100 * 24);
}

} // namespace
