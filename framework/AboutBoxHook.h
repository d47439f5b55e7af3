// Where the controls' About method reaches the library's about box.
//
// The about box lives with the design-time pages; it installs itself here, so that the controls need
// not depend on it. Without one installed, About shows nothing.
#pragma once
#include <functional>

namespace uxkit2 {

using AboutBoxHandler = std::function<void()>;

// Installs the about box (an empty handler removes it); returns the one it replaces.
AboutBoxHandler SetAboutBoxHandler(AboutBoxHandler handler);
// Shows the about box modally. Whatever goes wrong in it stays there, with one exception: a box that
// cannot open because the most modal windows the platform nests are already open raises 28 "Out of
// stack space", so that a caller opening boxes without end hears why nothing more opens.
void ShowAboutBox();

} // namespace uxkit2
