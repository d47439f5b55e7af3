// uxkit2 render: a form file loaded headless and written as a PNG screenshot of its window.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace uxkit2tool {

// render FORM -o OUT.png [--design] [--size WxH]; out gets "wrote OUT.png", err the problems.
int Render(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Render(const std::vector<std::string>& args);

} // namespace uxkit2tool
