// The world of the flower, the feathers and the coins: the items world with the coins, the dead
// player and the level controller cleared after each test too, the reserve box empty and the
// visit's ace coins and silver chain fresh.
#pragma once

#include "ItemsWorld.h"

namespace items_test {

class FormsCoinsWorld : public ItemsWorld {
protected:
    void SetUp() override {
        ItemsWorld::SetUp();
        G[v::reserveitem] = 0;
        G[v::scoins] = 0;
    }
    void TearDown() override {
        ClearAll();
        ItemsWorld::TearDown();
    }
    static void ClearAll() {
        Clear({obj::obj_coin, obj::obj_coin_10, obj::obj_coin_5, obj::obj_coin_ace, obj::obj_coin_p,
               obj::obj_coin_outline, obj::obj_coinchange, obj::obj_player_dead, obj::obj_levelcontrol,
               obj::obj_physicsparent, obj::obj_feather_sprout, obj::obj_blockparent, obj::obj_blockcoin,
               obj::obj_score, obj::obj_sparkle, obj::obj_player_transform, obj::obj_playerparent, obj::obj_solid,
               obj::obj_spinner, obj::obj_powblock_killer, obj::obj_controller, obj::obj_warpparent});
        bi::audio_stop_all();
    }
    // A block-parent child that moves as fast as the test says.
    CInstance* Probe(double x, double y, double vspeed) {
        CInstance* b = Make("obj_block_probe", x, y);
        At(b).vspeed = vspeed;
        return b;
    }
    CInstance* Floor(double top) {
        CInstance* f = Solid(0, top);
        At(f).image_xscale = 20;
        return f;
    }
    CInstance* Warp() {
        CInstance* w = Make("obj_warpparent", 300, 200);
        At(w)[v::coins] = 0;
        return w;
    }
};

}  // namespace items_test
