// The button and shift arguments of the controls' mouse and key events.
#pragma once
#include <cstdint>

#include "uxkit2/user/User.h"

namespace uxkit2 {

// The Button argument: the one button of MouseDown and MouseUp, every button held in MouseMove.
constexpr int16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;
// The Shift argument: the keys held, added together.
constexpr int16_t kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;

// The mouse buttons held in a mouse message's key state.
int16_t MouseButtonsHeld(plat::WPARAM keys);
// Shift and Ctrl from a mouse message's key state, Alt from the keyboard.
int16_t MouseShiftState(plat::WPARAM keys);
// Shift, Ctrl and Alt from the keyboard, for key events.
int16_t KeyShiftState();

} // namespace uxkit2
