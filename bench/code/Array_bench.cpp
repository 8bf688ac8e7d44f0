// In-place element writes of a script array (owned by the writing self, held once) against
// the same writes into a std::vector<double>.
#include <benchmark/benchmark.h>

#include "Code_Array.h"
#include "Code_Function.h"
#include "Code_GC.h"
#include "Code_Object.h"

#include <vector>

namespace {

constexpr int kElements = 1024;

struct ScriptArray {
    QBObjectBase self;
    RValue value;
    ScriptArray() {
        g_CurrentSelf = &self;
        RValue_InitUndefined(&value);
        value.flags = 0;
        Array_GetForWrite(&value, kElements - 1);
    }
    ~ScriptArray() { g_CurrentSelf = nullptr; }
};

// Each pass of writes runs in a function of its own that starts a cache line: in the benchmark's
// own loop, the figures of the same code moved by a quarter between builds that changed nothing
// in it, as the code before the loop moved it.
#define TOLVANE_PASS [[gnu::noinline, gnu::aligned(64)]]

TOLVANE_PASS void VectorWrite(std::vector<double>& values, double x) {
    for (int i = 0; i < kElements; ++i) values[static_cast<size_t>(i)] = x + i;
}

void BM_VectorDoubleWrite(benchmark::State& state) {
    std::vector<double> values(kElements);
    double x = 0;
    for (auto _ : state) {
        VectorWrite(values, x);
        benchmark::ClobberMemory();
        x += 1;
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_VectorDoubleWrite);

// The same writes one at a time, as script code makes them: each store stays a store.
TOLVANE_PASS void VectorWriteEach(std::vector<double>& values, double x) {
    for (int i = 0; i < kElements; ++i) {
        double* element = &values[static_cast<size_t>(i)];
        benchmark::DoNotOptimize(element);
        *element = x + i;
    }
}

void BM_VectorDoubleWriteEach(benchmark::State& state) {
    std::vector<double> values(kElements);
    double x = 0;
    for (auto _ : state) {
        VectorWriteEach(values, x);
        benchmark::ClobberMemory();
        x += 1;
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_VectorDoubleWriteEach);

// The general write: a number value stored through RValue_SetIndexed.
TOLVANE_PASS void SetIndexedPass(ScriptArray& array, double x) {
    RValue number;
    number.flags = 0;
    for (int i = 0; i < kElements; ++i) {
        RValue_InitReal(&number, x + i);
        RValue_SetIndexed(&array.value, &number, &array.self, i);
    }
}

void BM_ArraySetIndexed(benchmark::State& state) {
    ScriptArray array;
    double x = 0;
    for (auto _ : state) {
        SetIndexedPass(array, x);
        benchmark::ClobberMemory();
        x += 1;
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ArraySetIndexed);

// The write of compiled code: a number stored into an element. A value without a reference
// needs no owner-stack entry.
TOLVANE_PASS void StoreRealPass(ScriptArray& array, double x) {
    for (int i = 0; i < kElements; ++i) RValue_ArrayStoreReal(&array.value, i, x + i);
}

void BM_ArrayElementForWrite(benchmark::State& state) {
    ScriptArray array;
    double x = 0;
    for (auto _ : state) {
        StoreRealPass(array, x);
        benchmark::ClobberMemory();
        x += 1;
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ArrayElementForWrite);

// The element handed out for any store, with the owner-stack push and the caller's pop that a
// store of a reference needs.
TOLVANE_PASS void ElementWithOwnerPass(ScriptArray& array, double x) {
    for (int i = 0; i < kElements; ++i) {
        RValue* element = RValue_ArrayElementForWrite(&array.value, i);
        RValue_SetReal(element, x + i);
        GC_PopOwnerStackOne();
    }
}

void BM_ArrayElementForWriteWithOwner(benchmark::State& state) {
    ScriptArray array;
    double x = 0;
    for (auto _ : state) {
        ElementWithOwnerPass(array, x);
        benchmark::ClobberMemory();
        x += 1;
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_ArrayElementForWriteWithOwner);

}  // namespace
