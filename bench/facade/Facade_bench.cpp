// What game code pays through the façade against the same operation made directly on the
// runtime: a built-in and a script call (with heap allocations per call counted: none expected)
// and self[v::hp], whose runtime read by slot (against a plain struct field) is in bench/object
// (event_bench).
#define TXL_NAMES_DEFINE  // this program's names are defined here
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "Code_Object.h"
#include "Function_Math.h"
#include "Facade.h"

TXL_DEFINE_VARIABLE(hp)
TXL_DEFINE_BUILTIN(abs)
TXL_DEFINE_BUILTIN(max)
TXL_DECLARE_SCRIPT(scr_bench_add)

TXL_SCRIPT(scr_bench_add) { return argument[0]; }

namespace {

void Setup() {
    static bool done = [] {
        InitFunctions_Math();
        int id = -1;
        Function_Find("abs", &id);
        bi::abs.id = id;
        Function_Find("max", &id);
        bi::max.id = id;
        return true;
    }();
    (void)done;
}

void CountAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs/call"] =
        benchmark::Counter(double(AllocationCount() - before) / double(state.iterations() ? state.iterations() : 1));
}

// ---- Calls --------------------------------------------------------------------------------------

void BM_FacadeBuiltinCall(benchmark::State& state) {
    Setup();
    Value a = -2.5;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        Value r = bi::abs(a);
        benchmark::DoNotOptimize(r.Raw()->real);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FacadeBuiltinCall);

// The same call as compiled code makes it on the runtime directly.
void BM_DirectBuiltinCall(benchmark::State& state) {
    Setup();
    RValue a, result;
    RValue_InitReal(&a, -2.5);
    RValue_InitUndefined(&result);
    RValue* args[1] = {&a};
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        Function_CallByIndex(g_CurrentSelf, nullptr, result, 1, bi::abs.id, args);
        benchmark::DoNotOptimize(result.real);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_DirectBuiltinCall);

void BM_FacadeBuiltinCallThreeArguments(benchmark::State& state) {
    Setup();
    Value a = 1, b = 2, c = 3;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        Value r = bi::max({a, b, c});
        benchmark::DoNotOptimize(r.Raw()->real);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FacadeBuiltinCallThreeArguments);

void BM_DirectBuiltinCallThreeArguments(benchmark::State& state) {
    Setup();
    RValue a, b, c, result;
    RValue_InitReal(&a, 1);
    RValue_InitReal(&b, 2);
    RValue_InitReal(&c, 3);
    RValue_InitUndefined(&result);
    RValue* args[3] = {&a, &b, &c};
    for (auto _ : state) {
        Function_CallByIndex(g_CurrentSelf, nullptr, result, 3, bi::max.id, args);
        benchmark::DoNotOptimize(result.real);
    }
}
BENCHMARK(BM_DirectBuiltinCallThreeArguments);

void BM_FacadeScriptCall(benchmark::State& state) {
    Value a = 4;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        Value r = scr::scr_bench_add(a);
        benchmark::DoNotOptimize(r.Raw()->real);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FacadeScriptCall);

void BM_DirectScriptCall(benchmark::State& state) {
    RValue a, result;
    RValue_InitReal(&a, 4);
    RValue_InitUndefined(&result);
    RValue* args[1] = {&a};
    ScriptFunction volatile function = &txl_Script_scr_bench_add;
    for (auto _ : state) {
        RValue_Free(&result);
        function(g_CurrentSelf, nullptr, &result, 1, args);
        benchmark::DoNotOptimize(result.real);
    }
    RValue_Free(&result);
}
BENCHMARK(BM_DirectScriptCall);

// ---- User variables -----------------------------------------------------------------------------

constexpr int32_t kHp = 100007;

QBObjectBase* ObjectWithHp() {
    static QBObjectBase* object = [] {
        QBObjectBase_SetFixedSlotCount(64);
        QBObjectBase* o = QBObjectBase_Alloc(0, KIND_UNSET, 0, false);
        for (int32_t id = 100000; id < 100040; ++id) RValue_InitReal(o->GetOwnMemberSlot(id), id);  // neighbours
        RValue_InitReal(o->GetOwnMemberSlot(kHp), 3);
        return o;
    }();
    return object;
}

// self[v::hp] as game code writes it.
void BM_FacadeUserVariableRead(benchmark::State& state) {
    v::hp.id = kHp;
    txl::Instance self(ObjectWithHp());
    for (auto _ : state) {
        Value hp = self[v::hp];
        benchmark::DoNotOptimize(hp.Raw()->real);
    }
}
BENCHMARK(BM_FacadeUserVariableRead);

}  // namespace
