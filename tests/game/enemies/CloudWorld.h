// The cloud riders' and the rideable cloud's world: the main-road enemies' fixture with the keys
// of the four directions and the two jump actions bound, and what the riders leave cleared.
#pragma once

#include "EnemiesWorld.h"

namespace enemies_test {
constexpr int kLeftKey = 37, kRightKey = 39, kJumpKey = 90, kJumpTooKey = 67;
constexpr double kRiderSprite = 655, kRiderCorpse = 646, kCloudPuff = 643;

class CloudWorld : public EnemiesWorld {
protected:
    void SetUp() override {
        EnemiesWorld::SetUp();
        G[v::key][2] = kLeftKey;
        G[v::key][3] = kRightKey;
        G[v::key][4] = kJumpKey;
        G[v::key][6] = kJumpTooKey;
    }
    void TearDown() override {
        Clear({obj::obj_nimbokcloud, obj::obj_nimbokcloud_front, obj::obj_semisolid_moving, obj::obj_nimbokbait,
               obj::obj_spiny_thrown, obj::obj_spiny_green, obj::obj_enemy_tick, obj::obj_1up});
        EnemiesWorld::TearDown();
    }
    // The counting player with what the cloud reads of a player.
    CInstance* Rider(double x, double y, double vspeed = 1) {
        CInstance* p = Player(x, y);
        At(p).vspeed = vspeed;
        At(p)[v::floatnow] = 0;
        At(p)[v::state] = 0;
        At(p)[v::jumping] = 0;
        At(p)[v::jumpstrength] = 4.5;
        At(p)[v::oncloud] = false;
        return p;
    }
};
}  // namespace enemies_test
