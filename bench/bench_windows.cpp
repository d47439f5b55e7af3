// The window system's costs, each next to a baseline measured in the same run:
// - SendMessage next to a plain call of the same procedure;
// - a system colour and a service looked up, next to a load from an array;
// - a full repaint of N windows (every window erased and painted, then the screen composed) next to
//   N FillRects of the same windows' areas, for N = 30, 300 and 3 000: both grow with N alike;
// - painting every pending window in paint order (paintAll) for the same N: the cost per window stays
//   flat, as finding the next window to paint does not walk the windows;
// - changing one button's caption on a form of 10 and of 1 000 buttons, one turn of the message loop
//   and the composition of the screen, next to the repaint of that button alone: the same on both
//   forms, as only the button's rectangle is composed again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"
#include "uxkit2/user/UserDraw.h"
#include "uxkit2/user/WindowManager.h"

namespace {

constexpr int kPerPanel = 9;                                      // a panel and its children: ten windows
constexpr int kLeafW = 40, kLeafH = 20;                           // a leaf window
constexpr int kPanelW = 3 * kLeafW + 2, kPanelH = 3 * kLeafH + 2; // three by three leaves and a border
constexpr int kButtonW = 75, kButtonH = 23;

plat::LRESULT Handler(plat::HWND, plat::UINT msg, plat::WPARAM w, plat::LPARAM l) {
    return msg == plat::WM_USER ? static_cast<plat::LRESULT>(w) + l : 0;
}

// Paints like a push button: its face, a raised edge and the caption in the middle.
void PaintButton(plat::HWND h) {
    plat::PAINTSTRUCT ps;
    plat::HDC dc = plat::BeginPaint(h, &ps);
    plat::RECT r;
    plat::GetClientRect(h, &r);
    plat::FillRect(dc, &r, plat::GetSysColorBrush(plat::COLOR_3DFACE));
    plat::DrawEdge(dc, &r, plat::EDGE_RAISED, plat::BF_RECT);
    char text[64];
    int n = plat::GetWindowText(h, text, sizeof text);
    plat::SetBkMode(dc, plat::TRANSPARENT);
    plat::DrawText(dc, text, n, &r, plat::DT_CENTER | plat::DT_VCENTER | plat::DT_SINGLELINE);
    plat::EndPaint(h, &ps);
}

void RegisterClasses() {
    plat::WNDCLASS wc;
    wc.lpfnWndProc = plat::RegisterWindowProc([](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        if (m == plat::WM_USER) return Handler(h, m, w, l);
        return plat::DefWindowProc(h, m, w, l);
    });
    wc.lpszClassName = "BenchWnd";
    wc.hbrBackground = plat::GetSysColorBrush(plat::COLOR_3DFACE);
    plat::RegisterClass(&wc);
    wc.lpfnWndProc = plat::RegisterWindowProc([](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
        if (m != plat::WM_PAINT) return plat::DefWindowProc(h, m, w, l);
        PaintButton(h);
        return plat::LRESULT{0};
    });
    wc.lpszClassName = "BenchButton";
    wc.hbrBackground = 0;
    plat::RegisterClass(&wc);
}

// A form of `windows` child windows: panels of nine leaves each, laid out in a grid on a borderless
// top-level window just large enough to hold them, on a screen of the same size; so every window,
// the form and the screen grow with the number of windows alike.
struct Tree {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    plat::user::WindowManager& wm = sys.service<plat::user::WindowManager>();
    plat::HWND top = 0;
    plat::HWND leaf = 0;
    std::vector<plat::RECT> areas; // every window's rectangle, the form's included

    explicit Tree(int windows) {
        RegisterClasses();
        int panels = std::max(1, windows / (kPerPanel + 1));
        int columns = 1;
        while (columns * columns < panels)
            ++columns;
        int rows = (panels + columns - 1) / columns;
        screen.SetScreenSize(columns * kPanelW, rows * kPanelH);
        top = plat::CreateWindowEx(0, "BenchWnd", "Form", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0,
                                   columns * kPanelW, rows * kPanelH, 0, 0, 0, nullptr);
        areas.push_back(plat::RECT{0, 0, columns * kPanelW, rows * kPanelH});
        for (int p = 0; p < panels; ++p) {
            int x = (p % columns) * kPanelW, y = (p / columns) * kPanelH;
            plat::HWND panel =
                plat::CreateWindowEx(0, "BenchWnd", "", plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_BORDER,
                                     x, y, kPanelW, kPanelH, top, p + 1, 0, nullptr);
            areas.push_back(plat::RECT{x, y, x + kPanelW, y + kPanelH});
            for (int c = 0; c < kPerPanel; ++c) {
                int lx = (c % 3) * kLeafW, ly = (c / 3) * kLeafH;
                leaf = plat::CreateWindowEx(0, "BenchWnd", "", plat::WS_CHILD | plat::WS_VISIBLE, lx, ly,
                                            kLeafW, kLeafH, panel, c + 1, 0, nullptr);
                areas.push_back(plat::RECT{x + 1 + lx, y + 1 + ly, x + 1 + lx + kLeafW, y + 1 + ly + kLeafH});
            }
        }
        screen.Pump();
        wm.screenImage();
    }
};

// A flat form of push-button-like windows, 75 x 23 pixels each, in rows.
struct ButtonForm {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    plat::user::WindowManager& wm = sys.service<plat::user::WindowManager>();
    plat::HWND form = 0;
    plat::HWND button = 0; // one in the middle

    explicit ButtonForm(int buttons) {
        RegisterClasses();
        constexpr int kColumns = 13;
        int rows = (buttons + kColumns - 1) / kColumns;
        screen.SetScreenSize(kColumns * kButtonW + 8, rows * kButtonH + 27);
        form = plat::CreateWindowEx(0, "BenchWnd", "Form", plat::WS_OVERLAPPEDWINDOW | plat::WS_VISIBLE, 0, 0,
                                    kColumns * kButtonW + 8, rows * kButtonH + 27, 0, 0, 0, nullptr);
        for (int i = 0; i < buttons; ++i) {
            std::string caption = "Command" + std::to_string(i + 1);
            plat::HWND b =
                plat::CreateWindowEx(0, "BenchButton", caption.c_str(), plat::WS_CHILD | plat::WS_VISIBLE,
                                     (i % kColumns) * kButtonW, (i / kColumns) * kButtonH, kButtonW, kButtonH,
                                     form, i + 1, 0, nullptr);
            if (i == buttons / 2) button = b;
        }
        screen.Pump();
        wm.screenImage();
    }
};

void BM_PlainProcedureCall(benchmark::State& state) {
    auto* volatile fn = &Handler;
    plat::WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fn(1, plat::WM_USER, ++i, 1));
}

void BM_SendMessageToALeaf(benchmark::State& state) {
    Tree tree(300);
    plat::WPARAM i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::SendMessage(tree.leaf, plat::WM_USER, ++i, 1));
}

// The baseline of the lookups below: a load from an array of colours.
void BM_LoadOfAColour(benchmark::State& state) {
    std::array<plat::COLORREF, 32> colours{};
    auto* volatile table = colours.data();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(table[++i & 15]);
}

void BM_GetSysColor(benchmark::State& state) {
    plat::System sys;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::GetSysColor(++i & 15));
}

void BM_ServiceLookup(benchmark::State& state) {
    plat::System sys;
    for (auto _ : state)
        benchmark::DoNotOptimize(&sys.service<plat::user::WindowManager>());
}

// The baseline of a full repaint: one FillRect of each window's area, on a bitmap of the screen's size.
void BM_FillRectOfEveryWindow(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    plat::HDC screen = plat::GetDC(0);
    plat::HDC dc = plat::CreateCompatibleDC(screen);
    plat::HBITMAP bm = plat::CreateCompatibleBitmap(screen, tree.areas[0].right, tree.areas[0].bottom);
    plat::ReleaseDC(0, screen);
    plat::HGDIOBJ old = plat::SelectObject(dc, bm);
    plat::HBRUSH brush = plat::CreateSolidBrush(plat::RGB(1, 2, 3));
    for (auto _ : state) {
        for (const plat::RECT& r : tree.areas)
            plat::FillRect(dc, &r, brush);
        benchmark::ClobberMemory();
    }
    state.counters["windows"] = static_cast<double>(tree.areas.size());
    state.counters["per_window"] =
        benchmark::Counter(static_cast<double>(tree.areas.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    plat::DeleteObject(brush);
    plat::SelectObject(dc, old);
    plat::DeleteObject(bm);
    plat::DeleteDC(dc);
}

void BM_FullRepaintOfTheForm(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plat::RedrawWindow(tree.top, nullptr, 0,
                           plat::RDW_INVALIDATE | plat::RDW_ERASE | plat::RDW_FRAME | plat::RDW_ALLCHILDREN);
        tree.wm.paintAll();
        benchmark::DoNotOptimize(tree.wm.screenImage().px.data());
    }
    state.counters["windows"] = static_cast<double>(tree.areas.size());
    state.counters["per_window"] =
        benchmark::Counter(static_cast<double>(tree.areas.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every window invalidated, then painted one after the other as nextWindowToPaint hands them out.
void BM_PaintAllInPaintOrder(benchmark::State& state) {
    Tree tree(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plat::RedrawWindow(tree.top, nullptr, 0,
                           plat::RDW_INVALIDATE | plat::RDW_ERASE | plat::RDW_ALLCHILDREN);
        tree.wm.paintAll();
    }
    state.counters["windows"] = static_cast<double>(tree.areas.size());
    state.counters["per_window"] =
        benchmark::Counter(static_cast<double>(tree.areas.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline of a caption change: the button's own repaint, nothing else.
void BM_RepaintOfOneButton(benchmark::State& state) {
    ButtonForm f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        plat::InvalidateRect(f.button, nullptr, 0);
        plat::UpdateWindow(f.button);
    }
}

// A new caption, one turn of the message loop (which paints the button) and the screen composed.
void BM_CaptionChangeLoopTurnAndComposition(benchmark::State& state) {
    ButtonForm f(static_cast<int>(state.range(0)));
    const char* captions[] = {"Command1", "Command2"};
    int i = 0;
    for (auto _ : state) {
        plat::SetWindowText(f.button, captions[++i & 1]);
        plat::InvalidateRect(f.button, nullptr, 0);
        plat::DoEvents();
        benchmark::DoNotOptimize(f.wm.screenImage().px.data());
    }
}

} // namespace

BENCHMARK(BM_PlainProcedureCall);
BENCHMARK(BM_SendMessageToALeaf);
BENCHMARK(BM_LoadOfAColour);
BENCHMARK(BM_GetSysColor);
BENCHMARK(BM_ServiceLookup);
BENCHMARK(BM_FillRectOfEveryWindow)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_FullRepaintOfTheForm)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_PaintAllInPaintOrder)->Arg(30)->Arg(300)->Arg(3000);
BENCHMARK(BM_RepaintOfOneButton)->Arg(10)->Arg(1000);
BENCHMARK(BM_CaptionChangeLoopTurnAndComposition)->Arg(10)->Arg(1000);
