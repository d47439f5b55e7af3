// The toolbar control, each cost next to a baseline timed in the same run:
// - a complete Refresh of 40 mixed buttons (captions, images, separators, drop-downs, check buttons)
//   wrapping onto two rows, next to filling the toolbar's whole surface and pushing it to the window:
//   "ratio" is refresh over fill;
// - RefreshButton of one button, which shows only that button's rectangle, next to that complete
//   Refresh: "percent_of_refresh";
// - a complete Refresh of N plain buttons with images, at N = 50 and 500: "us_per_button" should be
//   the same for both;
// - Load of a saved layout of 200 buttons in the reverse of their order (repainting held off), next to
//   sorting the same 200 keys: "ratio";
// - reading the property bag of a 500-button toolbar, next to reading the same keys and values into a
//   std::map: "ratio";
// - the pointer swept across 40 buttons, one move onto each, next to as many moves over a plain window:
//   "ratio", and "repainted_per_move", the buttons whose pixels changed (the one left and the one
//   entered: 2);
// - moves inside one button, next to HitTest alone at the same points: "ratio", and "repainted", the
//   buttons whose pixels changed in all (0).
// Times are the thread's processor time, so that other work on a shared machine weighs on neither side.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ThreadClock.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/PropertyBag.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/services/Registry.h"
#include "uxkit2/toolbar/rkxToolbar.h"

namespace {

using namespace plat::host;

using uxbench::ThreadSeconds;

// prefix followed by n in decimal: an image's or a button's key.
std::string Key(char prefix, int n) {
    std::string key(1, prefix);
    key += std::to_string(n);
    return key;
}

// A form with an image list of eight 16 x 16 images and a toolbar of the given width in pixels.
struct ToolbarSession {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::shared_ptr<Form> form;
    uxkit2::rkxToolbar* toolbar = nullptr;

    explicit ToolbarSession(int widthPixels) {
        uxkit2::Types();
        form = Form::Create("frmBench", true);
        auto images = form->Add("UxKit2.rkxImageList", "ilsBench");
        auto& list = dynamic_cast<uxkit2::rkxImageList&>(*images->Object());
        for (int i = 0; i < 8; ++i) {
            plat::MemoryDC image(0, 16, 16);
            const plat::RECT all{0, 0, 16, 16};
            const plat::GdiObject brush(plat::CreateSolidBrush(plat::RGB(30 * i, 200 - 20 * i, 90)));
            plat::FillRect(image.dc(), &all, static_cast<plat::HBRUSH>(brush.get()));
            const plat::GdiObject bitmap = image.TakeBitmap();
            list.AddFromHandle(static_cast<int32_t>(bitmap.get()), uxkit2::IMAGE_BITMAP, Key('i', i),
                               0x010101, Variant::Missing());
        }
        auto x = form->Add("UxKit2.rkxToolbar", "tbrBench");
        x->Move(0, 0, static_cast<float>(widthPixels * kTwipsPerPixel),
                static_cast<float>(30 * kTwipsPerPixel));
        toolbar = &dynamic_cast<uxkit2::rkxToolbar&>(*x->Object());
        toolbar->SetImageList(images); // as a program sets it: the control on the form
        form->Show();
        screen.Pump();
    }
    ~ToolbarSession() { form->Unload(); }

    // Adds the buttons with Redraw off, then lays them out once.
    template <class Make> void Fill(int count, Make make) {
        toolbar->Redraw = false;
        for (int i = 0; i < count; ++i)
            make(*toolbar->Buttons(), i);
        toolbar->Redraw = true;
        toolbar->Refresh();
        screen.Pump();
    }
};

// 40 buttons of every common kind; about 20 fit on a row of 640 pixels.
void MixedButton(uxkit2::Buttons& buttons, int i) {
    using namespace uxkit2;
    const std::string image = Key('i', i % 8);
    switch (i % 8) {
    case 3:
        buttons.Add("", "", "", tbsySeparator);
        break;
    case 5:
        buttons.Add("", "", "Open", tbsyDropDown, image);
        break;
    case 6:
        buttons.Add("", "", "", tbsyCheck, image, int16_t{0}, int16_t{0}, "", "", true, true, false,
                    tbbvPressed);
        break;
    default:
        buttons.Add("", "", i % 2 ? "Button" : "", tbsyNormal, image);
        break;
    }
}

void BM_ToolbarRefreshAgainstFill(benchmark::State& state) {
    ToolbarSession session(640);
    session.Fill(40, MixedButton);
    ControlSurface& surface = *session.toolbar->Surface();
    const plat::RECT all{0, 0, surface.ScaleWidth(), surface.ScaleHeight()};
    const plat::GdiObject brush(plat::CreateSolidBrush(plat::RGB(192, 192, 192)));
    double refreshSeconds = 0, fillSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        session.toolbar->Refresh();
        const double refreshed = ThreadSeconds();
        plat::FillRect(surface.hDC(), &all, static_cast<plat::HBRUSH>(brush.get()));
        surface.Refresh();
        const double filled = ThreadSeconds();
        refreshSeconds += refreshed - start;
        fillSeconds += filled - refreshed;
    }
    state.counters["rows"] = session.toolbar->Buttons()->Item(40)->Top() > 2 ? 2 : 1;
    state.counters["refresh_us"] = refreshSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["fill_us"] = fillSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio"] = refreshSeconds / fillSeconds;
}

void BM_RefreshButtonAgainstRefresh(benchmark::State& state) {
    ToolbarSession session(640);
    session.Fill(40, MixedButton);
    double buttonSeconds = 0, allSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        session.toolbar->RefreshButton(Variant(int16_t{10}));
        const double button = ThreadSeconds();
        session.toolbar->Refresh();
        const double all = ThreadSeconds();
        buttonSeconds += button - start;
        allSeconds += all - button;
    }
    state.counters["percent_of_refresh"] = buttonSeconds / allSeconds * 100;
}

void BM_RefreshPerButton(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Wide enough for 50 buttons on a row; 500 wrap onto ten rows.
    ToolbarSession session(1300);
    session.Fill(count, [](uxkit2::Buttons& buttons, int i) {
        buttons.Add("", "", "", uxkit2::tbsyNormal, Key('i', i % 8));
    });
    double seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        session.toolbar->Refresh();
        seconds += ThreadSeconds() - start;
    }
    state.counters["us_per_button"] = seconds / static_cast<double>(state.iterations()) / count * 1e6;
}

// The keys k0 .. k(n - 1), as buttons hold them.
std::vector<std::string> Keys(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(Key('k', i));
    return keys;
}

void BM_LoadReversedLayoutAgainstSort(benchmark::State& state) {
    char folder[] = "/tmp/uxkit2-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    plat::services::SetRegistryDirectory(folder);
    {
        ToolbarSession session(640);
        const std::vector<std::string> keys = Keys(200);
        session.Fill(200, [&](uxkit2::Buttons& buttons, int i) { buttons.Add("", keys[i], keys[i]); });
        uxkit2::rkxToolbar& toolbar = *session.toolbar;
        toolbar.Save("Software\\Bench", "Forward");
        std::vector<size_t> reverse(keys.size());
        for (size_t i = 0; i < keys.size(); ++i)
            reverse[i] = keys.size() - i;
        toolbar.Buttons()->Reorder(reverse);
        toolbar.Save("Software\\Bench", "Reversed");
        toolbar.Redraw = false; // the order only, not the repaint after it
        double loadSeconds = 0, sortSeconds = 0;
        bool reversed = false;
        for (auto _ : state) {
            reversed = !reversed;
            const double start = ThreadSeconds();
            toolbar.Load("Software\\Bench", reversed ? "Forward" : "Reversed");
            const double loaded = ThreadSeconds();
            std::vector<std::string> sorted(keys.rbegin(), keys.rend());
            std::sort(sorted.begin(), sorted.end());
            benchmark::DoNotOptimize(sorted.data());
            const double done = ThreadSeconds();
            loadSeconds += loaded - start;
            sortSeconds += done - loaded;
        }
        state.counters["load_us"] = loadSeconds / static_cast<double>(state.iterations()) * 1e6;
        state.counters["ratio"] = loadSeconds / sortSeconds;
    }
    std::filesystem::remove_all(folder);
}

void BM_ReadBagAgainstMap(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    ToolbarSession session(640);
    const std::vector<std::string> keys = Keys(count);
    session.Fill(count, [&](uxkit2::Buttons& buttons, int i) { buttons.Add("", keys[i], keys[i]); });
    uxkit2::rkxToolbar& toolbar = *session.toolbar;
    PropertyBag bag;
    toolbar.WriteProperties(bag);
    toolbar.Redraw = false;
    double readSeconds = 0, mapSeconds = 0;
    for (auto _ : state) {
        toolbar.Buttons()->Clear();
        PropertyBag reading = bag;
        const double start = ThreadSeconds();
        toolbar.ReadProperties(reading);
        const double read = ThreadSeconds();
        std::map<std::string, Variant> map;
        for (const auto& [key, value] : bag.Entries())
            map.emplace(key, value);
        benchmark::DoNotOptimize(map.size());
        const double mapped = ThreadSeconds();
        readSeconds += read - start;
        mapSeconds += mapped - read;
    }
    state.counters["entries"] = static_cast<double>(bag.Entries().size());
    state.counters["ratio"] = readSeconds / mapSeconds;
}

// The client point (x, y) of the toolbar in screen pixels.
plat::POINT OnScreen(const uxkit2::rkxToolbar& toolbar, int x, int y) {
    plat::POINT p{x, y};
    plat::ClientToScreen(toolbar.Surface()->hWnd(), &p);
    return p;
}

// A mark on a pixel of every button that no painting of a button leaves; the buttons whose mark is gone
// have been repainted.
struct RepaintMarks {
    const uxkit2::rkxToolbar& toolbar;
    static constexpr plat::COLORREF kMark = plat::RGB(1, 2, 3);

    plat::POINT Spot(int16_t i) const {
        const auto b = toolbar.Buttons()->Item(i);
        return {b->Left() + 1, b->Top() + b->Height() / 2};
    }
    void Set() const {
        for (int16_t i = 1; i <= toolbar.Buttons()->Count(); ++i)
            plat::SetPixelV(toolbar.Surface()->hDC(), Spot(i).x, Spot(i).y, kMark);
    }
    int Gone() const {
        int gone = 0;
        for (int16_t i = 1; i <= toolbar.Buttons()->Count(); ++i)
            gone += plat::GetPixel(toolbar.Surface()->hDC(), Spot(i).x, Spot(i).y) != kMark;
        return gone;
    }
};

// 40 buttons with images in one row, flat, so that the hot look shows, on a form wide enough to show
// them all.
void FillForHover(ToolbarSession& session) {
    plat::MoveWindow(session.form->hWnd(), 0, 0, 1200, 300, plat::TRUE);
    session.toolbar->SetAppearance(uxkit2::ccaFlat);
    session.Fill(40, [](uxkit2::Buttons& buttons, int i) {
        buttons.Add("", "", "", uxkit2::tbsyNormal, Key('i', i % 8));
    });
}

void BM_HoverSweepAgainstPlainWindow(benchmark::State& state) {
    ToolbarSession session(1100);
    FillForHover(session);
    uxkit2::rkxToolbar& toolbar = *session.toolbar;
    const int16_t count = toolbar.Buttons()->Count();
    const int y = toolbar.Buttons()->Item(1)->Top() + 10;
    std::vector<plat::POINT> points;
    for (int16_t i = 1; i <= count; ++i) {
        const auto b = toolbar.Buttons()->Item(i);
        points.push_back(OnScreen(toolbar, b->Left() + b->Width() / 2, y));
    }
    // The plain window lies under the same points once the toolbar's form is out of the way.
    const plat::HWND plain = plat::CreateWindowEx(0, "Static", "", plat::WS_POPUP | plat::WS_VISIBLE, 0, 0,
                                                  1200, 400, 0, 0, 0, nullptr);
    const plat::HWND formWindow = session.form->hWnd();
    const RepaintMarks marks{toolbar};
    double sweepSeconds = 0, plainSeconds = 0;
    int64_t moves = 0, repainted = 0;
    for (auto _ : state) {
        plat::SetWindowPos(formWindow, plat::HWND_TOP, 0, 0, 0, 0,
                           plat::SWP_NOMOVE | plat::SWP_NOSIZE | plat::SWP_NOACTIVATE);
        session.screen.MouseMove(points.back().x, points.back().y + 200); // off the toolbar
        for (const plat::POINT& p : points) {
            marks.Set();
            const double start = ThreadSeconds();
            session.screen.MouseMove(p.x, p.y);
            sweepSeconds += ThreadSeconds() - start;
            repainted += marks.Gone();
            ++moves;
        }
        plat::SetWindowPos(plain, plat::HWND_TOP, 0, 0, 0, 0,
                           plat::SWP_NOMOVE | plat::SWP_NOSIZE | plat::SWP_NOACTIVATE);
        const double start = ThreadSeconds();
        for (const plat::POINT& p : points)
            session.screen.MouseMove(p.x, p.y);
        plainSeconds += ThreadSeconds() - start;
    }
    plat::DestroyWindow(plain);
    state.counters["ratio"] = sweepSeconds / plainSeconds;
    // The first move of each sweep enters from outside and repaints one button only.
    state.counters["repainted_per_move"] = static_cast<double>(repainted) / static_cast<double>(moves);
}

void BM_MovesInsideAButtonAgainstHitTest(benchmark::State& state) {
    ToolbarSession session(1100);
    FillForHover(session);
    uxkit2::rkxToolbar& toolbar = *session.toolbar;
    const auto b = toolbar.Buttons()->Item(20);
    const plat::POINT inside[] = {{b->Left() + 4, b->Top() + 5}, {b->Left() + 9, b->Top() + 12}};
    const plat::POINT first = OnScreen(toolbar, inside[0].x, inside[0].y);
    session.screen.MouseMove(first.x, first.y); // the button is hot from here on
    const plat::HWND window = toolbar.Surface()->hWnd();
    const RepaintMarks marks{toolbar};
    marks.Set();
    double moveSeconds = 0, hitSeconds = 0;
    int found = 0;
    for (auto _ : state) {
        // The messages a resting pointer's small moves send, straight to the window.
        const double start = ThreadSeconds();
        for (int i = 0; i < 100; ++i) {
            const plat::POINT& p = inside[i % 2];
            plat::SendMessage(window, plat::WM_MOUSEMOVE, 0, plat::MAKELPARAM(p.x, p.y));
        }
        const double moved = ThreadSeconds();
        for (int i = 0; i < 100; ++i) {
            const plat::POINT& p = inside[i % 2];
            found += toolbar.HitTest(p.x, p.y);
        }
        const double hit = ThreadSeconds();
        moveSeconds += moved - start;
        hitSeconds += hit - moved;
    }
    benchmark::DoNotOptimize(found);
    state.counters["ratio"] = moveSeconds / hitSeconds;
    state.counters["repainted"] = marks.Gone();
}

} // namespace

BENCHMARK(BM_ToolbarRefreshAgainstFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshButtonAgainstRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPerButton)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadReversedLayoutAgainstSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBagAgainstMap)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoverSweepAgainstPlainWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MovesInsideAButtonAgainstHitTest)->Unit(benchmark::kMicrosecond);
