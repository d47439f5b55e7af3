#include "framework/modWindowRoutines.h"

namespace uxkit2 {

bool IsCursorOverWindow(plat::HWND hwnd) {
    plat::POINT cursor;
    if (!hwnd || !plat::GetCursorPos(&cursor)) return false;
    return plat::WindowFromPoint(cursor) == hwnd;
}

void StartWindowDrag(plat::HWND hwnd) {
    plat::ReleaseCapture();
    plat::SendMessage(hwnd, plat::WM_NCLBUTTONDOWN, static_cast<plat::WPARAM>(plat::HTCAPTION), 0);
}

void AddWindowStyle(plat::HWND hwnd, plat::LONG bits) {
    plat::SetWindowLong(hwnd, plat::GWL_STYLE, plat::GetWindowLong(hwnd, plat::GWL_STYLE) | bits);
}

} // namespace uxkit2
