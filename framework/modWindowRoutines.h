// Small window routines the controls share.
#pragma once
#include "user/User.h"

namespace uxkit2 {

// The window under the cursor is exactly this one (a child window under the cursor does not count).
bool IsCursorOverWindow(plat::HWND hwnd);
// Lets the system move the window as if its caption were being dragged: releases the capture and
// sends WM_NCLBUTTONDOWN with HTCAPTION.
void StartWindowDrag(plat::HWND hwnd);
// Ors the bits into the window's style.
void AddWindowStyle(plat::HWND hwnd, plat::LONG bits);

} // namespace uxkit2
