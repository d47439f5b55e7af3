// Moving the highlight in a tracked menu of 200 entries, one step down (the entry left and the entry
// reached drawn again, WM_MENUSELECT sent to the owner), next to filling the same two rectangles
// through a DC of the menu window, in the same iteration. Owner-drawn entries are filled by the owner
// with one brush, as a library drawing its own entries does at the least; text entries are drawn by
// the platform (captions through DrawText).
#include <benchmark/benchmark.h>

#include <string>

#include "ThreadClock.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/user/MenuTracker.h"
#include "uxkit2/user/User.h"

namespace {

using uxbench::ThreadSeconds;

constexpr int kEntries = 200;

void MoveHighlight(benchmark::State& state, bool ownerDrawn) {
    plat::System sys;
    auto& screen = sys.service<plat::HeadlessBackend>();
    const plat::HBRUSH brush = plat::CreateSolidBrush(plat::RGB(10, 200, 30));
    const plat::WNDPROC proc =
        plat::RegisterWindowProc([&](plat::HWND h, plat::UINT m, plat::WPARAM w, plat::LPARAM l) {
            if (m == plat::WM_MEASUREITEM) {
                auto* mis = reinterpret_cast<plat::MEASUREITEMSTRUCT*>(l);
                mis->itemWidth = 120;
                mis->itemHeight = 18;
                return plat::LRESULT{1};
            }
            if (m == plat::WM_DRAWITEM) {
                auto* d = reinterpret_cast<plat::DRAWITEMSTRUCT*>(l);
                plat::FillRect(d->hDC, &d->rcItem, brush);
                return plat::LRESULT{1};
            }
            return plat::DefWindowProc(h, m, w, l);
        });
    plat::WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = "BenchOwner";
    plat::RegisterClass(&wc);
    const plat::HWND owner = plat::CreateWindowEx(0, "BenchOwner", "", plat::WS_POPUP | plat::WS_VISIBLE, 0,
                                                  0, 100, 100, 0, 0, 0, nullptr);
    const plat::HMENU menu = plat::CreatePopupMenu();
    for (int i = 1; i <= kEntries; ++i)
        if (ownerDrawn)
            plat::AppendMenu(menu, plat::MF_OWNERDRAW, static_cast<plat::UINT>(i), plat::DWORD{0});
        else
            plat::AppendMenu(menu, plat::MF_STRING, static_cast<plat::UINT>(i),
                             ("Entry " + std::to_string(i)).c_str());

    double moveSeconds = 0, fillSeconds = 0;
    // The iterations run inside the menu loop, from its first idle moment.
    screen.OnIdle([&] {
        plat::user::MenuTracker* tracker = plat::user::CurrentMenuTracker();
        const plat::HWND window = tracker->innermostWindow();
        const auto rects = tracker->innermostItemRects();
        // Back and forth over the first 30 entries, which are in view without scrolling.
        tracker->onKey(plat::VK_DOWN);
        int at = 0;
        for (auto _ : state) {
            const double start = ThreadSeconds();
            tracker->onKey(at + 1 < 30 ? plat::VK_DOWN : plat::VK_HOME);
            const double moved = ThreadSeconds();
            plat::HDC dc = plat::GetDC(window);
            plat::FillRect(dc, &rects[static_cast<size_t>(at)], brush);
            at = at + 1 < 30 ? at + 1 : 0;
            plat::FillRect(dc, &rects[static_cast<size_t>(at)], brush);
            plat::ReleaseDC(window, dc);
            const double filled = ThreadSeconds();
            moveSeconds += moved - start;
            fillSeconds += filled - moved;
        }
        return false;
    });
    plat::TrackPopupMenuEx(menu, plat::TPM_RETURNCMD, 0, 0, owner, nullptr);
    screen.OnIdle(nullptr);
    state.counters["move_us"] = moveSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["fill_us"] = fillSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio"] = moveSeconds / fillSeconds;
    plat::DestroyMenu(menu);
    plat::DestroyWindow(owner);
    plat::DeleteObject(brush);
}

void BM_MenuHighlightOwnerDrawn(benchmark::State& state) {
    MoveHighlight(state, true);
}

void BM_MenuHighlightText(benchmark::State& state) {
    MoveHighlight(state, false);
}

} // namespace

BENCHMARK(BM_MenuHighlightOwnerDrawn);
BENCHMARK(BM_MenuHighlightText);
