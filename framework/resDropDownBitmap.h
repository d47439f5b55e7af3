// The drop-down arrow of toolbar buttons: a black triangle pointing down, 5 pixels wide on its top
// row, 3 on the second and 1 on the third, on magenta (RGB 255, 0, 255), the colour that is keyed out
// when the arrow is drawn.
#pragma once
#include <cstdint>
#include <vector>

namespace uxkit2 {

constexpr int kDropDownArrowWidth = 5;
constexpr int kDropDownArrowHeight = 3;

// The arrow as a complete 24-bit BMP file.
std::vector<uint8_t> MakeDropDownBitmap();

} // namespace uxkit2
