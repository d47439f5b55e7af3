// The desktop's non-client metrics (caption, menu, status and message fonts and sizes, and the icon
// title font) and GDI fonts made from them.
//
// Call GetMetrics before asking for fonts. FontHandle's fonts are cached and owned by this object
// until the next GetMetrics or ClearUp; BoldenedFontHandle and SmallerFontHandle make new fonts that
// the caller deletes.
#pragma once
#include <array>

#include "uxkit2/core/Types.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

enum eFontNum : int {
    efnIconTitle = 1,
    efnCaption = 2,
    efnSmallCaption = 3,
    efnMenu = 4,
    efnStatus = 5,
    efnMessage = 6,
};

class pcmNCMetrics {
  public:
    pcmNCMetrics() = default;
    pcmNCMetrics(const pcmNCMetrics&) = delete;
    pcmNCMetrics& operator=(const pcmNCMetrics&) = delete;

    // Reads the metrics and the icon title font afresh (the cached fonts go); true when both were
    // read. On failure the values keep whatever the platform left in them.
    bool GetMetrics();

    // Sizes in pixels from the last GetMetrics.
    int BorderWidth() const { return ncm_.iBorderWidth; }
    int ScrollWidth() const { return ncm_.iScrollWidth; }
    int ScrollHeight() const { return ncm_.iScrollHeight; }
    int CaptionWIdth() const { return ncm_.iCaptionWidth; }
    int CaptionHeight() const { return ncm_.iCaptionHeight; }
    int SMCaptionWIdth() const { return ncm_.iSmCaptionWidth; }
    int SMCaptionHeight() const { return ncm_.iSmCaptionHeight; }
    int MenuWidth() const { return ncm_.iMenuWidth; }
    int MenuHeight() const { return ncm_.iMenuHeight; }

    // The cached font for a number, made on first request; 0 for a number outside 1..6 or a font
    // that cannot be made.
    plat::HFONT FontHandle(int fontNum);
    // A new font, weight 700 (900 when the stored one is 700 or more). A number outside 1..6 gives
    // a font made from an all-zero description.
    plat::HFONT BoldenedFontHandle(int fontNum) const;
    // A new font five sixths the height of the stored one (halves to even).
    plat::HFONT SmallerFontHandle(int fontNum) const;
    // Deletes the cached fonts.
    void ClearUp();

    // The stored description of a font number (all zero outside 1..6).
    plat::LOGFONT LogFontOf(int fontNum) const;

  private:
    plat::NONCLIENTMETRICS ncm_;
    plat::LOGFONT iconTitle_;
    std::array<plat::GdiObject, 6> fonts_;
};

} // namespace uxkit2
