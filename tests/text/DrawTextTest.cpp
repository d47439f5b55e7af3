// DrawText and DrawTextEx: measuring, alignment, clipping, prefixes, word breaks, ellipses, tabs.
#include "TextFixture.h"

using namespace plat;
using namespace uxtest;

namespace {

RECT CalcRect(const TextCanvas& c, const char* text, UINT format, RECT r = RECT{0, 0, 1000, 0}) {
    DrawText(c.dc(), text, -1, &r, format | DT_CALCRECT);
    return r;
}

} // namespace

TEST(DrawText, CalcRectAgreesWithTheExtent) {
    System sys;
    TextCanvas c(10, 10);
    const int lh = c.Metrics().tmHeight;
    for (const char* s : {"A", "Hello, world", "iiiWWW", "\xC3\xA9t\xC3\xA9"}) {
        SIZE ext = c.Extent(s);
        RECT r{5, 7, 6, 8};
        EXPECT_EQ(DrawText(c.dc(), s, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX), lh);
        EXPECT_EQ(r, (RECT{5, 7, 5 + ext.cx, 7 + lh})) << s;
    }
    // Lines: the widest line and the total height; "\r\n", "\n" and "\r" each end one line.
    RECT r = CalcRect(c, "short\r\nmuch longer line\nx\rlast", 0);
    EXPECT_EQ(r.right, c.Extent("much longer line").cx);
    EXPECT_EQ(r.bottom, 4 * lh);
    // The measuring call of the list box: height = bottom of (L, 0, R, 0).
    RECT item{3, 0, 200, 0};
    DrawText(c.dc(), "Item", -1, &item, 0xC64);
    EXPECT_EQ(item.bottom, lh);
    // The menu's "yY" measure with no other flag.
    EXPECT_EQ(CalcRect(c, "yY", 0).bottom, lh);
}

TEST(DrawText, AlignmentPlacesTheInkAndNothingLeavesTheRectangle) {
    System sys;
    TextCanvas c(200, 60);
    const RECT box{20, 10, 180, 50};
    SIZE ext = c.Extent("Place");
    int lh = c.Metrics().tmHeight;
    RECT probe{0, 0, 200, 60};
    DrawText(c.dc(), "Place", -1, &probe, DT_SINGLELINE);
    RECT at00 = InkBox(c); // the ink's offset within its own box
    const struct {
        UINT format;
        int boxLeft, boxTop;
    } cases[] = {
        {DT_SINGLELINE | DT_LEFT | DT_TOP, 20, 10},
        {DT_SINGLELINE | DT_CENTER, 20 + (160 - ext.cx) / 2, 10},
        {DT_SINGLELINE | DT_RIGHT, 180 - ext.cx, 10},
        {DT_SINGLELINE | DT_VCENTER, 20, 10 + (40 - lh) / 2},
        {DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 180 - ext.cx, 50 - lh},
        {DT_SINGLELINE | DT_VCENTER | DT_CENTER, 20 + (160 - ext.cx) / 2, 10 + (40 - lh) / 2},
    };
    for (const auto& k : cases) {
        c.fill(kPaper);
        RECT r = box;
        int result = DrawText(c.dc(), "Place", -1, &r, k.format);
        RECT ink = InkBox(c);
        EXPECT_EQ(ink.left - at00.left, k.boxLeft) << k.format;
        EXPECT_EQ(ink.top - at00.top, k.boxTop) << k.format;
        EXPECT_EQ(CountOutside(c, box, kInk), 0) << k.format;
        // The result is the text height, or the bottom of the text below the top when placed.
        EXPECT_EQ(result, (k.format & (DT_VCENTER | DT_BOTTOM)) ? k.boxTop - 10 + lh : lh) << k.format;
    }
}

TEST(DrawText, ClipsToTheRectangleUnlessNoClip) {
    System sys;
    TextCanvas c(200, 40);
    const RECT box{10, 10, 40, 20}; // narrower and lower than the text
    RECT r = box;
    DrawText(c.dc(), "A long line of text", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(CountOutside(c, box, kInk), 0);
    EXPECT_GT(c.count(kInk), 0);
    c.fill(kPaper);
    r = box;
    DrawText(c.dc(), "A long line of text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(CountOutside(c, box, kInk), 0);
    // The DC's own clip still holds with DT_NOCLIP.
    c.fill(kPaper);
    IntersectClipRect(c.dc(), 0, 0, 30, 40);
    DrawText(c.dc(), "A long line of text", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(CountOutside(c, RECT{0, 0, 30, 40}, kInk), 0);
}

TEST(DrawText, PrefixUnderlinesTheNextCharacter) {
    System sys;
    TextCanvas plain(100, 20), prefixed(100, 20);
    TEXTMETRIC tm = plain.Metrics();
    RECT r{0, 0, 100, 20};
    DrawText(plain.dc(), "File", -1, &r, DT_SINGLELINE);
    DrawText(prefixed.dc(), "&File", -1, &r, DT_SINGLELINE);
    // The same glyphs plus one underline, under "F" only, below the baseline.
    int wF = plain.Extent("F").cx;
    int underline = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 100; ++x) {
            bool a = plain.at(x, y) == kInk, b = prefixed.at(x, y) == kInk;
            if (a == b) continue;
            ASSERT_TRUE(b && x < wF) << x << "," << y;
            ASSERT_TRUE(underline < 0 || underline == y);
            underline = y;
        }
    EXPECT_GE(underline, tm.tmAscent);
    EXPECT_LT(underline, tm.tmHeight);
    for (int x = 0; x < wF; ++x)
        EXPECT_EQ(prefixed.at(x, underline), kInk) << x;

    // "&&" is one ampersand, as DT_NOPREFIX shows a single one.
    TextCanvas doubled(100, 20), literal(100, 20);
    DrawText(doubled.dc(), "A&&B", -1, &r, DT_SINGLELINE);
    DrawText(literal.dc(), "A&B", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(doubled.picture({{'#', kInk}, {'.', kPaper}}), literal.picture({{'#', kInk}, {'.', kPaper}}));
    EXPECT_EQ(CalcRect(doubled, "A&&B", 0).right, doubled.Extent("A&B").cx);
    EXPECT_EQ(CalcRect(doubled, "&File", 0).right, doubled.Extent("File").cx);

    // Hidden prefixes draw the text without the underline; prefix-only draws just the underline.
    TextCanvas hidden(100, 20), only(100, 20);
    DrawText(hidden.dc(), "&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    DrawText(only.dc(), "&File", -1, &r, DT_SINGLELINE | DT_PREFIXONLY);
    EXPECT_EQ(hidden.picture({{'#', kInk}, {'.', kPaper}}), plain.picture({{'#', kInk}, {'.', kPaper}}));
    EXPECT_EQ(only.count(kInk), wF);
    EXPECT_EQ(InkBox(only), (RECT{0, underline, wF, underline + 1}));
}

TEST(DrawText, WordBreakWrapsBetweenWords) {
    System sys;
    TextCanvas c(200, 100);
    int lh = c.Metrics().tmHeight;
    int two = c.Extent("alpha beta").cx;
    RECT r{0, 0, two + 2, 0};
    EXPECT_EQ(DrawText(c.dc(), "alpha beta gamma", -1, &r, DT_WORDBREAK | DT_CALCRECT), 2 * lh);
    EXPECT_EQ(r.right, two); // the widest line, the spaces at the break not counted
    // A word longer than the width stays whole on its own line and widens the measure.
    int longWord = c.Extent("Unbreakableword").cx;
    r = RECT{0, 0, 30, 0};
    EXPECT_EQ(DrawText(c.dc(), "a Unbreakableword b", -1, &r, DT_WORDBREAK | DT_CALCRECT), 3 * lh);
    EXPECT_EQ(r.right, longWord);
    // Drawn: line two starts at the left edge, one line lower, and equals "gamma" drawn alone.
    TextCanvas alone(200, 100);
    r = RECT{0, 0, two + 2, 100};
    DrawText(c.dc(), "alpha beta gamma", -1, &r, DT_WORDBREAK);
    RECT second{0, lh, 200, 100};
    DrawText(alone.dc(), "gamma", -1, &second, DT_SINGLELINE);
    for (int y = lh; y < 2 * lh; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(c.at(x, y), alone.at(x, y)) << x << "," << y;
    // The edit-control rule breaks inside a long word.
    r = RECT{0, 0, longWord / 2, 0};
    EXPECT_GT(DrawText(c.dc(), "Unbreakableword", -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT), lh);
    EXPECT_LE(r.right, longWord / 2);
}

TEST(DrawText, EndEllipsisFitsTheWidth) {
    System sys;
    TextCanvas c(200, 30);
    const char* text = "A caption far too long for its box";
    const int width = 60;
    RECT r{0, 0, width, 20};
    RECT measured = r;
    DrawText(c.dc(), text, -1, &measured, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(measured.right, width);
    EXPECT_GT(measured.right, width - c.Extent("W...").cx);
    DrawText(c.dc(), text, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    EXPECT_EQ(CountOutside(c, RECT{0, 0, width, 20}, kInk), 0);
    // The shortened text is the longest head that fits, followed by "...".
    std::string head(text);
    while (!head.empty() && c.Extent(head + "...").cx > width)
        head.pop_back();
    TextCanvas expected(200, 30);
    RECT e{0, 0, 200, 20};
    DrawText(expected.dc(), (head + "...").c_str(), -1, &e, DT_SINGLELINE);
    EXPECT_EQ(c.picture({{'#', kInk}, {'.', kPaper}}), expected.picture({{'#', kInk}, {'.', kPaper}}));
    // Text that fits is left alone; prefixes are resolved before shortening.
    TextCanvas fits(200, 30), same(200, 30);
    RECT wide{0, 0, 200, 20};
    DrawText(fits.dc(), "Fits", -1, &wide, DT_SINGLELINE | DT_END_ELLIPSIS);
    DrawText(same.dc(), "Fits", -1, &wide, DT_SINGLELINE);
    EXPECT_EQ(fits.picture({{'#', kInk}, {'.', kPaper}}), same.picture({{'#', kInk}, {'.', kPaper}}));
    RECT exact{0, 0, c.Extent("Fits").cx, 20};
    EXPECT_EQ(CalcRect(c, "&Fits", DT_SINGLELINE | DT_END_ELLIPSIS, exact).right, c.Extent("Fits").cx);
}

TEST(DrawText, PathAndWordEllipsis) {
    System sys;
    TextCanvas c(300, 30);
    const char* path = "C:\\Program Files\\Vendor\\Application\\settings.ini";
    const int width = c.Extent("C:\\Program...\\settings.ini").cx + 2;
    RECT r{0, 0, width, 20};
    DrawText(c.dc(), path, -1, &r, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_NOPREFIX | DT_NOCLIP);
    EXPECT_EQ(CountOutside(c, RECT{0, 0, width, 20}, kInk), 0);
    // The file name survives at the end: the drawn text is head + "..." + "\settings.ini".
    std::string head = path;
    head.resize(head.find("\\Vendor"));
    while (c.Extent(head + "...\\settings.ini").cx > width)
        head.pop_back();
    TextCanvas expected(300, 30);
    RECT e{0, 0, 300, 20};
    DrawText(expected.dc(), (head + "...\\settings.ini").c_str(), -1, &e, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(c.picture({{'#', kInk}, {'.', kPaper}}), expected.picture({{'#', kInk}, {'.', kPaper}}));

    // Word ellipsis cuts at the end of a whole word.
    TextCanvas w(300, 30), we(300, 30);
    int room = w.Extent("one two thr...").cx;
    RECT wr{0, 0, room, 20};
    DrawText(w.dc(), "one two three four", -1, &wr, DT_SINGLELINE | DT_WORD_ELLIPSIS);
    RECT full{0, 0, 300, 20};
    DrawText(we.dc(), "one two...", -1, &full, DT_SINGLELINE);
    EXPECT_EQ(w.picture({{'#', kInk}, {'.', kPaper}}), we.picture({{'#', kInk}, {'.', kPaper}}));
}

TEST(DrawText, MultiLineEllipsisAndCentring) {
    System sys;
    TextCanvas c(200, 60);
    int lh = c.Metrics().tmHeight;
    // 0x8801: centred lines, each cut on its own.
    RECT r{0, 0, 50, 60};
    EXPECT_EQ(DrawText(c.dc(), "Hi\r\nA very long second line", -1, &r, 0x8801), 2 * lh);
    EXPECT_EQ(CountOutside(c, RECT{0, 0, 50, 2 * lh}, kInk), 0);
    // The first line alone is centred.
    TextCanvas hi(200, 60);
    RECT one{0, 0, 50, 60};
    DrawText(hi.dc(), "Hi", -1, &one, DT_SINGLELINE);
    RECT alone = InkBox(hi);
    int shift = (50 - c.Extent("Hi").cx) / 2;
    for (int y = 0; y < lh; ++y)
        for (int x = alone.left; x < alone.right; ++x)
            ASSERT_EQ(hi.at(x, y), c.at(x + shift, y)) << x << "," << y;
}

TEST(DrawText, TabsExpandToStops) {
    System sys;
    TextCanvas c(300, 20);
    int ave = c.Metrics().tmAveCharWidth;
    int b = c.Extent("b").cx;
    EXPECT_EQ(CalcRect(c, "a\tb", DT_EXPANDTABS).right, 8 * ave + b);
    EXPECT_EQ(CalcRect(c, "a\tb", 0).right, c.Extent("a").cx + b);
    DRAWTEXTPARAMS p;
    p.iTabLength = 4;
    RECT r{0, 0, 1000, 0};
    DrawTextEx(c.dc(), "a\tb", -1, &r, DT_EXPANDTABS | DT_CALCRECT, &p);
    EXPECT_EQ(r.right, 4 * ave + b);
    // Drawn: "I" starts at the tab stop; with DT_TABSTOP the format's second byte is the tab length.
    RECT d{10, 0, 300, 20};
    DrawText(c.dc(), "\tI", -1, &d, DT_EXPANDTABS | DT_SINGLELINE);
    RECT ink = InkBox(c);
    EXPECT_GE(ink.left, 10 + 8 * ave);
    EXPECT_LE(ink.left, 10 + 8 * ave + 2);
    c.fill(kPaper);
    DrawText(c.dc(), "\tI", -1, &d, DT_EXPANDTABS | DT_SINGLELINE | DT_TABSTOP | (2 << 8));
    EXPECT_EQ(InkBox(c).left, ink.left - 6 * ave);
}

TEST(DrawText, MarginsAndParameterBlock) {
    System sys;
    TextCanvas c(200, 20);
    DRAWTEXTPARAMS p;
    p.iLeftMargin = 7;
    p.iRightMargin = 5;
    RECT r{10, 0, 10, 0};
    const char* s = "Margins";
    DrawTextEx(c.dc(), s, -1, &r, DT_CALCRECT | DT_SINGLELINE, &p);
    EXPECT_EQ(r.right, 10 + 7 + c.Extent(s).cx + 5);
    EXPECT_EQ(p.uiLengthDrawn, 7u);
    // Drawing starts after the left margin; right alignment stops before the right margin.
    TextCanvas plain(200, 20), shifted(200, 20);
    RECT a{0, 0, 200, 20}, b{0, 0, 200, 20};
    DrawText(plain.dc(), s, -1, &a, DT_SINGLELINE);
    DrawTextEx(shifted.dc(), s, -1, &b, DT_SINGLELINE, &p);
    EXPECT_EQ(InkBox(shifted).left - InkBox(plain).left, 7);
    // A parameter block of the wrong size is refused.
    DRAWTEXTPARAMS bad;
    bad.cbSize = 16;
    EXPECT_EQ(DrawTextEx(c.dc(), s, -1, &a, 0, &bad), 0);
    EXPECT_EQ(DrawText(c.dc(), s, -1, nullptr, 0), 0);
    EXPECT_EQ(DrawText(0, s, -1, &a, 0), 0);
}

TEST(DrawText, OpaqueBackgroundCoversEachLine) {
    System sys;
    TextCanvas c(100, 40);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), RGB(255, 255, 0));
    RECT r{0, 0, 100, 40};
    DrawText(c.dc(), "ab\ncde", -1, &r, 0);
    int lh = c.Metrics().tmHeight;
    EXPECT_EQ(c.count(RGB(255, 255, 0)) + c.count(kInk), (c.Extent("ab").cx + c.Extent("cde").cx) * lh);
}

TEST(DrawText, RotatedFontDrawsUpwards) {
    System sys;
    TextCanvas c(60, 100, "Tahoma", -11, 900);
    RECT r{20, 90, 80, 120};
    DrawText(c.dc(), "Up", -1, &r, DT_SINGLELINE | DT_NOCLIP);
    RECT ink = InkBox(c);
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.bottom, 90);
    EXPECT_GE(ink.left, 20);
}
