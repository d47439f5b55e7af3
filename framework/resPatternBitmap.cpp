#include "uxkit2/framework/resPatternBitmap.h"

namespace uxkit2 {

namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<uint8_t> MakePatternBitmap() {
    constexpr int kSide = kPatternBitmapSize;
    constexpr uint32_t kStride = kSide * 3; // 24 bytes: already whole 32-bit words
    constexpr uint32_t kHeaders = 14 + 40;
    std::vector<uint8_t> out;
    out.reserve(kHeaders + kStride * kSide);
    out.push_back('B');
    out.push_back('M');
    PutLE(out, kHeaders + kStride * kSide, 4);
    PutLE(out, 0, 4);
    PutLE(out, kHeaders, 4);
    PutLE(out, 40, 4);
    PutLE(out, kSide, 4);
    PutLE(out, kSide, 4); // positive: rows stored bottom-up
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    PutLE(out, 0, 4); // BI_RGB
    PutLE(out, kStride * kSide, 4);
    PutLE(out, 2835, 4); // 72 dots per inch
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    for (int row = kSide - 1; row >= 0; --row)
        for (int x = 0; x < kSide; ++x) {
            const uint8_t level = (x + row) % 2 == 0 ? 192 : 255;
            out.insert(out.end(), {level, level, level});
        }
    return out;
}

} // namespace uxkit2
