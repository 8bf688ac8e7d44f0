// The mixer on a realistic load (128 resampled, positional sources, mono and stereo, over
// three buses running reverb, compressor and an eight-band equaliser) against real time and
// against a plain float add over the same samples; every effect kind per frame; and how long
// a block holds BusGraphMutex.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "AudioBusGraph.h"
#include "AudioSimd.h"
#include "QBOpenAL.h"
#include "QBOpenAL_Device.h"

namespace {

constexpr int kSources = 128;
constexpr int kBlock = 1024;
constexpr uint32_t kRate = 48000;
constexpr int kBufferFrames = 44100;

struct Emitter : AudioEmitterLink {};

// A context with 128 playing sources on a pumped float device and three effect buses.
struct MixScene {
    ALContext* context;
    ALCdevice_null* device;
    AudioBusGraph* graph;
    std::vector<std::vector<int16_t>> data;
    std::vector<uint32_t> sources, buffers;
    Emitter emitters[3];

    MixScene() {
        device = new ALCdevice_null(true);
        device->format = AL_FORMAT_STEREO_FLOAT32;
        device->frequency = kRate;
        device->updateSize = kBlock;
        QBOpenAL_InitPanning(device);
        device->StartPlayback();
        context = QBOpenAL_CreateContext(device);
        alcMakeContextCurrent(context);
        graph = AudioBusGraph_Create();
        std::vector<double> reverb = {0, 0.7, 0.3, 0.4, 0, 0, 0, 0};
        std::vector<double> comp = {0, 1, 0.25, 4, 0.01, 0.1, 1, 0};
        std::vector<double> none(8, 0.0);
        AudioBusNode* buses[3];
        for (int i = 0; i < 3; ++i) {
            buses[i] = graph->FindBus(graph->AddBus());
            graph->RouteEmitter(&emitters[i], buses[i]);
        }
        buses[0]->SetSlot(0, graph->FindEffect(graph->CreateEffect(kEffectReverb1, reverb.data())));
        buses[1]->SetSlot(0, graph->FindEffect(graph->CreateEffect(kEffectCompressor, comp.data())));
        const int32_t eqId = graph->CreateEffect(kEffectEQ, none.data());
        auto eq = std::static_pointer_cast<EQEffect>(graph->FindEffect(eqId));
        const int32_t bandTypes[8] = {kEffectHPF2, kEffectLoShelf, kEffectPeakEQ, kEffectPeakEQ,
                                      kEffectPeakEQ, kEffectPeakEQ, kEffectHiShelf, kEffectLPF2};
        const double freqs[8] = {40, 120, 400, 1000, 2500, 6000, 9000, 16000};
        for (int b = 0; b < 8; ++b) {
            std::vector<double> p = {0, freqs[b], 1.5, 1.4, 0, 0, 0, 0};
            eq->SetSlot(b, graph->FindEffect(graph->CreateEffect(bandTypes[b], p.data())));
        }
        buses[2]->SetSlot(0, eq);

        sources.resize(kSources);
        buffers.resize(kSources);
        alGenSources(kSources, sources.data());
        alGenBuffers(kSources, buffers.data());
        data.resize(kSources);
        for (int i = 0; i < kSources; ++i) {
            const bool stereo = i % 2 == 1;
            auto& d = data[size_t(i)];
            d.resize(size_t(kBufferFrames) * (stereo ? 2 : 1));
            for (size_t k = 0; k < d.size(); ++k) d[k] = int16_t(std::sin(double(k) * 0.01 * (i + 1)) * 8000);
            alBufferData(buffers[size_t(i)], stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, d.data(),
                         int32_t(d.size() * 2), 44100);
            const uint32_t s = sources[size_t(i)];
            alSourcei(s, AL_BUFFER, int32_t(buffers[size_t(i)]));
            alSourcei(s, AL_LOOPING, 1);
            alSource3f(s, AL_POSITION, float((i % 16) - 8) * 3.0f, 0.0f, float(i / 16) - 4.0f);
            alSourcef(s, AL_PITCH, 0.9f + 0.002f * float(i));
            alSourceBus(s, buses[i % 3]);
            alSourcePlay(s);
        }
        device->Pump(1);  // first-mix gains taken
    }
    ~MixScene() {
        alcCloseDevice(device);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        AudioBusGraph_Destroy();
    }
};

// Argument 0: the portable loops; 1: the AVX2 ones where the processor has them.
void BM_Mix128SourcesThreeBuses(benchmark::State& state) {
    AudioSimd_Force(state.range(0) ? AudioSimd::Avx2 : AudioSimd::Portable);
    state.SetLabel(AudioSimd_Active() == AudioSimd::Avx2 ? "avx2" : "portable");
    MixScene scene;
    for (auto _ : state) scene.device->Pump(1);
    const double audioSeconds = double(state.iterations()) * kBlock / kRate;
    state.counters["realtime_x"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    AudioSimd_Force(AudioSimd::Avx2);
}
BENCHMARK(BM_Mix128SourcesThreeBuses)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor: the same samples (128 sources, one block each, mono and stereo) added straight
// into a stereo float block, with no resampling, gains, effects or conversion.
void BM_PlainAddBaseline(benchmark::State& state) {
    std::vector<std::vector<float>> samples(kSources);
    for (int i = 0; i < kSources; ++i) samples[size_t(i)].assign(size_t(kBlock) * (i % 2 ? 2 : 1), 0.25f);
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (int i = 0; i < kSources; ++i) {
            const float* s = samples[size_t(i)].data();
            if (i % 2) {
                for (int f = 0; f < kBlock * 2; ++f) out[size_t(f)] += s[f];
            } else {
                for (int f = 0; f < kBlock; ++f) out[size_t(f) * 2] += s[f], out[size_t(f) * 2 + 1] += s[f];
            }
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    const double audioSeconds = double(state.iterations()) * kBlock / kRate;
    state.counters["realtime_x"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainAddBaseline)->Unit(benchmark::kMicrosecond);

// Each effect kind on a stereo block; reported per frame.
void BM_EffectPerFrame(benchmark::State& state) {
    const int32_t type = int32_t(state.range(0));
    std::vector<double> params[12] = {
        {0, 1, 4, 8, 0.5}, {0, 0.25, 0.4, 0.5}, {0, 0.8}, {0, 200, 2}, {0, 5000, 2}, {0, 0.7, 0.3, 0.4},
        {0, 5, 0.8, 0.25, 2}, {0, 1000, 2, 2}, {0, 5000, 1, 1.5}, {0, 200, 1, 0.5}, {0}, {0, 1, 0.25, 4, 0.01, 0.1, 1},
    };
    params[size_t(type)].resize(8, 0.0);
    AudioEffectHandle e = AudioEffect_Create(type, params[size_t(type)].data(), {int32_t(kRate), 2});
    std::vector<AudioEffectHandle> bands;
    if (type == kEffectEQ) {
        for (int b = 0; b < 8; ++b) {
            std::vector<double> p = {0, 100.0 * (b + 1), 1.5, 1.4, 0, 0, 0, 0};
            bands.push_back(AudioEffect_Create(kEffectPeakEQ, p.data(), {int32_t(kRate), 2}));
            static_cast<EQEffect*>(e.get())->SetSlot(b, bands.back());
        }
    }
    std::vector<float> block(size_t(kBlock) * 2);
    for (size_t i = 0; i < block.size(); ++i) block[i] = float(std::sin(double(i) * 0.013)) * 0.5f;
    for (auto _ : state) {
        e->Process(block.data(), 2, kBlock);
        benchmark::DoNotOptimize(block.data());
    }
    state.counters["ns_per_frame"] = benchmark::Counter(double(state.iterations()) * kBlock,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(std::to_string(type));
}
BENCHMARK(BM_EffectPerFrame)->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

// How long one block keeps BusGraphMutex: the mixer takes it at the start of the block and
// releases it at the end, so a mix call alone is the time a game-thread change may wait.
void BM_BusGraphMutexHeldPerBlock(benchmark::State& state) {
    MixScene scene;
    std::vector<float> out(size_t(kBlock) * 2);
    for (auto _ : state) {
        QBOpenAL_MixDevice(scene.device, out.data(), kBlock, true);
        state.PauseTiming();
        QBOpenAL_UpdateSources(scene.device, kBlock);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BusGraphMutexHeldPerBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
