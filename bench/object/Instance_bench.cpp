// Creating and destroying 10,000 instances of an object (defaults, object settings, id map,
// object lists), and a standing crowd that changes every step, against plain allocations of the
// same size.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchObjects.h"
#include "Object_Class.h"
#include "Object_Main.h"

namespace {

constexpr int kInstances = 10000;

void LoadObjects() { BenchObjects_Load(); }

void BM_InstanceCreateDestroy(benchmark::State& state) {
    LoadObjects();
    std::vector<CInstance*> live(kInstances);
    for (auto _ : state) {
        for (CInstance*& i : live) i = Instance_Create(1, 2, 1);
        for (CInstance* i : live) Instance_Delete(i);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_InstanceCreateDestroy);

// The order of destruction decides how far each removal walks the object's lists.
void BM_InstanceCreateDestroyNewestFirst(benchmark::State& state) {
    LoadObjects();
    std::vector<CInstance*> live(kInstances);
    for (auto _ : state) {
        for (CInstance*& i : live) i = Instance_Create(1, 2, 1);
        for (auto it = live.rbegin(); it != live.rend(); ++it) Instance_Delete(*it);
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_InstanceCreateDestroyNewestFirst);

// A standing crowd that changes every step, as falling drops do: 300 instances of a child
// object (in its list and its parent's), and each step 5 made and 5 of any age deleted.
void BM_InstanceChurn(benchmark::State& state) {
    LoadObjects();
    constexpr int kStanding = 300;
    constexpr int kPerStep = 5;
    std::vector<CInstance*> live;
    for (int k = 0; k < kStanding; ++k) live.push_back(Instance_Create(1, 2, 1));
    uint32_t seed = 12345;
    for (auto _ : state) {
        for (int k = 0; k < kPerStep; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const size_t at = (seed >> 8) % live.size();
            Instance_Delete(live[at]);
            live.erase(live.begin() + std::ptrdiff_t(at));
            live.push_back(Instance_Create(1, 2, 1));
        }
    }
    for (CInstance* i : live) Instance_Delete(i);
    state.SetItemsProcessed(state.iterations() * kPerStep);
}
BENCHMARK(BM_InstanceChurn);

struct PlainBlock {
    alignas(16) unsigned char bytes[sizeof(CInstance)];
};

void BM_PlainAllocation(benchmark::State& state) {
    std::vector<PlainBlock*> live(kInstances);
    for (auto _ : state) {
        for (PlainBlock*& b : live) {
            b = new PlainBlock();
            benchmark::DoNotOptimize(b);
        }
        for (PlainBlock* b : live) delete b;
    }
    state.SetItemsProcessed(state.iterations() * kInstances);
}
BENCHMARK(BM_PlainAllocation);

}  // namespace
