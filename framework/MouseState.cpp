#include "framework/MouseState.h"

namespace uxkit2 {

namespace {

constexpr int16_t kLeft = 1, kRight = 2, kMiddle = 4;
constexpr int16_t kShift = 1, kCtrl = 2, kAlt = 4;

} // namespace

int16_t MouseButtonsHeld(plat::WPARAM keys) {
    int16_t buttons = 0;
    if (keys & plat::MK_LBUTTON) buttons |= kLeft;
    if (keys & plat::MK_RBUTTON) buttons |= kRight;
    if (keys & plat::MK_MBUTTON) buttons |= kMiddle;
    return buttons;
}

int16_t MouseShiftState(plat::WPARAM keys) {
    int16_t shift = 0;
    if (keys & plat::MK_SHIFT) shift |= kShift;
    if (keys & plat::MK_CONTROL) shift |= kCtrl;
    if (plat::GetKeyState(plat::VK_MENU) < 0) shift |= kAlt;
    return shift;
}

int16_t KeyShiftState() {
    int16_t shift = 0;
    if (plat::GetKeyState(plat::VK_SHIFT) < 0) shift |= kShift;
    if (plat::GetKeyState(plat::VK_CONTROL) < 0) shift |= kCtrl;
    if (plat::GetKeyState(plat::VK_MENU) < 0) shift |= kAlt;
    return shift;
}

} // namespace uxkit2
