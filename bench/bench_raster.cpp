// Raster throughput on a full-HD surface, each next to the plain memory operation it should approach:
// SRCCOPY and a generic ternary operation against memcpy of the same bytes, FillRect against memset.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "uxkit2/core/System.h"
#include "uxkit2/gdi/Gdi.h"

namespace {

// Times whole-surface raster operations on 1920 x 1080 bitmaps next to memcpy and memset over
// buffers of the same element count. Surface gives each raster benchmark a memory DC with a
// compatible bitmap selected, set up before the timed loop and torn down after it. Every benchmark
// reports W * H * 4 bytes per iteration, so the throughput columns compare directly.
constexpr int W = 1920, H = 1080;

struct Surface {
    plat::HDC dc;
    plat::HBITMAP bm;
    plat::HGDIOBJ old;
    Surface() {
        // The screen DC is only the template for the compatible DC and bitmap, so it is released
        // as soon as both exist.
        plat::HDC screen = plat::GetDC(0);
        dc = plat::CreateCompatibleDC(screen);
        bm = plat::CreateCompatibleBitmap(screen, W, H);
        plat::ReleaseDC(0, screen);
        // The previous object is kept so the destructor can select it back before deleting the
        // bitmap, which must not stay selected.
        old = plat::SelectObject(dc, bm);
    }
    ~Surface() {
        plat::SelectObject(dc, old);
        plat::DeleteObject(bm);
        plat::DeleteDC(dc);
    }
};

void BM_Memcpy(benchmark::State& state) {
    // Only the source is filled; b starts zeroed and is overwritten on every iteration.
    std::vector<uint32_t> a(W * H, 0x123456), b(W * H);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    // int64_t(W) makes the whole product 64-bit: 1920 * 1080 * 4 = 8 294 400 bytes per iteration,
    // multiplied by the iteration count.
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 4);
}

void BM_Memset(benchmark::State& state) {
    std::vector<uint32_t> a(W * H);
    for (auto _ : state) {
        std::memset(a.data(), 0x5A, a.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 4);
}

void BlitWith(benchmark::State& state, plat::DWORD rop) {
    // Declared before the surfaces, the System is destroyed after them.
    plat::System sys;
    Surface src, dst;
    for (auto _ : state) {
        plat::BitBlt(dst.dc, 0, 0, W, H, src.dc, 0, 0, rop);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 4);
}

void BM_BitBltSrcCopy(benchmark::State& state) {
    BlitWith(state, plat::SRCCOPY);
}
void BM_BitBltDSna(benchmark::State& state) {
    BlitWith(state, plat::DSna);
}
// A ternary operation with pattern, source and destination and no fast path of its own.
void BM_BitBltGenericPSDPxax(benchmark::State& state) {
    BlitWith(state, 0x00B8074A);
}

void BM_FillRect(benchmark::State& state) {
    plat::System sys;
    Surface dst;
    plat::HBRUSH brush = plat::CreateSolidBrush(plat::RGB(1, 2, 3));
    plat::RECT r{0, 0, W, H};
    for (auto _ : state) {
        plat::FillRect(dst.dc, &r, brush);
        benchmark::ClobberMemory();
    }
    plat::DeleteObject(brush);
    state.SetBytesProcessed(state.iterations() * int64_t(W) * H * 4);
}

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBltSrcCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBltDSna)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitBltGenericPSDPxax)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memset)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillRect)->Unit(benchmark::kMicrosecond);
