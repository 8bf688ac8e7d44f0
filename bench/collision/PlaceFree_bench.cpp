// place_free through the collision index against the linear walk of place_empty, over a booted
// room of 5,000 solid blocks where both give the same answer.
#include "Function_Collision.h"
#include "Object_Class.h"
#include "Object_Collision.h"
#include "TestWorld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// Only sprite 0 exists here. For other indices the function returns false and leaves the output
// untouched.
bool BenchBlockSprite(int32_t sprite, CollisionSpriteInfo* out) {
    if (sprite != 0) return false;
    *out = CollisionSpriteInfo{1, 0, 0, 15, 15, 0, 0, 0, false, {}};
    return true;
}

struct BlockRoom {
    BlockRoom() {
        // Installed before the world boots and before any instance takes sprite 0, so the mover
        // and the blocks share this one answer.
        Collision_SpriteServices().spriteInfo = BenchBlockSprite;
        WorldObject block{"obj_block"};
        block.solid = true;
        world = std::make_unique<TestWorld>(std::vector<WorldObject>{WorldObject{"obj_mover"}, block});
        // A failed boot leaves mover null, which RunPlaceQueries tests before it touches the room.
        if (!world->Boot()) return;
        mover = world->Create(0, 0, "obj_mover");
        mover->SetSpriteIndex(0);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> at(0, 4000);
        for (int i = 0; i < 5000; ++i) world->Create(at(rng), at(rng), "obj_block")->SetSpriteIndex(0);
    }
    std::unique_ptr<TestWorld> world;
    CInstance* mover = nullptr;
};

BlockRoom& Room() {
    // Built on the first call and kept, so both benchmarks query the same blocks and the set-up
    // falls outside the timed loops.
    static BlockRoom room;
    return room;
}

template <bool useIndex>
void RunPlaceQueries(benchmark::State& state) {
    BlockRoom& room = Room();
    if (!room.mover) return state.SkipWithError("the room did not boot");
    // Both instantiations start from the same seed and so draw the same sequence of points,
    // however many iterations each runs.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(0, 4000);
    for (auto _ : state) {
        // Declarators are evaluated in order, so x is drawn before y.
        float x = at(rng), y = at(rng);
        bool free = useIndex ? Command_PlaceFree(room.mover, x, y) : Command_PlaceEmpty(room.mover, x, y, -3);
        benchmark::DoNotOptimize(free);
    }
}

void BM_PlaceFree_Index(benchmark::State& state) { RunPlaceQueries<true>(state); }
BENCHMARK(BM_PlaceFree_Index);

void BM_PlaceEmpty_LinearWalk(benchmark::State& state) { RunPlaceQueries<false>(state); }
BENCHMARK(BM_PlaceEmpty_LinearWalk);

}  // namespace
