// What the host's own windows share (forms, control surfaces, dialogs, the property sheet, tips): a
// window class registered on first use, and painting that covers the whole client area at once.
#pragma once
#include <functional>
#include <optional>

#include "uxkit2/user/User.h"

namespace plat::host {

// Registers a window class with the default procedure (each window sets its own) unless it exists.
void EnsureWindowClass(const char* name, UINT style = 0, HCURSOR cursor = 0, HBRUSH background = 0);

// Answers WM_ERASEBKGND as done (the painter covers everything, so nothing flickers) and WM_PAINT by
// calling `paint` with the window's paint DC; nothing for any other message.
std::optional<LRESULT> PaintMessage(HWND hwnd, UINT msg, const std::function<void(HDC)>& paint);

} // namespace plat::host
