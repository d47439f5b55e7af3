/*
 * Reads the desktop's non-client metrics and icon-title font into stored descriptions, and makes
 * GDI fonts from them, caching one per font number until GetMetrics or ClearUp drops it.
 */
#include "uxkit2/painting/pcmNCMetrics.h"

#include <cmath>

#include "uxkit2/gdi/Gdi.h"

namespace uxkit2 {

bool pcmNCMetrics::GetMetrics() {
    // The cached fonts go first, so FontHandle never returns a font made from the previous
    // metrics.
    ClearUp();
    // The platform reads the structure's size from this field, so it must be set before the call.
    ncm_.cbSize = sizeof(plat::NONCLIENTMETRICS);
    if (!plat::SystemParametersInfo(plat::SPI_GETNONCLIENTMETRICS, 0, &ncm_, 0)) return false;
    return plat::SystemParametersInfo(plat::SPI_GETICONTITLELOGFONT, 0, &iconTitle_, 0) != 0;
}

plat::LOGFONT pcmNCMetrics::LogFontOf(int fontNum) const {
    switch (fontNum) {
    case efnIconTitle:
        return iconTitle_;
    case efnCaption:
        return ncm_.lfCaptionFont;
    case efnSmallCaption:
        return ncm_.lfSmCaptionFont;
    case efnMenu:
        return ncm_.lfMenuFont;
    case efnStatus:
        return ncm_.lfStatusFont;
    case efnMessage:
        return ncm_.lfMessageFont;
    default:
        return plat::LOGFONT{};
    }
}

plat::HFONT pcmNCMetrics::FontHandle(int fontNum) {
    if (fontNum < efnIconTitle || fontNum > efnMessage) return 0;
    // Font numbers start at 1: the icon title uses slot 0 and the message font slot 5.
    plat::GdiObject& cached = fonts_[fontNum - 1];
    // A failed creation leaves the slot empty, so the next request tries again.
    if (!cached) {
        plat::LOGFONT lf = LogFontOf(fontNum);
        cached.reset(plat::CreateFontIndirect(&lf));
    }
    return cached.get();
}

plat::HFONT pcmNCMetrics::BoldenedFontHandle(int fontNum) const {
    plat::LOGFONT lf = LogFontOf(fontNum);
    // A stored weight of 400 becomes 700, and one of 700 or 800 becomes 900.
    lf.lfWeight = lf.lfWeight >= plat::FW_BOLD ? plat::FW_HEAVY : plat::FW_BOLD;
    return plat::CreateFontIndirect(&lf);
}

plat::HFONT pcmNCMetrics::SmallerFontHandle(int fontNum) const {
    plat::LOGFONT lf = LogFontOf(fontNum);
    // A height of -12 becomes -10, and -15 gives -12.5, which rounds to -12.
    lf.lfHeight = static_cast<plat::LONG>(std::nearbyint(lf.lfHeight * 5.0 / 6.0));
    return plat::CreateFontIndirect(&lf);
}

void pcmNCMetrics::ClearUp() {
    for (plat::GdiObject& f : fonts_)
        f.reset();
}

} // namespace uxkit2
