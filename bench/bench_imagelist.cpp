// Image lists at scale, adding and drawing measured apart, each next to the plain copy of the same
// pixels, for lists of N = 100, 1 000 and 10 000 images of 16 x 16 (added from strips of 100 images,
// as a toolbar's bitmap would be):
// - adding: a list made as the library makes them (room for 4, growing by 4), or with room for all N,
//   filled with the N images and destroyed, against BitBlt (SRCCOPY) of the same strips into a
//   buffer made beforehand that holds N images;
// - drawing: each of the N images of a ready list drawn once, transparently, against BitBlt (SRCCOPY)
//   of each image's 16 x 16 area from a bitmap holding the same N images.
// Every timed batch is the same fixed work whatever the iteration count. The counter "ratio" is the
// image list's time over its baseline's; "ns_per_image" shows how the cost grows with N. Both are
// timed in the thread's processor time, so that other work on a shared machine weighs on neither.
#include <benchmark/benchmark.h>

#include "ThreadClock.h"
#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"

namespace {

constexpr int kSide = 16, kPerStrip = 100;

using uxbench::ThreadSeconds;

struct Dc {
    plat::HDC dc;
    plat::HBITMAP bm;
    plat::HGDIOBJ old;
    // White stripes on black: white is the mask colour, so every image has transparent pixels.
    Dc(int w, int h) {
        plat::HDC screen = plat::GetDC(0);
        dc = plat::CreateCompatibleDC(screen);
        bm = plat::CreateCompatibleBitmap(screen, w, h);
        plat::ReleaseDC(0, screen);
        old = plat::SelectObject(dc, bm);
        for (int x = 0; x < w; x += 7)
            plat::PatBlt(dc, x, 0, 3, h, plat::WHITENESS);
    }
    ~Dc() {
        plat::SelectObject(dc, old);
        plat::DeleteObject(bm);
        plat::DeleteDC(dc);
    }
};

// N images laid out as rows of one strip each.
struct Grid : Dc {
    explicit Grid(int images) : Dc(kSide * kPerStrip, kSide * (images / kPerStrip)) {}
    void copyStrips(int images, plat::HDC strip) const {
        for (int r = 0; r < images / kPerStrip; ++r)
            plat::BitBlt(dc, 0, r * kSide, kSide * kPerStrip, kSide, strip, 0, 0, plat::SRCCOPY);
    }
};

// The strip of 100 images, in a DC for the baselines and as a bitmap in no DC for adding.
struct Strips {
    Dc inDc{kSide * kPerStrip, kSide};
    Dc toAdd{kSide * kPerStrip, kSide};
    plat::HGDIOBJ held = plat::SelectObject(toAdd.dc, plat::CreateCompatibleBitmap(toAdd.dc, 1, 1));
    ~Strips() { plat::DeleteObject(plat::SelectObject(toAdd.dc, held)); }
};

void Report(benchmark::State& state, int images, double listSeconds, double baseSeconds) {
    const double runs = static_cast<double>(state.iterations());
    state.counters["ns_per_image"] = listSeconds / runs / images * 1e9;
    state.counters["base_ns_per_image"] = baseSeconds / runs / images * 1e9;
    state.counters["ratio"] = listSeconds / baseSeconds;
}

void BM_ImageListAddAgainstCopy(benchmark::State& state) {
    plat::System sys;
    const int images = static_cast<int>(state.range(0));
    const int initial = state.range(1) ? images : 4;
    Strips strips;
    Grid buffer(images);
    double listSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        plat::HIMAGELIST list =
            plat::ImageList_Create(kSide, kSide, plat::ILC_COLOR24 | plat::ILC_MASK, initial, 4);
        for (int i = 0; i < images / kPerStrip; ++i)
            plat::ImageList_AddMasked(list, strips.toAdd.bm, 0xFFFFFF);
        plat::ImageList_Destroy(list);
        const double added = ThreadSeconds();
        buffer.copyStrips(images, strips.inDc.dc);
        benchmark::ClobberMemory();
        const double copied = ThreadSeconds();
        listSeconds += added - start;
        baseSeconds += copied - added;
        state.SetIterationTime(added - start);
    }
    Report(state, images, listSeconds, baseSeconds);
}

void BM_ImageListDrawAgainstBitBlt(benchmark::State& state) {
    plat::System sys;
    const int images = static_cast<int>(state.range(0));
    Strips strips;
    Grid source(images);
    source.copyStrips(images, strips.inDc.dc);
    Dc target(kSide, kSide);
    plat::HIMAGELIST list =
        plat::ImageList_Create(kSide, kSide, plat::ILC_COLOR24 | plat::ILC_MASK, images, 4);
    for (int i = 0; i < images / kPerStrip; ++i)
        plat::ImageList_AddMasked(list, strips.toAdd.bm, 0xFFFFFF);
    double listSeconds = 0, baseSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        for (int i = 0; i < images; ++i)
            plat::ImageList_Draw(list, i, target.dc, 0, 0, plat::ILD_TRANSPARENT);
        benchmark::ClobberMemory();
        const double drawn = ThreadSeconds();
        for (int i = 0; i < images; ++i)
            plat::BitBlt(target.dc, 0, 0, kSide, kSide, source.dc, (i % kPerStrip) * kSide,
                         (i / kPerStrip) * kSide, plat::SRCCOPY);
        benchmark::ClobberMemory();
        const double blitted = ThreadSeconds();
        listSeconds += drawn - start;
        baseSeconds += blitted - drawn;
        state.SetIterationTime(drawn - start);
    }
    plat::ImageList_Destroy(list);
    Report(state, images, listSeconds, baseSeconds);
}

} // namespace

BENCHMARK(BM_ImageListAddAgainstCopy)
    ->ArgNames({"images", "reserved"})
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageListDrawAgainstBitBlt)
    ->ArgName("images")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
