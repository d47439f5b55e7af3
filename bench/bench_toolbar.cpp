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
//   std::map: "ratio".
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

} // namespace

BENCHMARK(BM_ToolbarRefreshAgainstFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshButtonAgainstRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPerButton)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadReversedLayoutAgainstSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBagAgainstMap)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
