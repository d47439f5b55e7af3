// The library's own resources: data compiled into libuxkit2 and found by type and name, as the
// controls load their sounds and bitmaps.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "uxkit2/core/Types.h"

namespace uxkit2 {

// Custom resource type of the click sounds.
constexpr int kSoundResourceType = 100;
// The standard resource type of bitmaps; their data is a complete BMP file.
constexpr int kBitmapResourceType = 2;

// The resource's bytes; empty when the library has no such resource. Names compare case-insensitively,
// as resource names do.
std::span<const uint8_t> LoadLibraryResource(int type, std::string_view name);

// The library's module handle, whose resources the platform's LoadImage finds (numbered ones, such
// as the menus' pattern bitmap 49, by their number).
constexpr plat::HANDLE kLibraryInstance = 0x10000000;
plat::HANDLE LibraryInstance();

} // namespace uxkit2
