// Forms of many push buttons, each cost next to a baseline timed in the same run:
// - Loading: the text of a form file of N buttons read, the form made, shown, painted and its window
//   composed (as a backend shows it), next to parsing the same text as JSON alone. Counters: "ratio"
//   (load over parse) and the cost of each per control ("load_us_per_control", "parse_us_per_control"),
//   which should not grow with N.
// - A caption change: one button's caption set, one turn of the message loop and the form's window
//   composed where it changed (into the image the backend keeps), next to that button repainting
//   itself. "ratio" is change over repaint; compare the
//   10-button and the 1 000-button form.
// - Heap per push button: what a form of 2N buttons holds beyond the same form with N, per button, with
//   the pixels of the button's image counted apart ("pixel_bytes", "other_bytes").
// Times are the thread's processor time, so that other work on a shared machine weighs on neither side.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "ThreadClock.h"
#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxButton.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/FormFile.h"
#include "uxkit2/user/WindowManager.h"

namespace {

using namespace plat::host;

constexpr int kColumns = 20;
constexpr int kButtonWidth = 80, kButtonHeight = 24, kGap = 4; // pixels

using uxbench::ThreadSeconds;

// The text of a form file of `count` captioned push buttons in rows of kColumns, the form as large as
// the grid of `room` buttons (at least `count`).
std::string ButtonFormText(int count, int room = 0) {
    FormData data;
    data.name = "frmButtons";
    const int rows = (std::max(count, room) + kColumns - 1) / kColumns;
    data.properties.WriteProperty("Width", static_cast<double>((kColumns * (kButtonWidth + kGap) + 16) * 15));
    // Forms are at most as tall as a window can be; the buttons of the largest forms go on below.
    data.properties.WriteProperty(
        "Height",
        static_cast<double>(std::min(rows * (kButtonHeight + kGap) + 40, plat::kMaxWindowExtent) * 15));
    for (int i = 0; i < count; ++i) {
        ControlRecord r;
        r.progId = "UxKit2.rkxButton";
        r.name = "cmd" + std::to_string(i);
        const int x = kGap + (i % kColumns) * (kButtonWidth + kGap),
                  y = kGap + (i / kColumns) * (kButtonHeight + kGap);
        r.extender.left = static_cast<float>(x * kTwipsPerPixel);
        r.extender.top = static_cast<float>(y * kTwipsPerPixel);
        r.extender.width = static_cast<float>(kButtonWidth * kTwipsPerPixel);
        r.extender.height = static_cast<float>(kButtonHeight * kTwipsPerPixel);
        r.properties.WriteProperty("Caption", "Button " + std::to_string(i));
        data.controls.push_back(std::move(r));
    }
    return SerializeFormFile(data);
}

// A system with the library's classes and a headless screen.
struct Session {
    plat::System sys;
    plat::HeadlessBackend& screen = sys.service<plat::HeadlessBackend>();
    plat::user::WindowManager& wm = sys.service<plat::user::WindowManager>();
    Session() { uxkit2::Types(); }

    // The form made from the file's text, shown, painted and composed as a backend shows its window.
    std::shared_ptr<Form> LoadShowCompose(const std::string& text) {
        auto form = Form::Load(ParseFormFile(text, "buttons.uxf", &uxkit2::Types()), true, uxkit2::Types());
        form->Show();
        screen.Pump();
        image = wm.composeWindow(form->hWnd());
        benchmark::DoNotOptimize(image.get());
        wm.takeBackendDirty(changed); // the image just composed holds all of it
        return form;
    }

    // What changed since the window was last composed, composed again in place, as a backend that
    // keeps the window's image and presents only the changed rectangles does.
    void ComposeChanges(plat::HWND form) {
        wm.takeBackendDirty(changed);
        plat::RECT place{};
        plat::GetWindowRect(form, &place);
        if (changed.all || !image) {
            image = wm.composeWindow(form);
            return;
        }
        for (const plat::RECT& r : changed.rects) {
            plat::RECT part = plat::IntersectRects(r, place);
            if (part.empty()) continue;
            plat::OffsetRect(&part, -place.left, -place.top);
            wm.composeWindowPart(form, *image, part);
        }
        benchmark::DoNotOptimize(image->px.data());
    }

    std::unique_ptr<plat::gdi::Bitmap> image; // the form's window as the backend shows it
    plat::user::DirtyRegion changed;
};

void BM_FormLoadAgainstJsonParse(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string text = ButtonFormText(count);
    Session session;
    double loadSeconds = 0, parseSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        auto form = session.LoadShowCompose(text);
        const double loaded = ThreadSeconds();
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
        const double parsed = ThreadSeconds();
        form->Unload();
        loadSeconds += loaded - start;
        parseSeconds += parsed - loaded;
        state.SetIterationTime(loaded - start);
    }
    const double perControl = static_cast<double>(state.iterations()) * count;
    state.counters["load_us_per_control"] = loadSeconds / perControl * 1e6;
    state.counters["parse_us_per_control"] = parseSeconds / perControl * 1e6;
    state.counters["ratio"] = loadSeconds / parseSeconds;
}

void BM_CaptionChangeAgainstButtonRepaint(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Session session;
    auto form = session.LoadShowCompose(ButtonFormText(count));
    auto& button = dynamic_cast<uxkit2::rkxButton&>(*form->Find("cmd" + std::to_string(count / 2))->Object());
    constexpr int kTurns = 200;
    double changeSeconds = 0, repaintSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < kTurns; ++i) {
            button.SetCaption(i % 2 ? "Changed" : "Again");
            session.screen.Pump();
            session.ComposeChanges(form->hWnd());
        }
        const double changed = ThreadSeconds();
        for (int i = 0; i < kTurns; ++i)
            button.Refresh();
        const double repainted = ThreadSeconds();
        changeSeconds += changed - start;
        repaintSeconds += repainted - changed;
        state.SetIterationTime(changed - start);
    }
    const double turns = static_cast<double>(state.iterations()) * kTurns;
    state.counters["change_us"] = changeSeconds / turns * 1e6;
    state.counters["repaint_us"] = repaintSeconds / turns * 1e6;
    state.counters["ratio"] = changeSeconds / repaintSeconds;
    form->Unload();
}

// Bytes in use on the heap now: the arena's and the blocks large enough to be mapped on their own
// (which of the two a large block lands in changes as the allocator tunes its threshold).
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

void BM_HeapPerPushButton(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string smaller = ButtonFormText(count, 2 * count), larger = ButtonFormText(2 * count);
    Session session;
    session.LoadShowCompose(smaller)->Unload(); // fonts, glyphs and classes are in place
    double perButton = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        auto small = session.LoadShowCompose(smaller);
        const double withSmall = HeapInUse();
        small->Unload();
        small.reset();
        const double between = HeapInUse();
        auto large = session.LoadShowCompose(larger);
        const double withLarge = HeapInUse();
        large->Unload();
        perButton = ((withLarge - between) - (withSmall - before)) / count;
    }
    const double pixels = kButtonWidth * kButtonHeight * 4.0;
    state.counters["bytes_per_button"] = perButton;
    state.counters["pixel_bytes"] = pixels;
    state.counters["other_bytes"] = perButton - pixels;
}

} // namespace

BENCHMARK(BM_FormLoadAgainstJsonParse)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionChangeAgainstButtonRepaint)
    ->Arg(10)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeapPerPushButton)->Arg(500)->Iterations(1)->Unit(benchmark::kMillisecond);
