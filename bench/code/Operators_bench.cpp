// Compound operators on values against the same arithmetic on plain doubles.
#include "Code_Operators.h"

#include <benchmark/benchmark.h>

namespace {

// Runs the value operators in loops of 1024 steps next to the same loops on plain numbers, so that
// the gap between two rates is the cost of looking at a value's kind and payload. Operands live
// outside the timed loop and carry over from one iteration to the next. The item counts follow the
// operations, two per step where a step adds and multiplies.
constexpr int kSteps = 1024;

void BM_DoubleAddMul(benchmark::State& state) {
    // The sequence settles instead of growing: a = (a + 1.0001) * 0.999 has its fixed point at
    // 999.0999, so the run meets neither infinity nor tiny numbers however many iterations it
    // takes.
    double a = 1.0, b = 1.0001;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            // The compiler must assume b may have changed here, so it cannot work the steps out in
            // advance.
            benchmark::DoNotOptimize(b);
            a += b;
            a *= 0.999;
        }
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations() * kSteps * 2);
}
BENCHMARK(BM_DoubleAddMul);

void BM_ValueAddMul(benchmark::State& state) {
    RValue a, b, c;
    RValue_InitReal(&a, 1.0);
    RValue_InitReal(&b, 1.0001);
    RValue_InitReal(&c, 0.999);
    a.flags = b.flags = c.flags = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            // Passing the address exposes b itself, so its kind and number have to be read again
            // at each step.
            benchmark::DoNotOptimize(&b);
            RValue_AddValue(&a, &b);
            RValue_MulValue(&a, &c);
        }
        // The number is published as the baseline publishes its double.
        benchmark::DoNotOptimize(a.real);
    }
    state.SetItemsProcessed(state.iterations() * kSteps * 2);
}
BENCHMARK(BM_ValueAddMul);

void BM_Int32ValueAddInt(benchmark::State& state) {
    RValue a;
    // i32 is read below without being set by name: it shares storage with i64, and clearing the
    // wider member defines the whole payload.
    a.i64 = 0;
    a.flags = 0;
    a.kind = KIND_INT32;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            benchmark::DoNotOptimize(a.i32);  // each add stays an add, as in the baseline
            RValue_AddInt(&a, 3);
        }
        benchmark::DoNotOptimize(a.i32);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Int32ValueAddInt);

// The baseline of the int32 add: the same wrapping add on a plain integer.
void BM_Int32Add(benchmark::State& state) {
    // Unsigned, because a signed overflow would be undefined. At 3072 per iteration the sum passes
    // 2^32 after about 1.4 million iterations and wraps.
    uint32_t a = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) {
            benchmark::DoNotOptimize(a);
            a += 3;
        }
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_Int32Add);

void BM_ValueLessReal(benchmark::State& state) {
    RValue a;
    RValue_InitReal(&a, 1.0);
    a.flags = 0;
    int count = 0;
    for (auto _ : state) {
        for (int i = 0; i < kSteps; ++i) count += RValue_LessReal(&a, i * 0.01);
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_ValueLessReal);

void BM_DoubleLess(benchmark::State& state) {
    double a = 1.0;
    int count = 0;
    for (auto _ : state) {
        // 1.0 is less than i * 0.01 from i = 101 on, so 923 of the 1024 comparisons add one.
        for (int i = 0; i < kSteps; ++i) {
            benchmark::DoNotOptimize(a);
            count += a < i * 0.01;
        }
        benchmark::DoNotOptimize(count);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_DoubleLess);

}  // namespace
