// One frame of the windblown particles: the step (force grid, blowers, a particle pass) and the
// drawing layer_end does (trails, then particles). Draws go to the recording device, so this is
// the CPU cost of a frame.
#include "GameWorld.h"
#include "Names.h"
#include "Code_Error.h"
#include "Facade.h"
#include "Facade_Struct.h"
#include "DirectX11/VertexBuilderM.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const txl::Builtin kAssetIndex{"asset_get_index"};
constexpr int kDrawEvent = 8;

struct WindyRoom {
    WindyRoom() {
        if (!world.Boot()) {
            std::fprintf(stderr, "%s\n", world.Log().c_str());
            return;
        }
        bi::room_goto(kAssetIndex("rm_wb_blow"));
        world.Step(1);
        effect = txl::Construct(&txl_Script__effect_windblown_particles, 0, nullptr);
        txl::Instance e = txl::AsInstance(effect);
        e[v::param_num_particles] = 1000;
        e[v::param_particle_spawn_all_at_start] = 1;
        e[v::param_warmup_frames] = 60;  // trails grown, particles spread
        Frame();
        ok = Value(e[v::num_particles]).Real() == 1000;
    }
    void Frame() {
        Step();
        Draw();
    }
    void Step() {
        txl::Instance self{nullptr};
        TXL_WITH(effect) scr::_effect_windblown_particles_step();
    }
    void Draw() {
        txl::Instance self{nullptr};
        const int32_t type = g_CurrentEventType, number = g_CurrentEventNumber;
        g_CurrentEventType = kDrawEvent;
        g_CurrentEventNumber = 0;
        TXL_WITH(effect) scr::_effect_windblown_particles_layer_end({0});
        g_CurrentEventType = type;
        g_CurrentEventNumber = number;
        // The frame's end, as the device's: the last batch drawn, and the vertex buffers this
        // frame filled free for the next (without it every draw takes a new buffer).
        VertexBuilder::Flush();
        VertexBuilder::NewFrame();
    }
    GameWorld world;
    Value effect;
    bool ok = false;
};

WindyRoom& Shared() {
    static WindyRoom room;
    return room;
}

void BM_WindblownFrame(benchmark::State& state) {
    WindyRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the effect did not start");
    for (auto _ : state) r.Frame();
    state.counters["trails"] = Value(txl::AsInstance(r.effect)[v::num_trails]).Real();
}
BENCHMARK(BM_WindblownFrame)->Unit(benchmark::kMicrosecond);

// The two halves on their own.
void BM_WindblownStep(benchmark::State& state) {
    WindyRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the effect did not start");
    for (auto _ : state) r.Step();
}
BENCHMARK(BM_WindblownStep)->Unit(benchmark::kMicrosecond);

void BM_WindblownDraw(benchmark::State& state) {
    WindyRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the effect did not start");
    for (auto _ : state) r.Draw();
}
BENCHMARK(BM_WindblownDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
