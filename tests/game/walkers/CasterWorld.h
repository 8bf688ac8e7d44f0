// The caster's world: the walkers' world with view 0 at (0, 0), 320 x 240, a player, and the
// one-way platforms of that view: one free (its top at row 160, columns 64..127), one under a solid
// (columns 160..191) and one under tiles of the depth-9 layer (columns 224..255, top at row 96),
// the tiles covering the left edge of the caster's cell at 232 and only the right edge of the one
// at 248. The platforms are 8 rows thick, so a place one cell lower never reaches into them.
#pragma once

#include "WalkerWorld.h"

#include <cmath>

namespace walkers_test {
constexpr int kAppearing = 0, kShown = 1, kVanishing = 2, kHidden = 3;
constexpr double kCastSound = 9, kBurstSound = 24, kSpinKillSound = 72, kSpinBounceSound = 114;
constexpr double kSparkle = 1327, kPuff = 1313, kCorpse = 759, kRespawnTag = 762, kGlow = 758;
constexpr double kFreeTop = 160;
constexpr int kBlockingDepth = 9;

inline txl::Builtin kLayerTileCreate{"layer_tile_create"};

class CasterWorld : public WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        View(0, 0);
    }
    void TearDown() override {
        ClearCasters();
        if (!(tiles == -1)) bi::layer_destroy(tiles);
        WalkerWorld::TearDown();
    }
    // Made, then given its range as a placed caster's creation code gives it.
    CInstance* NewCaster(double x, double y, double xmin = 0, double xmax = 100000) {
        CInstance* c = world.Create(float(x), float(y), "obj_magiturtek");
        At(c)[v::xmin] = xmin;
        At(c)[v::xmax] = xmax;
        return c;
    }
    void Platforms() {
        Block("obj_semisolid", 64, kFreeTop, 64, 8);
        Block("obj_semisolid", 160, kFreeTop, 32, 8);
        Block("obj_solid", 160, kFreeTop - 16, 32, 16);
        Block("obj_semisolid", 224, 96, 32, 8);
        tiles = bi::layer_create({kBlockingDepth, "caster_tiles"});
        const Value sprite = bi::asset_get_index("spr_actor_block");
        kLayerTileCreate({tiles, 224, 80, sprite, 0, 0, 16, 16});
        kLayerTileCreate({tiles, 248, 80, sprite, 0, 0, 8, 16});
    }
    static double Ready(CInstance* c) { return Var(c, v::ready); }
    // Steps until the caster is in the phase (at most `limit` steps); the steps taken.
    int StepUntil(CInstance* c, int phase, int limit = 5000) {
        int n = 0;
        while (Ready(c) != phase && n < limit) {
            world.Step(1);
            ++n;
        }
        return n;
    }
    static void ClearCasters() {
        ClearAll();  // a caster destroyed leaves its respawn timer: cleared after it
        Clear({obj::obj_magic, obj::obj_enemy_tick, obj::obj_coin_alt, obj::obj_1up, obj::obj_slopeparent_ceiling});
    }
    Value tiles = Value(-1);
};
}  // namespace walkers_test
