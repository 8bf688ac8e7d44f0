// The world of the flip, character, beat and bomb block tests: the blocks world with the spinning
// blocks, solids, fireballs and explosions these blocks make cleared after each test, and the view
// size the spinning block's draw reads.
#pragma once

#include "Blocks2World.h"

namespace blocks_test {
constexpr int kFlipFront = 266, kFlipBack = 261, kBigFlip = 262, kFlipShards = 1259;
constexpr int kFailureSound = 133;
constexpr int kBeepSound = 10, kBeatSwitchSound = 32, kBeatRed = 182, kBeatBlue = 180, kBeatOutline = 181;

class Blocks3World : public Blocks2World {
protected:
    void SetUp() override {
        Blocks2World::SetUp();
        G[v::gw] = 320;
        G[v::gh] = 240;
    }
    void TearDown() override {
        Clear({obj::obj_brick_flip_b, obj::obj_block_tavro, obj::obj_block_oskel, obj::obj_block_bramb,
               obj::obj_block_selva, obj::obj_beepblock_red, obj::obj_bombblock, obj::obj_fireball, obj::obj_smoke});
        G[v::player] = 0;
        Blocks2World::TearDown();
    }
    // The plain solids (not the solid blocks, children of the solid) standing exactly at (x, y).
    static int SolidsAt(double x, double y) {
        int n = 0;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_solid)) n += self.object_index == obj::obj_solid && self.x == x && self.y == y;
        return n;
    }
    void StepEvent(CInstance* i, int sub) { world.RunEvent(i, 3, sub); }
};
}  // namespace blocks_test
