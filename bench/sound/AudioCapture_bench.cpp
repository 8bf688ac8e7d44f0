// The two per-sample loops of run-time audio: a sync group's gain-ramped, saturating mix of one
// track chunk, and the capture conversion of 48 kHz float packets to 16 kHz mono, each against
// a plain loop over the same samples (a bare add; a bare decimating copy).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Audio_Capture.h"
#include "Audio_SyncGroup.h"

namespace {

constexpr int32_t kChunkSamples = kSyncHalfBytes / 2;

std::vector<int16_t> Noise(size_t n) {
    std::vector<int16_t> v(n);
    uint32_t x = 12345;
    for (auto& s : v) s = int16_t((x = x * 1664525u + 1013904223u) >> 16);
    return v;
}

void BM_SyncGroupMixChunk(benchmark::State& state) {
    const std::vector<int16_t> track = Noise(kChunkSamples);
    std::vector<int16_t> mix(kChunkSamples, 0);
    for (auto _ : state) {
        SyncGroup_MixChunk(mix.data(), track.data(), kChunkSamples, 1.0f, 0.5f);
        benchmark::DoNotOptimize(mix.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChunkSamples);
}
BENCHMARK(BM_SyncGroupMixChunk);

void BM_PlainAddChunk(benchmark::State& state) {
    const std::vector<int16_t> track = Noise(kChunkSamples);
    std::vector<int16_t> mix(kChunkSamples, 0);
    for (auto _ : state) {
        for (int32_t i = 0; i < kChunkSamples; ++i) mix[size_t(i)] = int16_t(mix[size_t(i)] + track[size_t(i)]);
        benchmark::DoNotOptimize(mix.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kChunkSamples);
}
BENCHMARK(BM_PlainAddChunk);

// 10 ms packets of 48 kHz mono float, as an endpoint delivers them.
void BM_CaptureConvert48k(benchmark::State& state) {
    std::vector<float> packet(480);
    for (size_t i = 0; i < packet.size(); ++i) packet[i] = float(i % 100) / 100.0f - 0.5f;
    std::vector<int16_t> out(kCaptureOutputSamples);
    CaptureConverter converter;
    converter.Setup(48000, 1, 32);
    for (auto _ : state) {
        benchmark::DoNotOptimize(converter.Convert(reinterpret_cast<const uint8_t*>(packet.data()), 480, out.data()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(BM_CaptureConvert48k);

void BM_PlainDecimate48k(benchmark::State& state) {
    std::vector<float> packet(480);
    for (size_t i = 0; i < packet.size(); ++i) packet[i] = float(i % 100) / 100.0f - 0.5f;
    std::vector<int16_t> out(kCaptureOutputSamples);
    for (auto _ : state) {
        for (size_t i = 0; i < 160; ++i) out[i] = int16_t(packet[i * 3] * 32767.0f);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 480);
}
BENCHMARK(BM_PlainDecimate48k);

}  // namespace
