// What several uxkit2 commands share: reading options and loading a form file for a command.
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/host/Form.h"

namespace uxkit2tool {

using Args = std::vector<std::string>;

// The value after `flag` in args, left as it is when the flag is absent; false when the flag is there
// without a value.
bool Option(const Args& args, const char* flag, std::string& value);
bool HasFlag(const Args& args, const char* flag);
// The arguments that are neither flags nor values of the flags named in `valued`.
Args Positional(const Args& args, const std::vector<std::string>& valued);
// "WxH" with both sides whole numbers from 1 to plat::kMaxWindowExtent.
bool ParseSize(const std::string& text, int& width, int& height);

// Loads a form file with the library's classes; a damaged file is reported on err as
// "uxkit2 COMMAND: DESCRIPTION" and gives nullptr.
std::shared_ptr<plat::host::Form> LoadForm(const std::string& command, const std::string& path, bool userMode,
                                           std::ostream& err);

// Writes the window's image to a PNG file. Empty when it was written, else why not: the window has no
// pixels to draw, or the file cannot be written. With windows `above` (open menus), the image is the
// part of the screen that holds the window and all of them, as the screen shows it.
std::string SaveWindowImage(plat::HeadlessBackend& backend, plat::HWND hwnd, const std::string& png,
                            const std::vector<plat::HWND>& above = {});

} // namespace uxkit2tool
