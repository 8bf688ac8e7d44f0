// The throwable brick's world: the carried objects' world (a puppet player obeying up, down and
// run, a floor at row 116) with the brick's own look (16 x 16 hanging from its top middle: columns
// x - 8 .. x + 7, rows y .. y + 15), a player that counts its hurts and bounces, and what the
// bricks, the detonator and the glow block leave behind cleared after each test.
#pragma once

#include "items/CarryWorld.h"

namespace blocks_test {
using namespace items_test;

constexpr int kBumpSound = 24, kBreakSound = 21;
constexpr int kBrickSprite = 269, kSegmentSprite = 1163, kShardSprite = 1256, kVanishPuff = 1313, kClashPuff = 1356;

class ThrowWorld : public CarryWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_brick_throw, obj::obj_shellthump, obj::obj_blockbumper, obj::obj_cloud, obj::obj_shard,
               obj::obj_explosion, obj::obj_slopeparent_ceiling, obj::obj_holdparent});
        CarryWorld::TearDown();
    }
    // A free brick at rest at (x, y), its life alarms as made.
    CInstance* Brick(double x, double y) {
        CInstance* b = Make("obj_brick_throw_th", x, y);
        At(b).gravity = 0;
        return b;
    }
    // The counting player with its bottom row on row `feet`.
    CInstance* Counter(double x, double feet) {
        CInstance* p = Make("obj_player_test", x, feet + 1);
        At(p)[v::xscale] = 1;
        At(p)[v::holding] = 0;
        At(p)[v::control_enable] = true;
        return p;
    }
    static int Number(int32_t object) { return int(Count(object)); }
};
}  // namespace blocks_test
