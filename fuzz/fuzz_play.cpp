// Fuzzes play scripts: lines of verbs, control names and values played on a small form of each kind of
// control. Whatever a line says, the player reports it and goes on: no crash, no hang, and every window,
// device context, image list and hook the lines made is gone again once the form is unloaded. (GDI
// objects are not counted: the system keeps caches of shared pens and fonts for its whole life.)
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "ScriptPlayer.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/FormFile.h"
#include "uxkit2/host/HostError.h"

namespace {

constexpr std::string_view kForm = R"({"format": "UxKit2 form", "version": 1,
 "form": {"name": "F", "properties": {"Caption": "Fuzz", "Width": 6000, "Height": 4500}},
 "controls": [
  {"progId": "UxKit2.rkxButton", "name": "B", "extender": {"Left": 150, "Top": 150, "Width": 1200, "Height": 450},
   "properties": {"Caption": "&Go"}},
  {"progId": "UxKit2.rkxButton", "name": "D", "index": 0, "extender": {"Left": 1500, "Top": 150, "Width": 1200,
   "Height": 450, "Default": true}},
  {"progId": "UxKit2.rkxProgressBar", "name": "P", "extender": {"Left": 150, "Top": 750, "Width": 3000,
   "Height": 300}},
  {"progId": "UxKit2.rkxContainer", "name": "C", "extender": {"Left": 150, "Top": 1200, "Width": 3000,
   "Height": 1500}},
  {"progId": "UxKit2.rkxHeader", "name": "H", "container": "C", "extender": {"Left": 150, "Top": 150,
   "Width": 2000, "Height": 300}},
  {"progId": "UxKit2.rkxImageList", "name": "I"}]})";

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    return s;
}

bool StartsWithWord(std::string_view line, std::string_view word) {
    if (line.size() < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(line[i])) != word[i]) return false;
    return line.size() == word.size() || std::isspace(static_cast<unsigned char>(line[word.size()]));
}

// Lines left out: a shot writes a file wherever it names, and a long wait only runs the same timers
// many more times (its cost grows with the time waited, as it should).
bool Skipped(std::string_view line) {
    line = Trim(line);
    if (StartsWithWord(line, "shot")) return true;
    if (StartsWithWord(line, "wait")) return Trim(line.substr(4)).size() > 5;
    return false;
}

} // namespace

// fontconfig loses a few blocks while it parses its configuration files, once per process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 8192) return 0;
    std::string script;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= input.size();) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        std::string_view line = input.substr(start, end - start);
        if (!Skipped(line)) script.append(line).push_back('\n');
        start = end + 1;
    }
    // Links a line clicks open nothing.
    setenv("UXKIT2_SHELL_OPEN", "off", 1);
    plat::System sys;
    auto& backend = sys.service<plat::HeadlessBackend>();
    using plat::ObjKind;
    auto live = [&] {
        return sys.handles().liveCount(ObjKind::Window) + sys.handles().liveCount(ObjKind::DC) +
               sys.handles().liveCount(ObjKind::ImageList) + sys.handles().liveCount(ObjKind::Hook) +
               sys.handles().liveCount(ObjKind::Menu);
    };
    const size_t before = live();
    auto form = plat::host::Form::Load(plat::host::ParseFormFile(kForm, "fuzz.uxf", &uxkit2::Types()), true,
                                       uxkit2::Types());
    std::ostringstream out;
    {
        uxkit2tool::ScriptPlayer player(backend, form, out);
        try {
            form->Show();
            backend.Pump();
        } catch (const plat::host::Error&) {
        }
        player.Play(script);
    }
    form->Unload();
    form.reset();
    backend.Pump();
    if (live() > before) std::abort();
    return 0;
}
