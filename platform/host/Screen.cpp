/*
 * Works out twips per pixel from the screen's logical pixels per inch and maps MousePointer values
 * to cursors. The screen-wide pointer and its custom icon live in a per-System service, so the
 * icon is kept while it is shown.
 */
#include "uxkit2/host/Screen.h"

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/Picture.h"
#include "uxkit2/user/User.h"

namespace plat::host {

namespace {

constexpr double kTwipsPerInch = 1440.0;

double TwipsPerPixel(int axis) {
    // Example: 120 pixels per inch gives 1440 / 120 = 12 twips per pixel.
    const int ppi = GetDeviceCaps(WindowDC(0).dc(), axis);
    // A screen that cannot say is taken at the usual 96 pixels per inch.
    return kTwipsPerInch / (ppi > 0 ? ppi : 96);
}

// Screen.MousePointer of a system, with the custom icon it uses (kept alive while it is shown).
struct ScreenPointer {
    explicit ScreenPointer(System&) {}
    int16_t pointer = vbDefault;
    std::shared_ptr<StdPicture> icon;
};

} // namespace

double TwipsPerPixelX() {
    return TwipsPerPixel(LOGPIXELSX);
}

double TwipsPerPixelY() {
    return TwipsPerPixel(LOGPIXELSY);
}

HCURSOR CursorOfMousePointer(int16_t pointer, const StdPicture* icon) {
    // Indexed by pointer value. Slot 0 is never loaded, because 0 and negative values return 0
    // before the lookup.
    static constexpr uint32_t kStandard[] = {
        0,          IDC_ARROW,    IDC_CROSS,  IDC_IBEAM,   IDC_ICON, IDC_SIZE, IDC_SIZENESW,
        IDC_SIZENS, IDC_SIZENWSE, IDC_SIZEWE, IDC_UPARROW, IDC_WAIT, IDC_NO,   IDC_APPSTARTING,
        IDC_HELP,   IDC_SIZEALL};
    if (pointer == vbCustom)
        return icon && icon->Type() == PICTYPE_ICON ? static_cast<HCURSOR>(icon->Handle()) : 0;
    if (pointer <= 0 || pointer >= static_cast<int16_t>(std::size(kStandard))) return 0;
    return LoadCursor(0, kStandard[pointer]);
}

void SetScreenMousePointer(int16_t pointer, std::shared_ptr<StdPicture> icon) {
    ScreenPointer& state = System::current().service<ScreenPointer>();
    state.pointer = pointer;
    SetScreenCursor(CursorOfMousePointer(pointer, icon.get()));
    // The new icon replaces the old one only after the cursor has been set from it.
    state.icon = std::move(icon);
}

int16_t ScreenMousePointer() {
    return System::current().service<ScreenPointer>().pointer;
}

} // namespace plat::host
