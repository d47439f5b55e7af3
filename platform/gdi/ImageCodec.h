// Image files in and out of the platform: BMP, ICO, CUR and PNG.
//
// Decoding goes through an Image (top-down pixels with straight alpha) and from there into platform
// objects: a 32-bit bitmap, or an icon / cursor made with CreateIconIndirect from a colour bitmap, an
// AND mask and a hot spot. Encoding reads bitmaps and icons back into an Image and writes BMP (24 or
// 32 bits), ICO / CUR (24-bit colour with an AND mask) or PNG.
//
// Every input is treated as hostile: a damaged, truncated or lying file gives a result carrying a
// message ("truncated BMP header"), never a crash, a read outside the buffer or an allocation larger
// than the file can justify. Nothing here throws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "uxkit2/core/Types.h"

namespace plat {

// A value or the message saying why there is none.
template <class T> class CodecResult {
  public:
    CodecResult(T value) : v_(std::move(value)) {}
    static CodecResult failure(std::string message) { return CodecResult(Error{std::move(message)}); }

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    // Empty for a success.
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<1>(v_).message;
    }

  private:
    struct Error {
        std::string message;
    };
    explicit CodecResult(Error e) : v_(std::move(e)) {}
    std::variant<T, Error> v_;
};

using Bytes = std::vector<uint8_t>;

// Largest side and pixel count a decoder accepts: what the platform's bitmaps accept.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = 64LL * 1024 * 1024;
// Image files (and image-list files) larger than this are refused rather than read whole into memory;
// nothing larger is written either, since it could not be read back.
constexpr int64_t kMaxImageFileBytes = 256LL * 1024 * 1024;

// A decoded picture. Pixels are 0xAABBGGRR: a COLORREF with straight (not premultiplied) alpha on
// top, rows top to bottom.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> px;
    // Icons and cursors: the AND mask, one byte per pixel, 1 where the screen shows through. Empty for
    // plain images; where it is empty an icon takes its mask from alpha (below half: transparent).
    std::vector<uint8_t> mask;
    // Whether the alpha bytes mean anything: some pixel is not fully opaque. Without it every pixel
    // counts as opaque whatever its top byte says.
    bool hasAlpha = false;
    bool cursor = false;
    POINT hotSpot;

    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
    COLORREF colourAt(int x, int y) const { return at(x, y) & 0x00FFFFFF; }
    uint8_t alphaAt(int x, int y) const { return static_cast<uint8_t>(at(x, y) >> 24); }
    bool transparentAt(int x, int y) const;
};

enum class ImageFormat { Unknown, Bmp, Ico, Cur, Png };

// By signature: "BM", the icon and cursor directory headers, the PNG signature.
ImageFormat DetectImageFormat(std::span<const uint8_t> data);

// ---- decoding -----------------------------------------------------------------------------------

CodecResult<Image> DecodeBmp(std::span<const uint8_t> data);
CodecResult<Image> DecodePng(std::span<const uint8_t> data);
// Picks the entry of an icon or cursor file nearest to the requested size and stretches it to that
// size; a requested size of 0 x 0 takes the best entry (largest, then deepest) as it is.
CodecResult<Image> DecodeIconFile(std::span<const uint8_t> data, int cx = 0, int cy = 0);
// Any of the four formats, by signature.
CodecResult<Image> DecodeImage(std::span<const uint8_t> data, int cx = 0, int cy = 0);

CodecResult<Bytes> ReadImageFile(const std::string& path);

// Platform objects from an image. The caller owns the handle. An image with alpha keeps it in the top
// byte of the bitmap's pixels, where image lists and icons blend with it. An icon or cursor takes the
// image's mask as its AND mask, or one made from its alpha (below half: transparent).
CodecResult<HBITMAP> BitmapFromImage(const Image& image);
CodecResult<HICON> IconFromImage(const Image& image);

// Decodes straight into a 32-bit bitmap (any format) or an icon / cursor (an icon or cursor file at
// the requested size; a BMP or PNG becomes an icon whose mask comes from its alpha).
CodecResult<HBITMAP> LoadBitmapFromMemory(std::span<const uint8_t> data);
CodecResult<HBITMAP> LoadBitmapFromFile(const std::string& path);
CodecResult<HICON> LoadIconFromMemory(std::span<const uint8_t> data, int cx = 0, int cy = 0);
CodecResult<HICON> LoadIconFromFile(const std::string& path, int cx = 0, int cy = 0);

// ---- encoding -----------------------------------------------------------------------------------

// Platform objects read back: a bitmap (a monochrome one as black and white; alpha when some pixel
// carries a non-zero alpha byte) or an icon (colour with any alpha, AND mask, hot spot, cursor flag).
CodecResult<Image> ImageFromBitmap(HBITMAP bitmap);
CodecResult<Image> ImageFromIcon(HICON icon);

// bitsPerPixel 24 or 32 (32 keeps the alpha channel); bottom-up rows, no compression.
CodecResult<Bytes> EncodeBmp(const Image& image, int bitsPerPixel = 24);
CodecResult<Bytes> EncodeBmp(HBITMAP bitmap, int bitsPerPixel = 24);
// One entry: 24-bit colour (32-bit with alpha) and the AND mask; a cursor is written as a CUR file
// with its hot spot.
CodecResult<Bytes> EncodeIco(const Image& image);
CodecResult<Bytes> EncodeIco(HICON icon);
// 8-bit RGB, or RGBA when the image has alpha.
CodecResult<Bytes> EncodePng(const Image& image);
CodecResult<Bytes> EncodePng(HBITMAP bitmap);

CodecResult<bool> WriteImageFile(const std::string& path, std::span<const uint8_t> data);

} // namespace plat
