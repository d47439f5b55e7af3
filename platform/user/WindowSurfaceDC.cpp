// Surface contexts: drawing straight into a window's own surface outside of painting, for windows
// that keep their picture themselves (a control's persistent image is its window's surface).
#include "uxkit2/user/WindowManager.h"

namespace plat {

using namespace user;

HDC CreateSurfaceDC(HWND hwnd) {
    WindowManager& m = wm();
    if (!m.window(hwnd)) return 0;
    gdi::GdiState& g = m.sys.service<gdi::GdiState>();
    auto dc = std::make_unique<gdi::DC>();
    dc->type = gdi::DCType::Window;
    dc->hwnd = hwnd;
    // Asked for on every drawing call, so the context follows a surface that a resize replaced; what
    // it draws is reported, so that the screen composes that part again.
    dc->surfaceProvider = [&m, raw = dc.get()]() -> gdi::Bitmap* {
        Window* target = m.window(raw->hwnd);
        gdi::Bitmap* surface = m.surfaceOf(raw->hwnd);
        if (target && surface) m.noteDrawn(*target, *raw);
        return surface;
    };
    dc->origin = POINT{0, 0};
    dc->st.pen = g.stock[BLACK_PEN];
    dc->st.brush = g.stock[WHITE_BRUSH];
    dc->st.palette = g.defaultPalette;
    return m.sys.handles().add(std::move(dc));
}

BOOL PaintDrawnSurface(HWND hwnd) {
    WindowManager& m = wm();
    if (!m.window(hwnd)) return FALSE;
    m.validate(hwnd, nullptr);
    m.surfaceChanged();
    return TRUE;
}

} // namespace plat
