// Frame-pacing sleep accuracy: 600 sleeps of one 60 Hz frame, reporting how far past the
// deadline each one woke (p50, p99, max overshoot in µs; goal p99 < 200 µs). The plain
// sleep is the baseline; the spin sleep runs with the default margin and with the 1 ms
// margin the start-up scheduler resolution leaves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Timing.h"

namespace {

constexpr int kSleeps = 600;
constexpr int64_t kFrameMicroseconds = 16667;

void ReportOvershoot(benchmark::State& state, std::vector<int64_t>& over) {
    std::sort(over.begin(), over.end());
    state.counters["p50_us"] = double(over[over.size() / 2]);
    state.counters["p99_us"] = double(over[over.size() * 99 / 100]);
    state.counters["max_us"] = double(over.back());
}

void FramePacing(benchmark::State& state, bool spin, int32_t marginMs) {
    Timing_Init();
    Timing_SetSleepMargin(marginMs);
    std::vector<int64_t> over;
    over.reserve(kSleeps);
    for (auto _ : state) {
        for (int i = 0; i < kSleeps; ++i) {
            int64_t start = Timing_Time();
            Timing_SleepMicroseconds(kFrameMicroseconds, spin);
            over.push_back(Timing_Time() - start - kFrameMicroseconds);
        }
    }
    ReportOvershoot(state, over);
    Timing_SetSleepMargin(10);
}

void BM_PlainSleep(benchmark::State& state) { FramePacing(state, false, 10); }
void BM_SpinSleepMargin10(benchmark::State& state) { FramePacing(state, true, 10); }
void BM_SpinSleepMargin1(benchmark::State& state) { FramePacing(state, true, 1); }

}  // namespace

BENCHMARK(BM_PlainSleep)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpinSleepMargin10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpinSleepMargin1)->Iterations(1)->Unit(benchmark::kMillisecond);
