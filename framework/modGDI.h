// The drawing primitives every control paints with: colour translation, fills, lines, 3D boxes,
// outlines, the border styles, aligned and grayed text, focus and edge rectangles, a stepped gradient
// and the nine-position alignment. All coordinates are device pixels; a rectangle (x, y, w, h) ends at
// x + w - 1 and y + h - 1.
//
// Colours are OLE colours (system colours allowed) unless a routine says otherwise. kNoColour (-1)
// means "none" where a routine says so. A colour that cannot be translated draws nothing, rather than
// whatever its raw bits happen to look like.
#pragma once
#include <cstdint>
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/Gdi.h"

namespace uxkit2 {

constexpr plat::OLE_COLOR kNoColour = 0xFFFFFFFF;

enum CCTBBorderStyleConstants : int {
    tbbsNone = 0,
    tbbsRaised = 1,
    tbbsInset = 2,
    tbbsRaisedDouble = 3,
    tbbsInsetDouble = 4,
    tbbsEtched = 5,
};

enum CCAlignmentConstants : int {
    ccalTopLeft = 0,
    ccalTopCenter = 1,
    ccalTopRight = 2,
    ccalCenterLeft = 3,
    ccalCenterCenter = 4,
    ccalCenterRight = 5,
    ccalBottomLeft = 6,
    ccalBottomCenter = 7,
    ccalBottomRight = 8,
};

// Shared by the toolbar and the push button.
enum CCAppearanceConstants : int32_t {
    ccaStandard = 0,
    ccaFlat = 1,
};

// Shared by the header and the progress bar.
enum CCOrientationConstants : int {
    ccoHorizontal = 0,
    ccoVertical = 1,
};

enum CCBackStyleConstants : int {
    ccbsTransparent = 0,
    ccbsOpaque = 1,
};

// ---- colour and fills ---------------------------------------------------------------------------

// The RGB value of an OLE colour (no palette); CLR_INVALID (-1) when it names no colour.
plat::COLORREF TranslateColour(plat::OLE_COLOR colour);
void FillSolid(plat::HDC hdc, int x, int y, int w, int h, plat::OLE_COLOR colour);
void SetPixelColour(plat::HDC hdc, int x, int y, plat::OLE_COLOR colour);

// ---- lines and boxes (1-pixel solid pens; the end point of every segment stays unpainted) -------

// kNoColour draws in the DC's current text colour; x2 == -1 means x1 and y2 == -1 means y1.
void DrawLine(plat::HDC hdc, int x1, int y1, int x2, int y2, plat::OLE_COLOR colour = kNoColour);
// Top row and left column in the first colour, bottom row and right column in the second; the
// top-right and bottom-left corners belong to the second colour.
void Draw3DBox(plat::HDC hdc, int x, int y, int w, int h, plat::OLE_COLOR topLeftColour,
               plat::OLE_COLOR bottomRightColour, plat::OLE_COLOR fillColour = kNoColour);
void DrawBoxOutline(plat::HDC hdc, int x, int y, int w, int h, plat::OLE_COLOR lineColour,
                    plat::OLE_COLOR fillColour = kNoColour);

// ---- border styles --------------------------------------------------------------------------------

// The pixels a border of this style takes from each side: 0 for tbbsNone and unknown values.
int BorderWidth(int style);
// A border of any style around a rectangle, after an optional fill (kNoColour: none).
void DrawBorderRect(plat::HDC hdc, int x, int y, int w, int h, int style, plat::OLE_COLOR fillColour,
                    plat::OLE_COLOR highlight, plat::OLE_COLOR highlightDk, plat::OLE_COLOR shadow,
                    plat::OLE_COLOR shadowDk);
// The border of a whole client area W x H starting at row topOffset. topLine 1 adds a separating
// line above the border (the toolbar's). tbbsNone shows a dotted outline in design mode only. The
// area is not cleared: callers fill it first.
void DrawControlBorder(plat::HDC hdc, int style, int W, int H, plat::OLE_COLOR backColour,
                       plat::OLE_COLOR highlight, plat::OLE_COLOR highlightDk, plat::OLE_COLOR shadow,
                       plat::OLE_COLOR shadowDk, int topLine, bool runMode, int topOffset = 0);

// ---- text -----------------------------------------------------------------------------------------

// Draws the text into (x, y, w, h) with DrawTextEx and the DT_ format flags (no margins, default
// tabs) in the DC's font; a colour other than kNoColour becomes the DC's text colour and stays so.
// Returns the rectangle as DrawTextEx leaves it: the measured one with DT_CALCRECT.
plat::RECT DrawAlignedText(plat::HDC hdc, const std::string& text, int x, int y, int w, int h,
                           plat::UINT format, plat::OLE_COLOR colour = kNoColour);
// The text in the grayed look, its shape painted in the colour, at (x, y) within w x h (0: the
// text's own extent). An ampersand is drawn as itself.
void DrawGrayText(plat::HDC hdc, const std::string& text, int x, int y, int w, int h, plat::OLE_COLOR colour);

// ---- focus, edges and frame controls (the platform's own drawing for the rectangle) -------------

void DrawFocusBox(plat::HDC hdc, int x, int y, int w, int h);
void DrawEdgeRect(plat::HDC hdc, int x, int y, int w, int h, plat::UINT edge, plat::UINT flags);
void DrawFrameControlRect(plat::HDC hdc, int x, int y, int w, int h, plat::UINT type, plat::UINT state);

// ---- gradient and alignment -----------------------------------------------------------------------

// A stepped gradient from firstRGB at the right (vertical: bottom) edge to secondRGB at the left
// (top) edge. Both colours are plain RGB values: callers translate system colours first.
void DrawGradient(plat::HDC hdc, int x, int y, int w, int h, plat::COLORREF firstRGB,
                  plat::COLORREF secondRGB, bool vertical);

// Where an item of itemW x itemH lands in an area of areaW x areaH at (baseX, baseY); clip first
// shrinks the item to the area. Alignments outside 0..8 place it at the top left.
plat::POINT AlignItem(int alignment, int baseX, int baseY, int areaW, int areaH, int itemW, int itemH,
                      int offsetX, int offsetY, bool clip);

} // namespace uxkit2
