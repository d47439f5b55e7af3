// Base64 (the standard alphabet with padding) for binary values in form files.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::host {

std::string EncodeBase64(const std::vector<uint8_t>& bytes);
// nullopt for text that is not canonical base64: a character outside the alphabet, a length that is
// not a multiple of 4, misplaced padding, or padding bits that are not zero.
std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text);

} // namespace plat::host
