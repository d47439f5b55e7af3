// The USER drawing helpers in the classic look: 3D edges, frame controls (caption buttons, scroll
// arrows, size grip, check boxes, radio buttons, push buttons, menu glyphs), the dotted focus
// rectangle and state images (embossed disabled, monochrome and dithered pictures).
//
// Colours come from the system colour table at the time of the call (3D highlight, light, face,
// shadow and dark shadow), so a scheme switch changes the next drawing. Like every platform call
// these never throw: bad arguments give FALSE and draw nothing.
#pragma once
#include <cstdint>

#include "uxkit2/core/Types.h"

namespace plat {

// ---- DrawEdge -----------------------------------------------------------------------------------

// Border kinds: an outer and an inner ring, each raised or sunken.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;

constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER; // 5
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER; // 10
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER; // 6
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;   // 9

// Sides and options.
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM; // 15
constexpr UINT BF_DIAGONAL = 0x0010; // diagonal lines are not drawn here: DrawEdge refuses them
constexpr UINT BF_MIDDLE = 0x0800;   // fill the inside with the face colour (window colour with BF_MONO)
constexpr UINT BF_SOFT = 0x1000;     // push-button rings: highlight outermost on the top-left
constexpr UINT BF_ADJUST = 0x2000;   // shrink the rectangle by the rings drawn on each side
constexpr UINT BF_FLAT = 0x4000;     // outer ring in shadow, inner ring in face colour
constexpr UINT BF_MONO = 0x8000;     // outer ring in window frame, inner ring in window colour

// Draws up to two one-pixel rings inside `rect` on the sides named by `flags`. The top and left
// lines go first and the bottom and right lines last, so the top-right and bottom-left corner
// pixels take the bottom-right colour. With BF_ADJUST `rect` receives the inside left over.
BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags);

// ---- DrawFocusRect ------------------------------------------------------------------------------

// Inverts every other pixel of the rectangle's one-pixel outline, starting with its top-left pixel
// (a pixel is inverted when its distance in x plus y from that corner is even). Drawing the same
// rectangle again restores the pixels.
BOOL DrawFocusRect(HDC hdc, const RECT* rect);

// ---- DrawFrameControl ---------------------------------------------------------------------------

constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_MENU = 2;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;

// The part drawn (low byte of the state).
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_CAPTIONHELP = 0x0004;

constexpr UINT DFCS_MENUARROW = 0x0000;
constexpr UINT DFCS_MENUCHECK = 0x0001;
constexpr UINT DFCS_MENUBULLET = 0x0002;
constexpr UINT DFCS_MENUARROWRIGHT = 0x0004; // the arrow mirrored: points left

constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr UINT DFCS_SCROLLSIZEGRIPRIGHT = 0x0010; // the grip mirrored into the bottom-left corner

constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;

// States, combined with the part.
constexpr UINT DFCS_INACTIVE = 0x0100;    // embossed grey glyph (menu glyphs ignore it)
constexpr UINT DFCS_PUSHED = 0x0200;      // sunken (scroll arrows: flat), glyph moved by (1, 1)
constexpr UINT DFCS_CHECKED = 0x0400;     // check mark, radio dot, latched push button
constexpr UINT DFCS_TRANSPARENT = 0x0800; // leave the background: rings and glyph only
constexpr UINT DFCS_HOT = 0x1000;         // no effect in the classic look
constexpr UINT DFCS_FLAT = 0x4000;        // one shadow-coloured ring instead of the 3D edge
constexpr UINT DFCS_MONO = 0x8000;        // one window-frame-coloured ring instead of the 3D edge

// Draws the frame control entirely inside `rect`; nothing outside it changes. Check boxes and
// radio buttons take the largest square centred in the rectangle. Menu glyphs come out black on a
// white rectangle whatever the state, so that callers can use them as masks. FALSE for an unknown
// type or part.
BOOL DrawFrameControl(HDC hdc, const RECT* rect, UINT type, UINT state);

// ---- DrawState ----------------------------------------------------------------------------------

constexpr UINT DST_COMPLEX = 0x0000; // the drawing procedure paints the image
constexpr UINT DST_TEXT = 0x0001;
constexpr UINT DST_PREFIXTEXT = 0x0002;
constexpr UINT DST_ICON = 0x0003;
constexpr UINT DST_BITMAP = 0x0004;

constexpr UINT DSS_NORMAL = 0x0000;
constexpr UINT DSS_UNION = 0x0010;    // dithered: every other pixel of the image in the brush colour
constexpr UINT DSS_DISABLED = 0x0020; // embossed: highlight copy at (+1, +1), shadow copy in place
constexpr UINT DSS_MONO = 0x0080;     // the image's shape in the brush colour
constexpr UINT DSS_RIGHT = 0x8000;    // right-aligned text; no effect on images

// Paints the image of DST_COMPLEX into a memory context of cx x cy (which starts white).
using DRAWSTATEPROC = BOOL (*)(HDC hdc, intptr_t data, uintptr_t wData, int cx, int cy);

// Draws an image in a state at (x, y). `data` is the icon or bitmap handle (or anything the
// procedure wants for DST_COMPLEX); cx or cy 0 takes the image's own width or height. Icons are
// stretched to cx x cy as DrawIconEx does; bitmaps are cut to it (nothing is drawn past their edge);
// a complex image is the procedure's whole picture. The shape of an icon is where its mask is 0;
// the shape of a bitmap or a complex image is every pixel that is not white. DSS_DISABLED paints
// the shape embossed (reaching one pixel right of and below cx x cy) and wins over the others.
// DSS_UNION alone shows the image with the brush on every other pixel, starting with the image at
// the top-left; with DSS_MONO those brush pixels of the shape are all that is painted. `brush` 0
// stands for the DC's text colour and 1 to 31 for system colour (value - 1), as FillRect allows.
// For DST_TEXT and DST_PREFIXTEXT `data` points to UTF-8 text of `wData` bytes (0: up to its zero),
// drawn on one line in the DC's font and text colour with a transparent background; cx or cy 0
// takes the text's extent, and DSS_RIGHT aligns it to the right of cx. The text's shape is what the
// font paints on a monochrome surface; the plain look draws it straight onto the target.
BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, intptr_t data, uintptr_t wData, int x, int y,
               int cx, int cy, UINT flags);

} // namespace plat
