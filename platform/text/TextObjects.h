// The objects behind font handles, for the platform's own modules. Library code uses Font.h and
// Text.h only.
#pragma once
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/text/Font.h"
#include "uxkit2/text/Strike.h"

namespace plat::text {

// GDI keeps the description (lf) it gives back from GetObject; the text layer adds what it realised.
struct Font : gdi::LogicalFont {
    // Owned by the font engine, which outlives every use through a handle of its system.
    Strike* upright = nullptr; // measures and gives the metrics
    Strike* drawn = nullptr;   // draws: turned by the escapement
    int angle = 0;             // the escapement in tenths of a degree, 0..3599
};

Font* fontFrom(HFONT h);
// The font selected into a DC, the system font when none was selected; nullptr if there is none.
Font* dcFont(const gdi::DC& dc);

} // namespace plat::text
