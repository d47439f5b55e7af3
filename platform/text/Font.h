// Fonts: logical font descriptions, font objects behind HFONT handles, stock fonts and face names.
//
// A font is made from a LOGFONT (face name, height, weight, italic, underline, strike-out, character
// set, escapement in tenths of a degree). The face name is resolved to an installed face: the names
// the library asks for (Tahoma, MS Sans Serif, Arial, ...) map to metric-compatible installed faces.
// Font handles live in the handle table (ObjKind::Font) and are selected into device contexts with
// SelectObject; GetObject returns the LOGFONT the font was made from.
#pragma once
#include <string>

#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/Gdi.h"

namespace plat {

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_EXTRALIGHT = 200;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_EXTRABOLD = 800;
constexpr LONG FW_HEAVY = 900;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE SYMBOL_CHARSET = 2;
constexpr BYTE OEM_CHARSET = 255;

constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;

constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DRAFT_QUALITY = 1;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

// 0 for a null description.
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* faceName);

// Copies the installed family name of the DC's font (zero-terminated, cut to `count` bytes) and returns
// the bytes copied without the zero; with out == nullptr returns the length the name needs with its
// zero. 0 on failure.
int GetTextFace(HDC hdc, int count, char* out);

// One call per installed font family, the family name in lf.lfFaceName; stops when the callback
// returns 0 and returns the callback's last result (1 when there were no families).
using FONTENUMPROC = int (*)(const LOGFONT* lf, const void* textMetric, DWORD fontType, intptr_t data);
constexpr DWORD TRUETYPE_FONTTYPE = 0x0004;
int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC proc, intptr_t data);

namespace text {

// The LOGFONT height for a size in points at the screen's vertical resolution: -(points x dpi / 72)
// rounded to the nearest integer (8 pt at 96 dpi gives -11).
LONG HeightFromPoints(double points);

// The installed family a font handle resolved to ("Liberation Sans" for "Tahoma"); empty if unknown.
std::string ResolvedFamily(HFONT font);

} // namespace text
} // namespace plat
