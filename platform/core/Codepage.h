// The platform's single-byte character set (Windows-1252) and UTF-8.
//
// Stored formats defined in single bytes (registry text, image-list keys) keep Windows-1252 bytes;
// every interface speaks UTF-8. The five bytes that Windows-1252 leaves undefined map to the C1
// control characters of the same number, so that any byte string survives a round trip.
#pragma once
#include <string>
#include <string_view>

namespace plat {

// Characters outside Windows-1252 become '?', as the platform's conversion does.
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);

} // namespace plat
