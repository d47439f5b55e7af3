// The uxkit2 command-line tool: one function per command, looked up by name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "IlsCommand.h"
#include "PlayCommand.h"
#include "PrimitivesSample.h"
#include "RenderCommand.h"
#include "RunCommand.h"
#include "ToolSupport.h"
#include "TypelibCommand.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/backend/SdlBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/gdi/ImageCodec.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/HostError.h"
#include "uxkit2/services/Shell.h"
#include "uxkit2/user/User.h"

namespace {

using uxkit2tool::Args;
using uxkit2tool::HasFlag;
using uxkit2tool::Option;

constexpr const char* kUsage =
    "usage: uxkit2 COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  gallery [-o OUT.png] [--headless] [--primitives] [--form FILE]\n"
    "                         show the gallery form in a window; without a display, with --headless or\n"
    "                         with -o, render it to OUT.png (default gallery.png). --primitives renders\n"
    "                         the drawing primitives sheet instead\n"
    "  help                   this text\n"
    "  ils info|export|import|store\n"
    "                         image-list files: show, write each image as PNG, make from a folder, put\n"
    "                         into an image list control of a form file\n"
    "  play FORM SCRIPT [-o OUT.png] [--design]\n"
    "                         drive a form headless from a script; print its events and errors\n"
    "  render FORM -o OUT.png [--design] [--size WxH]\n"
    "                         load a form headless and write a screenshot of its window\n"
    "  run FORM [--design]    show a form in a real window until it is closed\n"
    "  typelib                print the type library\n";

bool WriteFile(const std::string& path, const plat::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

int PrimitivesSheet(const std::string& out) {
    plat::System sys;
    plat::GdiObject bitmap;
    {
        plat::MemoryDC sheet(0, uxkit2tool::kSampleWidth, uxkit2tool::kSampleHeight);
        uxkit2tool::PaintPrimitivesSample(sheet.dc());
        bitmap = sheet.TakeBitmap();
    }
    auto png = plat::EncodePng(bitmap.get());
    if (!png) {
        std::fprintf(stderr, "uxkit2 gallery: %s\n", png.error().c_str());
        return 1;
    }
    if (!WriteFile(out, png.value())) {
        std::fprintf(stderr, "uxkit2 gallery: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

// The gallery form: given with --form, else the one installed with the tool, in share/uxkit2/examples
// beside the tool's bin folder. The build tree is laid out the same way, so the tool finds the
// gallery wherever it was built or installed to, and wherever it is run from.
std::string GalleryForm(const Args& args) {
    std::string form;
    Option(args, "--form", form);
    if (!form.empty()) return form;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (self.parent_path().parent_path() / "share/uxkit2/examples/gallery.uxf").string();
}

bool HasDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Runs the form in real windows until its window is closed.
int ShowGallery(plat::System& sys, const std::string& path) {
    auto form = plat::host::Form::LoadFile(path, true, uxkit2::Types());
    form->Show();
    plat::HWND hwnd = form->hWnd();
    // Closing the gallery's window ends the program.
    plat::WNDPROC previous = 0;
    plat::WNDPROC quit = plat::RegisterWindowProc(
        [&previous](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) -> plat::LRESULT {
            if (m == plat::WM_DESTROY) plat::PostQuitMessage(0);
            return plat::CallWindowProc(previous, h, m, w, l);
        });
    previous = static_cast<plat::WNDPROC>(
        plat::SetWindowLong(hwnd, plat::GWL_WNDPROC, static_cast<plat::LONG>(quit)));
    sys.service<plat::SdlBackend>().Present();
    plat::RunMessageLoop();
    form->Unload();
    plat::UnregisterWindowProc(quit);
    return 0;
}

int RenderGallery(plat::System& sys, const std::string& path, const std::string& out) {
    auto& screen = sys.service<plat::HeadlessBackend>();
    auto form = plat::host::Form::LoadFile(path, true, uxkit2::Types());
    form->Show();
    plat::DoEvents();
    std::string problem = uxkit2tool::SaveWindowImage(screen, form->hWnd(), out);
    form->Unload();
    if (!problem.empty()) {
        std::fprintf(stderr, "uxkit2 gallery: %s\n", problem.c_str());
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

int Gallery(const Args& args) {
    std::string out;
    std::string form;
    if (!Option(args, "-o", out) || !Option(args, "--form", form)) {
        std::fprintf(stderr, "uxkit2 gallery: -o and --form need a file name\n");
        return 2;
    }
    const bool toFile = !out.empty() || HasFlag(args, "--headless") || !HasDisplay();
    if (out.empty()) out = "gallery.png";
    if (HasFlag(args, "--primitives")) return PrimitivesSheet(out);
    const std::string path = GalleryForm(args);
    plat::System sys;
    // The gallery's links go nowhere while it renders to a file.
    if (toFile) setenv("UXKIT2_SHELL_OPEN", "off", 0);
    try {
        if (!toFile && sys.service<plat::SdlBackend>().ok()) return ShowGallery(sys, path);
        return RenderGallery(sys, path, out);
    } catch (const plat::host::Error& e) {
        std::fprintf(stderr, "uxkit2 gallery: %s\n", e.Description().c_str());
        return 1;
    }
}

struct Command {
    const char* name;
    int (*run)(const Args&);
};

constexpr Command kCommands[] = {
    {"gallery", &Gallery},           {"ils", &uxkit2tool::Ils}, {"play", &uxkit2tool::Play},
    {"render", &uxkit2tool::Render}, {"run", &uxkit2tool::Run}, {"typelib", &uxkit2tool::Typelib},
};

} // namespace

// gcc says it builds with AddressSanitizer by a macro, clang by a feature test.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UXKIT2_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(UXKIT2_ADDRESS_SANITIZER)
// fontconfig loses a few blocks while it parses its configuration files (once per process); in a
// sanitizer build the leak checker is told to let those pass, and only those.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
// The tool's error output is part of what it promises; the checker adds nothing to it.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    const Args args(argv + 2, argv + argc);
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(args);
    std::fprintf(stderr, "uxkit2: unknown command '%s'\n%s", argv[1], kUsage);
    return 2;
}
