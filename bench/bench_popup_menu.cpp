// The popup menu, each cost next to a baseline timed in the same run:
// - measuring every entry of a 200-item menu after a change of the store, next to 200 DrawText
//   (DT_CALCRECT) calls of its captions in the same context: "ratio" (at most 3) hands the menu its
//   WM_MEASUREITEM records directly; "ratio_through_window" sends them to the owner, adding the
//   window manager's and the subclassing service's cost of each message;
// - moving the highlight (the old item drawn unselected, the new one selected), next to filling the
//   same two rectangles: "ratio" (at most 4);
// - AddItem of N items at N = 1000 and 4000: "us_per_item" should be the same for both;
// - one keystroke through the shortcut hook with 5 instances of 200 items registered (Ctrl held, a
//   key no item has), next to CallNextHookEx alone: "ratio" (at most 3).
// Times are the thread's processor time, so that other work on a shared machine weighs on neither side.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ThreadClock.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/pcmPopupMenu.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/painting/pcmNCMetrics.h"
#include "uxkit2/text/Text.h"
#include "uxkit2/user/User.h"

namespace {

using plat::host::Variant;
using uxbench::ThreadSeconds;

struct MenuSession {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    plat::HWND owner = 0;

    MenuSession() {
        plat::WNDCLASS wc;
        wc.lpfnWndProc = plat::DefWindowProcId();
        wc.lpszClassName = "BenchOwner";
        plat::RegisterClass(&wc);
        owner = plat::CreateWindowEx(0, "BenchOwner", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0, 300, 300,
                                     0, 0, 0, nullptr);
    }
    std::shared_ptr<uxkit2::pcmPopupMenu> Menu(int items, bool shortcuts) {
        auto menu = std::make_shared<uxkit2::pcmPopupMenu>();
        menu->SethWndOwner(owner);
        for (int i = 0; i < items; ++i) {
            std::string caption = "Item number " + std::to_string(i);
            if (shortcuts) caption += "\tCtrl+Shift+F" + std::to_string(1 + i % 24);
            menu->AddItem(caption);
        }
        return menu;
    }
};

std::string Caption(int i) {
    return "Item number " + std::to_string(i);
}

void BM_MeasureMenuAgainstDrawText(benchmark::State& state) {
    MenuSession session;
    auto menu = session.Menu(200, false);
    menu->CreateSubClass(session.owner);
    uxkit2::pcmNCMetrics metrics;
    metrics.GetMetrics();
    plat::MemoryDC dc(0);
    plat::ScopedSelect font(dc.dc(), metrics.FontHandle(uxkit2::efnMenu));
    auto measureAll = [&](bool throughWindow) {
        menu->SetDefault(1, false); // a change of the store: the menu is measured afresh
        const double start = ThreadSeconds();
        for (int32_t i = 1; i <= 200; ++i) {
            plat::MEASUREITEMSTRUCT mis;
            mis.CtlType = plat::ODT_MENU;
            mis.itemID = menu->IDForItem(i);
            const auto record = reinterpret_cast<plat::LPARAM>(&mis);
            if (throughWindow)
                plat::SendMessage(session.owner, plat::WM_MEASUREITEM, 0, record);
            else
                menu->WindowProc(session.owner, plat::WM_MEASUREITEM, 0, record);
        }
        return ThreadSeconds() - start;
    };
    double measureSeconds = 0, windowSeconds = 0, textSeconds = 0;
    for (auto _ : state) {
        windowSeconds += measureAll(true);
        measureSeconds += measureAll(false);
        const double measured = ThreadSeconds();
        for (int i = 0; i < 200; ++i) {
            plat::RECT r{0, 0, 0, 0};
            const std::string caption = Caption(i);
            plat::DrawText(dc.dc(), caption.c_str(), -1, &r, plat::DT_CALCRECT);
        }
        textSeconds += ThreadSeconds() - measured;
    }
    state.counters["ratio"] = measureSeconds / textSeconds;
    state.counters["ratio_through_window"] = windowSeconds / textSeconds;
}

void BM_MoveHighlightAgainstFill(benchmark::State& state) {
    MenuSession session;
    auto menu = session.Menu(200, true);
    menu->CreateSubClass(session.owner);
    const int H = menu->StandardItemHeight();
    plat::MemoryDC surface(0, 260, 200 * H);
    auto draw = [&](int32_t index, plat::UINT itemState) {
        plat::DRAWITEMSTRUCT dis;
        dis.CtlType = plat::ODT_MENU;
        dis.itemID = menu->IDForItem(index);
        dis.itemAction = plat::ODA_SELECT;
        dis.itemState = itemState;
        dis.hDC = surface.dc();
        dis.rcItem = plat::RECT{0, (index - 1) * H, 260, index * H};
        plat::SendMessage(session.owner, plat::WM_DRAWITEM, 0, reinterpret_cast<plat::LPARAM>(&dis));
    };
    for (int32_t i = 1; i <= 200; ++i) { // measured once, as a menu opening does
        plat::MEASUREITEMSTRUCT mis;
        mis.CtlType = plat::ODT_MENU;
        mis.itemID = menu->IDForItem(i);
        plat::SendMessage(session.owner, plat::WM_MEASUREITEM, 0, reinterpret_cast<plat::LPARAM>(&mis));
    }
    double moveSeconds = 0, fillSeconds = 0;
    int32_t at = 1;
    for (auto _ : state) {
        const int32_t next = at % 200 + 1;
        const double start = ThreadSeconds();
        draw(at, 0);
        draw(next, plat::ODS_SELECTED);
        const double moved = ThreadSeconds();
        for (int32_t index : {at, next}) {
            const plat::RECT r{0, (index - 1) * H, 260, index * H};
            plat::FillRect(surface.dc(), &r, plat::GetSysColorBrush(plat::COLOR_MENU));
        }
        const double filled = ThreadSeconds();
        moveSeconds += moved - start;
        fillSeconds += filled - moved;
        at = next;
    }
    state.counters["ratio"] = moveSeconds / fillSeconds;
}

void BM_AddItems(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    MenuSession session;
    auto menu = session.Menu(0, false);
    double seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < count; ++i)
            menu->AddItem("Item");
        seconds += ThreadSeconds() - start;
        menu->Clear();
    }
    state.counters["us_per_item"] = seconds / static_cast<double>(state.iterations()) / count * 1e6;
}

void BM_HookedKeystrokeAgainstCallNextHook(benchmark::State& state) {
    MenuSession session;
    // Installed first, so that it is the last hook of the chain: CallNextHookEx from it finds none.
    const plat::HHOOK own = plat::SetWindowsHookEx(
        plat::WH_KEYBOARD, [](int, plat::WPARAM, plat::LPARAM) -> plat::LRESULT { return 0; }, 0,
        plat::GetCurrentThreadId());
    std::vector<std::shared_ptr<uxkit2::pcmPopupMenu>> menus;
    for (int i = 0; i < 5; ++i)
        menus.push_back(session.Menu(200, true));
    session.screen.KeyDown(plat::VK_CONTROL);
    state.counters["ctrl_down"] = plat::GetAsyncKeyState(plat::VK_CONTROL) != 0;
    double hookSeconds = 0, nextSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        const plat::LRESULT hooked = uxkit2::pcmPopupMenu::ShortcutHookProc(plat::HC_ACTION, 'Q', 1);
        const double through = ThreadSeconds();
        const plat::LRESULT next = plat::CallNextHookEx(own, plat::HC_ACTION, 'Q', 1);
        const double alone = ThreadSeconds();
        benchmark::DoNotOptimize(hooked + next);
        hookSeconds += through - start;
        nextSeconds += alone - through;
    }
    session.screen.KeyUp(plat::VK_CONTROL);
    plat::UnhookWindowsHookEx(own);
    state.counters["ratio"] = hookSeconds / nextSeconds;
}

} // namespace

BENCHMARK(BM_MeasureMenuAgainstDrawText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveHighlightAgainstFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddItems)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HookedKeystrokeAgainstCallNextHook)->Unit(benchmark::kMicrosecond);
