/*
 * Builds the menus' 8 x 8 checkerboard pattern in memory and encodes it through the image codec as
 * a complete BMP file.
 */
#include "uxkit2/framework/resPatternBitmap.h"

#include "uxkit2/gdi/ImageCodec.h"

namespace uxkit2 {

std::vector<uint8_t> MakePatternBitmap() {
    plat::Image image;
    image.width = image.height = kPatternBitmapSize;
    image.px.resize(static_cast<size_t>(kPatternBitmapSize) * kPatternBitmapSize);
    // An odd x + y gives white and an even one light grey, so (0, 0) is grey and (1, 0) is white.
    for (int y = 0; y < kPatternBitmapSize; ++y)
        for (int x = 0; x < kPatternBitmapSize; ++x)
            image.px[static_cast<size_t>(y) * kPatternBitmapSize + x] = (x + y) % 2 ? 0xFFFFFF : 0xC0C0C0;
    return plat::EncodeBmp(image).value();
}

} // namespace uxkit2
