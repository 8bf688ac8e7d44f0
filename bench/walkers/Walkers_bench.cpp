// 100 mushroom walkers in 25 towers of 4 on a floor: one frame of the game loop with every
// walker's height alarm (99 passes of its probe) due, beside the same frame with none due and the
// plain baseline of those 9,900 probes asked one by one.
#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kTowers = 25, kHigh = 4, kProbes = 99;

struct TowerRoom {
    TowerRoom() {
        if (!world.Boot()) {
            std::fprintf(stderr, "%s\n", world.Log().c_str());
            return;
        }
        scr::init_globals();
        G[v::gw] = 320;
        G[v::gh] = 240;
        G[v::pitch] = 1;
        CInstance* floor = world.Create(-100, 200, "obj_solid");
        txl::Instance(floor).image_xscale = 1200.0 / 16;
        txl::Instance(floor).image_yscale = 2;
        for (int t = 0; t < kTowers; ++t)
            for (int k = 0; k < kHigh; ++k) walkers.push_back(world.Create(float(t * 40), float(200 - 16 * k), "obj_mushlet"));
        world.Step(3);
        ok = true;
    }
    // Every height alarm due this frame, or none.
    void HeightsDue(bool due) {
        for (CInstance* w : walkers) txl::Instance(w).alarm[9] = due ? 1 : 100;
    }
    GameWorld world;
    std::vector<CInstance*> walkers;
    bool ok = false;
};

TowerRoom& Shared() {
    static TowerRoom room;
    return room;
}

void BM_TowerFrame(benchmark::State& state) {
    TowerRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the game did not boot");
    for (auto _ : state) {
        r.HeightsDue(true);
        r.world.Step(1);
    }
    benchmark::DoNotOptimize(txl::Instance(r.walkers.front())[v::a]);
}
BENCHMARK(BM_TowerFrame)->Unit(benchmark::kMicrosecond);

// The same frame with no height alarm due: what the rest of the towers' frame costs.
void BM_QuietFrame(benchmark::State& state) {
    TowerRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the game did not boot");
    for (auto _ : state) {
        r.HeightsDue(false);
        r.world.Step(1);
    }
}
BENCHMARK(BM_QuietFrame)->Unit(benchmark::kMicrosecond);

// The baseline: each walker's 99 probes asked plainly, as many as the frame's alarms would ask.
void BM_PlainProbes(benchmark::State& state) {
    TowerRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the game did not boot");
    for (auto _ : state) {
        for (CInstance* w : r.walkers) {
            txl::Instance self(w);
            for (int n = 0; n < kProbes; ++n) {
                Value hit = bi::instance_position({self.x, self.y - 14 * (1 + n % kHigh), obj::obj_mushlet});
                benchmark::DoNotOptimize(hit.Raw());
            }
        }
    }
}
BENCHMARK(BM_PlainProbes)->Unit(benchmark::kMicrosecond);

}  // namespace
