// A sheet of the drawing primitives on one surface: what `uxkit2 gallery` shows until the gallery form
// exists, and a quick way to eyeball the classic look after a change to the drawing layer.
#pragma once
#include "uxkit2/gdi/Gdi.h"

namespace uxkit2tool {

constexpr int kSampleWidth = 640;
constexpr int kSampleHeight = 360;

// Paints the sheet into the DC's top-left kSampleWidth x kSampleHeight pixels.
void PaintPrimitivesSample(plat::HDC hdc);

} // namespace uxkit2tool
