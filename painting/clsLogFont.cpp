#include "uxkit2/painting/clsLogFont.h"

#include <cmath>
#include <cstring>

#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

using plat::host::StdFont;

namespace {

// Rounding as the platform's numeric conversions do it: to the nearest integer, halves to even.
double RoundEven(double v) {
    return std::nearbyint(v);
}

// Tenths of a degree or whole degrees of an angle, kept within the range of a LONG: a turn more or
// less leaves the text where it was.
long long AngleUnits(double value, double unitsPerTurn) {
    if (!std::isfinite(value)) return 0;
    if (std::fabs(value) >= 2.0e9) value = std::fmod(value, unitsPerTurn);
    return static_cast<long long>(RoundEven(value));
}

// Cuts a UTF-8 name to what the face-name field holds with its zero, never inside a character.
size_t FaceNameLength(const std::string& name) {
    size_t n = std::min<size_t>(name.size(), plat::LF_FACESIZE - 1);
    if (n < name.size())
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
    return n;
}

int DesktopLogPixelsY() {
    const plat::WindowDC desktop(plat::GetDesktopWindow());
    return plat::GetDeviceCaps(desktop.dc(), plat::LOGPIXELSY);
}

} // namespace

void clsLogFont::SetLOGFONT(const std::shared_ptr<StdFont>& font) {
    handle_.reset();
    if (!font) {
        font_.reset();
        return;
    }
    // Weight goes last: setting Bold changes the weight, and the copy keeps the exact one.
    auto copy = std::make_shared<StdFont>();
    copy->SetBold(font->Bold());
    copy->SetCharset(font->Charset());
    copy->SetItalic(font->Italic());
    copy->SetName(font->Name());
    copy->SetSize(font->Size());
    copy->SetStrikethrough(font->Strikethrough());
    copy->SetUnderline(font->Underline());
    copy->SetWeight(font->Weight());
    font_ = std::move(copy);
    MakeHandle();
}

void clsLogFont::SetRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    handle_.reset();
    if (font_) MakeHandle();
}

plat::LOGFONT clsLogFont::Describe(const StdFont& font, float rotation, int logPixelsY) {
    plat::LOGFONT lf;
    // The size product is taken to four decimals, as the font object's own size is, before dividing.
    double product = RoundEven(font.Size() * logPixelsY * 10000.0) / 10000.0;
    lf.lfHeight = -static_cast<plat::LONG>(RoundEven(product / 72.0));
    lf.lfWidth = 0;
    // Rotation is single precision and so is its product with ten.
    float tenths = rotation * 10.0f;
    lf.lfEscapement = static_cast<plat::LONG>(AngleUnits(tenths, 3600));
    lf.lfOrientation = lf.lfEscapement;
    lf.lfWeight = font.Weight();
    lf.lfItalic = font.Italic() ? 1 : 0;
    lf.lfUnderline = font.Underline() ? 1 : 0;
    lf.lfStrikeOut = font.Strikethrough() ? 1 : 0;
    // Only outline faces turn, and the OEM set has none.
    bool rotated = AngleUnits(rotation, 360) % 360 != 0;
    lf.lfCharSet = static_cast<plat::BYTE>(font.Charset());
    if (rotated && lf.lfCharSet == plat::OEM_CHARSET) lf.lfCharSet = plat::ANSI_CHARSET;
    lf.lfOutPrecision = rotated ? plat::OUT_TT_ONLY_PRECIS : plat::OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = 0;
    lf.lfQuality = plat::PROOF_QUALITY;
    lf.lfPitchAndFamily = 0;
    std::memcpy(lf.lfFaceName, font.Name().data(), FaceNameLength(font.Name()));
    return lf;
}

void clsLogFont::MakeHandle() {
    const int logPixelsY = DesktopLogPixelsY();
    if (logPixelsY <= 0) return;
    plat::LOGFONT lf = Describe(*font_, rotation_, logPixelsY);
    handle_.reset(plat::CreateFontIndirect(&lf));
}

} // namespace uxkit2
