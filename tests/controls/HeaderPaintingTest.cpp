// The header's picture at the pixel: each style in both orientations, the caption's place on the line,
// the disabled look, the vertical caption written upwards, the border and the rotated font's handle.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "support/Canvas.h"
#include "uxkit2/controls/HeaderPainting.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Text.h"

using namespace uxkit2;
using Picture = std::vector<std::string>;

namespace {

constexpr plat::COLORREF kFence = 0x00FF00;
constexpr plat::COLORREF kBack = 0x666666, kFore = 0x0000AA, kHi = 0x111111, kHiDk = 0x222222;
constexpr plat::COLORREF kSh = 0x333333, kShDk = 0x444444, kStart = 0x000000, kEnd = 0xF0F0F0;

const std::vector<std::pair<char, plat::COLORREF>> kLegend = {
    {'.', kFence}, {'B', kBack}, {'F', kFore}, {'H', kHi}, {'h', kHiDk}, {'S', kSh}, {'s', kShDk},
};

HeaderLook Look(int style, int orientation = ccoHorizontal) {
    HeaderLook look;
    look.Style = style;
    look.Orientation = orientation;
    look.BackColor = kBack;
    look.ForeColor = kFore;
    look.HighlightColor = kHi;
    look.HighlightDkColor = kHiDk;
    look.ShadowColor = kSh;
    look.ShadowDkColor = kShDk;
    look.GradientStartColor = kStart;
    look.GradientEndColor = kEnd;
    return look;
}

size_t LiveFonts() {
    return plat::System::current().handles().liveCount(plat::ObjKind::Font);
}

// A canvas holding the control's font, as the control's surface does.
struct HeaderCanvas : uxtest::Canvas {
    HeaderCanvas(int w, int h) : Canvas(w, h, kFence) {
        plat::LOGFONT lf = clsLogFont::Describe(*font, 0, 96);
        ownedFont.reset(plat::CreateFontIndirect(&lf));
        hfont = ownedFont.get();
        selected = plat::ScopedSelect(dc(), hfont);
    }
    void Paint(const HeaderLook& look, bool runMode = true) {
        PaintHeader(dc(), width(), height(), look, runMode, font, rotated);
    }
    int TextWidth(const std::string& text) {
        plat::SIZE s;
        plat::GetTextExtentPoint32(dc(), text.c_str(), static_cast<int>(text.size()), &s);
        return s.cx;
    }
    // The smallest rectangle holding every pixel of a colour (left, top, right, bottom inclusive).
    plat::RECT Box(plat::COLORREF colour) const {
        plat::RECT r{width(), height(), -1, -1};
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                if (at(x, y) == colour) {
                    r.left = std::min<plat::LONG>(r.left, x), r.top = std::min<plat::LONG>(r.top, y);
                    r.right = std::max<plat::LONG>(r.right, x), r.bottom = std::max<plat::LONG>(r.bottom, y);
                }
        return r;
    }

    std::shared_ptr<plat::host::StdFont> font = std::make_shared<plat::host::StdFont>("Tahoma", 8);
    std::unique_ptr<clsLogFont> rotated;
    plat::GdiObject ownedFont;
    plat::HFONT hfont = 0;
    plat::ScopedSelect selected; // ends before ownedFont is deleted
};

struct HeaderPainting : testing::Test {
    plat::System sys;
};

} // namespace

TEST_F(HeaderPainting, BarsEveryFourPixelsInEitherDirection) {
    HeaderCanvas across(6, 10);
    across.Paint(Look(cchsBars));
    EXPECT_EQ(across.picture(kLegend), (Picture{"SSSSSS", "HHHHHH", "BBBBBB", "BBBBBB", "SSSSSS", "HHHHHH",
                                                "BBBBBB", "BBBBBB", "SSSSSS", "HHHHHH"}));
    HeaderCanvas down(7, 3);
    down.Paint(Look(cchsBars, ccoVertical));
    EXPECT_EQ(down.picture(kLegend), (Picture{"SHBBSHB", "SHBBSHB", "SHBBSHB"}));
}

TEST_F(HeaderPainting, SeparatorLineWithoutCaption) {
    struct Case {
        int w, h, orientation, alignment;
        Picture picture;
    } cases[] = {
        // Indented by the margin (2 here) on the caption's side, at half height.
        {8, 5, ccoHorizontal, kAlignLeft, {"BBBBBBBB", "BBBBBBBB", "BBSSSSSH", "BBHHHHHH", "BBBBBBBB"}},
        {8, 5, ccoHorizontal, kAlignRight, {"BBBBBBBB", "BBBBBBBB", "SSSSSHBB", "HHHHHHBB", "BBBBBBBB"}},
        {8, 5, ccoHorizontal, kAlignCentre, {"BBBBBBBB", "BBBBBBBB", "SSSSSSSH", "HHHHHHHH", "BBBBBBBB"}},
        // Two pixels high: all line, no indent.
        {8, 2, ccoHorizontal, kAlignLeft, {"SSSSSSSH", "HHHHHHHH"}},
        // Vertical: down the middle, stopping the margin above the bottom.
        {5, 6, ccoVertical, kAlignLeft, {"BBSHB", "BBSHB", "BBSHB", "BBHHB", "BBBBB", "BBBBB"}},
        // Two pixels wide: all line, no margin.
        {2, 4, ccoVertical, kAlignLeft, {"SH", "SH", "SH", "HH"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " orientation " << c.orientation
                                        << " alignment " << c.alignment);
        HeaderCanvas canvas(c.w, c.h);
        HeaderLook look = Look(cchsSeparator, c.orientation);
        look.Alignment = c.alignment;
        look.Margin = 2;
        canvas.Paint(look);
        EXPECT_EQ(canvas.picture(kLegend), c.picture);
    }
}

TEST_F(HeaderPainting, GradientRunsFromStartToEnd) {
    // Bands of 3 from the far edge: end, end, end + 0.3 of the way, end + 0.6 of the way (the last
    // band cut to one pixel).
    auto mix = [](double f) {
        int v = static_cast<int>(std::lround(0xF0 + (0x00 - 0xF0) * f));
        return plat::RGB(v, v, v);
    };
    const plat::COLORREF expected[10] = {mix(0.6), mix(0.3), mix(0.3), mix(0.3), kEnd,
                                         kEnd,     kEnd,     kEnd,     kEnd,     kEnd};
    HeaderCanvas across(10, 2);
    across.Paint(Look(cchsGradient));
    HeaderCanvas down(2, 10);
    down.Paint(Look(cchsGradient, ccoVertical));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(across.at(i, 0), expected[i]);
        EXPECT_EQ(across.at(i, 1), expected[i]);
        EXPECT_EQ(down.at(0, i), expected[i]);
        EXPECT_EQ(down.at(1, i), expected[i]);
    }
}

TEST_F(HeaderPainting, NoStyleIsBackgroundOnly) {
    HeaderCanvas canvas(6, 3);
    canvas.Paint(Look(cchsNone));
    EXPECT_EQ(canvas.count(kBack), 18);
}

TEST_F(HeaderPainting, CaptionInterruptsTheLineOnItsSide) {
    constexpr int W = 120, H = 14, lineRow = 7;
    struct Case {
        int alignment;
        std::string spaced;
    } cases[] = {{kAlignLeft, " Header"}, {kAlignRight, "Header "}, {kAlignCentre, " Header "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        HeaderCanvas canvas(W, H);
        HeaderLook look = Look(cchsSeparator);
        look.Caption = "Header";
        look.Alignment = c.alignment;
        canvas.Paint(look);
        const int pw = canvas.TextWidth(c.spaced);
        ASSERT_GT(pw, 20);
        // Where the spaced caption stands and where the line may run.
        int from = 6, lineFrom = 6, lineTo = W;
        if (c.alignment == kAlignRight) from = W - 6 - pw, lineFrom = 0, lineTo = W - 6;
        if (c.alignment == kAlignCentre) from = (W - pw) / 2, lineFrom = 0, lineTo = W;
        for (int x = 0; x < W; ++x) {
            SCOPED_TRACE(x);
            const bool underCaption = x >= from && x < from + pw;
            const bool line = x >= lineFrom && x < lineTo && !underCaption;
            plat::COLORREF top = canvas.at(x, lineRow), bottom = canvas.at(x, lineRow + 1);
            if (line) {
                EXPECT_EQ(bottom, kHi);
            } else {
                EXPECT_NE(top, kSh);
                EXPECT_NE(bottom, kHi);
            }
        }
        // The ink lies within the caption's place, after the leading space where there is one.
        plat::RECT ink = canvas.Box(kFore);
        ASSERT_GE(ink.right, 0);
        const int space = canvas.TextWidth(" ");
        EXPECT_GE(ink.left, from + (c.alignment == kAlignRight ? 0 : space));
        EXPECT_LT(ink.right, from + pw - (c.alignment == kAlignLeft ? 0 : space) + 1);
    }
}

TEST_F(HeaderPainting, PlainCaptionPlacementFollowsAlignment) {
    constexpr int W = 100, H = 14;
    HeaderCanvas left(W, H), right(W, H), centre(W, H);
    const int tw = left.TextWidth("Mmm");
    HeaderLook look = Look(cchsNone);
    look.Caption = "Mmm";
    look.BorderStyle = tbbsRaisedDouble; // 2 pixels
    look.Margin = 3;
    left.Paint(look);
    look.Alignment = kAlignRight;
    right.Paint(look);
    look.Alignment = kAlignCentre;
    centre.Paint(look);
    // The same text moved: to x = Margin + border, to end at W - (border + Margin), to the middle.
    const plat::RECT l = left.Box(kFore), r = right.Box(kFore), c = centre.Box(kFore);
    ASSERT_GE(l.right, 0);
    EXPECT_EQ(r.left - l.left, (W - 5 - tw) - 5);
    EXPECT_EQ(c.left - l.left, (W - tw) / 2 - 5);
    EXPECT_EQ(r.top, l.top);

    // Left: where DrawText puts the text in (5, 0, W, H).
    HeaderCanvas reference(W, H);
    plat::SetBkMode(reference.dc(), plat::TRANSPARENT);
    plat::SetTextColor(reference.dc(), kFore);
    plat::RECT at = plat::MakeRect(5, 0, W, H);
    plat::DrawText(reference.dc(), "Mmm", 3, &at, plat::DT_SINGLELINE | plat::DT_VCENTER);
    EXPECT_EQ(reference.Box(kFore), l);
}

TEST_F(HeaderPainting, DisabledCaptionIsAHighlightCopyUnderAShadowCopy) {
    HeaderCanvas canvas(80, 16);
    HeaderLook look = Look(cchsNone);
    look.Caption = "Header";
    look.Enabled = false;
    canvas.Paint(look);
    EXPECT_EQ(canvas.count(kFore), 0);
    plat::RECT shadow = canvas.Box(kSh), highlight = canvas.Box(kHi);
    ASSERT_GE(shadow.right, 0);
    ASSERT_GE(highlight.right, 0);
    EXPECT_EQ(highlight.right, shadow.right + 1);
    EXPECT_EQ(highlight.bottom, shadow.bottom + 1);
    // The shadow copy stands where the enabled caption does.
    look.Enabled = true;
    HeaderCanvas enabled(80, 16);
    enabled.Paint(look);
    EXPECT_EQ(enabled.Box(kFore), shadow);
}

TEST_F(HeaderPainting, AmpersandIsDrawnAsItself) {
    HeaderCanvas canvas(40, 14);
    HeaderLook look = Look(cchsNone);
    look.Caption = "&";
    canvas.Paint(look);
    EXPECT_GT(canvas.count(kFore), 0);
}

TEST_F(HeaderPainting, VerticalCaptionRunsUpwardsFromTheBottomMargin) {
    constexpr int W = 16, H = 120, margin = 6;
    HeaderCanvas shortText(W, H), longText(W, H);
    HeaderLook look = Look(cchsSeparator, ccoVertical);
    look.Caption = "I";
    shortText.Paint(look);
    look.Caption = "IIIIIIIIII";
    longText.Paint(look);
    plat::RECT a = shortText.Box(kFore), b = longText.Box(kFore);
    ASSERT_GE(a.right, 0);
    ASSERT_GE(b.right, 0);
    // Both start at the same place above the margin; the longer one reaches further up.
    EXPECT_LE(a.bottom, H - margin);
    EXPECT_EQ(b.bottom, a.bottom);
    EXPECT_LT(b.top, a.top - 20);
    EXPECT_LE(b.right - b.left, 12); // a column as wide as a line of text is high

    // The line (down the middle) gives way over the spaced caption's length above the margin.
    const int pw = longText.TextWidth(" IIIIIIIIII");
    for (int y = 0; y < H; ++y) {
        SCOPED_TRACE(y);
        const bool line = y < H - margin - pw;
        if (line)
            EXPECT_EQ(longText.at(W / 2 + 1, y), kHi);
        else
            EXPECT_NE(longText.at(W / 2, y), kSh);
    }
}

TEST_F(HeaderPainting, VerticalCaptionDisabledAndItsFontReleased) {
    const size_t before = LiveFonts();
    {
        HeaderCanvas canvas(16, 80);
        const size_t withCanvas = LiveFonts();
        HeaderLook look = Look(cchsNone, ccoVertical);
        look.Caption = "Header";
        look.Enabled = false;
        for (int i = 0; i < 3; ++i)
            canvas.Paint(look);
        EXPECT_EQ(canvas.count(kFore), 0);
        plat::RECT shadow = canvas.Box(kSh), highlight = canvas.Box(kHi);
        ASSERT_GE(shadow.right, 0);
        EXPECT_EQ(highlight.right, shadow.right + 1);
        EXPECT_EQ(highlight.bottom, shadow.bottom + 1);
        // One rotated font, kept between paints, never left selected.
        ASSERT_TRUE(canvas.rotated);
        EXPECT_EQ(canvas.rotated->Rotation(), 90);
        EXPECT_EQ(LiveFonts(), withCanvas + 1);
        EXPECT_EQ(plat::GetCurrentObject(canvas.dc(), plat::OBJ_FONT), canvas.hfont);
        canvas.rotated.reset();
        EXPECT_EQ(LiveFonts(), withCanvas);
    }
    EXPECT_EQ(LiveFonts(), before);
}

TEST_F(HeaderPainting, BorderOverTheCaptionAndTheDesignOutline) {
    HeaderCanvas canvas(6, 4);
    HeaderLook look = Look(cchsNone);
    look.BorderStyle = tbbsInset;
    canvas.Paint(look);
    EXPECT_EQ(canvas.picture(kLegend), (Picture{"SSSSSH", "SBBBBH", "SBBBBH", "HHHHHH"}));

    look.BorderStyle = tbbsNone;
    canvas.Paint(look, true);
    EXPECT_EQ(canvas.count(kBack), 24); // run mode: nothing
    canvas.Paint(look, false);
    EXPECT_LT(canvas.count(kBack), 24); // design mode: the dotted outline
    EXPECT_GT(canvas.count(kSh), 0);
}

TEST_F(HeaderPainting, Opacity) {
    struct Case {
        int backStyle, style;
        bool opaque;
    } cases[] = {{ccbsOpaque, cchsSeparator, true},
                 {ccbsTransparent, cchsSeparator, false},
                 {ccbsTransparent, cchsBars, false},
                 {ccbsTransparent, cchsNone, false},
                 {ccbsTransparent, cchsGradient, true}};
    for (const Case& c : cases) {
        HeaderLook look = Look(c.style);
        look.BackStyle = c.backStyle;
        EXPECT_EQ(HeaderIsOpaque(look), c.opaque) << c.backStyle << " " << c.style;
    }
}
