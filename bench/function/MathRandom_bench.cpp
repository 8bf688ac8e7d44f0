// The direct math forms and the generator against plain baselines; each reports the heap
// allocations it made per call (expected 0).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "Function_Direct.h"
#include "Function_Random.h"

#include <cmath>
#include <random>

namespace {

// Times engine math and random functions in batches of 1024 calls, most of them followed by a
// baseline doing comparable work in standard C++. Seeding or generator construction comes first,
// then the allocation count is read, then the timed loop runs, so set-up allocations are not
// charged to the calls. ReportAllocations must come after the loop, because it divides by the
// final iteration count. The reported time is for a whole batch, while the item rate counts single
// calls.
constexpr int kBatch = 1024;

void ReportAllocations(benchmark::State& state, uint64_t before) {
    // Both sides are made double so that fractions survive: 10 iterations are 10240 calls, and
    // 5120 allocations would show as 0.5.
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(AllocationCount() - before) /
                                                       (static_cast<double>(state.iterations()) * kBatch));
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_RandomNext(benchmark::State& state) {
    // The library may run this function several times with growing iteration counts; reseeding
    // here starts each run from the same seed.
    Random_SetSeed(1);
    uint64_t before = AllocationCount();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(Random_Next());
    ReportAllocations(state, before);
}
BENCHMARK(BM_RandomNext);

// Baseline: the standard library's 32-bit Mersenne twister.
void BM_Baseline_MersenneTwister(benchmark::State& state) {
    std::mt19937 generator(1);
    uint64_t before = AllocationCount();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(generator());
    ReportAllocations(state, before);
}
BENCHMARK(BM_Baseline_MersenneTwister);

void BM_TXL_irandom_range(benchmark::State& state) {
    Random_SetSeed(1);
    uint64_t before = AllocationCount();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(TXL_irandom_range(-50, 50));
    ReportAllocations(state, before);
}
BENCHMARK(BM_TXL_irandom_range);

// Baseline: a whole number in the same range from the Mersenne twister, by remainder.
void BM_Baseline_IntegerRange(benchmark::State& state) {
    std::mt19937 generator(1);
    uint64_t before = AllocationCount();
    // The remainder is 0 to 100, so the sum covers -50 to 50 inclusive, 101 values. The cast comes
    // before the addition: in unsigned arithmetic a remainder of 10 would wrap instead of giving
    // -40.
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(-50 + static_cast<int>(generator() % 101u));
    ReportAllocations(state, before);
}
BENCHMARK(BM_Baseline_IntegerRange);

void BM_TXL_SignAbsClamp(benchmark::State& state) {
    double x = -3.5;
    uint64_t before = AllocationCount();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) {
            // Makes the compiler assume x may have changed, so it cannot work out the results for
            // -3.5 once and reuse them.
            benchmark::DoNotOptimize(x);
            benchmark::DoNotOptimize(TXL_sign(x) + TXL_abs(x) + TXL_clamp(x, -1, 1));
        }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TXL_SignAbsClamp);

// Baseline: the same three results written inline.
void BM_Baseline_SignAbsClamp(benchmark::State& state) {
    double x = -3.5;
    uint64_t before = AllocationCount();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(x);
            double s = x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
            // For x = -3.5 this is -1 + 3.5 + -1 = 1.5.
            benchmark::DoNotOptimize(s + std::fabs(x) + std::fmin(std::fmax(x, -1.0), 1.0));
        }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Baseline_SignAbsClamp);

void BM_TXL_DirectionAndLengthdir(benchmark::State& state) {
    float x = 3.0f, y = 4.0f;
    uint64_t before = AllocationCount();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(x);
            float d = TXL_point_direction(0, 0, x, y);
            benchmark::DoNotOptimize(TXL_lengthdir_x(5, d) + TXL_lengthdir_y(5, d));
        }
    ReportAllocations(state, before);
}
BENCHMARK(BM_TXL_DirectionAndLengthdir);

// Baseline: the same geometry in double precision without the snapping.
void BM_Baseline_DirectionAndLengthdir(benchmark::State& state) {
    double x = 3.0, y = 4.0;
    uint64_t before = AllocationCount();
    for (auto _ : state)
        for (int i = 0; i < kBatch; ++i) {
            benchmark::DoNotOptimize(x);
            // y is negated because it grows downwards: the point (3, 4) gives about -53.13
            // degrees. The angle is not brought into 0 to 360, which sine and cosine do not need.
            double d = std::atan2(-y, x) * 180.0 / 3.141592653589793;
            double r = d * 3.141592653589793 / 180.0;
            // With that angle the cosine is 0.6 and the sine -0.8, so the sum is 3 + 4 = 7. The
            // minus sign turns the y part downwards again.
            benchmark::DoNotOptimize(5 * std::cos(r) - 5 * std::sin(r));
        }
    ReportAllocations(state, before);
}
BENCHMARK(BM_Baseline_DirectionAndLengthdir);

}  // namespace
