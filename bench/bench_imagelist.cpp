// Image lists at scale: 10 000 16 x 16 images added from a strip and each drawn once, next to copying
// the same pixels tile by tile with BitBlt (SRCCOPY) from the same strip.
#include <benchmark/benchmark.h>

#include "uxkit2/comctl/ImageList.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"

namespace {

constexpr int kImages = 10000, kSide = 16, kPerStrip = 100;

struct Dc {
    plat::HDC dc;
    plat::HBITMAP bm;
    plat::HGDIOBJ old;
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

void BM_ImageListAddAndDraw10000(benchmark::State& state) {
    plat::System sys;
    Dc strip(kSide * kPerStrip, kSide), target(kSide, kSide);
    plat::HGDIOBJ held = plat::SelectObject(strip.dc, plat::CreateCompatibleBitmap(strip.dc, 1, 1));
    for (auto _ : state) {
        plat::HIMAGELIST list =
            plat::ImageList_Create(kSide, kSide, plat::ILC_COLOR24 | plat::ILC_MASK, 4, 4);
        for (int i = 0; i < kImages / kPerStrip; ++i)
            plat::ImageList_AddMasked(list, strip.bm, 0xFFFFFF);
        for (int i = 0; i < kImages; ++i)
            plat::ImageList_Draw(list, i, target.dc, 0, 0, plat::ILD_TRANSPARENT);
        plat::ImageList_Destroy(list);
    }
    plat::DeleteObject(plat::SelectObject(strip.dc, held));
}

void BM_BitBltSamePixels10000(benchmark::State& state) {
    plat::System sys;
    Dc strip(kSide * kPerStrip, kSide), target(kSide, kSide);
    for (auto _ : state) {
        for (int i = 0; i < kImages; ++i)
            plat::BitBlt(target.dc, 0, 0, kSide, kSide, strip.dc, (i % kPerStrip) * kSide, 0, plat::SRCCOPY);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_BitBltSamePixels10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageListAddAndDraw10000)->Unit(benchmark::kMillisecond);
