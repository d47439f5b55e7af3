/*
 * Registers shared window classes once and answers paint messages for windows that draw their
 * whole client area.
 */
#include "uxkit2/host/HostWindow.h"

namespace plat::host {

void EnsureWindowClass(const char* name, UINT style, HCURSOR cursor, HBRUSH background) {
    WNDCLASS existing;
    // Already registered: registration is skipped, so callers may call this before each window
    // they create.
    if (GetClassInfo(0, name, &existing)) return;
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProcId();
    wc.lpszClassName = name;
    wc.style = style;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    RegisterClass(&wc);
}

std::optional<LRESULT> PaintMessage(HWND hwnd, UINT msg, const std::function<void(HDC)>& paint) {
    if (msg == WM_ERASEBKGND) return 1;
    if (msg != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    paint(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

} // namespace plat::host
