// The uxkit2 command-line tool: one function per command, looked up by name.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "IlsCommand.h"
#include "PrimitivesSample.h"
#include "core/System.h"
#include "gdi/Gdi.h"
#include "gdi/ImageCodec.h"

namespace {

using Args = std::vector<std::string>;

constexpr const char* kUsage =
    "usage: uxkit2 COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  gallery [-o OUT.png]   render the gallery headless to OUT.png (default gallery.png)\n"
    "  help                   this text\n"
    "  ils info|export|import image-list files: show, write each image as PNG, make from a folder\n";

// The value after `flag` in args, or `fallback`; false when the flag is there without a value.
bool Option(const Args& args, const char* flag, std::string& value) {
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == flag) {
            if (i + 1 >= args.size()) return false;
            value = args[i + 1];
        }
    return true;
}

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
    {"gallery", &Gallery},
    {"ils", &uxkit2tool::Ils},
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
