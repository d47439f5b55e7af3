/*
 * Loads a form headless, shows it, and writes a PNG screenshot of its window. With --size the
 * window is resized before capture, then pending messages are pumped so it paints. An error a
 * control raises while showing becomes the reported problem. After a successful load the form is
 * unloaded on every path. The exit code is 2 for a bad command line or size, 1 for a load or
 * capture problem, and 0 with a "wrote" line on out.
 */
#include "RenderCommand.h"

#include <iostream>

#include "ToolSupport.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/user/User.h"

namespace uxkit2tool {

int Render(const Args& args, std::ostream& out, std::ostream& err) {
    std::string png, size;
    Args files = Positional(args, {"-o", "--size"});
    // -o is required here: an empty png counts as a wrong command line.
    if (!Option(args, "-o", png) || !Option(args, "--size", size) || files.size() != 1 || png.empty()) {
        err << "usage: uxkit2 render FORM -o OUT.png [--design] [--size WxH]\n";
        return 2;
    }
    int width = 0, height = 0;
    if (!size.empty() && !ParseSize(size, width, height)) {
        err << "uxkit2 render: --size wants WIDTHxHEIGHT in pixels, each from 1 to " << plat::kMaxWindowExtent
            << ", not \"" << size << "\"\n";
        return 2;
    }
    plat::System sys;
    auto& backend = sys.service<plat::HeadlessBackend>();
    auto form = LoadForm("render", files[0], !HasFlag(args, "--design"), err);
    if (!form) return 1;
    std::string problem;
    try {
        form->Show();
        if (!size.empty()) {
            plat::RECT r;
            plat::GetWindowRect(form->hWnd(), &r);
            // The window keeps its top-left corner and only its outer width and height change;
            // TRUE asks for a repaint.
            plat::MoveWindow(form->hWnd(), r.left, r.top, width, height, plat::TRUE);
        }
        // Pumping after the resize lets the move and paint messages be handled before the window
        // is captured.
        backend.Pump();
        problem = SaveWindowImage(backend, form->hWnd(), png);
    } catch (const plat::host::Error& e) {
        // Raised by a control while the form was shown (its Show or Resize).
        problem = e.Description();
    }
    form->Unload();
    if (!problem.empty()) {
        err << "uxkit2 render: " << problem << "\n";
        return 1;
    }
    out << "wrote " << png << "\n";
    return 0;
}

int Render(const Args& args) {
    return Render(args, std::cout, std::cerr);
}

} // namespace uxkit2tool
