// The Post-Draw of three bullet blasters in a 6400 x 480 room at the higher graphics levels: each
// clears its distortion map, tiles the pattern over it, copies its head to a fresh surface and
// draws that through the shader onto its kept head surface. Draws go to the recording device, so
// this is the pass's CPU cost, surface allocation included. With the head surface and a map made
// each frame both as large as the room, it took 10.5-12.4 ms a frame; with both the head's size
// and kept, 33 us (RelWithDebInfo, load average 26).
#include "GameWorld.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kDrawEvent = 8, kPostDraw = 77, kBlasters = 3;
constexpr double kRoomWidth = 6400, kRoomHeight = 480;

txl::Builtin kRoomGoto{"room_goto"};
txl::Builtin kRoomSetWidth{"room_set_width"};
txl::Builtin kRoomSetHeight{"room_set_height"};
txl::Builtin kAssetIndex{"asset_get_index"};
txl::VariableName kRoomWidthName{"room_width"};

struct BlasterRoom {
    BlasterRoom() {
        if (!world.Boot()) {
            std::fprintf(stderr, "%s\n", world.Log().c_str());
            return;
        }
        scr::init_globals();
        const Value wide = kAssetIndex(Value("rm_lc_wide"));
        kRoomSetWidth({wide, kRoomWidth});
        kRoomSetHeight({wide, kRoomHeight});
        kRoomGoto(wide);
        world.Step(2);
        if (txl::BuiltinGlobal(kRoomWidthName).Real() != kRoomWidth) {
            std::fprintf(stderr, "the room is not %g wide\n", kRoomWidth);
            return;
        }
        G[v::graphiclevel] = 2;
        for (int b = 0; b < kBlasters; ++b)
            blasters[b] = scr::instance_create({1000.0 + 2000 * b, 400, obj::obj_blaster});
        ok = true;
    }
    GameWorld world;
    Value blasters[kBlasters];
    bool ok = false;
};

BlasterRoom& Shared() {
    static BlasterRoom room;
    return room;
}

void BM_BlastersPostDraw(benchmark::State& state) {
    BlasterRoom& r = Shared();
    if (!r.ok) return state.SkipWithError("the blasters' room did not start");
    txl::Instance self{nullptr};
    for (auto _ : state)
        for (const Value& blaster : r.blasters) TXL_WITH(blaster) bi::event_perform({kDrawEvent, kPostDraw});
    benchmark::DoNotOptimize(txl::Of(r.blasters[0])[v::surf].Get());
}
BENCHMARK(BM_BlastersPostDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
