// Writing a PNG is filtering the rows and deflating them; deflating is nearly all of it. Each run
// encodes a screenshot-like image (flat faces, bordered boxes, dark glyph-like specks) with EncodePng
// and, in the same run, deflates the very rows that PNG carries (its IDAT stream, inflated once before
// timing) with one zlib compress2 at the level the encoder uses. The counter "ratio" is the time of the
// encoding over the time of that one compression; the three sizes hold 64 000, 640 000 and 6 400 000
// pixels, so the cost per pixel shows how encoding grows with the image. (Smaller images measure
// mostly page faults: glibc gives the heap's top back after each call, and whichever side allocates
// zlib's 256 KB of working state next pays for faulting it in again.) Both are timed in the thread's
// processor time, so that other work on a shared machine weighs on neither.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "ThreadClock.h"
#include "uxkit2/core/System.h"
#include "uxkit2/gdi/ImageCodec.h"

namespace {

using uxbench::ThreadSeconds;

// What a window's screenshot looks like: a light face, a grid of bordered boxes, a gradient band
// and dark specks where captions would be.
plat::Image Screenshot(int w, int h) {
    plat::Image img;
    img.width = w;
    img.height = h;
    img.px.resize(static_cast<size_t>(w) * h);
    uint32_t seed = 2024;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0xF0F0F0;
            const int bx = x % 80, by = y % 30;
            if (bx == 4 || bx == 76 || by == 3 || by == 26)
                p = 0x808080;
            else if (bx > 4 && bx < 76 && by > 3 && by < 26) {
                p = 0xE0E0E0;
                seed = seed * 1664525u + 1013904223u;
                if (bx > 12 && bx < 68 && by > 10 && by < 20 && (seed >> 28) < 5) p = 0x202020;
            }
            if (y % 120 >= 110) p = static_cast<uint32_t>(x * 255 / w) << 16 | 0x3050;
            img.px[static_cast<size_t>(y) * w + x] = p | 0xFF000000u;
        }
    return img;
}

uint32_t Big32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The filtered rows a PNG carries: its IDAT chunks joined and inflated.
std::vector<uint8_t> FilteredRows(const plat::Bytes& png, size_t rowBytes, int height) {
    std::vector<uint8_t> deflated;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = Big32(&png[at]);
        if (std::equal(&png[at + 4], &png[at + 8], "IDAT"))
            deflated.insert(deflated.end(), &png[at + 8], &png[at + 8 + length]);
        at += 12 + length;
    }
    std::vector<uint8_t> rows((rowBytes + 1) * height);
    uLongf size = rows.size();
    if (uncompress(rows.data(), &size, deflated.data(), deflated.size()) != Z_OK || size != rows.size())
        throw std::runtime_error("the PNG's rows do not inflate");
    return rows;
}

void BM_EncodePngAgainstOneDeflate(benchmark::State& state) {
    plat::System sys;
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const plat::Image image = Screenshot(w, h);
    const std::vector<uint8_t> rows = FilteredRows(plat::EncodePng(image).value(), size_t{3} * w, h);
    std::vector<uint8_t> deflated(compressBound(rows.size()));
    double encodeSeconds = 0, deflateSeconds = 0;
    size_t pngBytes = 0, deflatedBytes = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        double encoded = 0;
        { // the PNG is freed before the baseline runs, so both start from the same heap
            plat::CodecResult<plat::Bytes> png = plat::EncodePng(image);
            encoded = ThreadSeconds();
            pngBytes = png.value().size();
        }
        uLongf size = deflated.size();
        const double before = ThreadSeconds();
        compress2(deflated.data(), &size, rows.data(), rows.size(), Z_DEFAULT_COMPRESSION);
        benchmark::ClobberMemory();
        const double compressed = ThreadSeconds();
        deflatedBytes = size;
        encodeSeconds += encoded - start;
        deflateSeconds += compressed - before;
        state.SetIterationTime(encoded - start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["encode_ns_per_px"] = encodeSeconds / runs / (double(w) * h) * 1e9;
    state.counters["deflate_ns_per_px"] = deflateSeconds / runs / (double(w) * h) * 1e9;
    state.counters["ratio"] = encodeSeconds / deflateSeconds;
    state.counters["png_bytes"] = static_cast<double>(pngBytes);
    state.counters["deflate_bytes"] = static_cast<double>(deflatedBytes);
}

} // namespace

BENCHMARK(BM_EncodePngAgainstOneDeflate)
    ->Args({320, 200})
    ->Args({1000, 640})
    ->Args({3200, 2000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
