// The platform's start-up: what each layer lends the layers below it. The lower layers ask for these
// by interface (System::provided), so that no layer includes one above it; this file is the only
// place that sees them all.
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/GdiObjects.h"
#include "uxkit2/text/FontEngine.h"
#include "uxkit2/user/WindowManager.h"

namespace plat {

void StartUp(System& sys) {
    // GDI hands out the stock fonts, but fonts are made by the text layer.
    sys.provide<gdi::StockFontSource>(
        [](System& s) -> gdi::StockFontSource& { return s.service<text::FontEngine>(); });
    // A system that was given no backend runs headless: a virtual screen and clock, as tests and
    // scripted runs want. An application that shows real windows attaches its own first.
    sys.provide<Backend>([](System& s) -> Backend& { return s.service<HeadlessBackend>(); });
}

} // namespace plat
