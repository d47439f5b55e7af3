#include "uxkit2/services/Shell.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

extern char** environ;

namespace plat {

namespace {

constexpr intptr_t kOpened = 42;

ShellOpener& Opener() {
    static ShellOpener opener;
    return opener;
}

} // namespace

intptr_t OpenWithDesktop(const std::string& file) {
    // Scripted and headless runs switch the desktop off: nothing is launched, nothing can open it.
    if (const char* setting = std::getenv("UXKIT2_SHELL_OPEN"); setting && std::string(setting) == "off")
        return SE_ERR_NOASSOC;
    // A leading dash would be read as an option of the opener, not as the address.
    if (file.empty() || file[0] == '-') return SE_ERR_FNF;
    std::string program = "xdg-open";
    std::string argument = file;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return SE_ERR_NOASSOC;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return SE_ERR_NOASSOC;
    if (!WIFEXITED(status)) return SE_ERR_NOASSOC;
    switch (WEXITSTATUS(status)) {
    case 0:
        return kOpened;
    case 2: // the file does not exist
        return SE_ERR_FNF;
    default: // no tool or no handler for it
        return SE_ERR_NOASSOC;
    }
}

intptr_t ShellExecute(HWND, const std::string& verb, const std::string& file, const std::string&,
                      const std::string&, int) {
    if (!verb.empty() && strcasecmp(verb.c_str(), "open") != 0) return SE_ERR_NOASSOC;
    const ShellOpener& opener = Opener();
    return opener ? opener(file) : OpenWithDesktop(file);
}

ShellOpener SetShellOpener(ShellOpener opener) {
    ShellOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

} // namespace plat
