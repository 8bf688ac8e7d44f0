// The POW blocks: the hit that sets off the flash and the blast, the flash's swell and the
// shockwave it starts, the blast's growth and rings, what the blast does to what it reaches, and
// the blue POW that a throw or a kick arms and that bursts on landing or at a wall.
#include "CarryWorld.h"

#include <functional>

using namespace items_test;

namespace {
constexpr int kPowLook = 9103, kFlashSprite = 9104, kPowSound = 1035;

class Pow : public CarryWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_powblock_active, obj::obj_powblock_killer, obj::obj_ring_pow, obj::obj_enemy_dead,
               obj::obj_shard, obj::obj_physicsparent, obj::obj_coin, obj::obj_playerparent, obj::obj_semisolid});
        CarryWorld::TearDown();
    }
    // A blast set off at (x, y) and grown to its full size at once.
    CInstance* Grown(double x, double y) {
        CInstance* blast = Make("obj_powblock_killer", x, y);
        At(blast).image_xscale = 1;
        At(blast).image_yscale = 1;
        return blast;
    }
};
}  // namespace

// Hit, the POW block sets off the flash (with the POW look) and the blast at its middle and goes;
// the flash starts the controller's shockwave at its place in the view. The flash swells by 0.15
// to 2 in 7 steps, shrinks back and is gone on its 14th step; the blast grows 0.03 a step, sends
// rings from where it was set off at 12, 24 and 36 steps and is gone at 36.
TEST_F(Pow, TheHitTheFlashAndTheBlast) {
    CInstance* c = Controller();
    bi::camera_set_view_pos({camera, 40, 20});
    CInstance* b = Make("obj_powblock", 96, 96);
    UserEvent(b, 0);
    EXPECT_FALSE(Alive(b));
    ASSERT_EQ(Count(obj::obj_powblock_active), 1);
    ASSERT_EQ(Count(obj::obj_powblock_killer), 1);
    txl::Instance flash = First(obj::obj_powblock_active), blast = First(obj::obj_powblock_killer);
    EXPECT_EQ(flash.x.Real(), 104);
    EXPECT_EQ(flash.y.Real(), 104);
    EXPECT_EQ(flash.sprite_index.Real(), kPowLook);
    EXPECT_EQ(blast.x.Real(), 104);
    EXPECT_EQ(blast.y.Real(), 104);
    EXPECT_EQ(blast.image_xscale.Real(), 0);
    EXPECT_TRUE(Playing(kPowSound));
    EXPECT_EQ(Num(c, v::var_mouse_pos_x), 64);
    EXPECT_EQ(Num(c, v::var_mouse_pos_y), 84);
    EXPECT_TRUE(Value(At(c)[v::shock_enabled]).Truthy());
    blast.x = 200;  // moved: the rings still start where it was set off

    const double scales[] = {1.15, 1.3, 1.45, 1.6, 1.75, 1.9, 2, 1.85, 1.7, 1.55, 1.4, 1.25, 1.1};
    int rings = 0;
    for (int step = 1; step <= 36; ++step) {
        world.Step(1);
        if (step <= 13) {
            ASSERT_EQ(Count(obj::obj_powblock_active), 1) << step;
            EXPECT_NEAR(Value(flash[v::scale]).Real(), scales[step - 1], 1e-9) << step;
        } else {
            EXPECT_EQ(Count(obj::obj_powblock_active), 0) << step;
        }
        if (step < 36) EXPECT_NEAR(blast.image_xscale.Real(), 0.03 * step, kSpeedError) << step;
        if (step % 12 == 0) ++rings;
        ASSERT_EQ(Count(obj::obj_ring_pow) >= rings, true) << step;
        if (step % 12 == 0) {
            txl::Instance ring = txl::Of(bi::instance_find({obj::obj_ring_pow, rings - 1}));
            EXPECT_EQ(ring.x.Real(), 104) << step;
            EXPECT_EQ(ring.y.Real(), 104) << step;
        }
    }
    EXPECT_EQ(Count(obj::obj_powblock_killer), 0);
    bi::camera_set_view_pos({camera, 0, 0});
    Clear({obj::obj_controller});
}

// What the blast reaches reacts: enemies die, paying a rising chain that each blast counts on its
// own; a brick breaks into shards; a block without shards and a question block are bumped; a
// plain coin comes loose; a second POW block sets off a second blast.
TEST_F(Pow, WhatTheBlastReaches) {
    struct Case {
        const char* what;
        std::function<void()> place;
        std::function<void()> check;
    } cases[] = {
        {"two enemies",
         [this] {
             Grown(104, 104);
             Make("obj_enemy_test", 100, 110);
             Make("obj_enemy_test", 108, 110);
         },
         [] {
             EXPECT_EQ(Count(obj::obj_enemy_test), 0);
             EXPECT_EQ(Value(First(obj::obj_powblock_killer)[v::hitcombo]).Real(), 2);
             EXPECT_EQ(Count(obj::obj_enemy_dead), 2);
         }},
        {"an enemy beside each of two blasts",
         [this] {
             Grown(60, 104);
             Grown(200, 104);
             Make("obj_enemy_test", 60, 110);
             Make("obj_enemy_test", 200, 110);
         },
         [] {
             EXPECT_EQ(Count(obj::obj_enemy_test), 0);
             for (int n = 0; n < 2; ++n)
                 EXPECT_EQ(Value(txl::Of(bi::instance_find({obj::obj_powblock_killer, n}))[v::hitcombo]).Real(), 1);
         }},
        {"a brick",
         [this] {
             Grown(104, 104);
             Make("obj_brick", 96, 96);
         },
         [] {
             EXPECT_EQ(Count(obj::obj_brick), 0);
             EXPECT_EQ(Count(obj::obj_shard), 4);
         }},
        {"a block without shards",
         [this] {
             Grown(104, 104);
             CInstance* probe = Make("obj_block_probe", 96, 96);
             At(probe)[v::probe_hits] = 0;
         },
         [] {
             EXPECT_EQ(Value(First(obj::obj_block_probe)[v::probe_hits]).Real(), 1);
             EXPECT_EQ(Value(First(obj::obj_block_probe)[v::ready]).Real(), 1);
         }},
        {"a question block",
         [this] {
             Grown(104, 104);
             Block(96, 96);
         },
         [] {
             EXPECT_EQ(Count(obj::obj_qblock), 1);
             EXPECT_EQ(Count(obj::obj_blockcoin), 1);
         }},
        {"a coin",
         [this] {
             Grown(104, 104);
             Make("obj_coin", 96, 96);
         },
         [] {
             EXPECT_EQ(Count(obj::obj_coin), 0);
             EXPECT_EQ(Count(obj::obj_coin_alt), 1);
         }},
        {"a second POW block",
         [this] {
             Grown(104, 104);
             Make("obj_powblock", 112, 96);
         },
         [] {
             EXPECT_EQ(Count(obj::obj_powblock), 0);
             EXPECT_EQ(Count(obj::obj_powblock_killer), 2);
             EXPECT_EQ(Count(obj::obj_powblock_active), 1);
             EXPECT_EQ(First(obj::obj_powblock_active).x.Real(), 120);
         }},
    };
    for (Case& c : cases) {
        c.place();
        world.Step(1);
        {
            SCOPED_TRACE(c.what);
            c.check();
        }
        Clear({obj::obj_powblock_active, obj::obj_powblock_killer, obj::obj_enemy_dead, obj::obj_shard,
               obj::obj_blockparent, obj::obj_physicsparent, obj::obj_coin, obj::obj_score, obj::obj_spinthump,
               obj::obj_blockcoin, obj::obj_sparkle, obj::obj_ring_pow});
        bi::audio_stop_all();
    }
}

// Released, the blue POW is armed only by a throw up or a kick while the player moves; armed, it
// bursts into a flash of its own sprite and a blast at (x, y + 8) once it lands, or as soon as a
// wall turns it back; otherwise it lands and lies there to be carried again.
TEST_F(Pow, TheBluePowArmsAndBursts) {
    enum Release { kThrowUp, kKick, kKickAtAWall, kPutDown, kSetDown };
    struct Case {
        const char* what;
        Release release;
        bool armed;
    } cases[] = {
        {"thrown up", kThrowUp, true}, {"kicked", kKick, true},  {"kicked at a wall", kKickAtAWall, true},
        {"put down", kPutDown, false}, {"set down", kSetDown, false},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* p = Holder(100);
        CInstance* blue = Carried("obj_powblock_blue", p);
        Hold({kRun});
        world.Step(1);
        ASSERT_EQ(Num(blue, v::held), 1) << c.what;
        if (c.release == kKickAtAWall) At(Solid(136, 84)).image_yscale = 2;  // columns 136 .. 151, rows 84 .. 115
        At(p).hspeed = c.release == kKick || c.release == kKickAtAWall ? 1.5 : 0;
        Hold(c.release == kThrowUp ? std::initializer_list<int>{kUp}
             : c.release == kPutDown ? std::initializer_list<int>{kDown}
                                     : std::initializer_list<int>{});
        world.Step(1);
        At(p).hspeed = 0;
        EXPECT_EQ(Num(blue, v::ready), c.armed ? 1 : 0) << c.what;
        int steps = 0;
        double x = 0, y = 0;
        while (Alive(blue) && steps < 120) {
            x = At(blue).x.Real();
            y = At(blue).y.Real();
            world.Step(1);
            ++steps;
        }
        EXPECT_EQ(Alive(blue), !c.armed) << c.what;
        if (c.armed) {
            ASSERT_EQ(Count(obj::obj_powblock_active), 1) << c.what;
            ASSERT_EQ(Count(obj::obj_powblock_killer), 1) << c.what;
            EXPECT_EQ(First(obj::obj_powblock_active).sprite_index.Real(), kFlashSprite) << c.what;
            EXPECT_NEAR(First(obj::obj_powblock_killer).xstart.Real(), x, 4) << c.what;
            EXPECT_NEAR(First(obj::obj_powblock_killer).ystart.Real(), y + 8, 4) << c.what;
            if (c.release == kKickAtAWall) {
                EXPECT_LT(steps, 18) << c.what << ": at the wall, before it comes down";
                EXPECT_GT(First(obj::obj_powblock_killer).xstart.Real(), 120) << c.what;
            }
        } else {
            EXPECT_EQ(Count(obj::obj_powblock_killer), 0) << c.what;
            EXPECT_EQ(At(blue).gravity.Real(), 0) << c.what << ": lying on the floor";
        }
        Hold({});
        Clear({obj::obj_powblock_active, obj::obj_powblock_killer, obj::obj_physicsparent, obj::obj_playerparent,
               obj::obj_solid, obj::obj_semisolid, obj::obj_spinthump});
        bi::audio_stop_all();
    }
}

// Carried, an armed blue POW is disarmed; it has a light only with a lighting controller, and its
// going takes the light and the platform with it.
TEST_F(Pow, TheBluePowCarriedAndLit) {
    for (bool lighting : {false, true}) {
        if (lighting) Make("obj_lightcontrol", 0, 0);
        CInstance* p = Holder(100);
        CInstance* blue = Carried("obj_powblock_blue", p);
        At(blue)[v::ready] = 1;
        Hold({kRun});
        world.Step(1);
        EXPECT_FALSE(Value(At(blue)[v::ready]).Truthy()) << lighting;
        EXPECT_EQ(txl::Of(At(blue)[v::mytop]).x.Real(), -1000) << lighting;
        EXPECT_EQ(Count(obj::obj_light_npc), lighting ? 1 : 0) << lighting;
        const Value top = At(blue)[v::mytop];
        Clear({obj::obj_powblock_blue});
        EXPECT_EQ(Count(obj::obj_light_npc), 0) << lighting;
        EXPECT_FALSE(bi::instance_exists(top).Truthy()) << lighting;
        EXPECT_EQ(Num(p, v::holding), 0) << lighting;
        Hold({});
        Clear({obj::obj_playerparent, obj::obj_lightcontrol});
    }
}
