// The player parent's Step for a player standing on the floor of a room of 500 terrain blocks
// (a one-way platform, a wall and a slope among them), beside the plain baseline of one
// collision_rectangle probe of the same room, the test a Step makes some fifteen times.
#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBlocks = 500;

struct PlayerRoom {
    PlayerRoom() {
        if (!world.Boot()) return;
        scr::init_globals();
        G[v::gw] = 320;  // the view's size, as the controller sets it: the player's camera reads it
        G[v::gh] = 240;
        G[v::pitch] = 1;
        for (int a = 0; a < 10; ++a) {
            G[v::key][a] = 0;
            G[v::button][a] = 0;
        }
        // A floor of 16-pixel blocks, with a platform, a wall and a slope every hundred.
        for (int n = 0; n < kBlocks; ++n) {
            const char* kind = n % 100 == 10 ? "obj_semisolid" : n % 100 == 20 ? "obj_slopeparent" : "obj_solid";
            const float y = n % 100 == 30 ? 184.0f : 200.0f;
            CInstance* block = world.Create(float(n % 250) * 16, n < 250 ? y : y + 160, kind);
            txl::Instance(block).yprevious = txl::Instance(block).y;
        }
        player = world.Create(40, 184, "obj_player_fixture");
        world.Step(2);  // settled: standing, the sensors placed
        ok = player != nullptr;
    }
    GameWorld world;
    CInstance* player = nullptr;
    bool ok = false;
};

PlayerRoom& Shared() {
    static PlayerRoom room;
    return room;
}

void BM_PlayerStep(benchmark::State& state) {
    PlayerRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the game did not boot");
    for (auto _ : state) r.world.RunEvent(r.player, 3, 0);
    benchmark::DoNotOptimize(txl::Instance(r.player).y.Real());
}
BENCHMARK(BM_PlayerStep);

// The baseline: one probe under the player's feet against the room's terrain.
void BM_OneProbe(benchmark::State& state) {
    PlayerRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the game did not boot");
    txl::Instance self(r.player);
    for (auto _ : state) {
        Value hit = bi::collision_rectangle({self.bbox_left, self.bbox_bottom + 1, self.bbox_right, self.bbox_bottom + 1,
                                             obj::obj_semisolid, false, false});
        benchmark::DoNotOptimize(hit.Raw());
    }
}
BENCHMARK(BM_OneProbe);

}  // namespace
