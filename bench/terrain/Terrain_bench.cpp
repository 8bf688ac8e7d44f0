// One frame of the tests' game with 2,000 visible solid blocks, each making its scorch surface once
// and testing for an explosion every Draw, against the same frame with no block. The difference is
// what the blocks' Draw costs a frame.
#include "GameWorld.h"
#include "Names.h"
#include "Facade.h"

#include "DirectX11/Graphics_DisplayM.h"
#include "RecordingDevice.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBlocks = 2000;

// Booted for each run and shut down at its end, while the engine's tables are all still there.
struct BlockWorld {
    BlockWorld() {
        g_GraphicsBackend = HostBackend::Recording;
        if (!world.Boot()) return;
        // The device's call log formats every call; neither side should pay for it.
        if (RecordingLog* log = RecordingDevice_Log(GR_D3D_Device)) log->enabled = false;
        ok = true;
    }
    ~BlockWorld() { g_GraphicsBackend = HostBackend::Auto; }
    GameWorld world;
    bool ok = false;
};

void BM_FrameWith2000Blocks(benchmark::State& state) {
    BlockWorld w;
    if (!w.ok) return state.SkipWithError("the game did not boot");
    for (int i = 0; i < kBlocks; ++i) {
        CInstance* b = w.world.Create(float(i % 50 * 16), float(i / 50 * 16), "obj_solid");
        txl::Instance(b).visible = true;
    }
    w.world.Step(1);  // each block makes its surface at its first Draw
    for (auto _ : state) w.world.Step(1);
    state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_FrameWith2000Blocks)->Unit(benchmark::kMicrosecond);

void BM_FrameWithNoBlock(benchmark::State& state) {
    BlockWorld w;
    if (!w.ok) return state.SkipWithError("the game did not boot");
    w.world.Step(1);
    for (auto _ : state) w.world.Step(1);
}
BENCHMARK(BM_FrameWithNoBlock)->Unit(benchmark::kMicrosecond);

}  // namespace
