// Rotated fonts from font objects and the fonts of the non-client metrics: the descriptions they are
// made from, who owns which handle, and that every handle goes back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "support/Canvas.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/painting/clsLogFont.h"
#include "uxkit2/painting/pcmNCMetrics.h"
#include "uxkit2/text/Text.h"

using namespace uxkit2;
using plat::host::StdFont;

namespace {

// Counts the font handles the current System still holds, so a test can compare the count before
// and after to show that every handle it made was deleted.
size_t LiveFonts() {
    return plat::System::current().handles().liveCount(plat::ObjKind::Font);
}

// Reads a font handle's LOGFONT back out of the handle table; the check fails the test unless
// GetObject fills the whole structure.
plat::LOGFONT DescriptionOf(plat::HFONT font) {
    plat::LOGFONT lf;
    EXPECT_EQ(plat::GetObject(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

std::shared_ptr<StdFont> MakeFont(const std::string& name, double size) {
    return std::make_shared<StdFont>(name, size);
}

} // namespace

// Each row traces Describe. Height is minus the rounded size times dpi over 72: 8 pt gives 10.67,
// so -11, and 9.375 pt gives 12.5, which rounds to the even 12. Escapement and orientation are the
// rotation in tenths of a degree. A turned font asks for outline faces only, and OEM charset 255
// becomes 0 there. A rotation that rounds to a whole turn keeps default precision and the given
// charset.
TEST(clsLogFont, DescriptionFollowsSizeRotationAndCharset) {
    plat::System sys;
    struct Case {
        double size;
        float rotation;
        int16_t charset;
        plat::LONG height, escapement;
        plat::BYTE charsetOut, precision;
    } cases[] = {
        {8, 0, 0, -11, 0, 0, plat::OUT_DEFAULT_PRECIS},        // -10.67
        {9, 0, 0, -12, 0, 0, plat::OUT_DEFAULT_PRECIS},        // exactly -12
        {8.25, 90, 0, -11, 900, 0, plat::OUT_TT_ONLY_PRECIS},  // exactly -11
        {9.375, 90, 0, -12, 900, 0, plat::OUT_TT_ONLY_PRECIS}, // -12.5: halves to even
        {9.75, 0, 0, -13, 0, 0, plat::OUT_DEFAULT_PRECIS},     // exactly -13
        {8, 90, 255, -11, 900, 0, plat::OUT_TT_ONLY_PRECIS},   // OEM has no outline faces to turn
        {8, 360, 255, -11, 3600, 255, plat::OUT_DEFAULT_PRECIS},
        {8, 359.6f, 255, -11, 3596, 255, plat::OUT_DEFAULT_PRECIS}, // rounds to a whole turn
        {8, 45.55f, 2, -11, 456, 2, plat::OUT_TT_ONLY_PRECIS},      // 455.5 in single precision
        {8, -90, 0, -11, -900, 0, plat::OUT_TT_ONLY_PRECIS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " pt at " << c.rotation << " degrees");
        auto font = MakeFont("Tahoma", c.size);
        font->SetCharset(c.charset);
        // The last argument is the dpi the height is scaled by.
        plat::LOGFONT lf = clsLogFont::Describe(*font, c.rotation, 96);
        EXPECT_EQ(lf.lfHeight, c.height);
        EXPECT_EQ(lf.lfWidth, 0);
        EXPECT_EQ(lf.lfEscapement, c.escapement);
        EXPECT_EQ(lf.lfOrientation, c.escapement);
        EXPECT_EQ(lf.lfCharSet, c.charsetOut);
        EXPECT_EQ(lf.lfOutPrecision, c.precision);
        EXPECT_EQ(lf.lfClipPrecision, 0);
        EXPECT_EQ(lf.lfQuality, plat::PROOF_QUALITY);
        EXPECT_EQ(lf.lfPitchAndFamily, 0);
        EXPECT_STREQ(lf.lfFaceName, "Tahoma");
    }
}

// 10 pt at 120 dpi is 16.67, so -17. The face name field holds 31 characters and a terminator, so
// forty characters are cut to 31.
TEST(clsLogFont, DescriptionCarriesStyleAndCutsLongNames) {
    plat::System sys;
    auto font = MakeFont(std::string(40, 'x'), 10);
    font->SetItalic(true);
    font->SetUnderline(true);
    font->SetStrikethrough(true);
    font->SetWeight(600);
    plat::LOGFONT lf = clsLogFont::Describe(*font, 90, 120);
    EXPECT_EQ(lf.lfHeight, -17); // 10 pt at 120 dpi: 16.67
    EXPECT_EQ(lf.lfWeight, 600);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfStrikeOut, 1);
    EXPECT_EQ(std::string(lf.lfFaceName), std::string(31, 'x'));

    // A name cut at the field never ends in half a character.
    auto wide = MakeFont(std::string(30, 'y') + "\xC3\xA9", 10);
    // Thirty single-byte characters plus a two-byte character make 32 bytes. Cutting at 31 would
    // split the character, so it is dropped whole.
    EXPECT_EQ(std::string(clsLogFont::Describe(*wide, 0, 96).lfFaceName), std::string(30, 'y'));
}

// SetLOGFONT stores its own copy of the font, so weight 600 survives exactly rather than snapping
// to the bold weight.
TEST(clsLogFont, CopiesTheFontWithItsExactWeight) {
    plat::System sys;
    auto original = MakeFont("Arial", 12);
    original->SetWeight(600); // bold by the font object's rule, yet not 700
    original->SetCharset(2);
    clsLogFont rotated;
    rotated.SetRotation(90);
    rotated.SetLOGFONT(original);
    auto copy = rotated.LOGFONT();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->Weight(), 600);
    EXPECT_TRUE(copy->Bold());
    EXPECT_EQ(copy->Charset(), 2);
    EXPECT_EQ(copy->Name(), "Arial");
    EXPECT_EQ(copy->Size(), 12);

    // The handle follows the copy, not later changes of the original.
    original->SetSize(20);
    // The handle was built from the 12 pt copy: 12 pt at 96 dpi is exactly -16, not the -27 that
    // size 20 would give.
    plat::LOGFONT lf = DescriptionOf(rotated.Handle());
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfWeight, 600);
}

// A clsLogFont holds at most one live handle, made only when a font is stored, and deleted when it
// is replaced, cleared or destroyed.
TEST(clsLogFont, OwnsOneHandleAndReleasesIt) {
    plat::System sys;
    size_t before = LiveFonts();
    {
        clsLogFont rotated;
        EXPECT_EQ(rotated.Handle(), 0u);
        rotated.SetRotation(90); // no font yet: no handle
        EXPECT_EQ(rotated.Handle(), 0u);
        EXPECT_EQ(LiveFonts(), before);

        rotated.SetLOGFONT(MakeFont("Tahoma", 8));
        plat::HFONT first = rotated.Handle();
        ASSERT_NE(first, 0u);
        EXPECT_EQ(LiveFonts(), before + 1);

        // Setting the rotation it already has keeps the existing handle instead of making a new
        // one.
        rotated.SetRotation(90); // the same rotation again: the same handle
        EXPECT_EQ(rotated.Handle(), first);

        rotated.SetRotation(270);
        EXPECT_NE(rotated.Handle(), first);
        // An object type of 0 means the handle no longer exists, so changing the rotation deleted
        // the old font.
        EXPECT_EQ(plat::GetObjectType(first), 0u); // the old one is gone
        EXPECT_EQ(DescriptionOf(rotated.Handle()).lfEscapement, 2700);

        // Each new font swaps the handle, so the live count stays at one extra.
        rotated.SetLOGFONT(MakeFont("Arial", 9));
        rotated.SetLOGFONT(MakeFont("Arial", 10));
        EXPECT_EQ(LiveFonts(), before + 1);

        // Clearing the font deletes the handle, and later rotations have nothing to build from.
        rotated.SetLOGFONT(nullptr);
        EXPECT_EQ(rotated.Handle(), 0u);
        EXPECT_FALSE(rotated.LOGFONT());
        rotated.SetRotation(45); // nothing stored: still no handle
        EXPECT_EQ(rotated.Handle(), 0u);
        EXPECT_EQ(LiveFonts(), before);

        rotated.SetLOGFONT(MakeFont("Tahoma", 8));
        EXPECT_EQ(LiveFonts(), before + 1);
    }
    // Leaving the scope runs the destructor, which must delete the last handle.
    EXPECT_EQ(LiveFonts(), before);
}

// At 90 degrees the text starts at its origin and runs upward, so every inked pixel should lie at
// or above y 110 and at or right of x 10.
TEST(clsLogFont, TextAtNinetyDegreesRunsUpwardsFromTheStart) {
    plat::System sys;
    constexpr plat::COLORREF kPaper = 0x00FF00, kInk = 0x0000FF;
    uxtest::Canvas c(40, 120, kPaper);
    clsLogFont rotated;
    rotated.SetRotation(90);
    rotated.SetLOGFONT(MakeFont("Tahoma", 12));
    {
        const plat::ScopedSelect font(c.dc(), rotated.Handle());
        plat::SetBkMode(c.dc(), plat::TRANSPARENT);
        plat::SetTextColor(c.dc(), kInk);
        plat::TextOut(c.dc(), 10, 110, "HHHHHH", 6);
    }

    // Each bound starts past the opposite edge, so the first ink pixel sets all four.
    int top = c.height(), bottom = -1, left = c.width(), right = -1;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.at(x, y) != kPaper) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0);
    // A column of text standing on its start point: taller than wide, above y and right of x.
    EXPECT_LE(bottom, 110);
    EXPECT_GE(left, 10);
    // Six letters stacked upright must be more than three times as tall as they are wide.
    EXPECT_GT(bottom - top, 3 * (right - left));
}

// The expected values show which readings pcmNCMetrics trims. Caption, small caption and menu
// sizes come out one less than the system metric, and both menu sizes come from SM_CYMENU.
TEST(pcmNCMetrics, ReadsTheDesktopMetrics) {
    plat::System sys;
    pcmNCMetrics m;
    ASSERT_TRUE(m.GetMetrics());
    EXPECT_EQ(m.BorderWidth(), 1);
    EXPECT_EQ(m.ScrollWidth(), plat::GetSystemMetrics(plat::SM_CXVSCROLL));
    EXPECT_EQ(m.ScrollHeight(), plat::GetSystemMetrics(plat::SM_CYHSCROLL));
    EXPECT_EQ(m.CaptionWIdth(), plat::GetSystemMetrics(plat::SM_CXSIZE));
    EXPECT_EQ(m.CaptionHeight(), plat::GetSystemMetrics(plat::SM_CYCAPTION) - 1);
    EXPECT_EQ(m.SMCaptionWIdth(), plat::GetSystemMetrics(plat::SM_CXSMSIZE));
    EXPECT_EQ(m.SMCaptionHeight(), plat::GetSystemMetrics(plat::SM_CYSMCAPTION) - 1);
    EXPECT_EQ(m.MenuWidth(), plat::GetSystemMetrics(plat::SM_CYMENU) - 1);
    EXPECT_EQ(m.MenuHeight(), plat::GetSystemMetrics(plat::SM_CYMENU) - 1);

    // Every metrics font is 8 pt Tahoma. Only the caption fonts are bold.
    struct Case {
        int num;
        plat::LONG weight;
    } fonts[] = {{efnIconTitle, 400}, {efnCaption, 700}, {efnSmallCaption, 700},
                 {efnMenu, 400},      {efnStatus, 400},  {efnMessage, 400}};
    for (const Case& f : fonts) {
        SCOPED_TRACE(f.num);
        plat::LOGFONT lf = m.LogFontOf(f.num);
        EXPECT_EQ(lf.lfHeight, -11); // 8 points at 96 dpi
        EXPECT_EQ(lf.lfWeight, f.weight);
        EXPECT_STREQ(lf.lfFaceName, "Tahoma");
        EXPECT_EQ(DescriptionOf(m.FontHandle(f.num)).lfHeight, -11);
    }
    // 0 and 7 name no metrics font here, so no handle is made.
    EXPECT_EQ(m.FontHandle(0), 0u);
    EXPECT_EQ(m.FontHandle(7), 0u);
}

// Font handles are cached per font number. The next GetMetrics call and ClearUp both delete every
// cached handle.
TEST(pcmNCMetrics, CachesFontsUntilTheNextReading) {
    plat::System sys;
    size_t before = LiveFonts();
    {
        pcmNCMetrics m;
        ASSERT_TRUE(m.GetMetrics());
        // A second request for the same number returns the cached handle, so two fonts give two
        // live handles.
        plat::HFONT menu = m.FontHandle(efnMenu);
        ASSERT_NE(menu, 0u);
        EXPECT_EQ(m.FontHandle(efnMenu), menu);
        m.FontHandle(efnCaption);
        EXPECT_EQ(LiveFonts(), before + 2);

        ASSERT_TRUE(m.GetMetrics());
        EXPECT_EQ(LiveFonts(), before);
        EXPECT_EQ(plat::GetObjectType(menu), 0u);
        plat::HFONT again = m.FontHandle(efnMenu);
        EXPECT_NE(again, 0u);
        EXPECT_NE(again, menu);

        m.ClearUp();
        EXPECT_EQ(LiveFonts(), before);
        // Fonts made after ClearUp are still owned by the instance and go when it is destroyed.
        m.FontHandle(efnStatus);
        m.FontHandle(efnMessage);
    }
    EXPECT_EQ(LiveFonts(), before);
}

// Boldened fonts are made afresh each call and never cached, so the caller must delete them.
// Normal weight becomes 700 and bold caption becomes 900. 0 and 7 still yield a font, with height
// 0 and weight 700.
TEST(pcmNCMetrics, BoldenedFontsAreTheCallers) {
    plat::System sys;
    pcmNCMetrics m;
    ASSERT_TRUE(m.GetMetrics());
    size_t before = LiveFonts();
    struct Case {
        int num;
        plat::LONG weight;
    } cases[] = {{efnMenu, 700}, {efnCaption, 900}, {0, 700}, {7, 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        plat::HFONT bold = m.BoldenedFontHandle(c.num);
        ASSERT_NE(bold, 0u);
        plat::LOGFONT lf = DescriptionOf(bold);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfHeight, c.num == efnMenu || c.num == efnCaption ? -11 : 0);
        EXPECT_NE(m.FontHandle(efnMenu), bold); // not cached
        EXPECT_TRUE(plat::DeleteObject(bold));
    }
    m.ClearUp();
    EXPECT_EQ(LiveFonts(), before);
}

// The smaller font is five sixths of the menu height, rounded half to even. At 135 dpi the menu is
// 8 pt times 135 over 72, which is -15, and five sixths of 15 is 12.5, so -12.
TEST(pcmNCMetrics, SmallerFontsAreFiveSixthsHigh) {
    struct Case {
        int dpi;
        plat::LONG menu, smaller;
    } cases[] = {{96, -11, -9}, {108, -12, -10}, {135, -15, -12}}; // -12.5 goes to the even -12
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Each dpi gets its own System, so the changed dpi does not leak into the next case.
        plat::System sys;
        plat::gdi::state().logPixels = c.dpi;
        pcmNCMetrics m;
        ASSERT_TRUE(m.GetMetrics());
        EXPECT_EQ(m.LogFontOf(efnMenu).lfHeight, c.menu);
        plat::HFONT small = m.SmallerFontHandle(efnMenu);
        EXPECT_EQ(DescriptionOf(small).lfHeight, c.smaller);
        // SmallerFontHandle hands its font to the caller, so the test deletes it.
        plat::DeleteObject(small);
    }
}
