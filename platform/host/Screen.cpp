#include "host/Screen.h"

#include "gdi/Gdi.h"

namespace plat::host {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double TwipsPerPixel(int axis) {
    HDC screen = GetDC(0);
    int ppi = GetDeviceCaps(screen, axis);
    ReleaseDC(0, screen);
    // A screen that cannot say is taken at the usual 96 pixels per inch.
    return kTwipsPerInch / (ppi > 0 ? ppi : 96);
}

} // namespace

double TwipsPerPixelX() {
    return TwipsPerPixel(LOGPIXELSX);
}

double TwipsPerPixelY() {
    return TwipsPerPixel(LOGPIXELSY);
}

} // namespace plat::host
