// Setting a progress bar's Value is an application's tight loop: every assignment repaints the bar,
// pushes the image to the window once and raises Change. Each run times 100 000 assignments to the
// Value of a shown 320 x 24 bar (with a Change handler connected) and, in the same run, 100 000 fills of
// the same 320 x 24 surface with a ready brush. The counter "ratio" is the time of an assignment over
// the time of a fill. Both are timed in the thread's processor time, so that other work on a shared
// machine weighs on neither.
#include <benchmark/benchmark.h>

#include "ThreadClock.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxProgressBar.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/Form.h"

namespace {

constexpr int kAssignments = 100000;
constexpr int kWidth = 320, kHeight = 24;

struct ShownBar {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    std::shared_ptr<plat::host::Form> form = plat::host::Form::Create("frmBench", true);
    std::shared_ptr<plat::host::Extender> extender;
    uxkit2::rkxProgressBar* bar = nullptr;
    int64_t changes = 0;

    explicit ShownBar(int scrolling, const char* caption) {
        uxkit2::Types(); // the library's classes are registered
        extender = form->Add("UxKit2.rkxProgressBar", "Progress1");
        extender->Move(0, 0, kWidth * plat::host::kTwipsPerPixel, kHeight * plat::host::kTwipsPerPixel);
        bar = &dynamic_cast<uxkit2::rkxProgressBar&>(*extender->Object());
        bar->SetScrolling(scrolling);
        bar->SetCaption(caption);
        bar->SetMax(kAssignments);
        extender->Object()->Connect("Change",
                                    [this](plat::host::DispatchObject&, const plat::host::EventInfo&,
                                           std::span<plat::host::Variant>) { ++changes; });
        form->Show();
        screen.Pump();
    }
    ~ShownBar() { form->Unload(); }
};

using uxbench::ThreadSeconds;

void RunValueAgainstFill(benchmark::State& state, int scrolling, const char* caption) {
    ShownBar shown(scrolling, caption);
    plat::HDC dc = shown.bar->Surface()->hDC();
    plat::HBRUSH brush = plat::CreateSolidBrush(plat::RGB(10, 20, 30));
    const plat::RECT all{0, 0, kWidth, kHeight};
    double valueSeconds = 0, fillSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int v = 0; v < kAssignments; ++v)
            shown.bar->SetValue(v);
        const double assigned = ThreadSeconds();
        for (int v = 0; v < kAssignments; ++v) {
            plat::FillRect(dc, &all, brush);
            benchmark::ClobberMemory();
        }
        const double filled = ThreadSeconds();
        valueSeconds += assigned - start;
        fillSeconds += filled - assigned;
        state.SetIterationTime(assigned - start);
    }
    plat::DeleteObject(brush);
    const double runs = static_cast<double>(state.iterations());
    state.counters["value_ns"] = valueSeconds / runs / kAssignments * 1e9;
    state.counters["fill_ns"] = fillSeconds / runs / kAssignments * 1e9;
    state.counters["ratio"] = valueSeconds / fillSeconds;
    benchmark::DoNotOptimize(shown.changes);
}

// The new bar's look: blocks captioned with the percentage.
void BM_ProgressBarValueAgainstFill(benchmark::State& state) {
    RunValueAgainstFill(state, uxkit2::pbssStandard, "~P%");
}

// A smooth band with every placeholder in its caption.
void BM_ProgressBarSmoothValueAgainstFill(benchmark::State& state) {
    RunValueAgainstFill(state, uxkit2::pbssSmooth, "~V of ~M..~X (~P%)");
}

} // namespace

BENCHMARK(BM_ProgressBarValueAgainstFill)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressBarSmoothValueAgainstFill)->UseManualTime()->Unit(benchmark::kMillisecond);
