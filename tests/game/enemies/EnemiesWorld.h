// The main-road enemies' world: the walkers' fixture (terrain, a counting player, a view, the
// level controller, a sound recorder) with the projectiles these enemies leave behind cleared too.
#pragma once

#include "walkers/WalkerWorld.h"

#include <set>

namespace enemies_test {
using namespace walkers_test;

constexpr int kFire = 25;  // user event 15, killed by fire, as an other event
constexpr double kPuff = 1313, kExtraSmoke = 670, kGrey = 8421504;

// Where the first player stands for a throw (this far beside the thrower, or none) and the way the
// throw goes: towards it, right when level with it, left with none.
struct Towards {
    bool player;
    double offset, dir;
};
inline constexpr Towards kTowardsFirstPlayer[] = {{true, 50, 1}, {true, -50, -1}, {true, 0, 1}, {false, 0, -1}};

class EnemiesWorld : public WalkerWorld {
protected:
    void TearDown() override {
        ClearAll();
        Clear({obj::obj_piranha_fireball, obj::obj_hammerkin_hammer, obj::obj_plantfire, obj::obj_plantfire2,
               obj::obj_puffspit_ball, obj::obj_puffspit_bubble, obj::obj_light_npc, obj::obj_lightcontrol});
        G[v::graphiclevel] = 0;
        WalkerWorld::TearDown();
    }
    // The counting player, standing with its feet on row y.
    CInstance* Player(double x, double y = kFloor) { return world.Create(float(x), float(y), "obj_walker_player"); }
    static double Hurts(CInstance* player) { return Var(player, v::hurts); }
    static double Direction(double fromX, double fromY, double toX, double toY) {
        return bi::point_direction({fromX, fromY, toX, toY}).Real();
    }
    // The sprites its Draw draws: each call's arguments.
    static std::vector<std::vector<Value>> Drawn(CInstance* i) {
        richtext_test::Calls calls(std::map<std::string, richtext_test::Calls::Answer>{{"draw_sprite_ext", {}}});
        Perform(i, kDraw, 0);
        return calls.Of("draw_sprite_ext");
    }
};
}  // namespace enemies_test
