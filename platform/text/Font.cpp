// Font objects: creation from a LOGFONT, stock fonts, descriptions and face names.
#include "uxkit2/text/Font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "uxkit2/text/FontEngine.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/text/TextObjects.h"

namespace plat {
namespace text {

// Chooses an installed face, derives the angle and the pixel size, builds the strikes and
// registers the font in the handle table, passing on the stock flag. Returns 0 when no face or no
// strike can be had.
HFONT MakeFont(const LOGFONT& lf, bool stock) {
    FontEngine& fe = engine();
    FaceChoice choice = fe.Choose(lf);
    if (!choice.face) return 0;
    auto font = std::make_unique<Font>();
    font->lf = lf;
    // Forces a terminator when the caller filled the whole name field.
    font->lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    // Normalises even negative escapements to 0..3599 tenths of a degree: -900 gives 2700.
    font->angle = static_cast<int>(((lf.lfEscapement % 3600) + 3600) % 3600);
    int ppem = fe.PixelsPerEm(*choice.face, lf.lfHeight);
    // DrawText lays out and measures with the upright strike. A rotated font adds a second strike
    // for drawing; otherwise both fields point to the same strike.
    font->upright = fe.GetStrike(choice, ppem, 0);
    font->drawn = font->angle ? fe.GetStrike(choice, ppem, font->angle) : font->upright;
    if (!font->upright || !font->drawn) return 0;
    return System::current().handles().add(std::move(font), stock);
}

Font* fontFrom(HFONT h) {
    return System::current().handles().find<Font>(h, ObjKind::Font);
}

Font* dcFont(const gdi::DC& dc) {
    // A DC whose selected handle is not a live font falls back to the stock system font.
    if (Font* f = fontFrom(dc.st.font)) return f;
    return fontFrom(engine().StockFont(SYSTEM_FONT));
}

LONG HeightFromPoints(double points) {
    int dpi = gdi::state().logPixels;
    // PixelsPerEm reads a negative height as pixels per em. For 8 points at 96 dpi: 8 × 96 / 72 =
    // 10.67, which rounds to 11 and gives -11.
    return -static_cast<LONG>(std::lround(points * dpi / 72.0));
}

std::string ResolvedFamily(HFONT font) {
    Font* f = fontFrom(font);
    return f && f->upright ? f->upright->family() : std::string();
}

} // namespace text

HFONT CreateFontIndirect(const LOGFONT* lf) {
    return lf ? text::MakeFont(*lf, false) : 0;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, const char* faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // Copies at most LF_FACESIZE - 1 bytes and leaves the last byte to MakeFont, which zeroes it.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int GetTextFace(HDC hdc, int count, char* out) {
    gdi::DC* dc = gdi::dcFrom(hdc);
    text::Font* f = dc ? text::dcFont(*dc) : nullptr;
    if (!f) return 0;
    const std::string& name = f->upright->family();
    // Without a buffer, the size returned counts the terminating zero. A copy returns its length
    // without it.
    if (!out) return static_cast<int>(name.size()) + 1;
    if (count <= 0) return 0;
    // count includes room for the zero: count 5 with "Liberation Sans" copies "Libe" and returns
    // 4.
    int n = std::min<int>(count - 1, static_cast<int>(name.size()));
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
    return n;
}

int EnumFontFamilies(HDC hdc, const char* family, FONTENUMPROC proc, intptr_t data) {
    if (!gdi::dcFrom(hdc) || !proc) return 0;
    int result = 1;
    for (const std::string& name : text::engine().Families()) {
        // A null or empty family lists every family. Otherwise only a family equal to it, byte for
        // byte, is reported.
        if (family && *family && name != family) continue;
        LOGFONT lf;
        // The description and metrics passed are fixed nominal values, not measured from the
        // family.
        lf.lfHeight = -12;
        lf.lfWeight = FW_NORMAL;
        lf.lfPitchAndFamily = VARIABLE_PITCH;
        std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);
        TEXTMETRIC tm;
        tm.tmHeight = 12;
        tm.tmWeight = FW_NORMAL;
        result = proc(&lf, &tm, TRUETYPE_FONTTYPE, data);
        if (result == 0) break;
    }
    return result;
}

} // namespace plat
