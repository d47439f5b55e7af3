// Small window routines the controls share.
#pragma once
#include <cstdint>

#include "uxkit2/host/DispatchObject.h"
#include "uxkit2/user/User.h"

namespace uxkit2 {

// The window under the cursor is exactly this one (a child window under the cursor does not count).
bool IsCursorOverWindow(plat::HWND hwnd);
// Lets the system move the window as if its caption were being dragged: releases the capture and
// sends WM_NCLBUTTONDOWN with HTCAPTION.
void StartWindowDrag(plat::HWND hwnd);
// Ors the bits into the window's style.
void AddWindowStyle(plat::HWND hwnd, plat::LONG bits);
// The screen-wide mouse pointer (11 busy, 0 default: each window shows its own again).
void SetScreenPointer(int16_t pointer);
// The container's ScaleMode; 1 (twips) when it has none.
int16_t ParentScaleMode(const plat::host::ObjectRef& container);
// Selects the whole text of a text box. A multi-line one is left alone unless includeMultiLine; any
// other control with a text selection (SelStart, SelLength) is selected whole as well, and one
// without is left as it is.
void SelectAllText(const plat::host::ObjectRef& control, bool includeMultiLine = false);

} // namespace uxkit2
