// The pattern bitmap of menus: an 8 x 8 checkerboard of light grey (RGB 192, 192, 192) and white,
// light grey in the top-left corner. Loaded with LR_LOADMAP3DCOLORS its grey becomes the 3D face
// colour, so that a brush of it dithers the face colour with white on displays of few colours.
#pragma once
#include <cstdint>
#include <vector>

namespace uxkit2 {

// Its resource number among the library's bitmaps.
constexpr int kPatternBitmapId = 49;
constexpr int kPatternBitmapSize = 8;

// The checkerboard as a complete 24-bit BMP file.
std::vector<uint8_t> MakePatternBitmap();

} // namespace uxkit2
