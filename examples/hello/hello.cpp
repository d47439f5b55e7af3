// Hello, UxKit2: a form loaded from its file, with a C++ handler on its push button's Click that moves
// the progress bar on by a quarter (and from full back to empty). It runs in a real window until the
// window is closed; with --headless it runs without a display instead, clicks the button itself
// through the mouse, and writes the window to a PNG.
//
//   hello [--headless] [-o OUT.png] [FORM]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>

#include <uxkit2/backend/HeadlessBackend.h>
#include <uxkit2/backend/SdlBackend.h>
#include <uxkit2/core/System.h>
#include <uxkit2/framework/Library.h>
#include <uxkit2/host/Form.h>
#include <uxkit2/host/HostError.h>
#include <uxkit2/user/User.h>

namespace {

using plat::host::DispatchObject;
using plat::host::EventInfo;
using plat::host::Variant;

struct Options {
    bool headless = false;
    std::string out = "hello.png";
    std::string form;
};

bool ReadOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0)
            options.headless = true;
        else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            options.out = argv[++i];
        else if (argv[i][0] != '-' && options.form.empty())
            options.form = argv[i];
        else
            return false;
    }
    // The form ships beside the program.
    if (options.form.empty())
        options.form = (std::filesystem::path(argv[0]).parent_path() / "hello.uxf").string();
    return true;
}

// The click handler: the bar moves on by a quarter of its range, and from full back to empty.
void ConnectStep(plat::host::Form& form) {
    auto button = form.Find("cmdStep");
    auto bar = form.Find("pgbProgress");
    button->Object()->Connect("Click", [bar](DispatchObject&, const EventInfo&, std::span<Variant>) {
        const int32_t min = plat::host::CLng(bar->Get("Min"));
        const int32_t max = plat::host::CLng(bar->Get("Max"));
        const int32_t value = plat::host::CLng(bar->Get("Value"));
        bar->Put("Value", value >= max ? min : std::min(max, value + (max - min) / 4));
        std::printf("Click: pgbProgress.Value = %d\n", plat::host::CLng(bar->Get("Value")));
    });
}

// Without a display: the button is clicked in its middle with the mouse, as a person would, and the
// window is written to a PNG.
int RunHeadless(plat::System& sys, plat::host::Form& form, const std::string& out) {
    auto& screen = sys.service<plat::HeadlessBackend>();
    form.Show();
    plat::DoEvents();
    plat::HWND button = plat::host::Form::ControlOf(*form.Find("cmdStep"))->Surface()->hWnd();
    plat::RECT r{};
    plat::GetClientRect(button, &r);
    plat::POINT middle{r.right / 2, r.bottom / 2};
    plat::ClientToScreen(button, &middle);
    screen.Click(middle.x, middle.y);
    plat::DoEvents();
    if (!screen.SaveWindowShot(form.hWnd(), out)) {
        std::fprintf(stderr, "hello: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    return 0;
}

// In a real window until it is closed.
int RunInWindow(plat::host::Form& form) {
    form.Show();
    plat::HWND hwnd = form.hWnd();
    plat::RunModalLoop([hwnd] { return !plat::IsWindow(hwnd); });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: hello [--headless] [-o OUT.png] [FORM]\n");
        return 2;
    }
    plat::System sys;
    // The real backend goes in before anything makes a window.
    if (!options.headless && !sys.service<plat::SdlBackend>().ok()) {
        std::fprintf(stderr, "hello: no display to show a window on (try --headless)\n");
        return 1;
    }
    try {
        // Types() is the library's type library, from which the form creates its controls by ProgID.
        auto form = plat::host::Form::LoadFile(options.form, true, uxkit2::Types());
        ConnectStep(*form);
        int result = options.headless ? RunHeadless(sys, *form, options.out) : RunInWindow(*form);
        form->Unload();
        return result;
    } catch (const plat::host::Error& e) {
        std::fprintf(stderr, "hello: %s\n", e.Description().c_str());
        return 1;
    }
}
