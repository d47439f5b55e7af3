// The toolbar's button collection at scale: N buttons added with keys, then each looked up by key
// through Item, at N = 1 000, 10 000 and 30 000 (a collection holds at most 32 767 buttons, its
// positions being 16-bit). The baseline does the same with the same keys in a plain
// std::unordered_map, which is what a key lookup can cost at best. The fitted complexity of each shows
// how the cost grows with N.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "uxkit2/toolbar/Buttons.h"

namespace {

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
