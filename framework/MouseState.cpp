/*
 * Turns a mouse message's key-state bits, and the keyboard's state, into the Button and Shift bit
 * sets of events.
 */
#include "uxkit2/framework/MouseState.h"

namespace uxkit2 {

int16_t MouseButtonsHeld(plat::WPARAM keys) {
    int16_t buttons = 0;
    // The bits add up: left and middle held give 1 | 4 = 5.
    if (keys & plat::MK_LBUTTON) buttons |= kLeftButton;
    if (keys & plat::MK_RBUTTON) buttons |= kRightButton;
    if (keys & plat::MK_MBUTTON) buttons |= kMiddleButton;
    return buttons;
}

int16_t MouseShiftState(plat::WPARAM keys) {
    int16_t shift = 0;
    if (keys & plat::MK_SHIFT) shift |= kShiftMask;
    if (keys & plat::MK_CONTROL) shift |= kCtrlMask;
    // A negative GetKeyState means the key is down; Alt comes from the keyboard because the
    // message's key state does not carry it.
    if (plat::GetKeyState(plat::VK_MENU) < 0) shift |= kAltMask;
    return shift;
}

int16_t KeyShiftState() {
    int16_t shift = 0;
    if (plat::GetKeyState(plat::VK_SHIFT) < 0) shift |= kShiftMask;
    if (plat::GetKeyState(plat::VK_CONTROL) < 0) shift |= kCtrlMask;
    if (plat::GetKeyState(plat::VK_MENU) < 0) shift |= kAltMask;
    return shift;
}

} // namespace uxkit2
