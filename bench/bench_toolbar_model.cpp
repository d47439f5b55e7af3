// The toolbar's button collection at scale: N buttons added with keys, then each looked up by key
// through Item, at N = 1 000, 10 000 and 30 000 (a collection holds at most 32 767 buttons, its
// positions being 16-bit); and N = 100, 1 000 and 10 000 buttons inserted at the front. The baseline does the
// same with the same keys in a plain std::unordered_map, which is what a key lookup can cost at best. The
// fitted complexity of each shows how the cost grows with N.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "ThreadClock.h"
#include "uxkit2/toolbar/Buttons.h"

namespace {

using uxbench::ThreadSeconds;

std::vector<std::string> Keys(size_t n) {
    std::vector<std::string> keys;
    keys.reserve(n);
    for (size_t i = 0; i < n; ++i)
        keys.push_back("Key" + std::to_string(i));
    return keys;
}

void BM_ButtonsAddThenItemByKey(benchmark::State& state) {
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto buttons = std::make_shared<uxkit2::Buttons>();
        for (const std::string& key : keys)
            buttons->Add("", key, key);
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(buttons->Item(plat::host::Variant(key)));
    }
    state.SetComplexityN(state.range(0));
}

void BM_ButtonsItemByKey(benchmark::State& state) {
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    auto buttons = std::make_shared<uxkit2::Buttons>();
    for (const std::string& key : keys)
        buttons->Add("", key, key);
    for (auto _ : state)
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(buttons->Item(plat::host::Variant(key)));
    state.SetComplexityN(state.range(0));
}

// The same 1 000 keys looked up in collections of every size: if the cost per lookup stays level here
// while it rises in BM_ButtonsItemByKey, what rises is the memory the larger collections touch, not
// the work per lookup.
void BM_ButtonsItemByKeyFirst1000(benchmark::State& state) {
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    auto buttons = std::make_shared<uxkit2::Buttons>();
    for (const std::string& key : keys)
        buttons->Add("", key, key);
    for (auto _ : state)
        for (size_t i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(buttons->Item(plat::host::Variant(keys[i])));
}

// N buttons with keys inserted one by one at position 1 (each new button goes first), timed in the
// same run as appending the same N buttons. Every insertion moves the buttons after it one place on
// and gives each of them its new Index, so the cost per button grows with N; the counter "ratio" is
// inserting over appending, "insert_us_per_button" how the cost per button grows. Both are timed in the
// thread's processor time, so that other work on a shared machine weighs on neither.
void BM_ButtonsInsertAtFirstAgainstAppend(benchmark::State& state) {
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    const plat::host::Variant first(int32_t{1});
    double insertSeconds = 0, appendSeconds = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        {
            auto buttons = std::make_shared<uxkit2::Buttons>();
            for (const std::string& key : keys)
                buttons->Add(first, key, key);
            benchmark::DoNotOptimize(buttons->Count());
        }
        const double inserted = ThreadSeconds();
        {
            auto buttons = std::make_shared<uxkit2::Buttons>();
            for (const std::string& key : keys)
                buttons->Add("", key, key);
            benchmark::DoNotOptimize(buttons->Count());
        }
        const double appended = ThreadSeconds();
        insertSeconds += inserted - start;
        appendSeconds += appended - inserted;
        state.SetIterationTime(inserted - start);
    }
    const double perButton = static_cast<double>(state.iterations()) * static_cast<double>(keys.size());
    state.counters["insert_us_per_button"] = insertSeconds / perButton * 1e6;
    state.counters["append_us_per_button"] = appendSeconds / perButton * 1e6;
    state.counters["ratio"] = insertSeconds / appendSeconds;
    state.SetComplexityN(state.range(0));
}

void BM_MapAddThenFindByKey(benchmark::State& state) {
    const auto keys = Keys(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::unordered_map<std::string, size_t> map;
        for (const std::string& key : keys)
            map.emplace(key, map.size() + 1);
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(map.find(key));
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_MapAddThenFindByKey)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonsAddThenItemByKey)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonsItemByKey)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonsItemByKeyFirst1000)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ButtonsInsertAtFirstAgainstAppend)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
