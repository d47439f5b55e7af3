// uxkit2 typelib: the library's classes, members with DISPIDs, events and enumerations as text.
#pragma once
#include <string>
#include <vector>

namespace uxkit2tool {

int Typelib(const std::vector<std::string>& args);

} // namespace uxkit2tool
