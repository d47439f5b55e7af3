// The button and shift arguments of the controls' mouse and key events: buttons 1 left, 2 right,
// 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
#pragma once
#include <cstdint>

#include "user/User.h"

namespace uxkit2 {

// The mouse buttons held in a mouse message's key state.
int16_t MouseButtonsHeld(plat::WPARAM keys);
// Shift and Ctrl from a mouse message's key state, Alt from the keyboard.
int16_t MouseShiftState(plat::WPARAM keys);
// Shift, Ctrl and Alt from the keyboard, for key events.
int16_t KeyShiftState();

} // namespace uxkit2
