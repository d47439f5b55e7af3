// Font objects: descriptions, handles, stock fonts, face resolution and metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "support/Canvas.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/text/Text.h"

using namespace plat;

namespace {

// Fills only the height, weight and face name; the face is copied with strncpy, so at most
// LF_FACESIZE - 1 characters are taken and longer names are cut.
LOGFONT Describe(const char* face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// Reports the face that the DC actually uses for the font: the font is selected into a throwaway
// 4x4 canvas and the previous font is put back, so the tested font is no longer held by the DC
// when the caller deletes it.
std::string FaceOf(HFONT font) {
    uxtest::Canvas c(4, 4);
    HGDIOBJ old = SelectObject(c.dc(), font);
    // Zero-filled so the returned string still ends within the buffer if GetTextFace writes
    // nothing.
    char name[LF_FACESIZE] = {};
    GetTextFace(c.dc(), sizeof name, name);
    SelectObject(c.dc(), old);
    return name;
}

} // namespace

// Every field that the description carries, rotation included, must come back byte for byte:
// memcmp compares the whole struct, so even the face-name bytes past the terminator must match.
TEST(Font, GetObjectReturnsTheDescriptionAsGiven) {
    System sys;
    LOGFONT lf = Describe("Tahoma", -11, FW_BOLD);
    lf.lfEscapement = lf.lfOrientation = 900;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    lf.lfStrikeOut = 1;
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(GetObjectType(font), OBJ_FONT);
    // With no buffer, GetObject returns the size that a full copy needs.
    EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));
    LOGFONT back;
    ASSERT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(std::memcmp(&back, &lf, sizeof lf), 0);
    DeleteObject(font);
}

TEST(Font, HandlesAreCountedAndReleased) {
    System sys;
    // Counted before any font is made, so the checks below depend only on the two fonts made here.
    size_t before = sys.handles().liveCount(ObjKind::Font);
    uxtest::Canvas c(4, 4);
    HFONT a = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HFONT b = CreateFont(-11, 0, 900, 900, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    EXPECT_EQ(sys.handles().liveCount(ObjKind::Font), before + 2);
    HGDIOBJ old = SelectObject(c.dc(), a);
    EXPECT_EQ(old, GetStockObject(SYSTEM_FONT)); // a new DC holds the system font
    EXPECT_FALSE(DeleteObject(a));               // selected fonts stay alive
    EXPECT_EQ(SelectObject(c.dc(), b), a);
    SelectObject(c.dc(), old);
    // Deletion succeeds only once the font is no longer selected; old was put back on the line
    // before.
    EXPECT_TRUE(DeleteObject(a));
    EXPECT_TRUE(DeleteObject(b));
    EXPECT_EQ(sys.handles().liveCount(ObjKind::Font), before);
    // Stock fonts refuse deletion even when no DC holds them.
    EXPECT_FALSE(DeleteObject(GetStockObject(DEFAULT_GUI_FONT)));
}

TEST(Font, StockFonts) {
    System sys;
    // Each of the seven stock indices must yield a font handle, and a second request must return
    // the same handle.
    for (int index : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                      SYSTEM_FIXED_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ font = GetStockObject(index);
        ASSERT_NE(font, 0u) << index;
        EXPECT_EQ(GetObjectType(font), OBJ_FONT);
        EXPECT_EQ(GetStockObject(index), font) << "stock fonts are made once";
    }
    LOGFONT gui;
    ASSERT_EQ(GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui), static_cast<int>(sizeof gui));
    EXPECT_EQ(gui.lfHeight, -11); // 8 points at 96 dpi
    // Stock fonts do not count as live fonts, even after all seven have been fetched.
    EXPECT_EQ(sys.handles().liveCount(ObjKind::Font), 0u);
}

// Heights come out negative, meaning em height, and rounded at 96 dpi: 8 pt is 8 * 96 / 72 =
// 10.67, which rounds to 11, and 8.25 pt is exactly 11.0, so both give -11; 9 pt gives 12 and 12
// pt gives 16.
TEST(Font, HeightFromPoints) {
    System sys;
    EXPECT_EQ(text::HeightFromPoints(8), -11);
    EXPECT_EQ(text::HeightFromPoints(8.25), -11);
    EXPECT_EQ(text::HeightFromPoints(9), -12);
    EXPECT_EQ(text::HeightFromPoints(12), -16);
}

TEST(Font, FaceNamesResolveToInstalledFaces) {
    System sys;
    const struct {
        const char* asked;
        const char* installed;
    } cases[] = {
        {"Tahoma", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Microsoft Sans Serif", "Liberation Sans"},
        {"Arial", "Liberation Sans"},
        {"Segoe UI", "Liberation Sans"},
        {"Verdana", "DejaVu Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"DejaVu Sans Mono", "DejaVu Sans Mono"},
        {"No Such Face 42", "Liberation Sans"},
        {"", "Liberation Sans"},
    };
    // Both routes must agree: the face that GDI reports through a DC, and the family that the text
    // layer resolved. Unknown and empty names land on Liberation Sans.
    for (const auto& c : cases) {
        LOGFONT lf = Describe(c.asked, -11);
        HFONT font = CreateFontIndirect(&lf);
        ASSERT_NE(font, 0u) << c.asked;
        EXPECT_EQ(FaceOf(font), c.installed) << c.asked;
        EXPECT_EQ(text::ResolvedFamily(font), c.installed) << c.asked;
        DeleteObject(font);
    }
}

TEST(Font, MetricsFollowTheHeight) {
    System sys;
    uxtest::Canvas c(4, 4);
    // Negative: the em height; the cell adds the internal leading.
    HFONT em = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    HGDIOBJ old = SelectObject(c.dc(), em);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
    // The cell height is exactly ascent plus descent; rounding leaves no gap.
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // For a negative height the em is 11 pixels, so the cell exceeds 11 by exactly the internal
    // leading.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
    EXPECT_GT(tm.tmAveCharWidth, 3);
    EXPECT_LT(tm.tmAveCharWidth, 8);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH); // set: not a fixed-pitch font

    // Positive: the cell height.
    HFONT cell = CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SelectObject(c.dc(), cell);
    ASSERT_TRUE(GetTextMetrics(c.dc(), &tm));
    // A positive height asks for the cell, which may be off by one pixel after rounding.
    EXPECT_NEAR(tm.tmHeight, 20, 1);

    // Bold text is wider; a fixed-pitch face gives equal advances.
    HFONT bold = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Tahoma");
    HFONT mono = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    SIZE normalSize, boldSize, i, w;
    SelectObject(c.dc(), em);
    GetTextExtentPoint32(c.dc(), "Bold text", -1, &normalSize);
    SelectObject(c.dc(), bold);
    GetTextExtentPoint32(c.dc(), "Bold text", -1, &boldSize);
    EXPECT_GT(boldSize.cx, normalSize.cx);
    SelectObject(c.dc(), mono);
    GetTextExtentPoint32(c.dc(), "iiii", -1, &i);
    GetTextExtentPoint32(c.dc(), "WWWW", -1, &w);
    // In the fixed-pitch face the narrowest and the widest letters advance equally.
    EXPECT_EQ(i.cx, w.cx);
    // The original font is put back before the loop, because a font still selected into the DC
    // cannot be deleted.
    SelectObject(c.dc(), old);
    for (HFONT f : {em, cell, bold, mono})
        DeleteObject(f);
}

// The interface symbol face is built in: "o" and "p" are the lit and the shadow lines of the size
// grip, printed one over the other at the same point.
TEST(Font, SymbolFaceDrawsTheSizeGrip) {
    System sys;
    // 12 pt gives an em height of -16.
    LOGFONT lf = Describe("Marlett", text::HeightFromPoints(12));
    lf.lfCharSet = SYMBOL_CHARSET;
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, 0u);
    EXPECT_EQ(FaceOf(font), "Marlett");
    const COLORREF paper = RGB(212, 208, 200), lit = RGB(255, 255, 255), shadow = RGB(128, 128, 128);
    uxtest::Canvas c(16, 16, paper);
    HGDIOBJ old = SelectObject(c.dc(), font);
    // Transparent mode keeps the second glyph's cell from painting over the first glyph's lines.
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), lit);
    TextOut(c.dc(), 0, 0, "o", 1);
    SetTextColor(c.dc(), shadow);
    TextOut(c.dc(), 0, 0, "p", 1);
    SelectObject(c.dc(), old);
    DeleteObject(font);
    int litCount = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Pixels with x + y below 15 form the upper-left triangle, which must stay untouched.
            if (x + y < 15) {
                EXPECT_EQ(c.at(x, y), paper) << x << "," << y; // the upper-left half is clear
            }
            if (c.at(x, y) != lit) continue;
            ++litCount;
            // A lit pixel in the last column has no right neighbour to check.
            if (x + 1 < 16) {
                EXPECT_EQ(c.at(x + 1, y), shadow) << x << "," << y; // a shadow follows each lit line
            }
        }
    EXPECT_EQ(c.at(15, 15), paper);
    // Three ridges: lit diagonals 3, 7 and 11 pixels from the corner, shadows on 1-2, 5-6 and 9-10.
    EXPECT_EQ(litCount, 4 + 8 + 12);
    EXPECT_EQ(c.count(shadow), 2 + 3 + 6 + 7 + 10 + 11);
}

TEST(Font, EnumFontFamiliesListsInstalledFamilies) {
    System sys;
    uxtest::Canvas c(4, 4);
    struct Seen {
        std::vector<std::string> names;
        int stopAfter = 1000;
    } seen;
    // The Seen record travels as the intptr_t data value. The callback returns 1 to go on and 0
    // once stopAfter names have been collected.
    auto collect = [](const LOGFONT* lf, const void*, DWORD type, intptr_t data) -> int {
        auto* s = reinterpret_cast<Seen*>(data);
        EXPECT_EQ(type, TRUETYPE_FONTTYPE);
        s->names.emplace_back(lf->lfFaceName);
        return static_cast<int>(s->names.size()) < s->stopAfter ? 1 : 0;
    };
    // A full enumeration returns the callback's last result, 1.
    EXPECT_EQ(EnumFontFamilies(c.dc(), nullptr, collect, reinterpret_cast<intptr_t>(&seen)), 1);
    EXPECT_NE(std::find(seen.names.begin(), seen.names.end(), "Liberation Sans"), seen.names.end());
    EXPECT_NE(std::find(seen.names.begin(), seen.names.end(), "DejaVu Sans"), seen.names.end());
    // Families arrive in name order.
    EXPECT_TRUE(std::is_sorted(seen.names.begin(), seen.names.end()));
    // The callback stops the enumeration.
    Seen two;
    two.stopAfter = 2;
    // When the callback returns 0 the enumeration stops at once and returns 0, after exactly two
    // names.
    EXPECT_EQ(EnumFontFamilies(c.dc(), nullptr, collect, reinterpret_cast<intptr_t>(&two)), 0);
    EXPECT_EQ(two.names.size(), 2u);
    // Without a DC the call yields 0.
    EXPECT_EQ(EnumFontFamilies(0, nullptr, collect, 0), 0);
}

// An unknown face is matched by its pitch and family bits: roman gives the serif face, swiss the
// sans face, and modern or a bare FIXED_PITCH with no family bits gives the mono face.
TEST(Font, UnknownFacesFallBackByPitchAndFamily) {
    System sys;
    const struct {
        BYTE pitchAndFamily;
        const char* installed;
    } cases[] = {{FF_ROMAN | VARIABLE_PITCH, "Liberation Serif"},
                 {FF_SWISS | VARIABLE_PITCH, "Liberation Sans"},
                 {FF_MODERN | FIXED_PITCH, "Liberation Mono"},
                 {FIXED_PITCH, "Liberation Mono"}};
    for (const auto& c : cases) {
        LOGFONT lf = Describe("Unheard Of", -12);
        lf.lfPitchAndFamily = c.pitchAndFamily;
        HFONT font = CreateFontIndirect(&lf);
        EXPECT_EQ(text::ResolvedFamily(font), c.installed) << int(c.pitchAndFamily);
        DeleteObject(font);
    }
}
