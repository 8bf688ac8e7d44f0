// The main thread's frame cost while 20 external texture pages are read and decoded on the job
// workers, against a baseline frame with nothing loading. A frame here is the load manager's
// per-frame update (the only main-thread work loading adds); p99_ms and p999_ms are the frame
// times that 99% and 99.9% of frames stay under (the slowest single frame mostly measures the
// machine's other load, not ours).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "Graphics_Texture.h"
#include "Graphics_TextureGroup.h"
#include "ImageTestEncoders.h"
#include "Image_Decode.h"
#include "JobManager.h"
#include "MemoryManager.h"

namespace {

constexpr int kPages = 20, kSide = 512;

const Bytes& PageFile() {
    static const Bytes file = EncodePNG_RGBA(TestPattern(kSide, kSide), kSide, kSide);
    return file;
}
uint8_t* ReadPage(const char*, int32_t* size) {
    const Bytes& file = PageFile();
    auto* block = static_cast<uint8_t*>(MemoryManager_Alloc(file.size(), __FILE__, __LINE__, false));
    std::memcpy(block, file.data(), file.size());
    *size = int32_t(file.size());
    return block;
}

// The device, the workers and one dynamic group of 20 pages.
struct World {
    JobManager jobs;
    int32_t group = -1;
    World() {
        g_GraphicsBackend = HostBackend::Recording;
        GR_D3D_Init(nullptr, 64, 64, 0);
        jobs.Init(3);
        jobs.StartThreads();
        g_JobManager = &jobs;
        TextureLoadManager_Create();
        TextureLoadManager_SetFileReader(ReadPage);
        TextureGroup g;
        g.name = "bench", g.extension = ".png", g.loadType = 1;
        for (int i = 0; i < kPages; ++i) g.pages.push_back(GR_TexturePage_CreateListed(nullptr, 0, false, kSide, kSide));
        group = TextureGroup_Add(g);
        PageFile();
    }
    ~World() {
        TextureLoadManager_Reset();
        jobs.StopThreads();
        g_JobManager = nullptr;
        Image_SetJobQueue(nullptr);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
    }
};

template <typename Frame>
void TimeFrames(benchmark::State& state, Frame frame) {
    std::vector<float> frames;
    frames.reserve(size_t(1) << 22);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame(state);
        if (frames.size() < frames.capacity())
            frames.push_back(std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frames.begin(), frames.end());
    auto at = [&](double share) { return frames.empty() ? 0.0 : double(frames[size_t(share * double(frames.size() - 1))]); };
    state.counters["p99_ms"] = at(0.99);
    state.counters["p999_ms"] = at(0.999);
}

void BM_Baseline_FrameNothingLoading(benchmark::State& state) {
    World world;
    TimeFrames(state, [](benchmark::State&) { TextureLoadManager_Update(); });
}

void BM_FrameWhile20PagesDecode(benchmark::State& state) {
    World world;
    int64_t loads = 0;
    TimeFrames(state, [&](benchmark::State& s) {
        if (GR_TextureGroup_GetStatus(world.group) != TEXGROUP_LOADING) {
            // A new round of 20 pages: unloading and starting the load are not frame work.
            s.PauseTiming();
            TextureLoadManager_UnloadGroup(world.group);
            TextureLoadManager_Update();
            TextureLoadManager_LoadGroup(world.group, true, true);
            ++loads;
            s.ResumeTiming();
        }
        TextureLoadManager_Update();
    });
    state.counters["page_loads"] = double(loads * kPages);
}

BENCHMARK(BM_Baseline_FrameNothingLoading)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWhile20PagesDecode)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
