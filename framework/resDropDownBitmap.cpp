#include "uxkit2/framework/resDropDownBitmap.h"

#include "uxkit2/gdi/ImageCodec.h"

namespace uxkit2 {

std::vector<uint8_t> MakeDropDownBitmap() {
    constexpr int kW = kDropDownArrowWidth, kH = kDropDownArrowHeight;
    plat::Image image;
    image.width = kW;
    image.height = kH;
    image.px.resize(static_cast<size_t>(kW) * kH);
    // Row r (from the top) is black from column r to column kW - 1 - r; the rest is magenta.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.px[static_cast<size_t>(y) * kW + x] = x >= y && x <= kW - 1 - y ? 0x000000 : 0xFF00FF;
    return plat::EncodeBmp(image).value();
}

} // namespace uxkit2
