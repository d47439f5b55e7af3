// The screen as a control's host describes it: how many twips (1/1440 inch) one pixel covers in each
// axis, from the screen's logical pixels per inch. Controls convert pixel rectangles to the twips the
// host exchanges positions in.
#pragma once

namespace plat::host {

double TwipsPerPixelX();
double TwipsPerPixelY();

} // namespace plat::host
