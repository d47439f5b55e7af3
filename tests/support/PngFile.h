// Reading back a PNG file a test had written, for its pixels.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "uxkit2/gdi/ImageCodec.h"

namespace uxtest {

// The image of the file; an empty image (0 x 0) when the file is missing or not a PNG.
inline plat::Image ReadPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = plat::DecodePng(bytes);
    return image ? image.value() : plat::Image{};
}

} // namespace uxtest
