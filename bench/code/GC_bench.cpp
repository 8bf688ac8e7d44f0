// The collector: the pause of one step against its budget, a young collection against a full
// one over many old objects, and the write barrier against a plain store.
#include "Code_GC.h"
#include "Code_JS.h"
#include "Code_Object.h"
#include "Code_Services.h"
#include "Runner_Wiring.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

QBObjectBase* NewStruct() { return QBObjectBase_Alloc(0, KIND_UNSET, OBJECT_KIND_STRUCT, false); }

// A collector as the game data leaves it, holding `live` structs spread over 1000 holders.
struct Heap {
    QBObjectBase* global;
    std::vector<QBObjectBase*> holders;

    explicit Heap(int live, bool threaded) {
        Runner_InstallWiring();  // the program's answers to the runtime
        GC_Reset();
        GC_SetThreadedSweepWanted(threaded);
        if (threaded) GC_StartThread();
        GC_InitGenerations();
        global = NewStruct();
        g_GlobalObject = global;
        GC_SetupRoots(global);
        GC_SetNewObjectGeneration(0);
        char name[24];
        for (int h = 0; h < 1000; ++h) {
            QBObjectBase* holder = NewStruct();
            std::snprintf(name, sizeof name, "h%d", h);
            global->AddObject(name, holder);
            holders.push_back(holder);
        }
        for (int i = 0; i < live; ++i) {
            std::snprintf(name, sizeof name, "m%d", i / 1000);
            holders[static_cast<size_t>(i % 1000)]->AddObject(name, NewStruct());
        }
    }
    ~Heap() {
        GC_Shutdown();
        GC_CollectNow();
        GC_Reset();
        GC_StopThread();
        QBObjectBase_FreePools();
    }
    // Settles every live object into the older generations.
    void Age() {
        for (int i = 0; i < 4; ++i) GC_Frame(4);
    }
};

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The calling thread's processor time in microseconds: a step's work without the time the
// thread waited for a core on a busy machine.
double ThreadMicroseconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// One automatic step with 100k live objects and n new ones (a tenth of them kept) per step.
// Beside the step's pause, the time making a step's objects took: the registry grows there.
void BM_GCFrameStep(benchmark::State& state) {
    Heap heap(100000, true);
    heap.Age();
    GC_SetBudget(100);
    int kept = 0;
    std::vector<double> pauses, makes;
    double worstWork = 0;
    // The making of the steps in which the registry grew, apart: what its growth adds.
    double worstGrowingMake = 0;
    int growths = 0;
    for (auto _ : state) {
        const int32_t capacity = GC_GetRegistryCapacity();
        double making = ThreadMicroseconds();
        for (int64_t i = 0; i < state.range(0); ++i) {
            QBObjectBase* object = NewStruct();
            if (i % 10 == 0) heap.holders[static_cast<size_t>(kept++ % 1000)]->AddObject("young", object);
        }
        makes.push_back(ThreadMicroseconds() - making);
        if (GC_GetRegistryCapacity() != capacity) {
            ++growths;
            worstGrowingMake = std::max(worstGrowingMake, makes.back());
        }
        double work = ThreadMicroseconds();
        auto start = std::chrono::steady_clock::now();
        GC_Frame(-1);
        double s = Seconds(start);
        worstWork = std::max(worstWork, ThreadMicroseconds() - work);
        pauses.push_back(s * 1e6);
        state.SetIterationTime(s);
    }
    std::sort(pauses.begin(), pauses.end());
    auto within = std::count_if(pauses.begin(), pauses.end(), [](double us) { return us <= 120.0; });
    state.counters["p50_us"] = pauses[pauses.size() / 2];
    state.counters["p90_us"] = pauses[pauses.size() * 9 / 10];
    state.counters["worst_us"] = pauses.back();
    state.counters["worst_cpu_us"] = worstWork;
    state.counters["within_120us_pct"] = 100.0 * static_cast<double>(within) / static_cast<double>(pauses.size());
    std::sort(makes.begin(), makes.end());
    state.counters["make_p50_cpu_us"] = makes[makes.size() / 2];
    state.counters["make_worst_cpu_us"] = makes.back();
    state.counters["growing_make_worst_cpu_us"] = worstGrowingMake;
    state.counters["growths"] = growths;
    state.counters["registry_slots"] = GC_GetRegistryCapacity();
}
BENCHMARK(BM_GCFrameStep)->Arg(10000)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

// Baseline: the same heap collected in full within one step.
void BM_GCFrameFull(benchmark::State& state) {
    Heap heap(100000, true);
    heap.Age();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) NewStruct();
        auto start = std::chrono::steady_clock::now();
        GC_Frame(4);
        state.SetIterationTime(Seconds(start));
    }
}
BENCHMARK(BM_GCFrameFull)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);

// A forced collection of generation n with 100k old objects and 1000 new ones.
void BM_GCCollectGeneration(benchmark::State& state) {
    Heap heap(100000, false);
    heap.Age();
    auto n = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) NewStruct();
        auto start = std::chrono::steady_clock::now();
        GC_Frame(n);
        state.SetIterationTime(Seconds(start));
    }
}
BENCHMARK(BM_GCCollectGeneration)->Arg(0)->Arg(4)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

// Stores of object values into members: with the barrier from an old holder to young targets,
// between objects of one generation, and the bare store without any barrier.
struct BarrierPairs {
    Heap heap{0, false};
    std::vector<QBObjectBase*> targets;
    RValue cell{};
    BarrierPairs() {
        for (int i = 0; i < 1024; ++i) targets.push_back(NewStruct());
    }
};

void BM_StoreWithBarrierOldToYoung(benchmark::State& state) {
    BarrierPairs pairs;
    size_t i = 0;
    for (auto _ : state) {
        QBObjectBase* target = pairs.targets[i++ & 1023];
        RValue_InitObject(&pairs.cell, target);
        GC_WriteBarrier(pairs.heap.global, target);
        benchmark::DoNotOptimize(pairs.cell);
    }
}
BENCHMARK(BM_StoreWithBarrierOldToYoung);

void BM_StoreWithBarrierSameGeneration(benchmark::State& state) {
    BarrierPairs pairs;
    QBObjectBase* holder = pairs.heap.holders[0];
    size_t i = 0;
    for (auto _ : state) {
        QBObjectBase* target = pairs.targets[i++ & 1023];
        RValue_InitObject(&pairs.cell, target);
        GC_WriteBarrier(holder, target);
        benchmark::DoNotOptimize(pairs.cell);
    }
}
BENCHMARK(BM_StoreWithBarrierSameGeneration);

void BM_StoreWithoutBarrier(benchmark::State& state) {
    BarrierPairs pairs;
    size_t i = 0;
    for (auto _ : state) {
        RValue_InitObject(&pairs.cell, pairs.targets[i++ & 1023]);
        benchmark::DoNotOptimize(pairs.cell);
    }
}
BENCHMARK(BM_StoreWithoutBarrier);

}  // namespace
