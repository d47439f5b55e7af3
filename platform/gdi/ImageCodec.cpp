// BMP, ICO, CUR and PNG decoding and encoding.
//
// Index: byte reading; BMP (file and packed DIB, RLE); PNG (libpng's simplified interface); icon
// directories and entry choice; images to and from platform objects; encoders; files.
//
// The decoders check every offset against the buffer before reading and every size product in 64
// bits before allocating; pixel storage is only allocated once the file is known to hold the data
// (or, for compressed data, enough of it to be able to expand that far).
#include "uxkit2/gdi/ImageCodec.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "uxkit2/core/FileReplace.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/gdi/GdiScopes.h"

static_assert(std::endian::native == std::endian::little, "pixels are read as little-endian words");

namespace plat {

namespace {

using Fail = std::string;

// ---- byte reading -------------------------------------------------------------------------------

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> d) : d_(d) {}
    size_t size() const { return d_.size(); }
    // Tests whether `count` bytes starting at `offset` lie in the data without computing offset +
    // count, so huge 64-bit values cannot wrap. For example, with size 10, offset 8 and count 3,
    // the test is 3 <= 2, which fails. An offset equal to the size passes only with count 0.
    bool has(uint64_t offset, uint64_t count) const {
        return offset <= d_.size() && count <= d_.size() - offset;
    }
    // None of the readers check bounds: every caller first proves the bytes exist with has().
    uint8_t u8(size_t at) const { return d_[at]; }
    // Little-endian: the bytes 0x34, 0x12 give 0x1234.
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(d_[at] | (d_[at + 1] << 8)); }
    uint32_t u32(size_t at) const {
        return static_cast<uint32_t>(d_[at]) | (static_cast<uint32_t>(d_[at + 1]) << 8) |
               (static_cast<uint32_t>(d_[at + 2]) << 16) | (static_cast<uint32_t>(d_[at + 3]) << 24);
    }
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    // Big-endian, as PNG stores its lengths and sizes.
    uint32_t be32(size_t at) const {
        return (static_cast<uint32_t>(d_[at]) << 24) | (static_cast<uint32_t>(d_[at + 1]) << 16) |
               (static_cast<uint32_t>(d_[at + 2]) << 8) | static_cast<uint32_t>(d_[at + 3]);
    }
    std::span<const uint8_t> sub(size_t offset, size_t count) const { return d_.subspan(offset, count); }
    const uint8_t* at(size_t offset) const { return d_.data() + offset; }

  private:
    std::span<const uint8_t> d_;
};

// Writes the low byte first, the little-endian order that BMP and ICO headers use.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Writes the low half first, so 0x11223344 goes out as 44 33 22 11.
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

constexpr uint32_t kOpaque = 0xFF000000u;

// Packs a pixel as the word 0xAABBGGRR, with red in the low byte. For example, Pixel(1, 2, 3)
// gives 0xFF030201.
uint32_t Pixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return r | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
           (static_cast<uint32_t>(a) << 24);
}

std::string SizeText(int64_t w, int64_t h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

// Empty when acceptable, else why not.
std::string CheckDimensions(const char* what, int64_t w, int64_t h) {
    // Each side is tested before the product. Because || stops early, w * h is only computed once
    // both sides are within kMaxImageSide.
    if (w <= 0 || h <= 0) return std::string(what) + " has an empty size (" + SizeText(w, h) + ")";
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels)
        return std::string(what) + " is too large (" + SizeText(w, h) + ")";
    return {};
}

// Every pixel starts as opaque black, so pixels that a decoder never writes stay opaque black. The
// size_t cast makes the multiply happen outside int.
Image MakeImage(int w, int h) {
    Image img;
    img.width = w;
    img.height = h;
    img.px.assign(static_cast<size_t>(w) * h, kOpaque);
    return img;
}

void NoteAlpha(Image& img) {
    // hasAlpha is true when any pixel has an alpha below 0xFF; an image with no pixels gets false.
    img.hasAlpha = std::any_of(img.px.begin(), img.px.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
}

// ---- BMP ----------------------------------------------------------------------------------------

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiJpeg = 4, kBiPng = 5,
                   kBiAlphaBitfields = 6;

// One colour channel given by a bit mask, scaled to 0..255.
struct Channel {
    // A zero mask means the channel is absent, and read() returns 0 for it.
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;

    // shift is the mask's lowest set bit and max is the mask moved down to bit 0. For example,
    // 0x7C00 gives shift 10 and max 31.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            max = m >> shift;
        }
    }
    // Scales the channel linearly onto 0..255 through a 64-bit product, so even a full 32-bit mask
    // cannot overflow. For example, the 5-bit value 16 gives 16 * 255 / 31 = 131, and 31 gives
    // 255.
    uint8_t read(uint32_t v) const {
        if (!max) return 0;
        return static_cast<uint8_t>(static_cast<uint64_t>((v & mask) >> shift) * 255 / max);
    }
};

// The header fields that matter once read from any of the header versions.
struct DibInfo {
    uint32_t headerSize = 0;
    // 64 bits hold both the unsigned 16-bit core fields and the signed 32-bit fields, and allow
    // negating any height.
    int64_t width = 0;
    int64_t height = 0; // rows of the colour image (halved for an icon image)
    bool topDown = false;
    int bpp = 0;
    uint32_t compression = kBiRgb;
    uint32_t colourCount = 0; // entries stored in the table
    bool coreHeader = false;  // 12-byte header: 3-byte table entries
    Channel r, g, b, a;
    // Also the position right after any bit masks that follow the header.
    uint64_t tableOffset = 0; // from the start of the header
    // The first byte past the colour table; this is where pixels start when no offset is given.
    uint64_t tableEnd = 0;
};

// Reads the header at the start of `rd`, validates depth and compression against each other, and
// then locates the masks and colour table. Every byte it reads, and the whole table, is checked
// against the data, so ReadTable can read without checks.
std::string ReadDibInfo(const Reader& rd, bool inIcon, DibInfo& info) {
    if (!rd.has(0, 4)) return "truncated BMP header";
    info.headerSize = rd.u32(0);
    uint32_t hs = info.headerSize;
    int64_t rawHeight = 0;
    // The 12-byte core header stores unsigned 16-bit sizes, so its images are never top-down and
    // carry no compression.
    if (hs == 12) {
        if (!rd.has(0, 12)) return "truncated BMP header";
        info.coreHeader = true;
        info.width = rd.u16(4);
        rawHeight = rd.u16(6);
        info.bpp = rd.u16(10);
    } else if (hs >= 40 && hs <= 4096) {
        // The whole declared header must be present, which also covers any masks stored inside it.
        if (!rd.has(0, hs)) return "truncated BMP header";
        info.width = rd.i32(4);
        rawHeight = rd.i32(8);
        info.bpp = rd.u16(14);
        info.compression = rd.u32(16);
        info.colourCount = rd.u32(32);
    } else {
        return "unknown BMP header size " + std::to_string(hs);
    }
    // A negative height marks top-down rows. Because rawHeight is 64 bits, negating the most
    // negative 32-bit value does not overflow.
    info.topDown = rawHeight < 0;
    info.height = rawHeight < 0 ? -rawHeight : rawHeight;
    // Integer halving: a directory-sized 32 x 64 header gives a 32 x 32 image.
    if (inIcon) info.height /= 2; // the colour image sits above the AND mask
    // Dimensions are checked before anything is sized from them.
    if (std::string why = CheckDimensions("BMP image", info.width, info.height); !why.empty()) return why;

    const int bpp = info.bpp;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return "unsupported BMP bit depth " + std::to_string(bpp);
    switch (info.compression) {
    case kBiRgb:
        break;
    case kBiRle8:
    case kBiRle4:
        // RLE8 must be 8 bits per pixel and RLE4 must be 4.
        if (bpp != (info.compression == kBiRle8 ? 8 : 4))
            return "BMP run-length compression does not match its bit depth";
        // DecodeRle counts rows up from the bottom, so it takes only bottom-up data. Icons are
        // excluded because their AND mask would have to follow pixels of unknown length.
        if (info.topDown || inIcon) return "BMP run-length data must be bottom-up";
        break;
    case kBiBitfields:
    case kBiAlphaBitfields:
        if (bpp != 16 && bpp != 32) return "BMP bit fields need 16 or 32 bits per pixel";
        break;
    case kBiJpeg:
    case kBiPng:
        return "BMP with embedded JPEG or PNG data is not supported";
    default:
        return "unknown BMP compression " + std::to_string(info.compression);
    }

    // Where the next stored item starts, measured from the header's start; it moves past any masks
    // stored after the header.
    uint64_t pos = hs;
    if (info.compression == kBiBitfields || info.compression == kBiAlphaBitfields) {
        const int masks = info.compression == kBiAlphaBitfields ? 4 : 3;
        uint64_t at = 40;
        // A 40-byte header cannot hold the masks, so they follow it; for example, hs 40 with three
        // masks reads them at 40..51 and sets pos to 52. Headers of 52 bytes or more already hold
        // them at offset 40, inside the range checked above.
        if (hs < 40 + 4u * masks) { // masks follow a 40-byte header
            if (!rd.has(pos, 4u * masks)) return "truncated BMP colour masks";
            at = pos;
            pos += 4u * masks;
        }
        info.r = Channel(rd.u32(at));
        info.g = Channel(rd.u32(at + 4));
        info.b = Channel(rd.u32(at + 8));
        // The alpha mask at at + 12 is read only when the compression promises four masks or the
        // header is at least 56 bytes. In that second case at is 40, so the read stays inside the
        // header.
        if (masks == 4 || hs >= 56) info.a = Channel(rd.u32(at + 12)); // the alpha mask, where there is one
    } else if (bpp == 16) {
        // Uncompressed 16-bit pixels are taken as 5 bits each of red, green and blue.
        info.r = Channel(0x7C00);
        info.g = Channel(0x03E0);
        info.b = Channel(0x001F);
    } else if (bpp == 32) {
        info.r = Channel(0x00FF0000);
        info.g = Channel(0x0000FF00);
        info.b = Channel(0x000000FF);
        info.a = Channel(0xFF000000); // used only when some pixel sets it (see DecodeDibPixels)
    }

    // Only palette depths normally use a table. A count of 0 means the full 2^bpp (16 for 4 bits),
    // and more entries than the pixels can index are refused. For deeper pixels a nonzero stored
    // count is kept, so that table must still fit and the pixels default to starting after it.
    if (bpp <= 8) {
        const uint32_t full = 1u << bpp;
        if (info.colourCount == 0) info.colourCount = full;
        if (info.colourCount > full)
            return "BMP colour table of " + std::to_string(info.colourCount) + " entries for " +
                   std::to_string(bpp) + "-bit pixels";
    }
    info.tableOffset = pos;
    // Computed in 64 bits: even 2^32 - 1 entries of 4 bytes fit.
    info.tableEnd = pos + static_cast<uint64_t>(info.colourCount) * (info.coreHeader ? 3 : 4);
    if (!rd.has(0, info.tableEnd)) return "BMP colour table runs past the end of the data";
    return {};
}

// Rows are padded to whole 32-bit words. For example, width 3 at 24 bits is 72 bits, which rounds
// up to 3 words, or 12 bytes; width 10 at 1 bit takes 4 bytes.
uint64_t Stride(int64_t width, int bpp) {
    return ((static_cast<uint64_t>(width) * bpp + 31) / 32) * 4;
}

// Entries are stored blue, green, red (plus an unused fourth byte unless the header is a core
// header). Each becomes an opaque pixel. ReadDibInfo has already checked that the table ends
// inside the data.
std::vector<uint32_t> ReadTable(const Reader& rd, const DibInfo& info) {
    std::vector<uint32_t> table;
    const size_t entry = info.coreHeader ? 3 : 4;
    for (uint32_t i = 0; i < info.colourCount; ++i) {
        size_t at = static_cast<size_t>(info.tableOffset + i * entry);
        table.push_back(Pixel(rd.u8(at + 2), rd.u8(at + 1), rd.u8(at)));
    }
    return table;
}

// Indices past the end of a short table read as opaque black.
uint32_t FromTable(const std::vector<uint32_t>& table, uint32_t index) {
    return index < table.size() ? table[index] : kOpaque;
}

// Runs give at most 127 pixels a byte and rows ended early cover more, but a run-length bitmap
// promising thousands of pixels for every byte of data is taken as lying about its size.
constexpr int64_t kMaxRlePixelsPerByte = 4096;

// Expands RLE8 or RLE4 pairs into `img`. Pixels outside the image are dropped while x still
// advances, so a long run or a delta never writes out of range.
std::string DecodeRle(const Reader& rd, uint64_t start, const DibInfo& info,
                      const std::vector<uint32_t>& table, Image& img) {
    const bool four = info.compression == kBiRle4;
    // x may pass the image width; the next end-of-line resets it.
    int64_t x = 0, y = 0; // y counts rows from the bottom
    uint64_t p = start;
    auto put = [&](uint32_t index) {
        if (x < img.width && y < img.height)
            img.px[static_cast<size_t>(img.height - 1 - y) * img.width + x] = FromTable(table, index);
        ++x;
    };
    // The loop also ends once every row has been reached, even without an end-of-bitmap mark.
    while (y < img.height) {
        if (!rd.has(p, 2)) {
            // Data that ends exactly on a pair boundary is accepted. Rows it never reached keep
            // MakeImage's opaque black.
            if (p == rd.size()) return {}; // no end-of-bitmap mark: the data simply stops
            return "truncated BMP run-length data";
        }
        uint8_t count = rd.u8(p), value = rd.u8(p + 1);
        p += 2;
        // An encoded run repeats `value` count times. For RLE4 it alternates the high and low
        // nibble: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 0xF : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return {};
        } else if (value == 2) {
            if (!rd.has(p, 2)) return "truncated BMP run-length data";
            x += rd.u8(p);
            y += rd.u8(p + 1);
            p += 2;
        } else {
            // Absolute mode: `value` literal indices follow, two per byte for RLE4. For example, 5
            // RLE4 indices take 3 bytes and are padded to 4, while 3 RLE8 indices take 3 bytes,
            // also padded to 4.
            uint64_t bytes = four ? (value + 1u) / 2 : value;
            if (!rd.has(p, bytes)) return "truncated BMP run-length data";
            for (int i = 0; i < value; ++i) {
                uint8_t b = rd.u8(static_cast<size_t>(p + (four ? i / 2 : i)));
                put(four ? ((i & 1) ? b & 0xF : b >> 4) : b);
            }
            p += (bytes + 1) & ~uint64_t{1}; // absolute runs are padded to 16 bits
        }
    }
    return {};
}

// Precondition: DecodeDib has checked that stride * height bytes exist from `start`, so rows are
// read through raw pointers.
void DecodeRows(const Reader& rd, uint64_t start, const DibInfo& info, const std::vector<uint32_t>& table,
                Image& img) {
    const uint64_t stride = Stride(info.width, info.bpp);
    const int bpp = info.bpp;
    for (int row = 0; row < img.height; ++row) {
        const uint8_t* src = rd.at(static_cast<size_t>(start + stride * row));
        // In bottom-up data the first stored row is the image's last row.
        const int y = info.topDown ? row : img.height - 1 - row;
        uint32_t* out = img.px.data() + static_cast<size_t>(y) * img.width;
        for (int x = 0; x < img.width; ++x) {
            switch (bpp) {
            case 1:
                // The most significant bit is the leftmost pixel: x = 9 reads byte 1, bit 6.
                out[x] = FromTable(table, (src[x >> 3] >> (7 - (x & 7))) & 1);
                break;
            case 4:
                // The high nibble is the left pixel of each pair.
                out[x] = FromTable(table, (x & 1) ? src[x >> 1] & 0xF : src[x >> 1] >> 4);
                break;
            case 8:
                out[x] = FromTable(table, src[x]);
                break;
            case 24:
                // Stored blue, green, red.
                out[x] = Pixel(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                break;
            default: {
                // 16- and 32-bit pixels are assembled as little-endian words and then split
                // through the channel masks.
                uint32_t v = bpp == 16
                                 ? static_cast<uint32_t>(src[x * 2] | (src[x * 2 + 1] << 8))
                                 : static_cast<uint32_t>(src[x * 4]) | (src[x * 4 + 1] << 8) |
                                       (src[x * 4 + 2] << 16) | (static_cast<uint32_t>(src[x * 4 + 3]) << 24);
                // Without an alpha mask every pixel is opaque.
                uint8_t a = info.a.mask ? info.a.read(v) : 255;
                out[x] = Pixel(info.r.read(v), info.g.read(v), info.b.read(v), a);
            }
            }
        }
    }
    // Many writers leave the fourth byte of 32-bit pixels at zero: alpha counts only when some pixel
    // sets it.
    if (info.a.mask && std::all_of(img.px.begin(), img.px.end(), [](uint32_t p) { return (p >> 24) == 0; }))
        for (uint32_t& p : img.px)
            p |= kOpaque;
}

// Decodes a DIB: a header, masks, colour table and the pixels at `pixelOffset` from the header's start
// (0: right after the table, as in icons). Icon images also carry an AND mask after the pixels.
CodecResult<Image> DecodeDib(std::span<const uint8_t> dib, bool inIcon, uint64_t pixelOffset = 0) {
    Reader rd(dib);
    DibInfo info;
    if (std::string why = ReadDibInfo(rd, inIcon, info); !why.empty())
        return CodecResult<Image>::failure(why);
    // BMP files pass the offset from their file header; icons pass 0, meaning right after the
    // colour table.
    uint64_t start = pixelOffset ? pixelOffset : info.tableEnd;
    if (start > dib.size()) return CodecResult<Image>::failure("BMP pixel offset past the end of the file");
    if (start < info.tableEnd) return CodecResult<Image>::failure("BMP pixel data overlaps its header");
    const bool rle = info.compression == kBiRle8 || info.compression == kBiRle4;
    // In 64 bits, with width and height already capped, so the product cannot wrap.
    const uint64_t bytes = Stride(info.width, info.bpp) * static_cast<uint64_t>(info.height);
    if (!rle && !rd.has(start, bytes)) return CodecResult<Image>::failure("truncated BMP pixel data");
    // Run-length data has no fixed size, so the pixel count is bounded by the bytes left instead.
    // For example, 100 bytes allow at most 101 * 4096 = 413,696 pixels. The subtraction cannot
    // underflow because start <= size was checked above.
    if (rle && info.width * info.height > static_cast<int64_t>(dib.size() - start + 1) * kMaxRlePixelsPerByte)
        return CodecResult<Image>::failure("BMP run-length data too short for its size (" +
                                           SizeText(info.width, info.height) + ")");

    // The table and the pixel buffer are built only after every check has passed.
    std::vector<uint32_t> table = ReadTable(rd, info);
    Image img = MakeImage(static_cast<int>(info.width), static_cast<int>(info.height));
    if (rle) {
        if (std::string why = DecodeRle(rd, start, info, table, img); !why.empty())
            return CodecResult<Image>::failure(why);
    } else {
        DecodeRows(rd, start, info, table, img);
    }
    NoteAlpha(img);
    // Plain BMP files have no AND mask.
    if (!inIcon) return img;

    // An image with alpha draws by its alpha; otherwise the AND mask decides.
    const uint64_t maskStride = Stride(info.width, 1);
    // In an icon entry the 1-bit AND mask immediately follows the colour rows.
    const uint64_t maskAt = start + bytes;
    // An image with alpha returns before the mask is read, so a missing mask is only an error for
    // images without alpha.
    if (img.hasAlpha) return img;
    if (!rd.has(maskAt, maskStride * static_cast<uint64_t>(img.height)))
        return CodecResult<Image>::failure("truncated icon mask");
    // A mask value of 1 marks a transparent pixel; its bits are read most significant first, like
    // 1-bit pixels.
    img.mask.assign(img.px.size(), 0);
    for (int row = 0; row < img.height; ++row) {
        const uint8_t* src = rd.at(static_cast<size_t>(maskAt + maskStride * row));
        const int y = info.topDown ? row : img.height - 1 - row;
        for (int x = 0; x < img.width; ++x)
            img.mask[static_cast<size_t>(y) * img.width + x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return img;
}

// ---- PNG ----------------------------------------------------------------------------------------

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Deflate cannot expand data by more than about 1032 to 1: a header promising more pixels than its
// image data could hold is lying, and is refused before the pixel buffer is allocated.
std::string CheckPngDataAmount(const Reader& rd) {
    // Reads IHDR at its fixed place right after the signature: width at 16, height at 20, bit
    // depth at 24, colour type at 25. libpng has already accepted the header by the time this
    // runs.
    if (!rd.has(8, 25)) return "truncated PNG header";
    const uint64_t w = rd.be32(16), h = rd.be32(20);
    const uint64_t depth = rd.u8(24), type = rd.u8(25);
    // Colour type 2 is RGB, 4 is grey with alpha, 6 is RGBA; grey and palette types store one
    // sample per pixel.
    const uint64_t channels = type == 2 ? 3 : type == 4 ? 2 : type == 6 ? 4 : 1;
    // Bytes of unfiltered rows, each rounded up to a whole byte. For example, 100 x 100 RGBA at 8
    // bits needs 40,000 bytes, so at least 38 bytes of IDAT data are required.
    const uint64_t pixelBytes = h * ((w * channels * depth + 7) / 8);
    uint64_t idat = 0;
    // Walks the chunks: each is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence
    // 12 + len. p is 64 bits, so a huge length moves past the end instead of wrapping, and the
    // walk stops when fewer than 8 bytes remain.
    for (uint64_t p = 8; rd.has(p, 8);) {
        const uint64_t len = rd.be32(static_cast<size_t>(p));
        if (std::memcmp(rd.at(static_cast<size_t>(p + 4)), "IDAT", 4) == 0)
            idat += std::min<uint64_t>(len, rd.size() - (p + 8)); // a chunk may claim more than is there
        p += 12 + len;
    }
    // The extra 1024 bytes allow for tiny images whose stream overhead exceeds the ratio.
    if (idat * 1032 + 1024 < pixelBytes)
        return "PNG image data too short for its size (" + SizeText(w, h) + ")";
    return {};
}

CodecResult<Image> DecodePngData(std::span<const uint8_t> data) {
    Reader rd(data);
    if (!rd.has(0, 8) || std::memcmp(data.data(), kPngSignature, 8) != 0)
        return CodecResult<Image>::failure("not a PNG file");
    png_image png;
    // libpng's simplified interface needs the structure zeroed, apart from its version, before the
    // first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // Reads only the header; no pixels are decoded yet.
    if (!png_image_begin_read_from_memory(&png, data.data(), data.size())) {
        std::string why = std::string("damaged PNG: ") + png.message;
        // The image must be freed on every path that leaves after a begin_read call.
        png_image_free(&png);
        return CodecResult<Image>::failure(why);
    }
    std::string why = CheckDimensions("PNG image", png.width, png.height);
    if (why.empty()) why = CheckPngDataAmount(rd);
    if (!why.empty()) {
        png_image_free(&png);
        return CodecResult<Image>::failure(why);
    }
    png.format = PNG_FORMAT_RGBA; // bytes R, G, B, A: one 0xAABBGGRR word per pixel
    // The pixel buffer is allocated only after both the size and the data-amount checks pass.
    Image img = MakeImage(static_cast<int>(png.width), static_cast<int>(png.height));
    // A row stride of 0 asks libpng for tightly packed rows, which matches the image's width * 4
    // bytes. There is no colour map and no background, so alpha is kept.
    if (!png_image_finish_read(&png, nullptr, img.px.data(), 0, nullptr)) {
        why = std::string("damaged PNG: ") + png.message;
        png_image_free(&png);
        return CodecResult<Image>::failure(why);
    }
    png_image_free(&png);
    NoteAlpha(img);
    return img;
}

// ---- icon directories ---------------------------------------------------------------------------

struct IconEntry {
    // The directory stores sizes in one byte; ReadIconDirectory turns 0 into 256, so values run
    // from 1 to 256.
    int width = 0, height = 0; // as the directory says (0 means 256)
    // Bits per pixel taken from the entry's own image header (32 for PNG); it stays 0 when the
    // header is too short to tell.
    int depth = 0;
    // The directory's planes and bit-count fields; they are used as the hot spot only when the
    // file is a cursor.
    uint16_t hotX = 0, hotY = 0;
    // Both are as stored in the directory and checked against the file before the entry is kept.
    uint32_t offset = 0, size = 0;
    bool png = false;
};

// The directory is a reserved 0, a type (1 for icon, 2 for cursor) and a count, followed by
// 16-byte entries. Entries whose data lies outside the file, or is empty, are skipped. Their error
// is returned only when no entry survives.
std::string ReadIconDirectory(const Reader& rd, bool& cursor, std::vector<IconEntry>& entries) {
    if (!rd.has(0, 6)) return "truncated icon directory";
    const uint16_t type = rd.u16(2);
    if (rd.u16(0) != 0 || (type != 1 && type != 2)) return "not an icon or cursor file";
    cursor = type == 2;
    const uint16_t count = rd.u16(4);
    if (count == 0) return "icon file holds no images";
    // At most 65,535 entries of 16 bytes, so the product fits in 32 bits.
    if (!rd.has(6, 16u * count)) return "truncated icon directory";
    std::string firstProblem;
    for (uint16_t i = 0; i < count; ++i) {
        const size_t e = 6 + 16u * i;
        IconEntry entry;
        // A stored 0 stands for 256.
        entry.width = rd.u8(e) ? rd.u8(e) : 256;
        entry.height = rd.u8(e + 1) ? rd.u8(e + 1) : 256;
        entry.hotX = rd.u16(e + 4);
        entry.hotY = rd.u16(e + 6);
        entry.size = rd.u32(e + 8);
        entry.offset = rd.u32(e + 12);
        // Both the offset and the size are 32-bit values, so the 64-bit has() test cannot wrap.
        if (!rd.has(entry.offset, entry.size) || entry.size == 0) {
            if (firstProblem.empty())
                firstProblem = "icon image " + std::to_string(i + 1) + " lies outside the file";
            continue;
        }
        entry.png = entry.size >= 8 && std::memcmp(rd.at(entry.offset), kPngSignature, 8) == 0;
        // A cursor's planes and bit-count fields hold its hot spot, so depth comes from the image.
        if (entry.png)
            entry.depth = 32;
        else if (entry.size >= 16 && rd.u32(entry.offset) >= 12)
            entry.depth = rd.u32(entry.offset) == 12 ? rd.u16(entry.offset + 10) : rd.u16(entry.offset + 14);
        entries.push_back(entry);
    }
    // An empty string means at least one entry is usable; earlier problems are then ignored.
    return entries.empty() ? firstProblem : std::string();
}

// The entries in order of preference for a requested size (0 x 0: the largest, then the deepest).
std::vector<IconEntry> RankEntries(std::vector<IconEntry> entries, int cx, int cy) {
    // Area is computed in 64 bits; for example, a 256 x 256 entry has area 65,536.
    auto area = [](const IconEntry& e) { return static_cast<int64_t>(e.width) * e.height; };
    // stable_sort keeps directory order among entries that compare equal. For example, asking for
    // 32 among sizes 16, 32, 48 and 256 gives the order 32, 48, 256, 16.
    std::stable_sort(entries.begin(), entries.end(), [&](const IconEntry& a, const IconEntry& b) {
        if (cx > 0) {
            // Exact size first; then entries large enough, smallest first; then the rest, largest first.
            auto rank = [&](const IconEntry& e) {
                if (e.width == cx && e.height == cy) return 0;
                return e.width >= cx && e.height >= cy ? 1 : 2;
            };
            if (rank(a) != rank(b)) return rank(a) < rank(b);
            if (area(a) != area(b)) return rank(a) == 1 ? area(a) < area(b) : area(a) > area(b);
            // Among entries of equal rank and area, the deeper one comes first.
            return a.depth > b.depth;
        }
        if (area(a) != area(b)) return area(a) > area(b);
        return a.depth > b.depth;
    });
    return entries;
}

// Nearest-neighbour resampling, as the platform's icon loader stretches an entry to the asked size.
Image Stretch(const Image& src, int w, int h) {
    // Each output pixel copies the source pixel at floor(x * srcW / w), floor(y * srcH / h). Going
    // from 32 to 48, output row 47 reads source row 31. The mask is stretched the same way.
    Image out = MakeImage(w, h);
    out.hasAlpha = src.hasAlpha;
    out.cursor = src.cursor;
    // The hot spot scales with the size: (16, 16) in a 32-pixel cursor becomes (24, 24) at 48.
    out.hotSpot = {static_cast<LONG>(static_cast<int64_t>(src.hotSpot.x) * w / src.width),
                   static_cast<LONG>(static_cast<int64_t>(src.hotSpot.y) * h / src.height)};
    if (!src.mask.empty()) out.mask.assign(out.px.size(), 0);
    for (int y = 0; y < h; ++y) {
        const int sy = static_cast<int>(static_cast<int64_t>(y) * src.height / h);
        for (int x = 0; x < w; ++x) {
            const int sx = static_cast<int>(static_cast<int64_t>(x) * src.width / w);
            const size_t d = static_cast<size_t>(y) * w + x, s = static_cast<size_t>(sy) * src.width + sx;
            out.px[d] = src.px[s];
            if (!src.mask.empty()) out.mask[d] = src.mask[s];
        }
    }
    return out;
}

// ---- encoders -----------------------------------------------------------------------------------

constexpr LONG kPixelsPerMetre96Dpi = 3780;

// Writes a 40-byte info header: size, width, height (positive, so bottom-up), 1 plane, depth, no
// compression, image bytes, about 96 dpi both ways, and 0 for colours used and colours important.
void PutInfoHeader(Bytes& out, int w, int h, int bpp, uint32_t imageBytes) {
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(w));
    Put32(out, static_cast<uint32_t>(h));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(bpp));
    Put32(out, kBiRgb);
    Put32(out, imageBytes);
    Put32(out, kPixelsPerMetre96Dpi);
    Put32(out, kPixelsPerMetre96Dpi);
    Put32(out, 0);
    Put32(out, 0);
}

// Bottom-up rows of 24 or 32 bits, each padded to 4 bytes. `colourOf` gives the stored colour.
template <class ColourOf> void PutPixelRows(Bytes& out, const Image& img, int bpp, ColourOf colourOf) {
    // Rows are padded to 4 bytes: width 3 at 24 bits writes 9 bytes, then 3 zero bytes.
    const size_t stride = Stride(img.width, bpp);
    for (int y = img.height - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        for (int x = 0; x < img.width; ++x) {
            uint32_t p = colourOf(x, y);
            // Takes the bytes from a 0xAABBGGRR word as blue, green, red, then alpha only at 32
            // bits.
            out.push_back(static_cast<uint8_t>(p >> 16));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p));
            if (bpp == 32) out.push_back(static_cast<uint8_t>(p >> 24));
        }
        out.resize(rowStart + stride, 0);
    }
}

// Every encoder and handle converter calls this first, so the later pixel indexing stays inside px
// and mask.
std::string CheckEncodable(const Image& img) {
    if (std::string why = CheckDimensions("image", img.width, img.height); !why.empty()) return why;
    if (img.px.size() != static_cast<size_t>(img.width) * img.height)
        return "image pixels do not match its size";
    if (!img.mask.empty() && img.mask.size() != img.px.size()) return "image mask does not match its size";
    return {};
}

// The compressed pixels go out in IDAT chunks of this many bytes (the last one shorter).
constexpr size_t kPngDataPiece = 8192;

void PutBig32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

// The CRC covers the type and data but not the length, as PNG requires. crc32_z starts from 0.
// Data pieces never exceed kPngDataPiece bytes, so the 32-bit length cast holds.
void PutChunk(Bytes& out, const char* type, const uint8_t* data, size_t size) {
    PutBig32(out, static_cast<uint32_t>(size));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    PutBig32(out, static_cast<uint32_t>(crc32_z(0, out.data() + typeAt, 4 + size)));
}

// Row y as PNG stores it: its filter byte, then its R, G, B (and A) bytes. Every row but the first is
// stored as its difference from the row above ("Up"): one subtraction per byte keeps filtering a small
// part of the cost next to deflating, and flat faces and vertical edges, most of a window, become runs
// of zeros. `above` holds the previous row's bytes and receives this row's.
void FilterRowUp(const Image& image, int y, size_t channels, std::vector<uint8_t>& row,
                 std::vector<uint8_t>& above, uint8_t* filtered) {
    const uint32_t* px = image.px.data() + static_cast<size_t>(y) * image.width;
    if (channels == 4) {
        // Copies width * 4 bytes, all four channels, straight from the pixel words.
        std::memcpy(row.data(), px, row.size()); // 0xAABBGGRR is R, G, B, A in memory
    } else {
        for (int x = 0; x < image.width; ++x) {
            // Drops the alpha byte and keeps R, G, B.
            row[3 * x] = static_cast<uint8_t>(px[x]);
            row[3 * x + 1] = static_cast<uint8_t>(px[x] >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(px[x] >> 16);
        }
    }
    filtered[0] = y == 0 ? 0 : 2; // None for the first row, Up for the rest
    // Bytes wrap modulo 256: 5 - 10 stores 251. `above` starts as zeros, so the first row's stored
    // bytes equal its own values, which is what filter 0 expects.
    for (size_t i = 0; i < row.size(); ++i)
        filtered[1 + i] = static_cast<uint8_t>(row[i] - above[i]);
    // After the swap `above` holds this row; `row` holds stale bytes that the next call overwrites
    // completely.
    std::swap(row, above);
}

// Owns the zlib stream: deflateEnd runs only if initialisation succeeded, on every return from
// PutImageData.
struct Deflater {
    z_stream zs{};
    // deflateInit produces the zlib-wrapped stream that PNG's IDAT data carries.
    bool ready = deflateInit(&zs, Z_DEFAULT_COMPRESSION) == Z_OK;
    ~Deflater() {
        if (ready) deflateEnd(&zs);
    }
};

// The image's pixels as IDAT chunks. The filtered rows go through one deflate pass, row by row, and
// its output leaves as a chunk whenever a piece is full: compressing once, and holding no second copy
// of the image.
bool PutImageData(Bytes& out, const Image& image) {
    Deflater deflater;
    if (!deflater.ready) return false;
    z_stream& zs = deflater.zs;
    // This must agree with the colour type that EncodePng writes: 6 (RGBA) with alpha, 2 (RGB)
    // without.
    const size_t channels = image.hasAlpha ? 4 : 3;
    std::vector<uint8_t> row(channels * image.width), above(row.size(), 0), filtered(row.size() + 1);
    std::vector<uint8_t> piece(kPngDataPiece);
    zs.next_out = piece.data();
    zs.avail_out = static_cast<uInt>(piece.size());
    // Emits a chunk when the output piece is full, or at the end of the stream when it holds
    // anything. If the final output fills the piece exactly, the full-piece branch sends it and no
    // empty chunk follows.
    auto deflateSome = [&](int flush) {
        const int status = deflate(&zs, flush);
        if (zs.avail_out == 0 || (status == Z_STREAM_END && zs.avail_out < piece.size())) {
            PutChunk(out, "IDAT", piece.data(), piece.size() - zs.avail_out);
            zs.next_out = piece.data();
            zs.avail_out = static_cast<uInt>(piece.size());
        }
        return status;
    };
    for (int y = 0; y < image.height; ++y) {
        FilterRowUp(image, y, channels, row, above, filtered.data());
        zs.next_in = filtered.data();
        zs.avail_in = static_cast<uInt>(filtered.size());
        // deflate may stop with input left when the piece fills; the chunk is flushed and the call
        // repeats until the row is consumed.
        while (zs.avail_in > 0)
            if (deflateSome(Z_NO_FLUSH) == Z_STREAM_ERROR) return false;
    }
    // Z_FINISH is repeated until zlib reports the stream's end; the last partial piece leaves
    // through the Z_STREAM_END branch.
    for (int status = Z_OK; status != Z_STREAM_END;)
        if ((status = deflateSome(Z_FINISH)) == Z_STREAM_ERROR) return false;
    return true;
}

} // namespace

// A mask, when present, decides on its own. Otherwise alpha below 128 counts as transparent, and
// an image with neither is opaque. The coordinates are not range-checked.
bool Image::transparentAt(int x, int y) const {
    if (!mask.empty()) return mask[static_cast<size_t>(y) * width + x] != 0;
    return hasAlpha && alphaAt(x, y) < 128;
}

// Looks only at the leading bytes; each decoder validates the rest. PNG is tested first, then
// "BM", then an icon header with reserved 0 and type 1 or 2.
ImageFormat DetectImageFormat(std::span<const uint8_t> data) {
    Reader rd(data);
    if (rd.has(0, 8) && std::memcmp(data.data(), kPngSignature, 8) == 0) return ImageFormat::Png;
    if (rd.has(0, 2) && data[0] == 'B' && data[1] == 'M') return ImageFormat::Bmp;
    if (rd.has(0, 4) && rd.u16(0) == 0 && (rd.u16(2) == 1 || rd.u16(2) == 2))
        return rd.u16(2) == 1 ? ImageFormat::Ico : ImageFormat::Cur;
    return ImageFormat::Unknown;
}

CodecResult<Image> DecodeBmp(std::span<const uint8_t> data) {
    Reader rd(data);
    if (!rd.has(0, 2) || data[0] != 'B' || data[1] != 'M')
        return CodecResult<Image>::failure("not a BMP file");
    if (!rd.has(0, 14)) return CodecResult<Image>::failure("truncated BMP file header");
    // The pixel offset sits at byte 10 of the 14-byte file header and counts from the start of the
    // file. It is turned into an offset from the DIB header by subtracting 14.
    const uint32_t offBits = rd.u32(10);
    if (offBits != 0 && offBits < 14)
        return CodecResult<Image>::failure("BMP pixel offset inside the file header");
    // An offset of 0 (seen in the wild) means: right after the colour table.
    return DecodeDib(data.subspan(14), false, offBits ? offBits - 14 : 0);
}

// Goes straight to the PNG decoder, which checks the signature itself.
CodecResult<Image> DecodePng(std::span<const uint8_t> data) {
    return DecodePngData(data);
}

CodecResult<Image> DecodeIconFile(std::span<const uint8_t> data, int cx, int cy) {
    // A missing side borrows the other: (0, 48) becomes 48 x 48. When both are missing, 0 x 0
    // means the largest entry at its own size.
    if (cx <= 0) cx = cy > 0 ? cy : 0;
    if (cy <= 0) cy = cx;
    if (cx > kMaxImageSide || cy > kMaxImageSide)
        return CodecResult<Image>::failure("requested icon size is too large (" + SizeText(cx, cy) + ")");
    Reader rd(data);
    bool cursor = false;
    std::vector<IconEntry> entries;
    if (std::string why = ReadIconDirectory(rd, cursor, entries); !why.empty())
        return CodecResult<Image>::failure(why);
    // The preferred entry, or the next one when it turns out to be damaged.
    std::string firstError;
    // The entries are tried from the most preferred; a damaged entry makes the loop move on to the
    // next.
    for (const IconEntry& e : RankEntries(entries, cx, cy)) {
        std::span<const uint8_t> bytes = rd.sub(e.offset, e.size);
        // Entries that start with the PNG signature are decoded as PNG; the rest are DIBs with
        // their AND masks.
        CodecResult<Image> r = e.png ? DecodePngData(bytes) : DecodeDib(bytes, true);
        if (!r) {
            if (firstError.empty()) firstError = r.error();
            continue;
        }
        Image img = std::move(r.value());
        img.cursor = cursor;
        // The directory's hot spot applies only to cursors.
        if (cursor) img.hotSpot = {e.hotX, e.hotY};
        // Any entry whose size differs from the request is resampled; a 0 x 0 request keeps the
        // entry's own size.
        if (cx > 0 && (img.width != cx || img.height != cy)) img = Stretch(img, cx, cy);
        return img;
    }
    // Reports the error of the best-ranked entry that failed. ReadIconDirectory guarantees at
    // least one entry, so this message is never empty.
    return CodecResult<Image>::failure(firstError);
}

// cx and cy matter only for icon and cursor files.
CodecResult<Image> DecodeImage(std::span<const uint8_t> data, int cx, int cy) {
    switch (DetectImageFormat(data)) {
    case ImageFormat::Bmp:
        return DecodeBmp(data);
    case ImageFormat::Png:
        return DecodePngData(data);
    case ImageFormat::Ico:
    case ImageFormat::Cur:
        return DecodeIconFile(data, cx, cy);
    case ImageFormat::Unknown:
        break;
    }
    return CodecResult<Image>::failure(data.empty() ? "empty image data" : "unknown image format");
}

// Copies the pixels into a new 32-bit bitmap. bitmapFrom returns null for the handle of a failed
// creation, which is reported as an error.
CodecResult<HBITMAP> BitmapFromImage(const Image& image) {
    if (std::string why = CheckEncodable(image); !why.empty()) return CodecResult<HBITMAP>::failure(why);
    HBITMAP hbm = CreateBitmap(image.width, image.height, 1, 32, nullptr);
    gdi::Bitmap* bm = gdi::bitmapFrom(hbm);
    if (!bm)
        return CodecResult<HBITMAP>::failure("cannot create a " + SizeText(image.width, image.height) +
                                             " bitmap");
    // Without alpha, each pixel is ANDed with gdi::kPixelMask instead of being copied whole.
    const uint32_t keep = image.hasAlpha ? 0xFFFFFFFFu : gdi::kPixelMask;
    std::transform(image.px.begin(), image.px.end(), bm->px.begin(), [keep](uint32_t p) { return p & keep; });
    return hbm;
}

CodecResult<HICON> IconFromImage(const Image& image) {
    if (std::string why = CheckEncodable(image); !why.empty()) return CodecResult<HICON>::failure(why);
    // The icon keeps its own copies of the two bitmaps.
    const GdiObject colour(CreateBitmap(image.width, image.height, 1, 32, nullptr));
    const GdiObject mask(CreateBitmap(image.width, image.height, 1, 1, nullptr));
    gdi::Bitmap* c = gdi::bitmapFrom(colour.get());
    gdi::Bitmap* m = gdi::bitmapFrom(mask.get());
    HICON icon = 0;
    if (c && m) {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                // Transparent pixels set the mask bitmap to gdi::kMonoWhite and opaque ones to 0.
                m->row(y)[x] = image.transparentAt(x, y) ? gdi::kMonoWhite : 0;
                // With alpha the whole pixel is kept; otherwise colourAt's value is used.
                c->row(y)[x] = image.hasAlpha ? image.at(x, y) : image.colourAt(x, y);
            }
        ICONINFO info;
        info.fIcon = image.cursor ? FALSE : TRUE;
        // Negative hot-spot coordinates are clamped to 0.
        info.xHotspot = static_cast<DWORD>(std::max<LONG>(image.hotSpot.x, 0));
        info.yHotspot = static_cast<DWORD>(std::max<LONG>(image.hotSpot.y, 0));
        info.hbmColor = colour.get();
        info.hbmMask = mask.get();
        // Returns 0 on failure, which falls through to the error below.
        icon = CreateIconIndirect(&info);
    }
    if (!icon)
        return CodecResult<HICON>::failure("cannot create a " + SizeText(image.width, image.height) +
                                           " icon");
    return icon;
}

CodecResult<HBITMAP> LoadBitmapFromMemory(std::span<const uint8_t> data) {
    CodecResult<Image> img = DecodeImage(data);
    if (!img) return CodecResult<HBITMAP>::failure(img.error());
    return BitmapFromImage(img.value());
}

// cx and cy choose and size the entry only when the data is an icon or cursor file.
CodecResult<HICON> LoadIconFromMemory(std::span<const uint8_t> data, int cx, int cy) {
    CodecResult<Image> img = DecodeImage(data, cx, cy);
    if (!img) return CodecResult<HICON>::failure(img.error());
    return IconFromImage(img.value());
}

// Read errors already name the path, so only decoding errors get it prefixed.
CodecResult<HBITMAP> LoadBitmapFromFile(const std::string& path) {
    CodecResult<Bytes> bytes = ReadImageFile(path);
    if (!bytes) return CodecResult<HBITMAP>::failure(bytes.error());
    CodecResult<HBITMAP> r = LoadBitmapFromMemory(bytes.value());
    if (!r) return CodecResult<HBITMAP>::failure(path + ": " + r.error());
    return r;
}

CodecResult<HICON> LoadIconFromFile(const std::string& path, int cx, int cy) {
    CodecResult<Bytes> bytes = ReadImageFile(path);
    if (!bytes) return CodecResult<HICON>::failure(bytes.error());
    CodecResult<HICON> r = LoadIconFromMemory(bytes.value(), cx, cy);
    if (!r) return CodecResult<HICON>::failure(path + ": " + r.error());
    return r;
}

// Builds an image with one opaque or alpha-carrying pixel per bitmap pixel.
CodecResult<Image> ImageFromBitmap(HBITMAP bitmap) {
    const gdi::Bitmap* bm = gdi::bitmapFrom(bitmap);
    if (!bm) return CodecResult<Image>::failure("not a bitmap handle");
    Image img = MakeImage(bm->width, bm->height);
    // Drawing writes 0 in the alpha byte: a bitmap carries alpha only if something set it.
    const bool alpha =
        !bm->mono() && std::any_of(bm->px.begin(), bm->px.end(), [](uint32_t p) { return p >> 24; });
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x)
            img.px[static_cast<size_t>(y) * bm->width + x] =
                bm->colourAt(x, y) | (alpha ? bm->row(y)[x] & 0xFF000000u : kOpaque);
    // A bitmap whose top bytes are all 0xFF ends with hasAlpha false.
    NoteAlpha(img);
    return img;
}

CodecResult<Image> ImageFromIcon(HICON icon) {
    const gdi::Icon* ic = gdi::iconFrom(icon);
    if (!ic) return CodecResult<Image>::failure("not an icon or cursor handle");
    if (ic->width <= 0 || ic->height <= 0) return CodecResult<Image>::failure("icon has an empty size");
    Image img = MakeImage(ic->width, ic->height);
    // A monochrome icon has no colour plane, so its XOR plane supplies the pixels.
    const std::vector<uint32_t>& colour = ic->hasColour ? ic->colour : ic->xorMono;
    img.mask.resize(img.px.size());
    for (size_t i = 0; i < img.px.size(); ++i) {
        // Without alpha, each pixel is ANDed with gdi::kPixelMask and then made opaque.
        img.px[i] = ic->hasAlpha ? colour[i] : (colour[i] & gdi::kPixelMask) | kOpaque;
        // The mask is always copied, so transparentAt follows it for icons even when they have
        // alpha.
        img.mask[i] = ic->mask[i] ? 1 : 0;
    }
    NoteAlpha(img);
    img.cursor = !ic->isIcon;
    img.hotSpot = {ic->hotX, ic->hotY};
    return img;
}

CodecResult<Bytes> EncodeBmp(const Image& image, int bitsPerPixel) {
    if (std::string why = CheckEncodable(image); !why.empty()) return CodecResult<Bytes>::failure(why);
    if (bitsPerPixel != 24 && bitsPerPixel != 32)
        return CodecResult<Bytes>::failure("BMP is written with 24 or 32 bits per pixel");
    // Computed in 64 bits, so the size test below sees the true value.
    const uint64_t imageBytes = Stride(image.width, bitsPerPixel) * image.height;
    // 54 bytes are the 14-byte file header plus the 40-byte info header; the file-size field holds
    // only 32 bits.
    if (imageBytes + 54 > std::numeric_limits<uint32_t>::max())
        return CodecResult<Bytes>::failure("image too large for BMP");
    Bytes out;
    out.reserve(static_cast<size_t>(imageBytes) + 54);
    out.push_back('B');
    out.push_back('M');
    // Writes the file size, 4 reserved bytes, and the pixel offset, which is 54 because no colour
    // table is written.
    Put32(out, static_cast<uint32_t>(imageBytes + 54));
    Put32(out, 0);
    Put32(out, 54);
    PutInfoHeader(out, image.width, image.height, bitsPerPixel, static_cast<uint32_t>(imageBytes));
    PutPixelRows(out, image, bitsPerPixel, [&](int x, int y) { return image.at(x, y); });
    return out;
}

CodecResult<Bytes> EncodeBmp(HBITMAP bitmap, int bitsPerPixel) {
    CodecResult<Image> img = ImageFromBitmap(bitmap);
    if (!img) return CodecResult<Bytes>::failure(img.error());
    return EncodeBmp(img.value(), bitsPerPixel);
}

// Writes a one-entry ICO or CUR: a 6-byte directory header, one 16-byte entry, then a DIB of
// colour rows followed by a 1-bit AND mask.
CodecResult<Bytes> EncodeIco(const Image& image) {
    if (std::string why = CheckEncodable(image); !why.empty()) return CodecResult<Bytes>::failure(why);
    // 32 bits per pixel keep alpha; 24 bits suffice otherwise.
    const int bpp = image.hasAlpha ? 32 : 24;
    const uint64_t colourBytes = Stride(image.width, bpp) * image.height;
    const uint64_t maskStride = Stride(image.width, 1);
    const uint64_t entryBytes = 40 + colourBytes + maskStride * image.height;
    // 22 bytes are the directory header plus its single entry.
    if (entryBytes + 22 > std::numeric_limits<uint32_t>::max())
        return CodecResult<Bytes>::failure("image too large for ICO");
    Bytes out;
    out.reserve(static_cast<size_t>(entryBytes) + 22);
    Put16(out, 0);
    Put16(out, image.cursor ? 2 : 1);
    Put16(out, 1);
    // The size bytes, where 0 stands for 256 or more, are followed by a colour count of 0 and a
    // reserved 0.
    out.push_back(static_cast<uint8_t>(image.width >= 256 ? 0 : image.width)); // 0 stands for 256 and more
    out.push_back(static_cast<uint8_t>(image.height >= 256 ? 0 : image.height));
    out.push_back(0);
    out.push_back(0);
    // In a cursor the planes and bit-count fields hold the hot spot, clamped into 16 bits.
    if (image.cursor) {
        Put16(out, static_cast<uint32_t>(std::clamp<LONG>(image.hotSpot.x, 0, 0xFFFF)));
        Put16(out, static_cast<uint32_t>(std::clamp<LONG>(image.hotSpot.y, 0, 0xFFFF)));
    } else {
        Put16(out, 1);
        Put16(out, static_cast<uint32_t>(bpp));
    }
    // The entry's byte count and its offset, 22, right after the directory.
    Put32(out, static_cast<uint32_t>(entryBytes));
    Put32(out, 22);
    // The height is doubled because an icon DIB covers both the colour rows and the mask;
    // ReadDibInfo halves it back.
    PutInfoHeader(out, image.width, image.height * 2, bpp, static_cast<uint32_t>(colourBytes));
    PutPixelRows(out, image, bpp, [&](int x, int y) { return image.at(x, y); });
    // Mask rows go bottom-up and are padded to 4 bytes. A transparent pixel sets its bit, most
    // significant first: x = 9 sets 0x40 in byte 1.
    for (int y = image.height - 1; y >= 0; --y) {
        size_t rowStart = out.size();
        out.resize(rowStart + maskStride, 0);
        for (int x = 0; x < image.width; ++x)
            if (image.transparentAt(x, y)) out[rowStart + (x >> 3)] |= static_cast<uint8_t>(0x80 >> (x & 7));
    }
    return out;
}

CodecResult<Bytes> EncodeIco(HICON icon) {
    CodecResult<Image> img = ImageFromIcon(icon);
    if (!img) return CodecResult<Bytes>::failure(img.error());
    return EncodeIco(img.value());
}

// Writes the signature, IHDR, sRGB, the IDAT chunks and IEND, in the order PNG requires.
CodecResult<Bytes> EncodePng(const Image& image) {
    if (std::string why = CheckEncodable(image); !why.empty()) return CodecResult<Bytes>::failure(why);
    Bytes out(std::begin(kPngSignature), std::end(kPngSignature));
    Bytes header;
    PutBig32(header, static_cast<uint32_t>(image.width));
    PutBig32(header, static_cast<uint32_t>(image.height));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then compression 0, filter method 0 and no
    // interlacing.
    header.insert(header.end(), {8, static_cast<uint8_t>(image.hasAlpha ? 6 : 2), 0, 0, 0});
    PutChunk(out, "IHDR", header.data(), header.size());
    const uint8_t perceptual = 0; // the pixels are sRGB, as everything on this platform's screen
    PutChunk(out, "sRGB", &perceptual, 1);
    if (!PutImageData(out, image)) return CodecResult<Bytes>::failure("cannot compress the PNG's pixels");
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

CodecResult<Bytes> EncodePng(HBITMAP bitmap) {
    CodecResult<Image> img = ImageFromBitmap(bitmap);
    if (!img) return CodecResult<Bytes>::failure(img.error());
    return EncodePng(img.value());
}

// Loads a whole regular file into memory, refusing anything larger than kMaxImageFileBytes before
// allocating.
CodecResult<Bytes> ReadImageFile(const std::string& path) {
    // Checked before opening: opening a named pipe or a device would wait for a writer for ever.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // A status error matters only when it also leaves the path unknown to exist, such as a missing
    // file.
    if (ec && !std::filesystem::exists(status))
        return CodecResult<Bytes>::failure("cannot open '" + path + "': " + ec.message());
    // Directories, pipes and devices stop here.
    if (!std::filesystem::is_regular_file(status))
        return CodecResult<Bytes>::failure("'" + path + "' is not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return CodecResult<Bytes>::failure("cannot open '" + path + "': " + std::strerror(errno));
    // The size comes from seeking to the end. A negative tellg means the stream failed.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return CodecResult<Bytes>::failure("cannot read '" + path + "'");
    if (size > kMaxImageFileBytes)
        return CodecResult<Bytes>::failure("'" + path + "' is too large for an image file");
    in.seekg(0, std::ios::beg);
    Bytes data(static_cast<size_t>(size));
    // An empty file yields empty data, which DecodeImage reports as empty image data.
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size))
        return CodecResult<Bytes>::failure("cannot read '" + path + "'");
    return data;
}

CodecResult<bool> WriteImageFile(const std::string& path, std::span<const uint8_t> data) {
    // Refuses anything that ReadImageFile would refuse to load back.
    if (data.size() > static_cast<uint64_t>(kMaxImageFileBytes))
        return CodecResult<bool>::failure("'" + path + "' would be too large to be read back");
    const int error =
        ReplaceFileContents(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    // The nonzero result is an errno value, turned into text by strerror.
    if (error != 0) return CodecResult<bool>::failure("cannot write '" + path + "': " + std::strerror(error));
    return true;
}

} // namespace plat
