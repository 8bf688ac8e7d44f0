// Creating and destroying 10,000 instances of an object (defaults, object settings, id map,
// object lists) against plain allocations of the same size.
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
