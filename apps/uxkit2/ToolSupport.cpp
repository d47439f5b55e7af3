/*
 * Helpers the uxkit2 commands share: scanning arguments for flags and values, parsing a WxH size,
 * saving a window or screen region as PNG, and loading a form with load errors reported as one
 * line.
 */
#include "ToolSupport.h"

#include <algorithm>
#include <charconv>

#include "uxkit2/framework/Library.h"
#include "uxkit2/host/HostError.h"

namespace uxkit2tool {

bool Option(const Args& args, const char* flag, std::string& value) {
    // Every occurrence is scanned, so the last value given wins, and a flag left at the very end
    // makes the call false.
    for (size_t i = 0; i < args.size(); ++i)
        if (args[i] == flag) {
            if (i + 1 >= args.size()) return false;
            value = args[i + 1];
        }
    return true;
}

bool HasFlag(const Args& args, const char* flag) {
    return std::find(args.begin(), args.end(), flag) != args.end();
}

Args Positional(const Args& args, const std::vector<std::string>& valued) {
    Args out;
    for (size_t i = 0; i < args.size(); ++i) {
        // A valued flag swallows the next argument too, e.g. {"-o","out.png","--quiet","a.frm"}
        // with valued {"-o"} gives {"a.frm"}; a lone "-" is kept.
        if (std::find(valued.begin(), valued.end(), args[i]) != valued.end()) {
            ++i;
            continue;
        }
        if (args[i].size() > 1 && args[i][0] == '-') continue;
        out.push_back(args[i]);
    }
    return out;
}

namespace {

bool ParseDimension(std::string_view text, int& value) {
    // The number must fill the whole text, so "12px" fails; a minus sign parses but the range
    // check rejects it.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 1 &&
           value <= plat::kMaxWindowExtent;
}

} // namespace

bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x or X, so "10x20x30" leaves "20x30" for the height, which fails.
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::string_view s(text);
    return ParseDimension(s.substr(0, x), width) && ParseDimension(s.substr(x + 1), height);
}

std::string SaveWindowImage(plat::HeadlessBackend& backend, plat::HWND hwnd, const std::string& png,
                            const std::vector<plat::HWND>& above) {
    plat::RECT r;
    if (!plat::GetWindowRect(hwnd, &r)) return "the form has no window";
    if (r.empty())
        return "the form is " + std::to_string(r.width()) + " x " + std::to_string(r.height()) +
               " pixels: there is nothing to draw";
    if (above.empty()) {
        auto image = backend.WindowShot(hwnd);
        if (!image || !plat::WritePngFile(png, *image)) return "cannot write " + png;
        return {};
    }
    // Form {0,0,100,100} and menu {80,20,200,60} give {0,0,200,100}; windows with no rectangle are
    // skipped.
    for (plat::HWND h : above) {
        plat::RECT a;
        if (!plat::GetWindowRect(h, &a)) continue;
        r = plat::RECT{std::min(r.left, a.left), std::min(r.top, a.top), std::max(r.right, a.right),
                       std::max(r.bottom, a.bottom)};
    }
    auto screen = backend.Screenshot();
    if (!screen) return "cannot write " + png;
    // Clipping to the screen bitmap keeps the row copy below inside it.
    r = plat::IntersectRects(r, plat::RECT{0, 0, screen->width, screen->height});
    if (r.empty()) return "the form is off the screen: there is nothing to draw";
    plat::gdi::Bitmap part(r.width(), r.height(), 32);
    for (int y = 0; y < r.height(); ++y)
        std::copy_n(screen->row(r.top + y) + r.left, r.width(), part.row(y));
    if (!plat::WritePngFile(png, part)) return "cannot write " + png;
    return {};
}

std::shared_ptr<plat::host::Form> LoadForm(const std::string& command, const std::string& path, bool userMode,
                                           std::ostream& err) {
    try {
        return plat::host::Form::LoadFile(path, userMode, uxkit2::Types());
    } catch (const plat::host::Error& e) {
        err << "uxkit2 " << command << ": " << e.Description() << "\n";
    }
    return nullptr;
}

} // namespace uxkit2tool
