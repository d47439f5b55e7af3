// uxkit2 ils: inspect, export and make image-list files without a designer.
#pragma once
#include <string>
#include <vector>

namespace uxkit2tool {

// ils info FILE | ils export FILE DIR | ils import DIR FILE [--size WxH]
int Ils(const std::vector<std::string>& args);

} // namespace uxkit2tool
