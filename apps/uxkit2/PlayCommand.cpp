/*
 * Runs a form file headless under a script and can save a screenshot of the result. The script is
 * read whole, the form is loaded and shown, and a ScriptPlayer drives it line by line. The player
 * is built before Show so that its event and message-box hooks are in place for the first events.
 * It is destroyed before the screenshot and Unload, so its hooks are gone by then. The exit code
 * is 2 for a wrong command line, and 1 for an unreadable script, a form that did not load, a
 * failed screenshot or any bad line.
 */
#include "PlayCommand.h"
#include <cstdlib>

#include <fstream>
#include <iostream>
#include <sstream>

#include "ScriptPlayer.h"
#include "ToolSupport.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/host/HostError.h"

namespace uxkit2tool {

namespace {

// Scripts are small text files; anything larger is refused rather than read into memory.
constexpr std::streamoff kMaxScriptBytes = 16 << 20;

// The size is found by seeking to the end before anything is read. A file over kMaxScriptBytes is
// refused unread, and so is one whose size cannot be told, because tellg then gives -1.
bool ReadScript(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxScriptBytes) return false;
    in.seekg(0);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    // An empty file reads as an empty script; only a read error on the file itself (badbit) makes
    // this fail.
    return !in.bad();
}

} // namespace

int Play(const Args& args, std::ostream& out, std::ostream& err) {
    std::string png;
    Args files = Positional(args, {"-o"});
    // Once -o and its value are taken out, exactly FORM and SCRIPT must remain.
    if (!Option(args, "-o", png) || files.size() != 2) {
        err << "usage: uxkit2 play FORM SCRIPT [-o OUT.png] [--design]\n";
        return 2;
    }
    std::string script;
    if (!ReadScript(files[1], script)) {
        err << "uxkit2 play: cannot read the script " << files[1] << "\n";
        return 1;
    }
    // A scripted run never launches the desktop's browser or mail program: links answer "cannot open".
    setenv("UXKIT2_SHELL_OPEN", "off", 0);
    plat::System sys;
    auto& backend = sys.service<plat::HeadlessBackend>();
    auto form = LoadForm("play", files[0], !HasFlag(args, "--design"), err);
    if (!form) return 1;
    int bad = 0;
    {
        ScriptPlayer player(backend, form, out);
        try {
            form->Show();
            backend.Pump();
        } catch (const plat::host::Error& e) {
            out << "error " << e.Number() << " \"" << e.Description() << "\" " << e.Source() << "\n";
        }
        bad = player.Play(script);
    }
    // The capture happens after the player's hooks are gone but before Unload, while the window
    // still exists.
    std::string problem = png.empty() ? std::string() : SaveWindowImage(backend, form->hWnd(), png);
    form->Unload();
    out.flush();
    if (!problem.empty()) {
        err << "uxkit2 play: " << problem << "\n";
        return 1;
    }
    // bad counts the script lines that could not be run; a single one makes the exit code 1.
    return bad ? 1 : 0;
}

int Play(const Args& args) {
    return Play(args, std::cout, std::cerr);
}

} // namespace uxkit2tool
