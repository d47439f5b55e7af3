#include "uxkit2/framework/resDropDownBitmap.h"

namespace uxkit2 {

namespace {

void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<uint8_t> MakeDropDownBitmap() {
    constexpr int kW = kDropDownArrowWidth, kH = kDropDownArrowHeight;
    // 24-bit rows are padded to whole 32-bit words.
    constexpr uint32_t kStride = (kW * 3 + 3) / 4 * 4;
    constexpr uint32_t kHeaders = 14 + 40;
    std::vector<uint8_t> out;
    out.reserve(kHeaders + kStride * kH);
    out.push_back('B');
    out.push_back('M');
    PutLE(out, kHeaders + kStride * kH, 4);
    PutLE(out, 0, 4);
    PutLE(out, kHeaders, 4);
    PutLE(out, 40, 4);
    PutLE(out, kW, 4);
    PutLE(out, kH, 4); // positive: rows stored bottom-up
    PutLE(out, 1, 2);
    PutLE(out, 24, 2);
    PutLE(out, 0, 4); // BI_RGB
    PutLE(out, kStride * kH, 4);
    PutLE(out, 2835, 4); // 72 dots per inch
    PutLE(out, 2835, 4);
    PutLE(out, 0, 4);
    PutLE(out, 0, 4);
    for (int row = kH - 1; row >= 0; --row) {
        // Row r is black from column r to column kW - 1 - r.
        for (int x = 0; x < kW; ++x) {
            const bool ink = x >= row && x <= kW - 1 - row;
            out.push_back(ink ? 0 : 255); // blue
            out.push_back(0);             // green
            out.push_back(ink ? 0 : 255); // red
        }
        for (uint32_t pad = kW * 3; pad < kStride; ++pad)
            out.push_back(0);
    }
    return out;
}

} // namespace uxkit2
