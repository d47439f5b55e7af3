// Finding an object by its handle, next to loading the same object's pointer from an array, for
// tables of 1 000 and 100 000 live objects looked up in a scattered order: the lookup stays an
// indexed load and a compare, so its cost beside the baseline does not grow with the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "uxkit2/core/System.h"

namespace {

struct Thing : plat::Object {
    Thing() : plat::Object(plat::ObjKind::Bitmap) {}
};

// A table of `count` live objects, made amid as many destroyed ones so that slots are reused, and
// the order to look them up in.
struct Filled {
    plat::HandleTable table;
    std::vector<plat::HANDLE> handles;
    std::vector<plat::Object*> objects;

    explicit Filled(int count) {
        std::mt19937 random(15);
        std::vector<plat::HANDLE> doomed;
        for (int i = 0; i < count; ++i) {
            doomed.push_back(table.add(std::make_unique<Thing>()));
            handles.push_back(table.add(std::make_unique<Thing>()));
        }
        for (plat::HANDLE h : doomed)
            table.destroy(h);
        for (int i = 0; i < count; ++i)
            handles.push_back(table.add(std::make_unique<Thing>()));
        std::shuffle(handles.begin(), handles.end(), random);
        for (plat::HANDLE h : handles)
            objects.push_back(table.find(h));
    }
};

void PerLookup(benchmark::State& state, std::size_t lookups) {
    state.counters["per_lookup"] =
        benchmark::Counter(static_cast<double>(lookups),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline: the object's pointer loaded from an array in the same order, and the object touched.
void BM_ObjectFromArray(benchmark::State& state) {
    Filled f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (plat::Object* o : f.objects) {
            int selections = o->selections;
            benchmark::DoNotOptimize(selections);
        }
    }
    PerLookup(state, f.objects.size());
}

void BM_ObjectFromHandle(benchmark::State& state) {
    Filled f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (plat::HANDLE h : f.handles) {
            int selections = f.table.find<Thing>(h, plat::ObjKind::Bitmap)->selections;
            benchmark::DoNotOptimize(selections);
        }
    }
    PerLookup(state, f.handles.size());
}

BENCHMARK(BM_ObjectFromArray)->Arg(1000)->Arg(100000);
BENCHMARK(BM_ObjectFromHandle)->Arg(1000)->Arg(100000);

} // namespace
