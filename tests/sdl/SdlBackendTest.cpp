// The SDL2 backend on an X display (the test's own Xvfb when no display is set): the window on the
// display shows the same pixels as the headless render of the same form.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/backend/SdlBackend.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/User.h"
#include "uxkit2/user/WindowManager.h"

// Last: the X headers define macros (None, Bool, Status) that clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace plat;

// The display libraries (the desktop bus, X drivers loaded and unloaded by SDL) keep a few allocations
// past exit that the leak checker cannot attribute; this executable holds only the display test, so
// leak checking is left to the other test executables, which cover the same platform code.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

// Xlib entry points, looked up at run time so that only this test needs the X library.
struct Xlib {
    void* lib = dlopen("libX11.so.6", RTLD_NOW);
    decltype(&XOpenDisplay) open =
        lib ? reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(lib, "XOpenDisplay")) : nullptr;
    decltype(&XCloseDisplay) close =
        lib ? reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(lib, "XCloseDisplay")) : nullptr;
    decltype(&XGetImage) getImage =
        lib ? reinterpret_cast<decltype(&XGetImage)>(dlsym(lib, "XGetImage")) : nullptr;
    decltype(&XSync) sync = lib ? reinterpret_cast<decltype(&XSync)>(dlsym(lib, "XSync")) : nullptr;
    bool ok() const { return open && close && getImage && sync; }
    ~Xlib() {
        if (lib) dlclose(lib);
    }
};

// An Xvfb of the test's own, started only when there is no display.
class OwnDisplay {
  public:
    explicit OwnDisplay(Xlib& x) {
        if (std::getenv("DISPLAY") || access("/usr/bin/Xvfb", X_OK) != 0) return;
        std::string name = ":" + std::to_string(90 + getpid() % 100);
        pid_ = fork();
        if (pid_ == 0) {
            execl("/usr/bin/Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 100 && pid_ > 0; ++i) {
            if (Display* d = x.open(name.c_str())) {
                x.close(d);
                setenv("DISPLAY", name.c_str(), 1);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~OwnDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            unsetenv("DISPLAY");
        }
    }

  private:
    pid_t pid_ = -1;
};

// The colour the child paints its block in; the test changes it to repaint the child alone.
COLORREF g_block = RGB(200, 30, 40);

HWND BuildForm() {
    WNDCLASS wc;
    wc.lpfnWndProc = RegisterWindowProc([](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_PAINT && GetWindowLong(h, GWL_ID) == 5) {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH b = CreateSolidBrush(g_block);
            RECT r{4, 4, 40, 20};
            FillRect(dc, &r, b);
            DeleteObject(b);
            EndPaint(h, &ps);
            return 0;
        }
        return DefWindowProc(h, m, w, l);
    });
    wc.lpszClassName = "SdlForm";
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    RegisterClass(&wc);
    HWND form = CreateWindowEx(0, "SdlForm", "Form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 220, 140, 0, 0,
                               0, nullptr);
    CreateWindowEx(WS_EX_CLIENTEDGE, "SdlForm", "", WS_CHILD | WS_VISIBLE, 10, 10, 120, 60, form, 5, 0,
                   nullptr);
    return form;
}

// How many pixels of the display's 220 x 140 at (50, 40) differ from the image.
int DifferingPixels(Xlib& x, const gdi::Bitmap& expected) {
    Display* d = x.open(nullptr);
    if (!d) return -1;
    x.sync(d, False);
    XImage* img = x.getImage(d, DefaultRootWindow(d), 50, 40, 220, 140, AllPlanes, ZPixmap);
    if (!img) {
        x.close(d);
        return -1;
    }
    int differing = 0;
    for (int yy = 0; yy < 140; ++yy)
        for (int xx = 0; xx < 220; ++xx) {
            unsigned long p = img->f.get_pixel(img, xx, yy);
            COLORREF shown = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            differing += shown != (expected.row(yy)[xx] & 0xFFFFFF);
        }
    img->f.destroy_image(img);
    x.close(d);
    return differing;
}

std::unique_ptr<gdi::Bitmap> HeadlessShot() {
    System headless;
    headless.service<HeadlessBackend>();
    HWND form = BuildForm();
    return headless.service<HeadlessBackend>().WindowShot(form);
}

} // namespace

TEST(SdlBackendTest, TheWindowOnTheDisplayShowsTheHeadlessPixels) {
    Xlib x;
    if (!x.ok()) GTEST_SKIP() << "no X library";
    OwnDisplay own(x);
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display and no Xvfb";

    g_block = RGB(200, 30, 40);
    std::unique_ptr<gdi::Bitmap> expected = HeadlessShot();
    ASSERT_TRUE(expected);

    System sys;
    SdlBackend& sdl = sys.service<SdlBackend>();
    ASSERT_TRUE(sdl.ok());
    HWND form = BuildForm();
    for (int i = 0; i < 20; ++i)
        sdl.idle(0); // show the window and take the display's events
    ASSERT_NE(sdl.NativeWindow(form), nullptr);
    EXPECT_EQ(DifferingPixels(x, *expected), 0);

    // Repainting the child alone sends only its rectangle to the display; the window shows the same
    // pixels as the headless render of the form in that state.
    g_block = RGB(20, 160, 60);
    auto changed = HeadlessShot();
    ASSERT_TRUE(changed);
    InvalidateRect(GetWindow(form, GW_CHILD), nullptr, FALSE);
    for (int i = 0; i < 5; ++i)
        sdl.idle(0);
    EXPECT_EQ(DifferingPixels(x, *changed), 0);

    // Interrupt and terminate still end the program: the signals keep the program's own disposition,
    // SDL does not turn them into a quit request. (Checked here, on the display already open: a second
    // start of SDL's video in one process sometimes finds no X11 when the machine is busy.)
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signal;
    }
}
