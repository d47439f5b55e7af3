// The push button: a complete repaint (caption with an access key and a bitmap picture, default frame)
// next to clearing and pushing the same surface; and a second of hover polls with the pointer resting
// on the button next to a bare 100 ms timer that asks the same cursor question each tick.
#include <benchmark/benchmark.h>

#include "uxkit2/backend/HeadlessBackend.h"
#include "uxkit2/controls/rkxButton.h"
#include "uxkit2/core/System.h"
#include "uxkit2/framework/Library.h"
#include "uxkit2/framework/modWindowRoutines.h"
#include "uxkit2/gdi/Gdi.h"
#include "uxkit2/host/Form.h"
#include "uxkit2/host/HostTimer.h"

namespace {

using namespace plat::host;

struct ButtonForm {
    plat::System sys;
    plat::HeadlessBackend& input = sys.service<plat::HeadlessBackend>();
    std::shared_ptr<Form> form;
    std::shared_ptr<Extender> ext;
    std::shared_ptr<uxkit2::rkxButton> button;

    ButtonForm() {
        uxkit2::Types();
        form = Form::Create("frmBench", true);
        form->Show();
        ext = form->Add("UxKit2.rkxButton", "Command1");
        ext->Move(150, Variant(150.0f), Variant(1230.0f), Variant(375.0f));
        button = std::dynamic_pointer_cast<uxkit2::rkxButton>(ext->Object());
        button->SetCaption("&Save");
        button->SetPictureAlignment(uxkit2::ccalCenterLeft);
        button->SetPicture(Picture());
        ext->SetDefault(true);
    }
    static std::shared_ptr<StdPicture> Picture() {
        plat::HDC screen = plat::GetDC(0);
        plat::HBITMAP bitmap = plat::CreateCompatibleBitmap(screen, 16, 16);
        plat::ReleaseDC(0, screen);
        return StdPicture::Wrap(plat::Picture::FromBitmap(bitmap));
    }
    void RestPointerOnButton() {
        plat::POINT p{40, 12};
        plat::ClientToScreen(static_cast<plat::HWND>(button->hWnd()), &p);
        input.MouseMove(p.x, p.y);
        input.AdvanceClock(100); // the poll has seen it arrive
    }
};

void BM_ButtonRefresh(benchmark::State& state) {
    ButtonForm f;
    for (auto _ : state)
        f.button->Refresh();
}

void BM_ButtonSurfaceClearAndPush(benchmark::State& state) {
    ButtonForm f;
    ControlSurface* surface = f.button->Surface();
    for (auto _ : state) {
        surface->Cls();
        surface->Refresh();
    }
}

void BM_ButtonHoverPollResting1s(benchmark::State& state) {
    ButtonForm f;
    f.RestPointerOnButton();
    for (auto _ : state)
        f.input.AdvanceClock(1000);
}

void BM_BareCursorPoll1s(benchmark::State& state) {
    ButtonForm f;
    f.RestPointerOnButton();
    f.button->Hide(); // the button's own poll stops
    auto timer = std::make_shared<HostTimer>();
    const auto hwnd = static_cast<plat::HWND>(f.button->hWnd());
    bool over = false;
    timer->Connect("Timer", [&](DispatchObject&, const EventInfo&, std::span<Variant>) {
        over = uxkit2::IsCursorOverWindow(hwnd);
    });
    timer->SetInterval(100);
    for (auto _ : state) {
        f.input.AdvanceClock(1000);
        benchmark::DoNotOptimize(over);
    }
}

} // namespace

BENCHMARK(BM_ButtonSurfaceClearAndPush);
BENCHMARK(BM_ButtonRefresh);
BENCHMARK(BM_BareCursorPoll1s);
BENCHMARK(BM_ButtonHoverPollResting1s);
