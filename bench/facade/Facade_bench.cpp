// What game code pays through the façade against the same operation made directly on the
// runtime: a built-in and a script call (with heap allocations per call counted: none expected),
// self[v::hp], whose runtime read by slot (against a plain struct field) is in bench/object
// (event_bench), and self.x += 1 and a bounds test of self.x and self.y on an instance.
// The façade side is one statement of game code, compiled as game code is (FacadeBenchGame.cpp);
// the direct side is the same operation in an optimised function. Each side is one call from
// the loop.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "BenchObjects.h"
#include "Code_Object.h"
#include "Code_Operators.h"
#include "FacadeBenchGame.h"
#include "Function_Math.h"
#include "Object_Class.h"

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
        Value r = facade_bench::BuiltinCall(a);
        benchmark::DoNotOptimize(r.Raw()->real);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FacadeBuiltinCall);

// The same call as compiled code makes it on the runtime directly.
[[gnu::noinline]] void DirectBuiltinCall(RValue& result, RValue** args) {
    Function_CallByIndex(g_CurrentSelf, nullptr, result, 1, bi::abs.id, args);
}

void BM_DirectBuiltinCall(benchmark::State& state) {
    Setup();
    RValue a, result;
    RValue_InitReal(&a, -2.5);
    RValue_InitUndefined(&result);
    RValue* args[1] = {&a};
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        DirectBuiltinCall(result, args);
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
        Value r = facade_bench::BuiltinCallThreeArguments(a, b, c);
        benchmark::DoNotOptimize(r.Raw()->real);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FacadeBuiltinCallThreeArguments);

[[gnu::noinline]] void DirectBuiltinCallThreeArguments(RValue& result, RValue** args) {
    Function_CallByIndex(g_CurrentSelf, nullptr, result, 3, bi::max.id, args);
}

void BM_DirectBuiltinCallThreeArguments(benchmark::State& state) {
    Setup();
    RValue a, b, c, result;
    RValue_InitReal(&a, 1);
    RValue_InitReal(&b, 2);
    RValue_InitReal(&c, 3);
    RValue_InitUndefined(&result);
    RValue* args[3] = {&a, &b, &c};
    for (auto _ : state) {
        DirectBuiltinCallThreeArguments(result, args);
        benchmark::DoNotOptimize(result.real);
    }
}
BENCHMARK(BM_DirectBuiltinCallThreeArguments);

// A built-in's result as the next one's argument, as game code nests calls
// (camera_get_view_y(view_get_camera(view_current))): the argument is read just after the
// built-in has stored it.
void BM_FacadeChainedBuiltinCall(benchmark::State& state) {
    Setup();
    Value a = -2.5;
    for (auto _ : state) {
        Value r = facade_bench::ChainedBuiltinCall(a);
        benchmark::DoNotOptimize(r.Raw()->real);
    }
}
BENCHMARK(BM_FacadeChainedBuiltinCall);

[[gnu::noinline]] void DirectChainedBuiltinCall(RValue& result, RValue& inner, RValue** args) {
    Function_CallByIndex(g_CurrentSelf, nullptr, inner, 1, bi::abs.id, args);
    RValue* next[1] = {&inner};
    Function_CallByIndex(g_CurrentSelf, nullptr, result, 1, bi::abs.id, next);
}

void BM_DirectChainedBuiltinCall(benchmark::State& state) {
    Setup();
    RValue a, inner, result;
    RValue_InitReal(&a, -2.5);
    RValue_InitUndefined(&inner);
    RValue_InitUndefined(&result);
    RValue* args[1] = {&a};
    for (auto _ : state) {
        DirectChainedBuiltinCall(result, inner, args);
        benchmark::DoNotOptimize(result.real);
    }
}
BENCHMARK(BM_DirectChainedBuiltinCall);

// Two built-ins' results added, as game code sums what it reads (view_y + view_width): the
// operands are read just after the built-ins have stored them. The direct side is the two calls
// and the sum of their reals.
void BM_FacadeBuiltinResultsSum(benchmark::State& state) {
    Setup();
    Value a = -2.5, b = 4;
    for (auto _ : state) {
        Value r = facade_bench::BuiltinResultsSum(a, b);
        benchmark::DoNotOptimize(r.Raw()->real);
    }
}
BENCHMARK(BM_FacadeBuiltinResultsSum);

[[gnu::noinline]] double DirectBuiltinResultsSum(RValue& first, RValue& second, RValue** a, RValue** b) {
    Function_CallByIndex(g_CurrentSelf, nullptr, first, 1, bi::abs.id, a);
    Function_CallByIndex(g_CurrentSelf, nullptr, second, 1, bi::abs.id, b);
    return first.real + second.real;
}

void BM_DirectBuiltinResultsSum(benchmark::State& state) {
    Setup();
    RValue a, b, first, second;
    RValue_InitReal(&a, -2.5);
    RValue_InitReal(&b, 4);
    RValue_InitUndefined(&first);
    RValue_InitUndefined(&second);
    RValue* args[2] = {&a, &b};
    for (auto _ : state) benchmark::DoNotOptimize(DirectBuiltinResultsSum(first, second, &args[0], &args[1]));
}
BENCHMARK(BM_DirectBuiltinResultsSum);

void BM_FacadeScriptCall(benchmark::State& state) {
    Value a = 4;
    const uint64_t before = AllocationCount();
    for (auto _ : state) {
        Value r = facade_bench::ScriptCall(a);
        benchmark::DoNotOptimize(r.Raw()->real);
    }
    CountAllocations(state, before);
}
BENCHMARK(BM_FacadeScriptCall);

[[gnu::noinline]] void DirectScriptCall(RValue& result, RValue** args) {
    RValue_Free(&result);
    txl_Script_scr_bench_add(g_CurrentSelf, nullptr, &result, 1, args);
}

void BM_DirectScriptCall(benchmark::State& state) {
    RValue a, result;
    RValue_InitReal(&a, 4);
    RValue_InitUndefined(&result);
    RValue* args[1] = {&a};
    for (auto _ : state) {
        DirectScriptCall(result, args);
        benchmark::DoNotOptimize(result.real);
    }
    RValue_Free(&result);
}
BENCHMARK(BM_DirectScriptCall);

// ---- Variables ----------------------------------------------------------------------------------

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
        Value hp = facade_bench::UserVariableRead(self);
        benchmark::DoNotOptimize(hp.Raw()->real);
    }
}
BENCHMARK(BM_FacadeUserVariableRead);

// self.x += 1 on an instance: through its setter, which keeps the box up to date.
void BM_FacadeFieldUpdate(benchmark::State& state) {
    BenchObjects_Load();
    CInstance* instance = Instance_Create(0, 0, 0);
    txl::Instance self(instance);
    for (auto _ : state) {
        facade_bench::FieldUpdate(self);
        benchmark::DoNotOptimize(instance->m_x);
    }
    Instance_Delete(instance);
}
BENCHMARK(BM_FacadeFieldUpdate);

[[gnu::noinline]] void DirectFieldUpdate(CInstance* instance) { instance->SetPosition(instance->m_x + 1, instance->m_y); }

void BM_DirectFieldUpdate(benchmark::State& state) {
    BenchObjects_Load();
    CInstance* instance = Instance_Create(0, 0, 0);
    for (auto _ : state) {
        DirectFieldUpdate(instance);
        benchmark::DoNotOptimize(instance->m_x);
    }
    Instance_Delete(instance);
}
BENCHMARK(BM_DirectFieldUpdate);

// The bounds test of a moving box on its fields, as game code writes it (each field against a
// number constant at the math epsilon) and made on the instance directly.
void BM_FacadeFieldComparisons(benchmark::State& state) {
    BenchObjects_Load();
    CInstance* instance = Instance_Create(100, 50, 0);
    txl::Instance self(instance);
    for (auto _ : state) benchmark::DoNotOptimize(facade_bench::OutOfRoom(self));
    Instance_Delete(instance);
}
BENCHMARK(BM_FacadeFieldComparisons);

[[gnu::noinline]] bool DirectOutOfRoom(const CInstance* i) {
    return RValue_CompareNumbers(i->m_x, 0) < 0 || RValue_CompareNumbers(i->m_x, 320 - 16) > 0 ||
           RValue_CompareNumbers(i->m_y, 0) < 0 || RValue_CompareNumbers(i->m_y, 240 - 16) > 0;
}

void BM_DirectFieldComparisons(benchmark::State& state) {
    BenchObjects_Load();
    CInstance* instance = Instance_Create(100, 50, 0);
    for (auto _ : state) benchmark::DoNotOptimize(DirectOutOfRoom(instance));
    Instance_Delete(instance);
}
BENCHMARK(BM_DirectFieldComparisons);

}  // namespace
