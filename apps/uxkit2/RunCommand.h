// uxkit2 run: a form file in a real window (SDL) until the window is closed.
#pragma once
#include <string>
#include <vector>

namespace uxkit2tool {

// run FORM [--design]; 1 without a display.
int Run(const std::vector<std::string>& args);

} // namespace uxkit2tool
