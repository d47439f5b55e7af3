// The screen as a control's host describes it: how many twips (1/1440 inch) one pixel covers in each
// axis, from the screen's logical pixels per inch, and the mouse pointers of the host (the values of
// MousePointer properties and the screen-wide Screen.MousePointer).
#pragma once
#include <cstdint>
#include <memory>

#include "uxkit2/core/Types.h"
#include "uxkit2/host/StdPicture.h"

namespace plat::host {

double TwipsPerPixelX();
double TwipsPerPixelY();

// Mouse pointer values: 0 default, 1 arrow, 2 cross, 3 I-beam, 4 icon, 5 size, 6 size NE-SW, 7 size
// N-S, 8 size NW-SE, 9 size W-E, 10 up arrow, 11 hourglass, 12 no drop, 13 arrow and hourglass,
// 14 arrow and question mark, 15 size all, 99 custom (the icon given with it).
constexpr int16_t vbDefault = 0;
constexpr int16_t vbHourglass = 11;
constexpr int16_t vbArrowHourglass = 13;
constexpr int16_t vbCustom = 99;

// The cursor a pointer value stands for; 0 for the default (the window decides), for an unknown value,
// and for a custom pointer without an icon or cursor picture.
HCURSOR CursorOfMousePointer(int16_t pointer, const StdPicture* icon = nullptr);

// Screen.MousePointer: a pointer over every window of the screen until it is set back to 0.
void SetScreenMousePointer(int16_t pointer, std::shared_ptr<StdPicture> icon = nullptr);
int16_t ScreenMousePointer();

} // namespace plat::host
