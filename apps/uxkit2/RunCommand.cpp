#include "RunCommand.h"

#include <iostream>

#include "ToolSupport.h"
#include "uxkit2/backend/SdlBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/user/User.h"

namespace uxkit2tool {

int Run(const Args& args) {
    Args files = Positional(args, {});
    if (files.size() != 1) {
        std::cerr << "usage: uxkit2 run FORM [--design]\n";
        return 2;
    }
    plat::System sys;
    // The real backend goes in before anything makes a window, so the headless one is never attached.
    auto& sdl = sys.service<plat::SdlBackend>();
    if (!sdl.ok()) {
        std::cerr << "uxkit2 run: no display to show a window on (try uxkit2 render)\n";
        return 1;
    }
    auto form = LoadForm("run", files[0], !HasFlag(args, "--design"), std::cerr);
    if (!form) return 1;
    form->Show();
    plat::HWND hwnd = form->hWnd();
    // Until the window is closed (its frame's close button, Alt+F4) or no more input can come.
    plat::RunModalLoop([hwnd] { return !plat::IsWindow(hwnd); });
    form->Unload();
    return 0;
}

} // namespace uxkit2tool
