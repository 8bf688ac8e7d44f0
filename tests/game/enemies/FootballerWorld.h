// The footballers' fixture: the main-road enemies' world with footballers standing on the floor,
// stomped and shot as play does it.
#pragma once

#include "EnemiesWorld.h"

namespace enemies_test {
constexpr double kFootballerStunned = 342, kFootballerJumping = 343, kFootballerRunning = 344,
                 kFootballerLooking = 345;

class FootballerWorld : public EnemiesWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_coin_alt, obj::obj_enemy_stomped, obj::obj_killparent, obj::obj_shard, obj::obj_baseball,
               obj::obj_invincibility});
        G[v::whistle] = 0;
        EnemiesWorld::TearDown();
    }
    // On the floor: its box columns x..x+15, rows 184..199.
    CInstance* Chuck(double x = 100, const char* object = "obj_charginchuck") {
        return world.Create(float(x), float(kFloor - 16), object);
    }
    // A player coming down on its top.
    void Stomp(CInstance* chuck) {
        CInstance* p = Player(Real(At(chuck).x) + 8, Real(At(chuck).bbox_top));
        At(p).vspeed = 2;
        Run(chuck, kCollision, obj::obj_playerparent, p);
        if (Exists(Id(p))) bi::instance_destroy(Id(p));
    }
    void Shoot(CInstance* chuck) {
        CInstance* shot = world.Create(float(Real(At(chuck).x)), float(Real(At(chuck).y)), "obj_shot_test");
        Run(chuck, kCollision, obj::obj_projectileparent, shot);
        EXPECT_EQ(Var(shot, v::hurts), 1);  // the projectile's own reaction, every hit
        bi::instance_destroy(Id(shot));
    }
    // A stun seen through to its end, as the stun animation ends it.
    void StunThrough(CInstance* chuck) {
        Stomp(chuck);
        ASSERT_EQ(Real(At(chuck).sprite_index), kFootballerStunned);
        Perform(chuck, kOther, kAnimationEnd);
    }
};
}  // namespace enemies_test
