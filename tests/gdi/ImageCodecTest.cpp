// BMP, ICO, CUR and PNG: hand-made fixtures, round trips, entry choice and damaged input.
#include <zlib.h>

#include <gtest/gtest.h>

#include "support/Canvas.h"
#include "support/TempDir.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/ImageCodec.h"

using namespace plat;
using uxtest::Canvas;

namespace {

// kFence is the background colour of the test canvases, so a pixel that still shows it was never
// drawn on.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kFence = RGB(0, 128, 0);

// clang-format off
// 2 x 2, 24 bits, bottom-up: red green over blue white.
const Bytes kBmp24 = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,                // file header, pixels at 54
    40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // 40-byte header, 2 x 2, 24 bits
    16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,                            // bottom row: blue, white, pad
    0, 0, 0xFF, 0, 0xFF, 0, 0, 0,                                  // top row: red, green, pad
};

// 3 x 2, 1 bit, top-down (negative height), two-entry colour table.
const Bytes kBmp1 = {
    'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
    40, 0, 0, 0, 3, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0, 0, 0, 0, 0,  // height -2
    8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,               // 2 colours used
    30, 20, 10, 0, 50, 100, 200, 0,                                           // (10,20,30), (200,100,50)
    0xA0, 0, 0, 0,                                                            // top row: 1 0 1
    0x60, 0, 0, 0,                                                            // bottom row: 0 1 1
};
// These are the colours of entries 0 and 1 of kBmp1's colour table; a set bit picks kInk1.
constexpr COLORREF kInk0 = RGB(10, 20, 30), kInk1 = RGB(200, 100, 50);

// An icon, 2 x 2, 24 bits: red and a transparent pixel over blue and white.
const Bytes kIco = {
    0, 0, 1, 0, 1, 0,                                              // icon directory, one entry
    2, 2, 0, 0, 1, 0, 24, 0, 64, 0, 0, 0, 22, 0, 0, 0,             // 2 x 2, 64 bytes at 22
    40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,  // height doubled for the mask
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,                            // bottom: blue, white
    0, 0, 0xFF, 0, 0, 0, 0, 0,                                     // top: red, black
    0, 0, 0, 0,                                                    // mask, bottom: opaque
    0x40, 0, 0, 0,                                                 // mask, top: right one clear
};

// A cursor, 2 x 2, 1 bit black and white, hot spot (1, 1).
const Bytes kCur = {
    0, 0, 2, 0, 1, 0,                                              // cursor directory
    2, 2, 2, 0, 1, 0, 1, 0, 64, 0, 0, 0, 22, 0, 0, 0,              // hot spot in planes, bit count
    40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0,                               // black, white
    0x40, 0, 0, 0, 0x80, 0, 0, 0,                                  // bottom: 0 1; top: 1 0
    0, 0, 0, 0, 0, 0, 0, 0,                                        // mask: all opaque
};

// 4 x 2, 8 bits, run-length coded: two runs, then an absolute run of three that leaves the last
// pixel of the top row unset (black).
const Bytes kBmpRle8 = {
    'B', 'M', 76, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
    40, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 1, 0, 0, 0,   // RLE8
    14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,
    0xFF, 0, 0, 0, 0, 0, 0xFF, 0,                                  // 0 blue, 1 red
    3, 1, 1, 0,                                                    // bottom: 3 x red, blue
    0, 0,                                                          // end of line
    0, 3, 1, 0, 1, 0,                                              // absolute: red blue red, pad
    0, 1,                                                          // end of bitmap
};
// clang-format on

Image Pattern(int w, int h, bool alpha) {
    // Pixels are filled row by row from the top, with colour taken from x and y; with alpha the
    // top byte is (x * 97 + y * 31) & 0xFF, so (1, 1) gets 128, and without it the top byte is
    // 0xFF.
    Image img;
    img.width = w;
    img.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t a = alpha ? static_cast<uint32_t>((x * 97 + y * 31) & 0xFF) : 0xFF;
            img.px.push_back(RGB(x * 40, y * 60, (x ^ y) * 20) | (a << 24));
        }
    img.hasAlpha = alpha;
    return img;
}

// Writes v little-endian at b[at..at+3], so 0x12345678 becomes 78 56 34 12; b must already hold at
// least at + 4 bytes.
void Patch32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct CodecTest : testing::Test {
    System sys;
    // Members are initialised after sys, so the baseline is counted with the system in place, and
    // TearDown fails any test that leaves extra handles alive.
    size_t live = uxtest::LiveObjects();
    void TearDown() override { EXPECT_EQ(uxtest::LiveObjects(), live) << "handles left behind"; }
};

TEST_F(CodecTest, DecodesHandMadeBitmaps) {
    CodecResult<Image> b24 = DecodeBmp(kBmp24);
    ASSERT_TRUE(b24) << b24.error();
    // The file stores the bottom row first, but colourAt(0, 0) is the top-left pixel, so red,
    // written last, is read first.
    EXPECT_EQ(b24.value().colourAt(0, 0), kRed);
    EXPECT_EQ(b24.value().colourAt(1, 0), kGreen);
    EXPECT_EQ(b24.value().colourAt(0, 1), kBlue);
    EXPECT_EQ(b24.value().colourAt(1, 1), kWhite);
    EXPECT_FALSE(b24.value().hasAlpha);

    CodecResult<Image> b1 = DecodeBmp(kBmp1);
    ASSERT_TRUE(b1) << b1.error();
    const Image& m = b1.value();
    ASSERT_EQ(m.width, 3);
    ASSERT_EQ(m.height, 2);
    const COLORREF want[2][3] = {{kInk1, kInk0, kInk1}, {kInk0, kInk1, kInk1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(m.colourAt(x, y), want[y][x]) << x << "," << y;

    // The file is bottom-up, so its first row, three reds then a blue, is row 1 of wantRle.
    CodecResult<Image> rle = DecodeBmp(kBmpRle8);
    ASSERT_TRUE(rle) << rle.error();
    const COLORREF wantRle[2][4] = {{kRed, kBlue, kRed, kBlack}, {kRed, kRed, kRed, kBlue}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(rle.value().colourAt(x, y), wantRle[y][x]) << x << "," << y;
}

TEST_F(CodecTest, BitfieldsScaleEachChannel) {
    // 2 x 1, 5-6-5: pure red and pure green.
    // clang-format off
    const Bytes bmp = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 66, 0, 0, 0,
        40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 16, 0, 3, 0, 0, 0,  // BI_BITFIELDS
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0,                // masks
        0, 0xF8, 0xE0, 0x07,                                           // red, green
    };
    // clang-format on
    CodecResult<Image> img = DecodeBmp(bmp);
    ASSERT_TRUE(img) << img.error();
    // Each channel is scaled from the width of its mask to 0..255, so a 5-bit 0x1F and a 6-bit
    // 0x3F both become 255.
    EXPECT_EQ(img.value().colourAt(0, 0), kRed);
    EXPECT_EQ(img.value().colourAt(1, 0), kGreen);

    // The same file at 32 bits with full-width masks: red reads all 32 bits, green and blue none.
    Bytes wide(bmp.begin(), bmp.begin() + 66);
    // The first 66 bytes hold the headers and the three masks; offset 28 is the bit count, and the
    // masks at 54, 58 and 62 become all-ones red with empty green and blue.
    wide[28] = 32;
    Patch32(wide, 54, 0xFFFFFFFF);
    Patch32(wide, 58, 0);
    Patch32(wide, 62, 0);
    for (uint32_t v : {0xFFFFFFFFu, 0x80000000u}) {
        for (int i = 0; i < 4; ++i)
            wide.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    CodecResult<Image> full = DecodeBmp(wide);
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full.value().colourAt(0, 0), RGB(255, 0, 0));
    // Scaling 0x80000000 by 255 / 0xFFFFFFFF gives 127.5, which is truncated to 127.
    EXPECT_EQ(full.value().colourAt(1, 0), RGB(127, 0, 0));
}

TEST_F(CodecTest, IconMaskLeavesTheScreenShowingThrough) {
    CodecResult<HICON> icon = LoadIconFromMemory(kIco);
    ASSERT_TRUE(icon) << icon.error();
    Canvas cv(4, 3, kFence);
    // Drawn at (1, 1), the 2 x 2 icon covers columns 1..2 of rows 1..2; its clear mask pixel at
    // the top right leaves the fence showing at (2, 1).
    DrawIcon(cv.dc(), 1, 1, icon.value());
    EXPECT_EQ(cv.picture({{'.', kFence}, {'r', kRed}, {'b', kBlue}, {'w', kWhite}}),
              (std::vector<std::string>{"....", ".r..", ".bw."}));
    DestroyIcon(icon.value());
}

TEST_F(CodecTest, CursorKeepsItsHotSpot) {
    CodecResult<HICON> cursor = LoadIconFromMemory(kCur);
    ASSERT_TRUE(cursor) << cursor.error();
    ICONINFO info;
    ASSERT_TRUE(GetIconInfo(cursor.value(), &info));
    EXPECT_EQ(info.fIcon, FALSE);
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(info.yHotspot, 1u);
    // GetIconInfo hands back new colour and mask bitmaps that the caller must delete, or TearDown
    // would find them left behind.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    Canvas cv(2, 2, kFence);
    DrawIcon(cv.dc(), 0, 0, cursor.value());
    EXPECT_EQ(cv.picture({{'k', kBlack}, {'w', kWhite}}), (std::vector<std::string>{"wk", "kw"}));

    // Written back as a cursor file with the same hot spot.
    CodecResult<Bytes> again = EncodeIco(cursor.value());
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(DetectImageFormat(again.value()), ImageFormat::Cur);
    CodecResult<Image> img = DecodeIconFile(again.value());
    ASSERT_TRUE(img) << img.error();
    EXPECT_TRUE(img.value().cursor);
    EXPECT_EQ(img.value().hotSpot, (POINT{1, 1}));
    DestroyCursor(cursor.value());
}

TEST_F(CodecTest, RoundTripsKeepEveryPixel) {
    struct Case {
        const char* name;
        bool alpha;
        CodecResult<Bytes> (*encode)(const Image&);
        ImageFormat format;
    };
    const Case cases[] = {
        {"bmp24", false, [](const Image& i) { return EncodeBmp(i, 24); }, ImageFormat::Bmp},
        {"bmp32", true, [](const Image& i) { return EncodeBmp(i, 32); }, ImageFormat::Bmp},
        {"png", false, [](const Image& i) { return EncodePng(i); }, ImageFormat::Png},
        {"png+alpha", true, [](const Image& i) { return EncodePng(i); }, ImageFormat::Png},
        {"ico", false, [](const Image& i) { return EncodeIco(i); }, ImageFormat::Ico},
        {"ico+alpha", true, [](const Image& i) { return EncodeIco(i); }, ImageFormat::Ico},
    };
    for (const Case& c : cases) {
        // At 24 bits, widths 1, 3 and 5 give rows of 3, 9 and 15 bytes that need padding to a
        // multiple of four, while width 8 gives 24 bytes and needs none.
        for (int w : {1, 3, 5, 8}) {
            Image src = Pattern(w, 3, c.alpha);
            CodecResult<Bytes> bytes = c.encode(src);
            ASSERT_TRUE(bytes) << c.name << ": " << bytes.error();
            EXPECT_EQ(DetectImageFormat(bytes.value()), c.format) << c.name;
            CodecResult<Image> back = DecodeImage(bytes.value());
            ASSERT_TRUE(back) << c.name << ": " << back.error();
            EXPECT_EQ(back.value().width, w);
            // The pixels must match exactly, including the alpha byte, which is 0xFF for images
            // without alpha.
            EXPECT_EQ(back.value().px, src.px) << c.name << " width " << w;
            EXPECT_EQ(back.value().hasAlpha, c.alpha) << c.name;
        }
    }
}

// Noise does not compress, so its PNG is as large as a PNG of that image gets; a large smooth image
// compresses far below its size. Both must come back pixel for pixel.
TEST_F(CodecTest, PngKeepsEveryPixelOfNoiseAndOfLargeSmoothImages) {
    struct Case {
        const char* name;
        int width, height;
        bool alpha, noise;
    };
    const Case cases[] = {{"noise", 97, 61, false, true},
                          {"noise+alpha", 97, 61, true, true},
                          {"smooth", 1024, 768, false, false},
                          {"smooth+alpha", 640, 480, true, false}};
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        Image src;
        src.width = c.width;
        src.height = c.height;
        src.hasAlpha = c.alpha;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // One linear congruential generator runs across all cases, so each case gets
                // different noise but every run gets the same pixels.
                seed = seed * 1664525u + 1013904223u;
                // The smooth channels stay within 0..255 for every size: at 1024 x 768, x / 4 and
                // y / 3 peak at 255 and (1023 + 767) / 7 truncates to 255.
                const uint32_t p = c.noise ? seed >> 8 : RGB(x / 4, y / 3, (x + y) / 7);
                const uint32_t a = c.alpha ? (c.noise ? seed >> 24 : static_cast<uint32_t>(x & 0xFF)) : 0xFF;
                src.px.push_back((p & 0xFFFFFF) | (a << 24));
            }
        CodecResult<Bytes> bytes = EncodePng(src);
        ASSERT_TRUE(bytes) << c.name << ": " << bytes.error();
        CodecResult<Image> back = DecodeImage(bytes.value());
        ASSERT_TRUE(back) << c.name << ": " << back.error();
        EXPECT_EQ(back.value().width, c.width) << c.name;
        EXPECT_EQ(back.value().height, c.height) << c.name;
        EXPECT_EQ(back.value().px, src.px) << c.name;
    }
}

TEST_F(CodecTest, BitmapHandlesRoundTripThroughBmpAndPng) {
    Canvas cv(7, 5, kFence);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            SetPixelV(cv.dc(), x, y, RGB(x * 30, y * 50, 255 - x * y));
    // The unary plus turns each captureless lambda into a plain function pointer, so all three
    // share one type in the initializer list.
    for (auto encode :
         {+[](HBITMAP b) { return EncodeBmp(b, 24); }, +[](HBITMAP b) { return EncodeBmp(b, 32); },
          +[](HBITMAP b) { return EncodePng(b); }}) {
        CodecResult<Bytes> bytes = encode(cv.bitmap());
        ASSERT_TRUE(bytes) << bytes.error();
        CodecResult<HBITMAP> back = LoadBitmapFromMemory(bytes.value());
        ASSERT_TRUE(back) << back.error();
        // Owning the decoded bitmap here deletes it on each pass, before TearDown checks for
        // leftover handles.
        const GdiObject backBitmap(back.value());
        Canvas out(7, 5, kBlack);
        {
            // The memory context is made like the output canvas and the decoded bitmap is selected
            // into it for the blit; the block ends the selection and the context before backBitmap
            // is deleted.
            const MemoryDC mem(out.dc());
            const ScopedSelect selected(mem.dc(), backBitmap.get());
            BitBlt(out.dc(), 0, 0, 7, 5, mem.dc(), 0, 0, SRCCOPY);
        }
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                ASSERT_EQ(out.at(x, y), cv.at(x, y)) << x << "," << y;
    }
}

TEST_F(CodecTest, BitmapsKeepAlphaOnlyWhenTheImageHasIt) {
    for (bool alpha : {false, true}) {
        Image src = Pattern(4, 3, alpha);
        CodecResult<HBITMAP> bm = BitmapFromImage(src);
        ASSERT_TRUE(bm) << bm.error();
        // The bitmap keeps the alpha byte only for an image that has it: px[1] is (1, 0), so with
        // alpha it holds 97, and without alpha it holds 0.
        EXPECT_EQ(gdi::bitmapFrom(bm.value())->px[1] >> 24, alpha ? src.px[1] >> 24 : 0u);
        CodecResult<Image> back = ImageFromBitmap(bm.value());
        // On the way back the pixels must match again, so an image without alpha must come back
        // with 0xFF in every alpha byte.
        EXPECT_EQ(back.value().px, src.px);
        EXPECT_EQ(back.value().hasAlpha, alpha);
        DeleteObject(bm.value());
    }
}

TEST_F(CodecTest, IconRoundTripKeepsColourAndMask) {
    CodecResult<HICON> icon = LoadIconFromMemory(kIco);
    ASSERT_TRUE(icon) << icon.error();
    CodecResult<Bytes> bytes = EncodeIco(icon.value());
    ASSERT_TRUE(bytes) << bytes.error();
    EXPECT_EQ(DetectImageFormat(bytes.value()), ImageFormat::Ico);
    CodecResult<Image> first = ImageFromIcon(icon.value());
    CodecResult<Image> second = DecodeIconFile(bytes.value());
    ASSERT_TRUE(first);
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second.value().px, first.value().px);
    EXPECT_EQ(second.value().mask, first.value().mask);
    // The mask is read row by row from the top, so the clear top-right pixel of kIco is entry 1.
    EXPECT_EQ(second.value().mask, (std::vector<uint8_t>{0, 1, 0, 0}));
    DestroyIcon(icon.value());
}

// An icon file with one entry per image, as a multi-size icon is written.
Bytes IconFile(const std::vector<Bytes>& entries) {
    // The entry count goes into a single byte, and the first image starts right after the 6-byte
    // header and 16 bytes per entry, at 38 for two entries.
    Bytes out = {0, 0, 1, 0, static_cast<uint8_t>(entries.size()), 0};
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const Bytes& e : entries) {
        Bytes dir(16, 0);
        const bool png = DetectImageFormat(e) == ImageFormat::Png;
        // For a PNG this is the low byte of the big-endian width at offset 16; for a DIB it is the
        // low byte of the width at offset 4.
        dir[0] = png ? e[19] : e[4]; // the width, from the PNG header or the DIB header
        // A DIB counts the mask rows in its height, so it is halved for the directory.
        dir[1] = png ? e[23] : static_cast<uint8_t>(e[8] / 2);
        Patch32(dir, 8, static_cast<uint32_t>(e.size()));
        Patch32(dir, 12, offset);
        offset += static_cast<uint32_t>(e.size());
        out.insert(out.end(), dir.begin(), dir.end());
    }
    for (const Bytes& e : entries)
        out.insert(out.end(), e.begin(), e.end());
    return out;
}

// The image part of a single-entry icon file (a packed DIB with its mask).
Bytes IconEntry(const Image& img) {
    Bytes file = EncodeIco(img).value();
    // A single-entry file has a 6-byte header and one 16-byte directory entry, so the image data
    // starts at 22.
    return Bytes(file.begin() + 22, file.end());
}

TEST_F(CodecTest, IconEntryIsChosenBySizeAndStretched) {
    Image small = Pattern(16, 16, false), large = Pattern(32, 32, false);
    // Each size is filled with one opaque colour, so the colour of the decoded image shows which
    // entry was picked.
    small.px.assign(small.px.size(), kRed | 0xFF000000u);
    large.px.assign(large.px.size(), kBlue | 0xFF000000u);
    const Bytes ico = IconFile({IconEntry(small), IconEntry(large)});
    struct Case {
        int cx, cy;
        int wantSize;
        COLORREF wantColour;
    };
    const Case cases[] = {
        {16, 16, 16, kRed},  {32, 32, 32, kBlue}, {0, 0, 32, kBlue}, // 0 x 0: the best (largest)
        {24, 24, 24, kBlue},                                         // next larger, shrunk
        {8, 8, 8, kRed},                                             // smallest that is large enough
        {48, 48, 48, kBlue},                                         // none large enough: the largest
    };
    for (const Case& c : cases) {
        CodecResult<Image> img = DecodeIconFile(ico, c.cx, c.cy);
        ASSERT_TRUE(img) << img.error();
        EXPECT_EQ(img.value().width, c.wantSize) << c.cx;
        EXPECT_EQ(img.value().height, c.wantSize) << c.cx;
        // The bottom-right pixel is checked so that the whole image, stretched or shrunk, has the
        // colour of the chosen entry.
        EXPECT_EQ(img.value().colourAt(c.wantSize - 1, c.wantSize - 1), c.wantColour) << c.cx;
    }
}

TEST_F(CodecTest, PngInsideAnIconDrawsWithItsAlpha) {
    Image src = Pattern(4, 4, false);
    // px[1] is (1, 0) and px[6] is (2, 1) in a 4-pixel-wide image.
    src.px[1] = 0x00123456; // fully transparent, with a colour that must not reach the screen
    src.px[6] = 0x40FFFFFF; // mostly transparent
    src.hasAlpha = true;
    const Bytes ico = IconFile({EncodePng(src).value()});
    CodecResult<HICON> icon = LoadIconFromMemory(ico);
    ASSERT_TRUE(icon) << icon.error();
    Canvas cv(4, 4, kFence);
    DrawIcon(cv.dc(), 0, 0, icon.value());
    EXPECT_EQ(cv.at(1, 0), kFence);
    EXPECT_EQ(cv.at(2, 1), gdi::BlendOver(0x40FFFFFF, kFence));
    // White at alpha 64 over the fence: red and blue are 255 * 64 / 255 = 64, and green is 64 +
    // 128 * 191 / 255, about 160.
    EXPECT_EQ(cv.at(2, 1), RGB(64, 160, 64));
    EXPECT_EQ(cv.at(0, 0), src.colourAt(0, 0));
    EXPECT_EQ(cv.at(3, 3), src.colourAt(3, 3));
    DestroyIcon(icon.value());
}

Bytes Truncated(const Bytes& b, size_t n) {
    // n must not be larger than b.size(); every caller here passes a length inside the data.
    return Bytes(b.begin(), b.begin() + static_cast<long>(n));
}

TEST_F(CodecTest, TruncationAtEveryLengthIsAnError) {
    const Bytes png = EncodePng(Pattern(3, 2, true)).value();
    const Bytes pngIco = IconFile({png});
    for (const Bytes* file : {&kBmp24, &kBmp1, &kBmpRle8, &kIco, &kCur, &png, &pngIco}) {
        // A PNG whose end chunk is missing still holds its whole image.
        const size_t end = file == &png ? file->size() - 12 : file->size();
        for (size_t n = 0; n < end; ++n) {
            // A run-length stream may stop without its end mark; cut inside a command it is an error.
            if (file == &kBmpRle8 && (n == 62 || n == 64 || n == 66 || n == 68 || n == 74)) continue;
            CodecResult<Image> r = DecodeImage(Truncated(*file, n));
            EXPECT_FALSE(r) << "length " << n << " of " << file->size();
            // Any failure must also carry a message that is not empty.
            EXPECT_TRUE(r || !r.error().empty());
        }
    }
}

TEST_F(CodecTest, DamagedInputGivesAClearError) {
    struct Case {
        const char* name;
        Bytes data;
        const char* want; // part of the message
    };
    // b is taken by value, so each case patches its own copy of the fixture.
    auto patched = [](Bytes b, std::initializer_list<std::pair<size_t, uint32_t>> patches) {
        for (auto [at, v] : patches)
            Patch32(b, at, v);
        return b;
    };
    auto bmp24 = [&](size_t at, uint32_t v) { return patched(kBmp24, {{at, v}}); };
    // bytes sets how many bytes of v are written, so 2 patches a 16-bit directory field.
    auto ico = [](size_t at, uint32_t v, int bytes = 4) {
        Bytes b = kIco;
        for (int i = 0; i < bytes; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    // A PNG whose header promises far more pixels than its data could hold.
    Bytes liar = EncodePng(Pattern(2, 2, false)).value();
    // A PNG's IHDR holds the width at 16..19 and the height at 20..23, both big-endian; 0x1F40 is
    // 8000.
    liar[16] = 0, liar[17] = 0, liar[18] = 0x1F, liar[19] = 0x40; // 8000 wide
    liar[20] = 0, liar[21] = 0, liar[22] = 0x1F, liar[23] = 0x40; // 8000 high
    // The IHDR CRC covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored big-endian at 29, so after recomputing it the size is the only thing wrong.
    uint32_t crc = static_cast<uint32_t>(crc32(0, liar.data() + 12, 17));
    for (int i = 0; i < 4; ++i)
        liar[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    Bytes badCrc = EncodePng(Pattern(2, 2, false)).value();
    // Byte 30 lies inside the stored IHDR CRC, so the check fails while the data is left intact.
    badCrc[30] ^= 0xFF;

    // The BMP patches hit header fields: 10 pixel offset, 14 header size, 18 width, 22 height, 26
    // planes with bit count, 30 compression and 46 colours used.
    const Case cases[] = {
        {"empty", {}, "empty image data"},
        {"unknown", {'G', 'I', 'F', '8'}, "unknown image format"},
        {"file header cut", Truncated(kBmp24, 10), "truncated BMP file header"},
        {"info header cut", Truncated(kBmp24, 30), "truncated BMP header"},
        {"pixels cut", Truncated(kBmp24, 60), "truncated BMP pixel data"},
        {"header size", bmp24(14, 20), "unknown BMP header size 20"},
        {"zero width", bmp24(18, 0), "empty size"},
        {"negative width", bmp24(18, static_cast<uint32_t>(-2)), "empty size"},
        {"zero height", bmp24(22, 0), "empty size"},
        {"lowest height", bmp24(22, 0x80000000u), "too large"},
        {"huge width", bmp24(18, 0x7FFFFFFF), "too large"},
        {"too wide", bmp24(18, 16385), "too large"},
        {"too many pixels", patched(kBmp24, {{18, 9000}, {22, 9000}}), "too large"},
        {"lying width", bmp24(18, 4000), "truncated BMP pixel data"},
        {"bit depth", bmp24(26, 1 | (7u << 16)), "unsupported BMP bit depth 7"},
        {"compression", bmp24(30, 4), "JPEG or PNG"},
        {"unknown compression", bmp24(30, 77), "unknown BMP compression 77"},
        {"rle on 24 bits", bmp24(30, 1), "does not match"},
        {"run-length size lies", patched(kBmpRle8, {{18, 14852}, {22, 1909}}), "run-length data too short"},
        {"pixel offset past end", bmp24(10, 5000), "past the end"},
        {"pixel offset in header", bmp24(10, 20), "overlaps its header"},
        {"colour count lies", patched(kBmp1, {{46, 0xFFFFFFFF}}), "colour table of 4294967295 entries"},
        {"colour table cut", Truncated(patched(kBmp1, {{10, 0}}), 58), "colour table runs past the end"},
        {"no icons", ico(4, 0, 2), "no images"},
        {"icon count lies", ico(4, 40, 2), "truncated icon directory"},
        {"icon type", ico(2, 3, 2), "unknown image format"},
        {"icon offset lies", ico(18, 0x7FFFFFF0), "outside the file"},
        {"icon size lies", ico(14, 0xFFFFFFFF), "outside the file"},
        {"icon mask cut", Truncated(kIco, kIco.size() - 3), "outside the file"},
        {"icon image zero height", ico(30, 1), "empty size"},
        {"png header liar", liar, "too short for its size"},
        {"png crc", badCrc, "damaged PNG"},
    };
    for (const Case& c : cases) {
        CodecResult<Image> r = DecodeImage(c.data);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().find(c.want), std::string::npos) << c.name << ": " << r.error();
    }
    // The entry itself says its mask is missing when the directory is honest about the size.
    Bytes shortMask = Truncated(kIco, kIco.size() - 3);
    // Setting the directory size to 61, the 64 bytes of the entry less the 3 cut off, makes the
    // directory match the file, so the error comes from the entry's own mask check.
    Patch32(shortMask, 14, 61);
    CodecResult<Image> r = DecodeImage(shortMask);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "truncated icon mask");
}

TEST_F(CodecTest, FilesAreReadAndWritten) {
    CodecResult<Bytes> missing = ReadImageFile("/nonexistent/uxkit2/picture.bmp");
    ASSERT_FALSE(missing);
    // The error message names the path that could not be read.
    EXPECT_NE(missing.error().find("/nonexistent/uxkit2/picture.bmp"), std::string::npos);
    CodecResult<HBITMAP> none = LoadBitmapFromFile("/nonexistent/uxkit2/picture.bmp");
    EXPECT_FALSE(none);
    uxtest::TempDir dir;
    CodecResult<Bytes> folder = ReadImageFile(dir.path());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), "'" + dir.path() + "' is not a file");

    ASSERT_TRUE(WriteImageFile(dir.file("a.ico"), kIco));
    // Asking for 4 x 4 stretches the single 2 x 2 entry up to that size.
    CodecResult<HICON> icon = LoadIconFromFile(dir.file("a.ico"), 4, 4);
    ASSERT_TRUE(icon) << icon.error();
    EXPECT_EQ(gdi::iconFrom(icon.value())->width, 4);
    DestroyIcon(icon.value());
    // Writing fails when the folder does not exist.
    EXPECT_FALSE(WriteImageFile(dir.file("no/such/folder.ico"), kIco));
}

} // namespace
