// Text output and measurement: TextOut, ExtTextOut, extents and metrics, DrawText/DrawTextEx and
// GrayString, drawing with the font selected into the device context.
//
// Text is UTF-8 in every call; lengths and counts are in bytes (-1: up to the terminating zero).
// Measurement is per code point; bytes that are not valid UTF-8 each stand for one replacement
// character. Text is drawn with the DC's text colour, its background colour and mode (OPAQUE fills
// the character cells), its origin and its clip rectangle. Calls never throw.
#pragma once
#include <cstdint>

#include "uxkit2/core/Types.h"
#include "uxkit2/text/Font.h"

namespace plat {

// The single-byte layout.
struct TEXTMETRIC {
    LONG tmHeight = 0; // ascent + descent: the character cell height
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0; // cell height less the em height
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 0;
    LONG tmDigitizedAspectY = 0;
    BYTE tmFirstChar = 0;
    BYTE tmLastChar = 0;
    BYTE tmDefaultChar = 0;
    BYTE tmBreakChar = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0; // TMPF_FIXED_PITCH set means the font is NOT fixed pitch, as on the platform
    BYTE tmCharSet = 0;
};

constexpr BYTE TMPF_FIXED_PITCH = 0x01;
constexpr BYTE TMPF_VECTOR = 0x02;
constexpr BYTE TMPF_TRUETYPE = 0x04;

struct DRAWTEXTPARAMS {
    UINT cbSize = 20;
    int iTabLength = 0; // tab stops in average character widths; 0 means 8
    int iLeftMargin = 0;
    int iRightMargin = 0;
    UINT uiLengthDrawn = 0; // set by DrawTextEx: bytes of the text processed
};
static_assert(sizeof(DRAWTEXTPARAMS) == 20);

// DrawText formats.
constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004; // single line only
constexpr UINT DT_BOTTOM = 0x00000008;  // single line only
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_TABSTOP = 0x00000080;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_EXTERNALLEADING = 0x00000200;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_INTERNAL = 0x00001000;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000; // accepted; the text is never modified here
constexpr UINT DT_RTLREADING = 0x00020000;   // accepted; lines are laid out left to right
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
constexpr UINT DT_HIDEPREFIX = 0x00100000;
constexpr UINT DT_PREFIXONLY = 0x00200000;

// Text alignment (SetTextAlign).
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;

// ExtTextOut options.
constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

UINT SetTextAlign(HDC hdc, UINT align); // the previous alignment; GDI_ERROR on failure
UINT GetTextAlign(HDC hdc);

// The reference point (x, y) is placed by the DC's text alignment: by default the top-left corner of
// the unrotated text box. A rotated font turns the whole box about that point, so at 900 tenths the
// text runs upwards from (x, y) and its cells extend to the right of x.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
// rect (logical) is filled with the background colour with ETO_OPAQUE and clips with ETO_CLIPPED.
// dx, when given, holds one advance per code point.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, int count,
                const int* dx);

// Width of the text (sum of the advances, unrotated) and the font's cell height.
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* out);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* out);

// Returns the height of the text, or with DT_VCENTER / DT_BOTTOM the offset from rect->top to the
// bottom of the drawn text; 0 on failure. With DT_CALCRECT nothing is drawn and the rectangle is
// set to the measured one (right = left + widest line, bottom = top + total height).
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format);
int DrawTextEx(HDC hdc, const char* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);

// GrayString: draws text (no prefix processing) through a mask: the mask pixels are painted with
// the brush (a solid brush paints them in its colour; 0 means the gray-text system colour), the rest
// stays untouched. Without a procedure `data` is a UTF-8 string of `count` bytes (0 or -1: up to its
// zero) drawn with the DC's font, and w or h 0 takes the text's own extent; with one, the procedure
// draws into a monochrome memory DC of size (w, h) holding the DC's font, black on white, and
// GrayString fails when it returns FALSE or when no size is given.
using GRAYSTRINGPROC = BOOL (*)(HDC hdc, intptr_t data, int count);
BOOL GrayString(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, intptr_t data, int count, int x, int y, int w,
                int h);

} // namespace plat
