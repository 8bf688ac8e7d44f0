// Copying, assigning and releasing values against a plain 16-byte struct copy.
#include <benchmark/benchmark.h>

#include "Code_Main.h"
#include "Code_String.h"

#include <vector>

namespace {

// Measures what it costs to copy, assign and release 1024 values of mixed kinds, then the same
// copy for numbers alone and for a plain struct. The numbers-only run separates the kind check
// from the work on strings, and the struct run gives the floor. Sources are built before the timed
// loops, and vectors that still hold strings afterwards go through FreeAll.
constexpr int kValues = 1024;

// Numbers, strings and ints mixed, as locals and members hold them.
std::vector<RValue> MixedValues() {
    std::vector<RValue> values(kValues);
    for (int i = 0; i < kValues; ++i) {
        RValue& v = values[i];
        v.flags = 0;
        // The kinds alternate by index, which gives 342 reals, 341 strings and 341 integers.
        switch (i % 3) {
            case 0: RValue_InitReal(&v, i * 0.5); break;
            case 1: v.kind = KIND_UNSET; RValue_SetString(&v, "shared text"); break;
            default: RValue_InitInt64(&v, i); break;
        }
    }
    return values;
}

void FreeAll(std::vector<RValue>& values) {
    for (RValue& v : values) RValue_Free(&v);
}

void BM_RValueCopyRelease(benchmark::State& state) {
    std::vector<RValue> src = MixedValues();
    std::vector<RValue> dst(kValues);
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) RValue_Copy(&dst[i], &src[i]);
        // Makes the copies count as observed, so the compiler cannot drop them.
        benchmark::ClobberMemory();
        // Pairs every copy with a release before the next pass writes the same slot; that is also
        // why dst needs no FreeAll at the end.
        for (int i = 0; i < kValues; ++i) RValue_Free(&dst[i]);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    FreeAll(src);
}
BENCHMARK(BM_RValueCopyRelease);

void BM_RValueAssign(benchmark::State& state) {
    std::vector<RValue> src = MixedValues();
    std::vector<RValue> dst = MixedValues();
    for (auto _ : state) {
        // The shift by one gives a slot a neighbour's value, with slot 1023 taking src[0]. In the
        // first pass most slots change kind; from the second on, dst[i] already holds the value of
        // src[i + 1] and is assigned it again.
        for (int i = 0; i < kValues; ++i) RValue_Assign(&dst[i], &src[(i + 1) % kValues]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    FreeAll(src);
    FreeAll(dst);
}
BENCHMARK(BM_RValueAssign);

void BM_RValueCopyNumbersOnly(benchmark::State& state) {
    std::vector<RValue> src(kValues), dst(kValues);
    // Reals own nothing, so dst may be overwritten without a release and neither vector is freed
    // by hand.
    for (int i = 0; i < kValues; ++i) RValue_InitReal(&src[i], i), src[i].flags = 0;
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) RValue_Copy(&dst[i], &src[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_RValueCopyNumbersOnly);

// 8 + 4 + 4 bytes, copied without a look at `kind`.
struct PlainValue {
    int64_t payload;
    uint32_t flags;
    uint32_t kind;
};

void BM_BaselinePlainStructCopy(benchmark::State& state) {
    std::vector<PlainValue> src(kValues), dst(kValues);
    for (int i = 0; i < kValues; ++i) src[i] = {i, 0, static_cast<uint32_t>(i % 3)};
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) dst[i] = src[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_BaselinePlainStructCopy);

}  // namespace
