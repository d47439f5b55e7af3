// The uxkit2 command-line tool: one function per command, looked up by name.
#include <cstdio>
#include <cstring>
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
#include "core/System.h"
#include "gdi/Gdi.h"
#include "gdi/ImageCodec.h"

namespace {

using uxkit2tool::Args;
using uxkit2tool::Option;

constexpr const char* kUsage =
    "usage: uxkit2 COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  gallery [-o OUT.png]   render the gallery headless to OUT.png (default gallery.png)\n"
    "  help                   this text\n"
    "  ils info|export|import image-list files: show, write each image as PNG, make from a folder\n"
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

int Gallery(const Args& args) {
    std::string out = "gallery.png";
    if (!Option(args, "-o", out)) {
        std::fprintf(stderr, "uxkit2 gallery: -o needs a file name\n");
        return 2;
    }
    plat::System sys;
    plat::HDC screen = plat::GetDC(0);
    plat::HDC dc = plat::CreateCompatibleDC(screen);
    plat::HBITMAP bitmap =
        plat::CreateCompatibleBitmap(screen, uxkit2tool::kSampleWidth, uxkit2tool::kSampleHeight);
    plat::ReleaseDC(0, screen);
    plat::HGDIOBJ old = plat::SelectObject(dc, bitmap);
    uxkit2tool::PaintPrimitivesSample(dc);
    plat::SelectObject(dc, old);
    plat::DeleteDC(dc);
    auto png = plat::EncodePng(bitmap);
    plat::DeleteObject(bitmap);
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

struct Command {
    const char* name;
    int (*run)(const Args&);
};

constexpr Command kCommands[] = {
    {"gallery", &Gallery},           {"ils", &uxkit2tool::Ils}, {"play", &uxkit2tool::Play},
    {"render", &uxkit2tool::Render}, {"run", &uxkit2tool::Run}, {"typelib", &uxkit2tool::Typelib},
};

} // namespace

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
