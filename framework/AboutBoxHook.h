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
// Shows the about box modally. Whatever goes wrong in it stays there: About never raises.
void ShowAboutBox();

} // namespace uxkit2
