// The toolbar control, each cost next to a baseline timed in the same run:
// - a complete Refresh of 40 mixed buttons (captions, images, separators, drop-downs, check buttons)
//   wrapping onto two rows, next to filling the toolbar's whole surface and pushing it to the window:
//   "ratio" is refresh over fill;
// - RefreshButton of one button next to that complete Refresh: "percent_of_refresh";
// - a complete Refresh of N plain buttons with images, at N = 50 and 500: "us_per_button" should be
//   the same for both.
// Times are the thread's processor time, so that other work on a shared machine weighs on neither side.
#include <benchmark/benchmark.h>

#include <string>

#include "ThreadClock.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/GdiScopes.h"
#include "uxkit2/host/ControlSurface.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/imagelist/rkxImageList.h"
#include "uxkit2/toolbar/rkxToolbar.h"

namespace {

using namespace plat::host;

using uxbench::ThreadSeconds;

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
            list.AddFromHandle(static_cast<int32_t>(bitmap.get()), uxkit2::IMAGE_BITMAP,
                               "i" + std::to_string(i), 0x010101, Variant::Missing());
        }
        auto x = form->Add("UxKit2.rkxToolbar", "tbrBench");
        x->Move(0, 0, static_cast<float>(widthPixels * kTwipsPerPixel),
                static_cast<float>(30 * kTwipsPerPixel));
        toolbar = &dynamic_cast<uxkit2::rkxToolbar&>(*x->Object());
        toolbar->SetImageList(images->Object());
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
    const std::string image = "i" + std::to_string(i % 8);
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
        buttons.Add("", "", "", uxkit2::tbsyNormal, "i" + std::to_string(i % 8));
    });
    double seconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        session.toolbar->Refresh();
        seconds += ThreadSeconds() - start;
    }
    state.counters["us_per_button"] = seconds / static_cast<double>(state.iterations()) / count * 1e6;
}

} // namespace

BENCHMARK(BM_ToolbarRefreshAgainstFill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshButtonAgainstRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPerButton)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
