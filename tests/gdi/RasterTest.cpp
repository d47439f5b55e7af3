// Block transfers: the fast paths against the plain raster-operation evaluator, colour conversions,
// pattern brushes and overlapping copies.
#include <gtest/gtest.h>

#include <random>

#include "support/Canvas.h"
#include "uxkit2/gdi/GdiObjects.h"

using namespace plat;
using uxtest::Canvas;

namespace {

// Keeps a System alive for the whole of each test.
struct Fixture : testing::Test {
    System sys;
};

using RasterTest = Fixture;

TEST_F(RasterTest, EvaluatorMatchesTheNamedOperations) {
    struct Case {
        DWORD rop;
        uint32_t (*expect)(uint32_t p, uint32_t s, uint32_t d);
    };
    const Case cases[] = {
        {SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        {SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        {SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        {SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        {DSna, [](uint32_t, uint32_t s, uint32_t d) { return d & ~s; }},
        {NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        {PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        {PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        {MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        {DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        {BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        {WHITENESS, [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
    };
    // A fixed seed makes every run test the same triples.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        for (int i = 0; i < 50; ++i) {
            uint32_t p = rng() & 0xFFFFFF, s = rng() & 0xFFFFFF, d = rng() & 0xFFFFFF;
            // The expected value is masked to 24 bits because negations such as ~s set the high
            // byte, while the evaluator is compared only on colour bits.
            EXPECT_EQ(EvaluateRop3(c.rop, p, s, d), c.expect(p, s, d) & 0xFFFFFF) << std::hex << c.rop;
        }
    }
}

// Every one of the 256 operations, through BitBlt with a source and a patterned brush, on odd sizes
// and clipped edges, must agree pixel for pixel with the evaluator.
TEST_F(RasterTest, EveryOperationAgreesWithTheEvaluator) {
    std::mt19937 rng(1234);
    const int W = 23, H = 13;
    Canvas src(W, H), dst(W, H);
    auto randomise = [&](Canvas& c) {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                SetPixelV(c.dc(), x, y, rng() & 0xFFFFFF);
    };
    // An 8 × 8 monochrome bitmap needs 16 bytes, because each row of 8 bits is padded to a 2-byte
    // word.
    uint8_t bits[16];
    for (auto& b : bits)
        b = static_cast<uint8_t>(rng());
    HBITMAP patBits = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH pattern = CreatePatternBrush(patBits);
    // A monochrome pattern takes its colours from the destination's text and background colours,
    // so the scratch canvas below must be given the same colours.
    SetTextColor(dst.dc(), RGB(200, 10, 30));
    SetBkColor(dst.dc(), RGB(5, 180, 90));
    HGDIOBJ oldBrush = SelectObject(dst.dc(), pattern);
    // A brush origin of (3, 5) shifts the pattern, so a path that ignored the origin would
    // disagree with the scratch canvas.
    SetBrushOrgEx(dst.dc(), 3, 5, nullptr);

    for (int code = 0; code < 256; ++code) {
        randomise(src);
        randomise(dst);
        // Snapshots taken before the blit, because the expectation needs the old destination and
        // source pixels.
        std::vector<COLORREF> before(W * H), source(W * H), brushPix(W * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                before[y * W + x] = dst.at(x, y);
                source[y * W + x] = src.at(x, y);
            }
        // The brush's pixel at a device position: run PATCOPY on a scratch canvas with the same state.
        {
            Canvas scratch(W, H);
            SetTextColor(scratch.dc(), RGB(200, 10, 30));
            SetBkColor(scratch.dc(), RGB(5, 180, 90));
            HGDIOBJ o = SelectObject(scratch.dc(), pattern);
            SetBrushOrgEx(scratch.dc(), 3, 5, nullptr);
            PatBlt(scratch.dc(), 0, 0, W, H, PATCOPY);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    brushPix[y * W + x] = scratch.at(x, y);
            SelectObject(scratch.dc(), o);
        }
        // x0 and y0 lie in -2..2, so the destination rectangle can overhang every edge of dst. sx
        // and sy lie in 0..3, so the source rectangle runs past src's right and bottom edges.
        int x0 = static_cast<int>(rng() % 5) - 2, y0 = static_cast<int>(rng() % 5) - 2;
        int sx = static_cast<int>(rng() % 4), sy = static_cast<int>(rng() % 4);
        // The ROP3 index occupies bits 16–23 of the raster-operation code.
        DWORD rop = static_cast<DWORD>(code) << 16;
        ASSERT_TRUE(BitBlt(dst.dc(), x0, y0, W, H, src.dc(), sx, sy, rop));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int ssx = x - x0 + sx, ssy = y - y0 + sy;
                // Only operations that read the source are limited by the source's extent.
                bool usesSource = ((code >> 2) ^ code) & 0x33;
                // Because x ≥ x0 and sx ≥ 0, ssx and ssy are never negative here, so only the
                // source's far edges can limit the operation.
                bool inside =
                    x >= x0 && y >= y0 && x < x0 + W && y < y0 + H && (!usesSource || (ssx < W && ssy < H));
                COLORREF s = ssx >= 0 && ssy >= 0 && ssx < W && ssy < H ? source[ssy * W + ssx]
                                                                        : 0; // unread when !usesSource
                COLORREF want =
                    inside ? EvaluateRop3(rop, brushPix[y * W + x], s, before[y * W + x]) : before[y * W + x];
                ASSERT_EQ(dst.at(x, y), want)
                    << "rop " << std::hex << code << " at " << std::dec << x << "," << y;
            }
    }
    // The brush is deselected before it is deleted, and the brush before the bitmap it was built
    // from.
    SelectObject(dst.dc(), oldBrush);
    DeleteObject(pattern);
    DeleteObject(patBits);
}

TEST_F(RasterTest, MonochromeSourceExpandsWithTheDestinationColours) {
    // The zero bytes pad each 4-pixel row to a 2-byte word; 0xA0 sets the first and third pixels.
    const uint8_t bits[] = {0xA0, 0, 0x50, 0}; // 4 x 2: rows 1010 and 0101
    HBITMAP mono = CreateBitmap(4, 2, 1, 1, bits);
    HDC mdc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mdc, mono);
    Canvas dst(4, 2);
    SetTextColor(dst.dc(), RGB(255, 0, 0)); // 0 bits
    SetBkColor(dst.dc(), RGB(0, 0, 255));   // 1 bits
    BitBlt(dst.dc(), 0, 0, 4, 2, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.picture({{'b', RGB(0, 0, 255)}, {'r', RGB(255, 0, 0)}}),
              (std::vector<std::string>{"brbr", "rbrb"}));
    SelectObject(mdc, old);
    DeleteDC(mdc);
    DeleteObject(mono);
}

// Source pixels equal to the source DC's background colour become 1 (white); every other colour
// becomes 0.
TEST_F(RasterTest, ColourToMonochromeMarksTheSourceBackgroundColour) {
    Canvas src(3, 1);
    SetPixelV(src.dc(), 0, 0, RGB(255, 0, 255));
    SetPixelV(src.dc(), 1, 0, RGB(1, 2, 3));
    SetPixelV(src.dc(), 2, 0, RGB(255, 0, 255));
    // Only the background colour at the time of the BitBlt matters, so setting it after drawing is
    // enough.
    SetBkColor(src.dc(), RGB(255, 0, 255));
    Canvas mono(3, 1, 0, 1);
    BitBlt(mono.dc(), 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(mono.at(0, 0), 0xFFFFFFu);
    EXPECT_EQ(mono.at(1, 0), 0u);
    EXPECT_EQ(mono.at(2, 0), 0xFFFFFFu);
}

// A fresh memory DC holds a 1 × 1 monochrome bitmap, so a bitmap made compatible with it is
// monochrome too. Only the screen DC gives 32 bits, and 8 pixels × 4 bytes make 32 bytes a row.
TEST_F(RasterTest, FreshMemoryContextIsMonochromeBlackOnWhite) {
    HDC mdc = CreateCompatibleDC(0);
    EXPECT_EQ(GetTextColor(mdc), 0u);
    EXPECT_EQ(GetBkColor(mdc), 0xFFFFFFu);
    BITMAP bm;
    ASSERT_EQ(GetObject(GetCurrentObject(mdc, OBJ_BITMAP), sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    HBITMAP compatible = CreateCompatibleBitmap(mdc, 8, 8);
    ASSERT_EQ(GetObject(compatible, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(compatible);
    HDC screen = GetDC(0);
    HBITMAP colour = CreateCompatibleBitmap(screen, 8, 8);
    GetObject(colour, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmWidthBytes, 32);
    DeleteObject(colour);
    ReleaseDC(0, screen);
    DeleteDC(mdc);
}

TEST_F(RasterTest, DottedPatternBrushTakesTextAndBackgroundColours) {
    // 16 x 8 rows alternating 0x55 0x55 / 0xAA 0xAA, as a checker for dotted lines.
    uint8_t bits[16];
    // Rows alternate 0x55 and 0xAA, so each row is the one above shifted by one pixel, giving the
    // checker "kwkw" over "wkwk".
    for (int r = 0; r < 8; ++r)
        bits[r * 2] = bits[r * 2 + 1] = (r % 2) ? 0xAA : 0x55;
    HBITMAP checker = CreateBitmap(16, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(checker);
    Canvas c(4, 2);
    SetTextColor(c.dc(), RGB(0, 0, 0));
    SetBkColor(c.dc(), RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(c.dc(), brush);
    PatBlt(c.dc(), 0, 0, 4, 2, PATCOPY);
    // 0x55 = 01010101: bit 0 (x = 0) is 0 → text colour.
    EXPECT_EQ(c.picture({{'k', 0}, {'w', 0xFFFFFF}}), (std::vector<std::string>{"kwkw", "wkwk"}));
    SelectObject(c.dc(), old);
    DeleteObject(brush);
    DeleteObject(checker);
}

TEST_F(RasterTest, OverlappingCopyWithinOneSurfaceScrolls) {
    Canvas c(6, 1);
    for (int x = 0; x < 6; ++x)
        SetPixelV(c.dc(), x, 0, RGB(x * 10, 0, 0));
    // Source and destination overlap, with the destination to the right. The copy must read each
    // pixel before it is overwritten, or pixel 0's colour would smear across the whole row.
    BitBlt(c.dc(), 1, 0, 5, 1, c.dc(), 0, 0, SRCCOPY);
    for (int x = 1; x < 6; ++x)
        EXPECT_EQ(c.at(x, 0), RGB((x - 1) * 10, 0, 0));
}

TEST_F(RasterTest, WholeRowCopiesKeepRowsAndClipping) {
    // Full-width copies between equally wide bitmaps go as one block; rows must still land where they
    // belong, within the clip and the source's extent, in both directions of an overlap.
    Canvas src(3, 4), dst(3, 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixelV(src.dc(), x, y, RGB(x * 50, y * 50, 7));
    // The source starts at row 1 and src has only rows 1–3, so destination row 3 keeps dst's
    // initial 0.
    BitBlt(dst.dc(), 0, 0, 3, 4, src.dc(), 0, 1, SRCCOPY); // the last destination row has no source
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(dst.at(x, y), y < 3 ? RGB(x * 50, (y + 1) * 50, 7) : 0u) << x << y;
    // Clipping to rows 2–3 keeps destination row 1 unchanged. Rows must also be copied bottom-up:
    // top-down, row 3 would read the already copied row 2 and want would become {0, 1, 1, 1}.
    IntersectClipRect(src.dc(), 0, 2, 3, 4);
    BitBlt(src.dc(), 0, 1, 3, 3, src.dc(), 0, 0, SRCCOPY); // scroll down by one inside the clip
    // Removes the clip so the canvas is left unclipped after the scroll.
    SelectClipRgn(src.dc(), 0);
    const int want[4] = {0, 1, 1, 2}; // rows 0 and 1 untouched; rows 2 and 3 take the old rows 1 and 2
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(src.at(2, y), RGB(100, want[y] * 50, 7)) << y;
}

TEST_F(RasterTest, LongSolidFillsStayInsideTheirRectangle) {
    // Long runs take the string-store path: whole-width blocks and partial rows both.
    const COLORREF fence = RGB(0, 255, 0), paint = RGB(12, 34, 56);
    Canvas c(300, 4, fence);
    HBRUSH brush = CreateSolidBrush(paint);
    // The first rectangle fills whole rows 1 and 2. The second is part of row 0, columns 5–289,
    // because right and bottom are exclusive.
    const RECT cases[] = {{0, 1, 300, 3}, {5, 0, 290, 1}};
    for (const RECT& r : cases)
        FillRect(c.dc(), &r, brush);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 300; ++x) {
            const bool inside = (y >= 1 && y < 3) || (y == 0 && x >= 5 && x < 290);
            ASSERT_EQ(c.at(x, y), inside ? paint : fence) << x << "," << y;
        }
    DeleteObject(brush);
}

TEST_F(RasterTest, ClipRectangleFencesDrawing) {
    Canvas c(10, 10, RGB(0, 255, 0));
    // The clip covers columns 2–6 and rows 3–7, since right and bottom are exclusive, which
    // matches the inside test below.
    IntersectClipRect(c.dc(), 2, 3, 7, 8);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, 10, 10};
    FillRect(c.dc(), &all, red);
    SelectClipRgn(c.dc(), 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 2 && x < 7 && y >= 3 && y < 8;
            EXPECT_EQ(c.at(x, y), inside ? RGB(255, 0, 0) : RGB(0, 255, 0)) << x << "," << y;
        }
    DeleteObject(red);
}

TEST_F(RasterTest, DibSectionColourTableSwapChangesWhatItShows) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = -1;
    bmi.bmiHeader.biBitCount = 1;
    bmi.bmiColors[0] = RGBQUAD{0, 0, 0, 0};
    bmi.bmiColors[1] = RGBQUAD{255, 255, 255, 255};
    // A negative biHeight makes this a top-down single row of 1-bit pixels, with index 0 black and
    // index 1 white.
    HBITMAP dib = CreateDIBSection(0, &bmi, DIB_RGB_COLORS, nullptr, 0, 0);
    ASSERT_NE(dib, 0u);
    HDC d = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(d, dib);
    Canvas src(2, 1);
    SetPixelV(src.dc(), 0, 0, RGB(40, 40, 40));    // dark: ink, index 0
    SetPixelV(src.dc(), 1, 0, RGB(230, 230, 200)); // light: paper, index 1
    BitBlt(d, 0, 0, 2, 1, src.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(d, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(d, 1, 0), RGB(255, 255, 255));
    RGBQUAD swapped[2] = {{255, 255, 255, 255}, {0, 0, 0, 0}};
    // Only the colour table changes, not the bits, so GetPixel must look each pixel up through the
    // current table. The call returns the number of entries set, 2.
    EXPECT_EQ(SetDIBColorTable(d, 0, 2, swapped), 2u);
    EXPECT_EQ(GetPixel(d, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(d, 1, 0), RGB(0, 0, 0));
    SelectObject(d, old);
    DeleteDC(d);
    DeleteObject(dib);
}

TEST_F(RasterTest, DibBitsRoundTripBottomUp) {
    Canvas c(3, 2);
    const COLORREF px[2][3] = {{RGB(1, 2, 3), RGB(250, 0, 0), RGB(0, 0, 0)},
                               {RGB(255, 255, 255), RGB(9, 99, 199), RGB(0, 128, 0)}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            SetPixelV(c.dc(), x, y, px[y][x]);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 3;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biBitCount = 24;
    // 3 pixels × 3 bytes = 9, padded to 12 for DWORD alignment. The 0xEE fill shows that GetDIBits
    // writes the padding as zero.
    std::vector<uint8_t> bits(2 * 12, 0xEE); // rows of 9 bytes padded to 12
    ASSERT_EQ(GetDIBits(c.dc(), c.bitmap(), 0, 2, bits.data(), &bmi, DIB_RGB_COLORS), 2);
    // Bottom-up: the first row in memory is the picture's last row; padding bytes are zero.
    const std::vector<uint8_t> lastRow = {255, 255, 255, 199, 99, 9, 0, 128, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bits.begin(), bits.begin() + 12), lastRow);
    // c.dc() has the canvas's colour bitmap selected, so unlike a fresh memory DC, this compatible
    // bitmap is colour and can hold the 24-bit round trip.
    HBITMAP copy = CreateCompatibleBitmap(c.dc(), 3, 2);
    ASSERT_EQ(SetDIBits(c.dc(), copy, 0, 2, bits.data(), &bmi, DIB_RGB_COLORS), 2);
    HDC d = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(d, copy);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetPixel(d, x, y), px[y][x]);
    SelectObject(d, old);
    DeleteDC(d);
    DeleteObject(copy);
}

TEST_F(RasterTest, MonochromeDibBitsUseTheBlackWhiteTable) {
    // CreateBitmap rows are top-down and padded to 2 bytes, whereas GetDIBits returns them
    // bottom-up and padded to 4. Row 1 (0x40) therefore lands at bits[0] and row 0 (0x80) at
    // bits[4].
    const uint8_t rows[] = {0x80, 0, 0x40, 0}; // 2 x 2 top-down: (0,0) white, (1,1) white
    HBITMAP mono = CreateBitmap(2, 2, 1, 1, rows);
    HDC screen = GetDC(0);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biWidth = 2;
    bmi.bmiHeader.biHeight = 2;
    bmi.bmiHeader.biBitCount = 1;
    uint8_t bits[8] = {};
    ASSERT_EQ(GetDIBits(screen, mono, 0, 2, bits, &bmi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(bits[0], 0x40); // bottom row first, padded to 4 bytes
    EXPECT_EQ(bits[4], 0x80);
    EXPECT_EQ(bmi.bmiColors[0].rgbRed, 0);
    EXPECT_EQ(bmi.bmiColors[1].rgbRed, 255);
    ReleaseDC(0, screen);
    DeleteObject(mono);
}

} // namespace
