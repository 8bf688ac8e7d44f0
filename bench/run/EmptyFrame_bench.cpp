// The fixed cost of a frame: the real frame loop over an empty 1280 × 720 room, run headless and
// unthrottled (TOLVANE_UNTHROTTLED), once with the recording device and once with the headless
// OpenGL device. Nothing is dumped or read back, so a device has nothing to present. Goal for
// the recording device: ≤ 20 µs a frame.
//
// Baseline: clearing one 1280 × 720 target of 4-byte pixels in memory, the work a frame that
// clears its back buffer by hand would do at the least.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DirectX11/Graphics_DisplayM.h"
#include "RecordingDevice.h"
#include "TestWorld.h"

namespace {

constexpr int32_t kRoomWidth = 1280, kRoomHeight = 720;

std::unique_ptr<TestWorld> BootEmptyRoom(const char* graphics) {
    setenv("TOLVANE_UNTHROTTLED", "1", 1);
    setenv("TOLVANE_GRAPHICS", graphics, 1);
    auto world = std::make_unique<TestWorld>(std::vector<WorldObject>{});
    datafile::RoomEntry room;
    room.name = "rm_empty";
    room.width = kRoomWidth;
    room.height = kRoomHeight;
    world->UseRoom(room);
    if (!world->Boot()) return nullptr;
    return world;
}

// logCalls: the recording device keeps its call log as tests read it (off: as the drawing
// benchmarks run it).
void RunEmptyFrames(benchmark::State& state, const char* graphics, bool logCalls) {
    auto world = BootEmptyRoom(graphics);
    if (!world) {
        state.SkipWithError("the runner did not start");
        unsetenv("TOLVANE_GRAPHICS");
        return;
    }
    if (RecordingLog* log = RecordingDevice_Log(GR_D3D_Device)) log->enabled = logCalls;
    world->Step(10);  // settle: the room has started and every target exists
    for (auto _ : state) world->Step(1);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    world.reset();
    unsetenv("TOLVANE_GRAPHICS");
}

void BM_EmptyFrame_Recording(benchmark::State& state) { RunEmptyFrames(state, "recording", false); }
BENCHMARK(BM_EmptyFrame_Recording)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_EmptyFrame_RecordingLogged(benchmark::State& state) { RunEmptyFrames(state, "recording", true); }
BENCHMARK(BM_EmptyFrame_RecordingLogged)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000);

void BM_EmptyFrame_HeadlessGL(benchmark::State& state) { RunEmptyFrames(state, "headless", false); }
BENCHMARK(BM_EmptyFrame_HeadlessGL)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ClearOneTarget(benchmark::State& state) {
    std::vector<uint32_t> target(size_t(kRoomWidth) * kRoomHeight);
    uint32_t colour = 0xFF000000u;
    for (auto _ : state) {
        std::fill(target.begin(), target.end(), colour++);
        benchmark::DoNotOptimize(target.data());
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearOneTarget)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
