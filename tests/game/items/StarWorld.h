// The star's, the 1-ups' and the moon's world: the items world with a puppet player whose mask
// is the small or the big form's, a bare enemy, the level controller and what the invincibility
// leaves behind (sparkles, after-images). Each test leaves the room as it found it.
#pragma once

#include "ItemsWorld.h"

#include <set>

namespace items_test {

constexpr int kStarLoop = 1012, kMaskBig = 7034, kMaskSmall = 7035;
constexpr int kDraw = 8;

constexpr int kStarMusicStandIn = 1004;

class StarWorld : public ItemsWorld {
protected:
    // The star music the controller would have opened: any sound will do on the engine's road.
    void SetUp() override {
        ItemsWorld::SetUp();
        G[v::sound_starman] = kStarMusicStandIn;
    }
    void TearDown() override {
        Clear({obj::obj_star, obj::obj_1up, obj::obj_1up_h1, obj::obj_1up_h2, obj::obj_1up_h3, obj::obj_1up_h4,
               obj::obj_3upmoon, obj::obj_invincibility_trail, obj::obj_smoke, obj::obj_enemyparent,
               obj::obj_enemy_dead, obj::obj_spinthump, obj::obj_levelcontrol, obj::obj_solid});
        G[v::starman] = false;
        ItemsWorld::TearDown();
    }
    // The puppet standing with its feet on row `feet`, in the given form's mask.
    CInstance* FormPlayer(double x, double feet, int mask = kMaskSmall) {
        CInstance* p = Player(x, feet);
        At(p).mask_index = mask;
        return p;
    }
    // A level controller whose own timers are off.
    CInstance* LevelControl() {
        CInstance* c = Make("obj_levelcontrol", 0, 0);
        for (int a = 0; a < 12; ++a) At(c).alarm[a] = -1;
        return c;
    }
    CInstance* Effect() { return Make("obj_invincibility", 0, 0); }
    // The instances of an object made since the ids in `seen`, which takes them in.
    int NewOnes(int32_t object, std::set<double>& seen) {
        int made = 0;
        const int n = int(Count(object));
        for (int k = 0; k < n; ++k) {
            const double id = bi::instance_find({object, k}).Real();
            if (seen.insert(id).second) ++made;
        }
        return made;
    }
    // A floor whose top is row 112.
    CInstance* Floor() {
        CInstance* f = Solid(0, 112);
        At(f).image_xscale = 20;
        return f;
    }
};

}  // namespace items_test
