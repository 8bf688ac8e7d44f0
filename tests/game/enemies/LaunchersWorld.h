// The launchers' world: the main-road enemies' fixture with the shared tweener the blasters'
// recoil runs on, and everything a launcher or its projectiles leave cleared after each case.
#pragma once

#include "EnemiesWorld.h"

namespace launchers_test {
using namespace enemies_test;

constexpr int kPostDraw = 77, kRoomStart = 4, kRoomEnd = 5;
constexpr double kNoone = -4;

class LaunchersWorld : public EnemiesWorld {
protected:
    void SetUp() override {
        EnemiesWorld::SetUp();
        View();
        world.Create(0, 0, "obj_SharedTweener");
        G[v::vibcontrol] = -1;
    }
    void TearDown() override {
        ClearLaunchers();
        Clear({obj::obj_SharedTweener});
        EnemiesWorld::TearDown();
    }
    static void ClearLaunchers() {
        Clear({obj::obj_blaster, obj::obj_blaster_banzai, obj::obj_solid, obj::obj_enemy_stomped, obj::obj_bunbun});
        ClearAll();
    }
    // Made as the game makes it, at its object's depth.
    CInstance* Make(const char* object, double x, double y) {
        return txl::Of(scr::instance_create({x, y, world.ObjectIndex(object)})).AsInstance();
    }
    // A launched projectile: its Create first, then the speed its launcher gives it, and to the
    // bullets their facing.
    CInstance* Launched(const char* object, double x, double y, double hspeed) {
        CInstance* p = Make(object, x, y);
        At(p).hspeed = hspeed;
        const std::string name = object;
        if (name == "obj_bulletshot" || name == "obj_banzaibill") At(p)[v::xscale] = hspeed < 0 ? -1 : 1;
        return p;
    }
    static double Depth(CInstance* i) { return Real(At(i).depth); }
    // By its id, taken while it lived: a destroyed instance is not to be read.
    static Value Id(CInstance* i) { return At(i).id; }
};
}  // namespace launchers_test
