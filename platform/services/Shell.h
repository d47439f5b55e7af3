// Opening documents and addresses with the desktop's opener: ShellExecute as the library uses it.
//
// The address goes to `xdg-open` as one argument of its own, never through a shell, so nothing in it
// can change what runs. Results above 32 mean success; 32 or less is a failure code (31: nothing can
// open it, 2: no such file). Tests and tools replace the opener so that no browser is launched.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "uxkit2/core/Types.h"

namespace plat {

constexpr intptr_t SE_ERR_FNF = 2;
constexpr intptr_t SE_ERR_NOASSOC = 31;
constexpr int SW_SHOWNORMAL_SHELL = 5; // show command of ShellExecute: as the window is

// What opens an address: returns the ShellExecute result for it.
using ShellOpener = std::function<intptr_t(const std::string& file)>;

// Opens file with verb "open" (any case; an empty verb means open). Other verbs give SE_ERR_NOASSOC.
intptr_t ShellExecute(HWND owner, const std::string& verb, const std::string& file,
                      const std::string& parameters, const std::string& directory, int showCommand);

// Replaces the opener for this process; returns the previous one. Empty restores xdg-open.
ShellOpener SetShellOpener(ShellOpener opener);

// The default opener: runs `xdg-open file` and maps its outcome to a result code. With the environment
// setting UXKIT2_SHELL_OPEN=off it launches nothing and answers SE_ERR_NOASSOC.
intptr_t OpenWithDesktop(const std::string& file);

} // namespace plat
