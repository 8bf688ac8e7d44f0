// The mushroom walker's own reactions: it turns away from enemies and carried enemies (its box less
// 4 pixels at top and bottom, whatever its enemyturn), and its killed-and-thrown corpse, grey and
// always the walker's own, launched by what hit it.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
constexpr int kTurnAtEnemies = 12, kThrownOff = 25;
class MushletReactions : public WalkerWorld {};
}  // namespace

TEST_F(MushletReactions, TurnsAwayFromWhatItMeets) {
    struct Case {
        const char* other;
        double dx, dy, vulnerable;
        bool walkerFirst;
        double hspeed, after;
    } cases[] = {
        {"obj_enemy_test", 6, 0, 0, true, 0.5, -0.5},    {"obj_enemy_test", -6, 0, 0, true, -0.5, 0.5},
        {"obj_enemy_test", 0, 0, 0, false, -0.5, 0.5},   // equal centres: the greater id goes right
        {"obj_enemy_test", 0, 0, 0, true, 0.5, -0.5},    {"obj_enemy_test", 6, 0, 98, true, 0.5, -0.5},
        {"obj_enemy_test", 6, 0, 99, true, 0.5, 0.5},    {"obj_enemy_test", 6, 0, 100, true, 0.5, 0.5},
        {"obj_enemy_test", 6, 12, 0, true, 0.5, 0.5},    // only within the walker's lowest 4 rows
        {"obj_enemy_test", 6, 11, 0, true, 0.5, -0.5},   {"obj_enemy_test", 6, -12, 0, true, 0.5, 0.5},
        {"obj_enemy_test", 6, 0, 0, true, 0, 0},         {"obj_carried_test", 6, 0, 0, true, 0.5, -0.5},
        {"obj_carried_test", -6, 0, 100, true, 0.5, 0.5},
    };
    for (const Case& c : cases) {
        CInstance* w = c.walkerFirst ? Walker(100, 100) : nullptr;
        CInstance* e = world.Create(float(100 + c.dx), float(100 + c.dy), c.other);
        if (!c.walkerFirst) w = Walker(100, 100);
        At(e)[v::vulnerable] = c.vulnerable;
        At(w)[v::enemyturn] = false;  // the parent's turn would ask this; the walker's does not
        At(w).hspeed = c.hspeed;
        Perform(w, kOther, kTurnAtEnemies);
        EXPECT_EQ(Real(At(w).hspeed), c.after) << c.other << " " << c.dx << " " << c.dy << " " << c.vulnerable;
        ClearAll();
    }
}

// The walker at (100, 100) has its centre at 99.5. The spinner throws the corpse highest and half
// a pixel a step away from its centre; the block object itself straight up; anything else a
// pixel a step its own way when moving, away from its centre when still.
TEST_F(MushletReactions, TheThrownCorpseByHitter) {
    struct Case {
        const char* hitter;
        double hx, hhspeed;
        bool water;
        double hspeed, vspeed;
    } cases[] = {
        {"obj_spinner", 80, 0, false, 0.5, -5},       {"obj_spinner", 80, 0, true, 0.5, -3},
        {"obj_spinner", 110, 0, false, -0.5, -5},     {"obj_spinner", 92, 0, false, 0, -5},
        {"obj_blockparent", 80, 0, false, 0, -3},     {"obj_blockparent", 110, 2, true, 0, -1.5},
        {"obj_bump_probe", 80, 0, false, 1, -3},      // a block's child is any other hitter
        {"obj_actor_test", 120, -2, false, -1, -3},   {"obj_actor_test", 80, 3, true, 1, -1.5},
        {"obj_actor_test", 120, 0, false, -1, -3},    {"obj_actor_test", 80, 0, false, 1, -3},
        {"obj_actor_test", 100, 0, false, 0, -3},
    };
    for (const Case& c : cases) {
        const std::string kind = c.hitter;
        CInstance* hitter = kind == "obj_actor_test" ? Actor(c.hx, 100) : Block(c.hitter, c.hx, 84, 16, 16);
        At(hitter).hspeed = c.hhspeed;
        CInstance* w = Walker(100, 100);
        const Value id = Id(w);
        At(w)[v::swimming] = c.water;
        At(w)[v::xscale] = 1;
        At(w)[v::deathsprite] = 541;  // not what its corpse shows
        At(w).image_index = 2;
        Run(w, kOther, kThrownOff, hitter);
        EXPECT_FALSE(Exists(id)) << kind;
        CInstance* dead = First(obj::obj_enemy_dead);
        ASSERT_NE(dead, nullptr) << kind;
        const std::string label = kind + " " + std::to_string(c.hx) + " " + std::to_string(c.water);
        EXPECT_EQ(Real(At(dead).hspeed), c.hspeed) << label;
        EXPECT_EQ(Real(At(dead).vspeed), c.vspeed) << label;
        EXPECT_EQ(Real(At(dead).x), 99.5) << label;
        EXPECT_EQ(Real(At(dead).sprite_index), 526) << label;
        EXPECT_EQ(Real(At(dead).image_index), 2) << label;
        EXPECT_EQ(Real(At(dead).image_xscale), 1) << label;
        EXPECT_EQ(Real(At(dead).image_blend), 8421504) << label;
        EXPECT_EQ(Real(At(dead).alarm[1]), 2) << label;
        ClearAll();
    }
}
