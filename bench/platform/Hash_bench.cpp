// CHashMap lookups against std::unordered_map on the same keys.
#include <benchmark/benchmark.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "Hash.h"

namespace {

// The fixed seed gives both benchmarks the same keys for a given n. The mask keeps them in 0 to
// 2^30 - 1, so none is negative, but repeats are possible.
std::vector<int32_t> Keys(size_t n) {
    std::mt19937 rng(42);
    std::vector<int32_t> keys(n);
    for (auto& k : keys) k = int32_t(rng() & 0x3FFFFFFF);
    return keys;
}

void BM_CHashMap_Find(benchmark::State& state) {
    auto keys = Keys(size_t(state.range(0)));
    CHashMap<int32_t, int32_t> map(8);
    for (int32_t k : keys) map.Insert(k, k ^ 1);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.Find(keys[i]));
        // Lookups follow insertion order and wrap by a compare, which spares the timed loop a
        // division.
        if (++i == keys.size()) i = 0;
    }
}

void BM_UnorderedMap_Find(benchmark::State& state) {
    auto keys = Keys(size_t(state.range(0)));
    std::unordered_map<int32_t, int32_t> map;
    // A repeated key overwrites its entry, so the map can hold fewer than n.
    for (int32_t k : keys) map[k] = k ^ 1;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(keys[i]));
        if (++i == keys.size()) i = 0;
    }
}

BENCHMARK(BM_CHashMap_Find)->Arg(100)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_UnorderedMap_Find)->Arg(100)->Arg(10000)->Arg(1000000);

}  // namespace
