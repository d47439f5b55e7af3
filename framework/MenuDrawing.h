// Drawing services of the popup menu: the check-glyph cache, the highlight gradient, the lighter
// button-face colour, the display depth, tiling a background picture and disabled images.
//
// The glyph cache and the depth answer are kept per platform system (so every test starts afresh);
// the glyph cache is released by ReleaseCheckGlyphCache and at the latest with the system.
#pragma once
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/Gdi.h"

namespace uxkit2 {

// Draws a menu glyph (DrawFrameControl of type DFC_MENU with `state`) into `rect` of the target as a
// mask: the glyph's pixels become the target's pixels ANDed with its text colour, the rest stays.
// One monochrome bitmap serves every glyph; it grows when a larger glyph is asked for. Leaves the
// target's background colour white.
void DrawCheckGlyph(plat::HDC target, const plat::RECT& rect, plat::UINT state);
void ReleaseCheckGlyphCache();
// Whether the glyph cache exists and its bitmap's size (for tests).
bool CheckGlyphCacheSize(int& width, int& height);

// Fills the rectangle in bands from `end` at the right towards `start` at the left. A rectangle of no
// width is filled solid in `start` (nothing to see), never divided by.
void FillGradient(plat::HDC hdc, const plat::RECT& rect, plat::COLORREF start, plat::COLORREF end);

// The colour with its lightness raised by a quarter (capped), or lowered by a fifth when it is
// almost white. Greys keep no hue. The last answer is remembered.
plat::COLORREF LighterColour(plat::OLE_COLOR colour);

// Whether the display shows more than 256 colours.
bool DisplayHasMoreThan8Bits();

// Tiles `source` (width x height) over `rect`, aligned so that the source pixel (x mod width,
// y mod height) lands on each point (x, y), and nothing outside the rectangle changes.
void TileBitmap(plat::HDC target, const plat::RECT& rect, plat::HDC source, int width, int height);

// Draws image i of the list embossed as a disabled 16 x 16 icon at (x, y).
void DrawDisabledImage(plat::HDC target, plat::HIMAGELIST list, int i, int x, int y);

} // namespace uxkit2
