// The lighting controller's End Step in a room of 2,000 instances of which 50 are radial lights:
// every instance is walked and tested for the light parent, each light drawn. Draws go to the
// recording device, so this is the pass's CPU cost.
#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kInstances = 2000, kLights = 50;
constexpr int kStepEvent = 3, kEndStep = 2;

struct LitRoom {
    LitRoom() {
        if (!world.Boot()) {
            std::fprintf(stderr, "%s\n", world.Log().c_str());
            return;
        }
        scr::init_globals();
        controller = scr::instance_create({0, 0, obj::obj_lightcontrol});
        for (int i = 0; i < kLights; ++i) scr::instance_create({double(i * 12 % 640), double(i * 37 % 480), obj::obj_light_static});
        for (int i = 0; i < kInstances - kLights - 1; ++i)
            scr::instance_create({double(i % 640), double(i / 640 * 16), obj::obj_followme});
        ok = true;
    }
    GameWorld world;
    Value controller;
    bool ok = false;
};

LitRoom& Shared() {
    static LitRoom room;
    return room;
}

void BM_LightPass(benchmark::State& state) {
    LitRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the game did not boot");
    txl::Instance self{nullptr};
    for (auto _ : state) TXL_WITH(r.controller) bi::event_perform({kStepEvent, kEndStep});
    benchmark::DoNotOptimize(G[v::surf_light].Get());
}
BENCHMARK(BM_LightPass)->Unit(benchmark::kMicrosecond);

}  // namespace
