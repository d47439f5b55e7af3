// The platform's start-up: what each layer lends the layers below it. The lower layers ask for these
// by interface (System::provided), so that no layer includes one above it; this file is the only
// place that sees them all.
#include "backend/HeadlessBackend.h"
#include "core/System.h"
#include "gdi/GdiObjects.h"
#include "text/FontEngine.h"
#include "user/WindowManager.h"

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
