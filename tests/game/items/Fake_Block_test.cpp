// The fake question block: what sets it falling, its fall in and out of water, how each floor
// ends the fall, the enemies it kills only while falling, and the player under it.
#include "CarryWorld.h"

#include <algorithm>
#include <string>

using namespace items_test;

namespace {
constexpr int kThudSound = 127, kBreakSound = 21;
constexpr int kFloorRow = 112;  // a 16-pixel row, as the rooms' floors lie

class FakeBlock : public CarryWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_qblock_fake, obj::obj_emptyblock, obj::obj_shard, obj::obj_smoke, obj::obj_enemyparent,
               obj::obj_enemy_dead, obj::obj_boundary_top, obj::obj_player_dead, obj::obj_slopeparent});
        CarryWorld::TearDown();
    }
    // Columns 96 .. 111, rows y .. y + 15.
    CInstance* Fake(double y = 32, double fake = 1) {
        CInstance* b = Make("obj_qblock_fake", 96, y);
        At(b)[v::fake] = fake;
        return b;
    }
    // A floor under the block: a row of the room's width, or one slope rising under it.
    CInstance* Ground(const std::string& object) {
        if (object == "obj_slope_r") return Make("obj_slope_r", 80, kFloorRow - 8);
        CInstance* g = Make(object.c_str(), 0, kFloorRow);
        At(g).image_xscale = 20;
        return g;
    }
    static Value Look(const char* name) { return Named(name); }
};
}  // namespace

// A player strictly within 32 pixels of either side sets it falling, the next step's move by the
// engine's gravity alone (0.4); with `fake` 0 only one lower than the block does. The question
// look turns to the falling look, a brick look stays.
TEST_F(FakeBlock, WhatSetsItFalling) {
    struct Case {
        const char* what;
        double px, dy, fake;
        bool brick, falls;
    } cases[] = {
        {"32 left of its left edge", 64, 40, 1, false, false},
        {"31 left of its left edge", 65, 40, 1, false, true},
        {"32 right of its right edge", 143, 40, 1, false, false},
        {"31 right of its right edge", 142, 40, 1, true, true},
        {"above it, fake 1", 100, -40, 1, false, true},
        {"above it, fake 0", 100, -40, 0, false, false},
        {"level with it, fake 0", 100, 0, 0, false, false},
        {"a pixel lower, fake 0", 100, 1, 0, true, true},
    };
    for (const Case& c : cases) {
        CInstance* b = Fake(64, c.fake);
        if (c.brick) At(b).sprite_index = Look("spr_brick");
        CInstance* p = Make("obj_terrain_player", c.px, 64 + c.dy);
        world.Step(1);
        EXPECT_EQ(Num(b, v::ready), c.falls ? 1 : 0) << c.what;
        EXPECT_NEAR(At(b).y.Real(), c.falls ? 64.4 : 64, 1e-4) << c.what;
        const Value look = c.brick ? Look("spr_brick") : Look(c.falls ? "spr_qblock_fake" : "spr_qblock");
        EXPECT_EQ(At(b).sprite_index, look) << c.what;
        (void)p;
        Clear({obj::obj_qblock_fake, obj::obj_playerparent});
    }
}

// Water is decided once, at Create, by its top edge: 0.05 and 1.05 a step at most in it, 0.2 and
// 4.2 out of it, wherever the fall then takes it. No player, no fall.
TEST_F(FakeBlock, TheFall) {
    struct Case {
        const char* what;
        bool startsWet, waterBelow, player;
        double gravity, most;
    } cases[] = {
        {"dry", false, false, true, 0.2, 4.2},
        {"dry through water", false, true, true, 0.2, 4.2},
        {"wet", true, false, true, 0.05, 1.05},
        {"no player", false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        if (c.startsWet) {
            CInstance* w = Make("obj_swim", 80, 0);
            At(w).image_xscale = 4;
            At(w).image_yscale = 2;  // rows 0 .. 31, so the block's top only
        }
        if (c.waterBelow) {
            CInstance* w = Make("obj_swim", 80, 64);
            At(w).image_xscale = 4;
            At(w).image_yscale = 8;
        }
        CInstance* b = Fake(16);
        if (c.player) Make("obj_terrain_player", 80, 200);
        double last = At(b).y.Real(), most = 0;
        for (int n = 0; n < 60; ++n) {
            world.Step(1);
            most = std::max(most, At(b).y.Real() - last);
            last = At(b).y.Real();
        }
        EXPECT_NEAR(most, c.most, 1e-3) << c.what;
        EXPECT_NEAR(At(b).gravity.Real(), c.gravity, kSpeedError) << c.what;
        Clear({obj::obj_qblock_fake, obj::obj_playerparent, obj::obj_swim});
    }
}

// How each floor ends the fall. A solid: the thud, a puff at each bottom corner, and two steps on
// an empty block on its row (or, in the brick look, the shatter with 50 points). A one-way
// platform or a slope: a silent stop, the block stays in its falling look with no alarm. A moving
// platform is not a floor to it.
TEST_F(FakeBlock, Landings) {
    struct Case {
        const char* what;
        const char* floor;
        bool brick, player;
        bool stays, thud, emptyBlock, shards;
        double score;
    } cases[] = {
        {"solid", "obj_solid", false, true, false, true, true, false, 0},
        {"solid, brick look", "obj_solid", true, true, false, true, false, true, 50},
        {"one-way platform", "obj_semisolid", false, true, true, false, false, false, 0},
        {"slope", "obj_slope_r", false, true, true, false, false, false, 0},
        {"moving platform", "obj_semisolid_moving", false, true, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        Ground(c.floor);
        CInstance* b = Fake(16);
        if (c.brick) At(b).sprite_index = Look("spr_brick");
        Make("obj_terrain_player", 80, 96);
        int landed = -1, puffs = 0;
        bool thud = false;
        for (int n = 0; n < 60 && Alive(b); ++n) {
            world.Step(1);
            if (landed < 0 && Num(b, v::ready) == 2) {
                landed = n;
                puffs = int(Count(obj::obj_smoke));
                thud = Playing(kThudSound);
                if (c.thud) {
                    EXPECT_EQ(Value(At(b).alarm[0]).Real(), 2) << c.what;
                    EXPECT_EQ(First(obj::obj_smoke).x.Real(), At(b).bbox_left.Real()) << c.what;
                }
            }
        }
        if (std::string(c.floor) == "obj_semisolid_moving") {
            EXPECT_LT(landed, 0) << c.what << ": falls through";
            EXPECT_GT(At(b).y.Real(), kFloorRow) << c.what;
        } else {
            ASSERT_GE(landed, 0) << c.what;
        }
        EXPECT_EQ(Alive(b), c.stays) << c.what;
        EXPECT_EQ(thud, c.thud) << c.what;
        EXPECT_EQ(puffs, c.thud ? 2 : 0) << c.what;
        ASSERT_EQ(Count(obj::obj_emptyblock), c.emptyBlock ? 1 : 0) << c.what;
        if (c.emptyBlock) {
            EXPECT_EQ(First(obj::obj_emptyblock).x.Real(), 96) << c.what;
            EXPECT_EQ(First(obj::obj_emptyblock).y.Real(), kFloorRow - 16) << c.what;
        }
        EXPECT_EQ(Count(obj::obj_shard), c.shards ? 4 : 0) << c.what;
        EXPECT_EQ(Playing(kBreakSound), c.shards) << c.what;
        EXPECT_EQ(Score(), c.score) << c.what;
        if (c.stays && landed >= 0) {
            EXPECT_EQ(At(b).sprite_index, Look("spr_qblock_fake")) << c.what;
            EXPECT_EQ(Value(At(b).alarm[0]).Real(), -1) << c.what;
            EXPECT_LE(At(b).bbox_bottom.Real(), kFloorRow) << c.what << ": on it, not in it";
            const double y = At(b).y.Real();
            world.Step(10);
            EXPECT_EQ(At(b).y.Real(), y) << c.what << ": stays";
        }
        bi::audio_stop_all();
        txl::SetBuiltinGlobal(v::score, 0);
        Clear({obj::obj_qblock_fake, obj::obj_playerparent, obj::obj_solid, obj::obj_semisolid,
               obj::obj_semisolid_moving, obj::obj_slopeparent, obj::obj_emptyblock, obj::obj_shard, obj::obj_smoke});
    }
}

// Floors stacked one on another, the upper made first or last: the block stops on the upper one.
// On a one-way platform it stops silently with its bottom on the platform's top row; on a solid it
// thuds and two steps on leaves an empty block on the row above the solid, whatever lies below.
TEST_F(FakeBlock, OnStackedFloorsItStopsOnTheUpperOne) {
    constexpr int kUpperRow = kFloorRow - 16;
    struct Case {
        const char* what;
        const char* upper;
        const char* lower;
        double lowerRow;
    } cases[] = {
        {"a platform on a platform", "obj_semisolid", "obj_semisolid", kFloorRow},
        {"a solid on a platform", "obj_solid", "obj_semisolid", kFloorRow},
        {"a platform on a solid", "obj_semisolid", "obj_solid", kFloorRow},
        {"a platform on a moving platform", "obj_semisolid", "obj_semisolid_moving", kFloorRow},
    };
    for (const Case& c : cases)
        for (const bool upperFirst : {true, false}) {
            const std::string what = std::string(c.what) + (upperFirst ? ", the upper made first" : ", the upper made last");
            auto floor = [&](const char* object, double row) { At(Make(object, 0, row)).image_xscale = 20; };
            if (upperFirst) floor(c.upper, kUpperRow);
            floor(c.lower, c.lowerRow);
            if (!upperFirst) floor(c.upper, kUpperRow);
            CInstance* b = Fake(16);
            Make("obj_terrain_player", 80, kUpperRow - 16);  // beside it on the upper floor, in earshot
            const bool solid = std::string(c.upper) == "obj_solid";
            bool thud = false;
            int n = 0;
            for (; n < 60 && Alive(b) && Num(b, v::ready) != 2; ++n) {
                world.Step(1);
                thud = thud || Playing(kThudSound);
            }
            ASSERT_LT(n, 60) << what << ": never landed";
            EXPECT_EQ(thud, solid) << what;
            if (solid) {
                world.Step(3);
                EXPECT_FALSE(Alive(b)) << what;
                ASSERT_EQ(Count(obj::obj_emptyblock), 1) << what;
                EXPECT_EQ(First(obj::obj_emptyblock).y.Real(), kUpperRow - 16) << what;
            } else {
                EXPECT_EQ(At(b).bbox_bottom.Real(), kUpperRow - 1) << what << ": on the upper one's top";
                world.Step(10);
                EXPECT_EQ(At(b).bbox_bottom.Real(), kUpperRow - 1) << what << ": stays";
                EXPECT_EQ(Count(obj::obj_emptyblock), 0) << what;
            }
            bi::audio_stop_all();
            Clear({obj::obj_qblock_fake, obj::obj_playerparent, obj::obj_solid, obj::obj_semisolid,
                   obj::obj_semisolid_moving, obj::obj_emptyblock, obj::obj_smoke});
        }
}

// Two steps on, the empty block goes to the 16-pixel row at or above the block's y then; with no
// player the brick still gives its points and pieces, silently.
TEST_F(FakeBlock, WhereTheEmptyBlockGoes) {
    struct Case {
        double y, row;
    } cases[] = {{100.4, 96}, {96, 96}, {111.9, 96}, {112, 112}, {-3.5, 0}};
    for (const Case& c : cases) {
        CInstance* b = Fake(c.y);
        At(b).sprite_index = Look("spr_qblock_fake");
        world.RunEvent(b, 2, 0);
        EXPECT_FALSE(Alive(b)) << c.y;
        ASSERT_EQ(Count(obj::obj_emptyblock), 1) << c.y;
        EXPECT_EQ(First(obj::obj_emptyblock).y.Real(), c.row) << c.y;
        Clear({obj::obj_emptyblock});
    }
    CInstance* b = Fake(100);
    At(b).sprite_index = Look("spr_brick");
    world.RunEvent(b, 2, 0);
    EXPECT_EQ(Score(), 50);
    EXPECT_EQ(Count(obj::obj_shard), 4);
    EXPECT_FALSE(Playing(kBreakSound));
}

// An enemy it touches dies only while the block falls.
TEST_F(FakeBlock, EnemiesDieOnlyUnderTheFall) {
    for (double ready : {0, 1, 2}) {
        CInstance* b = Fake(64);
        At(b)[v::ready] = ready;
        CInstance* e = Make("obj_enemy_test", 104, 88);
        Touch(b, e, obj::obj_enemyparent);
        EXPECT_EQ(Alive(e), ready != 1) << ready;
        EXPECT_EQ(Count(obj::obj_enemy_dead), ready == 1 ? 1 : 0) << ready;
        Clear({obj::obj_qblock_fake, obj::obj_enemyparent, obj::obj_enemy_dead});
    }
}

// The sensor on a player's head, in any state of the block: a lone player dies; of several, the
// sensor's own player goes in a poof; a sensor of no player crushes as for a lone one.
TEST_F(FakeBlock, ThePlayerUnderIt) {
    struct Case {
        const char* what;
        int players;
        bool owned;
        double dead, left;
    } cases[] = {
        {"a lone player", 1, true, 1, 0},
        {"a lone player, sensor of no one", 1, false, 1, 0},
        {"two players", 2, true, 0, 1},
        {"two players, sensor of no one", 2, false, 2, 0},
    };
    for (const Case& c : cases) {
        CInstance* b = Fake(64);
        At(b)[v::ready] = 2;
        CInstance* first = Make("obj_terrain_player", 104, 96);
        if (c.players > 1) Make("obj_terrain_player", 200, 96);
        CInstance* sensor = Make("obj_boundary_top", 104, 80);
        if (c.owned) At(sensor)[v::_parent] = Id(first);
        Touch(b, sensor, obj::obj_boundary_top);
        EXPECT_EQ(Count(obj::obj_player_dead), c.dead) << c.what;
        EXPECT_EQ(Count(obj::obj_playerparent), c.left) << c.what;
        EXPECT_FALSE(Alive(first)) << c.what;
        const bool poof = c.players > 1 && c.owned;
        EXPECT_EQ(Count(obj::obj_smoke), poof ? 1 : 0) << c.what;
        if (poof) {
            EXPECT_EQ(First(obj::obj_smoke).sprite_index, Look("spr_puff")) << c.what;
            EXPECT_EQ(First(obj::obj_smoke).x.Real(), 104) << c.what;
        }
        Clear({obj::obj_qblock_fake, obj::obj_playerparent, obj::obj_player_dead, obj::obj_boundary_top, obj::obj_smoke});
    }
}

// Its walls event is the actor physics' own: moving into a wall turns it back. Its fall never
// runs it, so a falling block beside a wall keeps its sideways speed (until it lands on the wall
// it touches and goes two steps later).
TEST_F(FakeBlock, ItsWallsEventIsTheActorPhysicsOne) {
    Make("obj_solid", 112, 16);  // right beside it
    CInstance* b = Fake(16);
    const Value block = Id(b);
    At(b).hspeed = 1;
    Perform(b, 7, 13);
    EXPECT_EQ(At(b).hspeed.Real(), -1);
    At(b).hspeed = 1;
    Make("obj_terrain_player", 80, 96);
    world.Step(2);  // set falling, then one step of its fall
    ASSERT_TRUE(bi::instance_exists(block).Truthy());
    EXPECT_EQ(txl::Of(block).hspeed.Real(), 1);
    Clear({obj::obj_playerparent, obj::obj_solid});
}
