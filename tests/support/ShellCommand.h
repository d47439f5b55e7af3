// Running a command line as a user types it into a shell, for the tests of the uxkit2 tool: its exit
// code and what it printed on each stream.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace uxtest {

struct Outcome {
    int code = -1; // -1 when the command did not exit by itself (a signal)
    std::string out, err;
};

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The argument quoted for the shell, whatever characters it holds.
inline std::string ShellQuoted(const std::string& arg) {
    std::string q = "'";
    for (char c : arg)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs `command` through the shell; its output streams pass through files in `scratchDir`.
inline Outcome RunShellCommand(const std::string& command, const std::string& scratchDir) {
    const std::string out = scratchDir + "/stdout.txt", err = scratchDir + "/stderr.txt";
    const int status = std::system((command + " >" + ShellQuoted(out) + " 2>" + ShellQuoted(err)).c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadWholeFile(out);
    r.err = ReadWholeFile(err);
    return r;
}

} // namespace uxtest
