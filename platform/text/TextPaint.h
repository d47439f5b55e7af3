// Painting of laid-out glyph runs, shared by TextOut, DrawText and GrayString.
//
// A run is placed by the device point of its box origin: the top-left corner of the unrotated text
// box. Box coordinates (u to the right along the text, v down across it) turn with the font's
// escapement about that point: (u, v) lands on (X + u cos a + v sin a, Y - u sin a + v cos a).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/text/TextObjects.h"

namespace plat::text {

// The pixel value a colour is stored as on a DC's surface.
uint32_t SurfaceValue(const gdi::DC& dc, COLORREF colour);

// Decodes UTF-8 into code points, appending to `out` (and the byte offset of each to `offsets`).
void DecodeText(const char* text, size_t n, std::vector<char32_t>& out, std::vector<uint32_t>* offsets);

// Paints glyphs: glyph i at box position (xs[i] + du, dv), the box origin at device point `origin`.
void PaintGlyphs(gdi::DC& dc, Font& font, POINT origin, int du, int dv, const char32_t* cps, const int* xs,
                 size_t n, uint32_t value, const RECT& clip);

// Fills a rectangle given in box coordinates (turned with the font) with a surface value.
void FillBox(gdi::DC& dc, const Font& font, POINT origin, const RECT& box, uint32_t value, const RECT& clip);

// Fills a device rectangle with a surface value, within the clip.
void FillDevice(gdi::DC& dc, const RECT& rect, uint32_t value, const RECT& clip);

} // namespace plat::text
