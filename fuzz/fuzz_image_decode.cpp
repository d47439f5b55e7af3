// libFuzzer target over every image decoder: BMP, ICO / CUR (each entry choice path) and PNG.
//
// Whatever decodes is turned into platform objects and written back out, and a PNG round trip must
// give the same pixels. Every handle made must be gone again after each input.
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/ImageCodec.h"

using namespace plat;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Large images are legitimate (a small PNG may hold millions of blank pixels) but re-encoding them
// would slow the search down without reaching new code.
constexpr size_t kMaxPixelsToReuse = 1 << 18;

// Exercises the platform objects and encoders on a decoded image.
void UseImage(const Image& img) {
    if (img.px.size() > kMaxPixelsToReuse) return;
    if (CodecResult<HBITMAP> bm = BitmapFromImage(img)) {
        Check(EncodeBmp(bm.value(), 24).ok());
        DeleteObject(bm.value());
    }
    if (CodecResult<HICON> icon = IconFromImage(img)) {
        CodecResult<Bytes> ico = EncodeIco(icon.value());
        Check(ico.ok());
        Check(DecodeIconFile(ico.value()).ok());
        DestroyIcon(icon.value());
    }
    CodecResult<Bytes> png = EncodePng(img);
    Check(png.ok());
    CodecResult<Image> back = DecodePng(png.value());
    Check(back.ok() && back.value().px == img.px);
}

// PNG chunks with their checksums made right, so that mutations reach past the CRC checks.
Bytes WithPngChecksums(const uint8_t* data, size_t size) {
    Bytes out(data, data + size);
    for (size_t p = 8; p + 12 <= out.size();) {
        const size_t len =
            (size_t{out[p]} << 24) | (size_t{out[p + 1]} << 16) | (size_t{out[p + 2]} << 8) | out[p + 3];
        if (len > out.size() - p - 12) break;
        const uint32_t crc = static_cast<uint32_t>(crc32(0, out.data() + p + 4, static_cast<uInt>(len + 4)));
        for (int i = 0; i < 4; ++i)
            out[p + 8 + len + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
        p += 12 + len;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static System sys;
    const size_t live = sys.handles().liveCount();
    std::span<const uint8_t> in(data, size);

    size_t largest = 0;
    for (CodecResult<Image> r : {DecodeBmp(in), DecodeIconFile(in), DecodeIconFile(in, 16, 16),
                                 DecodeIconFile(in, 48, 40), DecodePng(WithPngChecksums(data, size))}) {
        if (r) {
            largest = std::max(largest, r.value().px.size());
            UseImage(r.value());
        } else {
            Check(!r.error().empty());
        }
    }
    // Loading decodes the same image again and makes objects of it: for a large one that costs seconds
    // in this instrumented build without reaching new code.
    if (largest <= kMaxPixelsToReuse) {
        if (CodecResult<HICON> icon = LoadIconFromMemory(in, 32, 32)) DestroyIcon(icon.value());
        if (CodecResult<HBITMAP> bm = LoadBitmapFromMemory(in)) DeleteObject(bm.value());
    }

    Check(sys.handles().liveCount() == live);
    return 0;
}
