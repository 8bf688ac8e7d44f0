// The frame loop's own cost and its pacing.
//
// BM_StepWith2000Instances: one game step over a room of 2,000 instances whose objects have no
// events. Event dispatch is still a null service, so this measures the loop's own work over real
// instances (previous positions, animation, the phases with their apply-and-check, motion through
// the position setter, the draw and scroll phases) with every event phase empty. Goal < 1 ms.
// Baseline: a bare loop over plain records doing the per-instance work of the update (previous
// position, animation, speed) and nothing else.
//
// BM_FramePacing60: 600 frames of Run_Frame at 60 fps paced by its sleep (no vertical blank),
// reporting how far each frame start lands from its ideal 16,667 µs after the previous one
// (p50, p99, max in µs; goal < 1 ms). Baseline: a loop that sleeps one frame each turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Game_Load.h"
#include "DirectX11/Graphics_DisplayM.h"
#include "Object_Class.h"
#include "Room_Class.h"
#include "Room_Main.h"
#include "Run_Command.h"
#include "Run_Frame.h"
#include "Run_Process.h"
#include "Run_Room.h"
#include "Run_Step.h"
#include "Runner_Startup.h"
#include "Timing.h"
#include "Win32_Main.h"

namespace {

constexpr int kInstances = 2000;
constexpr int kFrames = 600;
constexpr int64_t kFrameMicroseconds = 16667;

void StartRoomWith(int instances) {
    Runner_InstallWiring();  // the program's own answers to the runtime and the areas
    RoomData room;
    room.name = "rm_bench";
    for (int i = 0; i < instances; ++i) {
        RoomInstanceData placed;
        placed.id = 100000 + i;
        placed.x = i;
        room.instances.push_back(placed);
    }
    Room_Table() = {room};
    Room_LoadOrder({0}, 15);
    Command_SetPendingRoom(kRoomNoChange);
    g_Win32.running = 1;
    Run_GameStart();
    Instance_Services().spriteFrameCount = [](int32_t) { return 4; };
    for (CInstance* instance : Run_GetCurrentRoom()->active) {
        instance->m_hspeed = 1;
        instance->m_imageSpeed = 0.25f;
    }
}

void StopRoom() {
    Run_FreeRooms();
    Room_Table().clear();
    g_Win32.running = 0;
    Instance_Services().spriteFrameCount = nullptr;
}

void BM_StepWith2000Instances(benchmark::State& state) {
    Timing_Init();
    StartRoomWith(kInstances);
    for (auto _ : state) Run_Step();
    StopRoom();
}

struct BareInstance {
    float x = 0, y = 0, xprevious = 0, yprevious = 0, hspeed = 1;
    float image_index = 0, image_speed = 0.25f;
    int32_t image_number = 4;
};

void BM_BareInstanceLoop2000(benchmark::State& state) {
    std::vector<BareInstance> instances(kInstances);
    for (auto _ : state) {
        for (BareInstance& instance : instances) {
            instance.xprevious = instance.x;
            instance.yprevious = instance.y;
            instance.image_index += instance.image_speed;
            if (instance.image_index >= instance.image_number) instance.image_index -= instance.image_number;
        }
        for (BareInstance& instance : instances) instance.x += instance.hspeed;
        benchmark::DoNotOptimize(instances.data());
    }
}

void ReportJitter(benchmark::State& state, std::vector<int64_t>& starts) {
    std::vector<int64_t> off;
    for (size_t i = 1; i < starts.size(); ++i) off.push_back(std::llabs(starts[i] - starts[i - 1] - kFrameMicroseconds));
    std::sort(off.begin(), off.end());
    state.counters["p50_us"] = double(off[off.size() / 2]);
    state.counters["p99_us"] = double(off[off.size() * 99 / 100]);
    state.counters["max_us"] = double(off.back());
}

void BM_FramePacing60(benchmark::State& state) {
    Timing_Init();
    Win32_SetSchedulerResolution(1);
    g_GameHeader.modernRuntime = true;
    Display_State().vblankFallback = true;
    StartRoomWith(0);
    GameSpeed_SetFPS(g_GameSpeed, 60);
    std::vector<int64_t> starts;
    for (auto _ : state) {
        Run_ResetFrameTiming();
        for (int i = 0; i < kFrames; ++i) {
            Run_Frame();
            starts.push_back(g_RunTiming.lastFrameStart);
        }
    }
    ReportJitter(state, starts);
    StopRoom();
    Win32_SetSchedulerResolution(0);
}

void BM_PlainSleepPacing60(benchmark::State& state) {
    Timing_Init();
    std::vector<int64_t> starts;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            Timing_SleepMicroseconds(kFrameMicroseconds, false);
            starts.push_back(Timing_Time());
        }
    }
    ReportJitter(state, starts);
}

}  // namespace

BENCHMARK(BM_StepWith2000Instances)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareInstanceLoop2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FramePacing60)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSleepPacing60)->Iterations(1)->Unit(benchmark::kMillisecond);
