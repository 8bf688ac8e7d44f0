// with over 1,000 instances of an object (gathered through the with-collection list) and over
// all of the room, against a plain walk of the object's instance list doing the same body.
#include <benchmark/benchmark.h>

#include <vector>

#include "Code_Main.h"
#include "BenchObjects.h"
#include "Object_Class.h"
#include "Object_Main.h"
#include "Object_With.h"

namespace {

constexpr int kWithInstances = 1000;
std::vector<CInstance*> s_withRoom;
CInstance* (*s_programRoomFirst)() = nullptr;  // the wiring's, given back when the room goes

// A room of instances linked in creation order, half of each object.
void WithBench_Fill() {
    for (int i = 0; i < kWithInstances; ++i) {
        CInstance* instance = Instance_Create(float(i), 0, i % 2);
        if (!s_withRoom.empty()) s_withRoom.back()->m_roomNext = instance;
        s_withRoom.push_back(instance);
    }
    s_programRoomFirst = Instance_Services().roomActiveFirst;
    Instance_Services().roomActiveFirst = [] { return s_withRoom.front(); };
}

void WithBench_Setup() {
    BenchObjects_Load();
    WithBench_Fill();
}

void WithBench_Clear() {
    for (CInstance* instance : s_withRoom) Instance_Delete(instance);
    s_withRoom.clear();
    Instance_Services().roomActiveFirst = s_programRoomFirst;
}

void WithBench_Run(benchmark::State& state, double targetValue) {
    WithBench_Setup();
    RValue target{};
    RValue_InitReal(&target, targetValue);
    QBObjectBase* self = nullptr;
    QBObjectBase* other = nullptr;
    for (auto _ : state) {
        float sum = 0;
        WithScope with(&self, &other);
        if (with.Begin(&target) > 0) do sum += static_cast<CInstance*>(self)->m_x;
            while (with.Next());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWithInstances);
    WithBench_Clear();
}

void BM_WithObjectAndDescendants(benchmark::State& state) { WithBench_Run(state, 0); }
BENCHMARK(BM_WithObjectAndDescendants);

void BM_WithAll(benchmark::State& state) { WithBench_Run(state, -3); }
BENCHMARK(BM_WithAll);

// Baseline: the same body over the object's list, with no gathering and no self switching.
void BM_PlainObjectListWalk(benchmark::State& state) {
    WithBench_Setup();
    CObject* object = Object_Find(0);
    for (auto _ : state) {
        float sum = 0;
        for (InstanceList::Node* n = object->m_allInstances.First(); n; n = n->next)
            if (n->item->IsActive()) sum += n->item->m_x;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kWithInstances);
    WithBench_Clear();
}
BENCHMARK(BM_PlainObjectListWalk);

}  // namespace
