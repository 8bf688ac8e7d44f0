// The water enemies' world: the main-road enemies' fixture with a pool (water from row 100 down
// to the floor at row 200, walls at both sides), a shore beside it and a view.
#pragma once

#include "EnemiesWorld.h"

namespace fish_test {
using namespace enemies_test;

constexpr double kSurface = 100, kPoolLeft = 40, kPoolRight = 280;  // the pool's inside, walls beyond
constexpr double kSwimSprite = 353, kFlopSprite = 352, kDroplet = 1313;

class FishWorld : public EnemiesWorld {
protected:
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
        G[v::whistle] = 0;
    }
    void TearDown() override {
        Clear({obj::obj_finnip, obj::obj_finnip_jump, obj::obj_finnip_klv3, obj::obj_ripvanfish, obj::obj_porchupuffer,
               obj::obj_blurp, obj::obj_blurpgenerator, obj::obj_enemy_tick, obj::obj_invincibility,
               obj::obj_enemy_stomped});
        G[v::whistle] = 0;
        EnemiesWorld::TearDown();
    }
    // Water over the floor between two walls 16 wide; the floor runs on beyond as the shore.
    void Pool() {
        Floor();
        Block("obj_solid", kPoolLeft - 16, kSurface - 32, 16, kFloor - kSurface + 32);
        Block("obj_solid", kPoolRight, kSurface - 32, 16, kFloor - kSurface + 32);
        Block("obj_swim", kPoolLeft, kSurface, kPoolRight - kPoolLeft, kFloor - kSurface);
    }
    CInstance* Fish(const char* object, double x, double y) {
        return txl::Of(scr::instance_create({x, y, world.ObjectIndex(object)})).AsInstance();
    }
    static double X(CInstance* i) { return Real(At(i).x); }
    static double Y(CInstance* i) { return Real(At(i).y); }
    static double H(CInstance* i) { return Real(At(i).hspeed); }
    static double Vs(CInstance* i) { return Real(At(i).vspeed); }
    static Value Id(CInstance* i) { return At(i).id; }
};
}  // namespace fish_test
