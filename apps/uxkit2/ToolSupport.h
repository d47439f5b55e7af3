// What several uxkit2 commands share: reading options and loading a form file for a command.
#pragma once
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "uxkit2/host/Form.h"

namespace uxkit2tool {

using Args = std::vector<std::string>;

// The value after `flag` in args, left as it is when the flag is absent; false when the flag is there
// without a value.
bool Option(const Args& args, const char* flag, std::string& value);
bool HasFlag(const Args& args, const char* flag);
// The arguments that are neither flags nor values of the flags named in `valued`.
Args Positional(const Args& args, const std::vector<std::string>& valued);
// "WxH" with both sides whole numbers from 1 to 16384.
bool ParseSize(const std::string& text, int& width, int& height);

// Loads a form file with the library's classes; a damaged file is reported on err as
// "uxkit2 COMMAND: DESCRIPTION" and gives nullptr.
std::shared_ptr<plat::host::Form> LoadForm(const std::string& command, const std::string& path, bool userMode,
                                           std::ostream& err);

} // namespace uxkit2tool
