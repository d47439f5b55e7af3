// uxkit2 play: a form file driven headless by a script; what happens is written one line each.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace uxkit2tool {

// play FORM SCRIPT [-o OUT.png] [--design]; the transcript goes to out, problems with the command
// itself to err. 0 when every script line could be run, 1 when some could not (or the form did not
// load), 2 for a wrong command line.
int Play(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int Play(const std::vector<std::string>& args);

} // namespace uxkit2tool
