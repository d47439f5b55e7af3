// Surface contexts: drawing straight into a window's own surface outside of painting, for windows
// that keep their picture themselves (a control's persistent image is its window's surface).
//
// What a surface context draws stays off the screen until the window's owner pushes it: it invalidates
// the part it wants shown and the window's paint (PaintDrawnSurface) has the screen composed again
// there. A control can so draw a whole repaint and show it at once, or show one rectangle of it.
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
    // Asked for on every drawing call, so the context follows a surface that a resize replaced.
    dc->surfaceProvider = [&m, raw = dc.get()]() -> gdi::Bitmap* { return m.surfaceOf(raw->hwnd); };
    dc->origin = POINT{0, 0};
    dc->st.pen = g.stock[BLACK_PEN];
    dc->st.brush = g.stock[WHITE_BRUSH];
    dc->st.palette = g.defaultPalette;
    return m.sys.handles().add(std::move(dc));
}

BOOL PaintDrawnSurface(HWND hwnd) {
    WindowManager& m = wm();
    Window* w = m.window(hwnd);
    if (!w) return FALSE;
    // The update area is what the owner asked to show: only that part of the screen changes.
    if (w->update) {
        RECT part = *w->update;
        const RECT client = m.clientOffsetRect(*w);
        OffsetRect(&part, client.left, client.top);
        m.surfaceDrawn(hwnd, part);
    }
    m.validate(hwnd, nullptr);
    m.surfaceChanged();
    return TRUE;
}

} // namespace plat
