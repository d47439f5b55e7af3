// SystemParametersInfo: the non-client metrics and the icon title font of the desktop, and the delay
// before a sub-menu opens under the pointer.
//
// The values are those of a classic desktop. The sizes come from GetSystemMetrics, so that a record
// and the window frames always agree; the fonts are made for the screen's resolution each time.
#include <cstring>

#include "uxkit2/user/User.h"
#include "uxkit2/user/WindowManager.h"

namespace plat {

namespace {

constexpr double kUiFontPoints = 8;
constexpr const char* kUiFace = "Tahoma";

LOGFONT UiFont(LONG weight) {
    LOGFONT lf;
    lf.lfHeight = text::HeightFromPoints(kUiFontPoints);
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strncpy(lf.lfFaceName, kUiFace, LF_FACESIZE - 1);
    return lf;
}

NONCLIENTMETRICS DesktopMetrics() {
    NONCLIENTMETRICS m;
    // The sizing frame is the dialog frame plus this border.
    m.iBorderWidth = GetSystemMetrics(SM_CXFRAME) - GetSystemMetrics(SM_CXDLGFRAME);
    m.iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
    m.iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    m.iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
    m.iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
    m.lfCaptionFont = UiFont(FW_BOLD);
    m.iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
    m.iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
    m.lfSmCaptionFont = UiFont(FW_BOLD);
    // A menu bar row is its buttons and the line beneath them.
    m.iMenuWidth = GetSystemMetrics(SM_CYMENU) - 1;
    m.iMenuHeight = GetSystemMetrics(SM_CYMENU) - 1;
    m.lfMenuFont = UiFont(FW_NORMAL);
    m.lfStatusFont = UiFont(FW_NORMAL);
    m.lfMessageFont = UiFont(FW_NORMAL);
    return m;
}

} // namespace

BOOL SystemParametersInfo(UINT action, UINT param, void* pv, UINT) {
    if (action == SPI_SETMENUSHOWDELAY) {
        user::wm().menuShowDelay = param;
        return TRUE;
    }
    if (!pv) return FALSE;
    switch (action) {
    case SPI_GETMENUSHOWDELAY:
        *static_cast<DWORD*>(pv) = user::wm().menuShowDelay;
        return TRUE;
    case SPI_GETNONCLIENTMETRICS: {
        auto* out = static_cast<NONCLIENTMETRICS*>(pv);
        if (out->cbSize != sizeof(NONCLIENTMETRICS) || (param != 0 && param != sizeof(NONCLIENTMETRICS)))
            return FALSE;
        *out = DesktopMetrics();
        return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
        if (param != 0 && param != sizeof(LOGFONT)) return FALSE;
        *static_cast<LOGFONT*>(pv) = UiFont(FW_NORMAL);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace plat
