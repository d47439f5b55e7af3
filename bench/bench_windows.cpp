// A form-like tree of a few hundred windows: the cost of SendMessage next to a plain call of the same
// procedure, and of a full repaint (every window erased and painted, then the screen composed) next to
// a FillRect of the whole screen.
#include <benchmark/benchmark.h>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/User.h"
#include "uxkit2/user/WindowManager.h"

namespace {

constexpr int kPanels = 12, kPerPanel = 24; // 12 + 12 x 24 = 300 child windows

plat::LRESULT Handler(plat::HWND, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
    return msg == plat::WM_USER ? static_cast<plat::LRESULT>(w) + l : 0;
}

struct Form {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    plat::HWND top = 0;
    plat::HWND leaf = 0;
    Form() {
        plat::WNDPROC proc =
            plat::RegisterWindowProc([](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
                if (m == plat::WM_USER) return Handler(h, m, w, l);
                return plat::DefWindowProc(h, m, w, l);
            });
        plat::WNDCLASS wc;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "BenchWnd";
        wc.hbrBackground = plat::GetSysColorBrush(plat::COLOR_3DFACE);
        plat::RegisterClass(&wc);
        top = plat::CreateWindowEx(0, "BenchWnd", "Form", plat::WS_OVERLAPPEDWINDOW | plat::WS_VISIBLE, 0, 0,
                                   1024, 768, 0, 0, 0, nullptr);
        for (int p = 0; p < kPanels; ++p) {
            plat::HWND panel =
                plat::CreateWindowEx(0, "BenchWnd", "", plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_BORDER,
                                     (p % 4) * 250, (p / 4) * 240, 245, 235, top, p + 1, 0, nullptr);
            for (int c = 0; c < kPerPanel; ++c)
                leaf = plat::CreateWindowEx(0, "BenchWnd", "", plat::WS_CHILD | plat::WS_VISIBLE,
                                            (c % 4) * 60 + 2, (c / 4) * 38 + 2, 56, 34, panel, c + 1, 0,
                                            nullptr);
        }
        screen.Pump();
    }
};

void BM_PlainProcedureCall(benchmark::State& state) {
    auto* volatile fn = &Handler;
    plat::WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fn(1, plat::WM_USER, ++i, 1));
}

void BM_SendMessageToALeaf(benchmark::State& state) {
    Form form;
    plat::WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::SendMessage(form.leaf, plat::WM_USER, ++i, 1));
}

void BM_FillRectOfTheScreen(benchmark::State& state) {
    plat::System sys;
    plat::HDC screen = plat::GetDC(0);
    plat::HDC dc = plat::CreateCompatibleDC(screen);
    plat::HBITMAP bm = plat::CreateCompatibleBitmap(screen, 1024, 768);
    plat::ReleaseDC(0, screen);
    plat::HGDIOBJ old = plat::SelectObject(dc, bm);
    plat::HBRUSH brush = plat::CreateSolidBrush(plat::RGB(1, 2, 3));
    plat::RECT r{0, 0, 1024, 768};
    for (auto _ : state) {
        plat::FillRect(dc, &r, brush);
        benchmark::ClobberMemory();
    }
    plat::DeleteObject(brush);
    plat::SelectObject(dc, old);
    plat::DeleteObject(bm);
    plat::DeleteDC(dc);
}

void BM_FullRepaintOfTheForm(benchmark::State& state) {
    Form form;
    auto& wm = form.sys.service<plat::user::WindowManager>();
    for (auto _ : state) {
        plat::RedrawWindow(form.top, nullptr, 0,
                           plat::RDW_INVALIDATE | plat::RDW_ERASE | plat::RDW_FRAME | plat::RDW_ALLCHILDREN);
        wm.paintAll();
        benchmark::DoNotOptimize(wm.screenImage().px.data());
    }
}

} // namespace

BENCHMARK(BM_PlainProcedureCall);
BENCHMARK(BM_SendMessageToALeaf);
BENCHMARK(BM_FillRectOfTheScreen);
BENCHMARK(BM_FullRepaintOfTheForm);
