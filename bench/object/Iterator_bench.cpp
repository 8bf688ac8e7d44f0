// The first active instance of an object whose 1,000 instances (of its child) all sleep in the
// room's inactive list, as instance_exists asks for it: the whole iteration filtered by the
// caller, the iteration that leaves out the inactive itself, and a plain walk of the same
// instances' flags.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchObjects.h"
#include "Object_Class.h"
#include "Object_Main.h"

namespace {

constexpr int kSleeping = 1000;
std::vector<CInstance*> s_inactive;
CInstance* (*s_programInactiveFirst)() = nullptr;  // the wiring's, given back when the room goes
CInstance* const* (*s_programInactiveLaid)(size_t*) = nullptr;

// The instances lie in the inactive list in creation order, as the room's list move left them.
void IteratorBench_Setup() {
    BenchObjects_Load();
    for (int i = 0; i < kSleeping; ++i) {
        CInstance* instance = Instance_Create(float(i), 0, 1);
        instance->m_instFlags |= INSTANCE_DEACTIVATED | INSTANCE_IN_INACTIVE_LIST;
        if (!s_inactive.empty()) s_inactive.back()->m_roomNext = instance;
        s_inactive.push_back(instance);
    }
    s_programInactiveFirst = Instance_Services().roomInactiveFirst;
    s_programInactiveLaid = Instance_Services().roomInactiveLaid;
    Instance_Services().roomInactiveFirst = [] { return s_inactive.front(); };
    // The list the links were laid along, as the program's room gives it.
    Instance_Services().roomInactiveLaid = [](size_t* count) -> CInstance* const* {
        *count = s_inactive.size();
        return s_inactive.data();
    };
}

void IteratorBench_Clear() {
    for (CInstance* instance : s_inactive) Instance_Delete(instance);
    s_inactive.clear();
    Instance_Services().roomInactiveFirst = s_programInactiveFirst;
    Instance_Services().roomInactiveLaid = s_programInactiveLaid;
}

template <typename FirstActive>
void IteratorBench_Run(benchmark::State& state, FirstActive firstActive) {
    IteratorBench_Setup();
    for (auto _ : state) benchmark::DoNotOptimize(firstActive());
    state.SetItemsProcessed(state.iterations() * kSleeping);
    IteratorBench_Clear();
}

void BM_FirstActiveByWholeIteration(benchmark::State& state) {
    IteratorBench_Run(state, [] {
        InstanceIterator it;
        it.Init(0, nullptr, nullptr, true);
        for (QBObjectBase* at; (at = it.Current()); it.Next())
            if (static_cast<CInstance*>(at)->IsActive()) return at;
        return static_cast<QBObjectBase*>(nullptr);
    });
}
BENCHMARK(BM_FirstActiveByWholeIteration);

void BM_FirstActiveByActiveIteration(benchmark::State& state) {
    IteratorBench_Run(state, [] {
        InstanceIterator it;
        it.InitActive(0, nullptr, nullptr);
        return it.Current();
    });
}
BENCHMARK(BM_FirstActiveByActiveIteration);

// The floor: the object's list and the inactive list, their flags only.
void BM_PlainFlagsWalk(benchmark::State& state) {
    IteratorBench_Run(state, [] {
        for (InstanceList::Node* n = Object_Find(0)->m_allInstances.First(); n; n = n->next)
            if (n->item->IsActive()) return n->item;
        for (CInstance* at = s_inactive.front(); at; at = at->m_roomNext)
            if (at->IsActive()) return at;
        return static_cast<CInstance*>(nullptr);
    });
}
BENCHMARK(BM_PlainFlagsWalk);

}  // namespace
