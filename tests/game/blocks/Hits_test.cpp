// The block parent's hit protocol: who hits, how long the bump lasts, the bump's timeline back to
// the start and what the reset leaves; the player on a rising block and the fire form's touch.
#include "BlocksWorld.h"
#include "level_control/QuietController.h"

#include <string>

using namespace blocks_test;

namespace {
class Hits : public BlocksWorld {
protected:
    static double Alarm(CInstance* i, int n) { return Value(At(i).alarm[n]).Real(); }
    static double ListenerX() {
        const Value map = bi::audio_listener_get_data(0);
        const double x = bi::ds_map_find_value({map, "x"}).Real();
        bi::ds_map_destroy(map);
        return x;
    }
};

}  // namespace

// One hitter a step on a block at rest (or already hit): the bump up, its length, the bumper's
// sound and bounce, ready 1, then the hit reaction, which sees both. A bumper leaves a block more
// than its sprite's width outside the view alone; the other hitters do not look at the view. The
// explosion's break request reaches the block before its own contact does: it is hit unbumped.
TEST_F(Hits, EachHitterBumpsABlockAtRest) {
    struct Case {
        const char* hitter;  // nullptr: user event 15
        double ready, x;
        bool hit;
        double vspeed, alarm;
        bool sound;
    } cases[] = {
        {"obj_blockbumper", 0, 100, true, -2.25, 16, true},    {"obj_blockbumper", 1, 100, false, 0, -1, false},
        {"obj_blockbumper", 0, 336, true, -2.25, 16, true},    {"obj_blockbumper", 0, 337, false, 0, -1, false},
        {"obj_blockbumper", 0, -17, false, 0, -1, false},      {"obj_spinner", 0, 100, true, -2.25, 4, false},
        {"obj_spinner", 1, 100, false, 0, -1, false},          {"obj_spinner", 0, 400, true, -2.25, 4, false},
        {"obj_pavik_boomerang", 0, 100, true, -2.25, 4, false}, {"obj_pavik_boomerang", 1, 100, false, 0, -1, false},
        {"obj_explosion", 0, 100, true, 0, 4, false},          {"obj_explosion", 1, 100, false, 0, -1, false},
        {nullptr, 0, 100, true, 0, 4, false},                  {nullptr, 1, 100, false, 0, -1, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.hitter ? c.hitter : "user event 15") + " ready " +
                                 std::to_string(int(c.ready)) + " at x " + std::to_string(int(c.x));
        CInstance* b = Probe(c.x, 100);
        At(b)[v::ready] = c.ready;
        if (c.hitter) {
            // An explosion's box hangs from its middle.
            const double offset = std::string(c.hitter) == "obj_explosion" ? 8 : 0;
            Make(c.hitter, c.x + offset, 100 + offset);
            world.Step(1);
        } else {
            UserEvent(b, 15);
        }
        EXPECT_EQ(Num(b, v::probe_hits), c.hit ? 1 : 0) << name;
        EXPECT_EQ(Num(b, v::ready), c.hit ? 1 : c.ready) << name;
        EXPECT_DOUBLE_EQ(At(b).vspeed.Real(), c.vspeed) << name;
        EXPECT_EQ(Alarm(b, 0), c.alarm) << name;
        if (c.hit) {
            EXPECT_EQ(Num(b, v::probe_ready), 1) << name;
            EXPECT_EQ(Num(b, v::probe_alarm), c.alarm) << name;
        }
        EXPECT_EQ(Playing(kBumpSound), c.sound) << name;
        // The bumper's bounce: the scale grows to 1.5 over the 16 steps of the bump; the others
        // keep 1 until their bump ends.
        Clear({obj::obj_blockbumper, obj::obj_spinner, obj::obj_pavik_boomerang, obj::obj_explosion});
        At(b).vspeed = 0;
        world.Step(3);
        if (c.sound) {
            EXPECT_GT(Num(b, v::scale), 1.05) << name;
            EXPECT_LT(Num(b, v::scale), 1.2) << name;
        } else {
            EXPECT_EQ(Num(b, v::scale), 1) << name;
        }
        Clear({obj::obj_blockparent});
        bi::audio_stop_all();
    }
}

// Two hitters in one step: the first makes the hit, the second finds ready 1.
TEST_F(Hits, ASecondHitterInTheSameStepDoesNothing) {
    CInstance* b = Probe(100, 100);
    Make("obj_blockbumper", 100, 100);
    Make("obj_spinner", 100, 100);
    world.Step(1);
    EXPECT_EQ(Num(b, v::probe_hits), 1);
    const double alarm = Alarm(b, 0);
    EXPECT_TRUE(alarm == 16 || alarm == 4) << alarm;
}

// A short bump: 4 steps up at 2.25, drawn in front while it moves; alarm 0 stops it and it
// glides back in 9 steps; alarm 1, 10 steps later, puts it at its start at depth 8 and the
// parent's user event 1 leaves an empty block there (a coin while the Q-switch runs).
TEST_F(Hits, TheBumpGoesUpGlidesBackAndLeavesAnEmptyBlockOrACoin) {
    for (const bool switchOn : {false, true}) {
        const char* name = switchOn ? "switch on" : "switch off";
        if (switchOn) {
            level_test::LevelStepGlobals();
            At(level_test::QuietLevelController(world, 0, 0))[v::switchon] = 1;
        }
        CInstance* b = Probe(100, 100);
        Make("obj_spinner", 100, 100);
        world.Step(1);
        Clear({obj::obj_spinner});
        int up = 0;
        while (At(b).vspeed.Real() < 0 && up < 10) {
            world.Step(1);
            ++up;
            if (At(b).vspeed.Real() < 0) {
                EXPECT_EQ(At(b).depth.Real(), -2) << name << " step " << up;
            }
        }
        EXPECT_EQ(up, 4) << name;
        // Alarm 1 was set to 10 in the stop step, whose alarm pass has already counted it once.
        EXPECT_EQ(Alarm(b, 1), 9) << name;
        EXPECT_DOUBLE_EQ(At(b).y.Real(), 100 - 3 * 2.25) << name;  // three moves before the stop
        // Eight of the glide's nine steps back, and of the scale's from 1.5 to 1; the reset comes
        // with the ninth.
        world.Step(8);
        ASSERT_TRUE(Alive(b)) << name;
        EXPECT_NEAR(At(b).y.Real(), 100 - 3 * 2.25 / 9, 1e-4) << name;
        EXPECT_NEAR(Num(b, v::scale), 1 + 0.5 / 9, 1e-4) << name;
        At(b).x = 150;  // whatever moved it, the replacement goes to the start
        world.Step(1);
        EXPECT_FALSE(Alive(b)) << name;
        const int32_t left = switchOn ? obj::obj_coin : obj::obj_emptyblock;
        const int32_t notLeft = switchOn ? obj::obj_emptyblock : obj::obj_coin;
        ASSERT_EQ(bi::instance_number(left).Real(), 1) << name;
        EXPECT_EQ(bi::instance_number(notLeft).Real(), 0) << name;
        EXPECT_EQ(txl::Of(Value(left)).x.Real(), 100) << name;
        EXPECT_EQ(txl::Of(Value(left)).y.Real(), 100) << name;
        Clear({obj::obj_coin, obj::obj_brick_stone, obj::obj_levelcontrol});
    }
}

// The reset alone: back to the start, still, depth 8, then user event 1.
TEST_F(Hits, TheResetPutsTheBlockBackAtRest) {
    CInstance* b = Make("obj_brick", 100, 100);
    At(b)[v::ready] = 1;
    At(b).x = 104;
    At(b).y = 90;
    At(b).vspeed = -2.25;
    At(b).depth = -2;
    world.RunEvent(b, 2, 1);
    EXPECT_EQ(At(b).x.Real(), 100);
    EXPECT_EQ(At(b).y.Real(), 100);
    EXPECT_EQ(At(b).speed.Real(), 0);
    EXPECT_EQ(At(b).depth.Real(), 8);
    EXPECT_EQ(Num(b, v::ready), 0);  // the brick's own user event 1
}

// A rising block throws a player standing on its top (feet above its previous y + 5): vspeed -3,
// one pixel up; a still block or a player lower down is left alone.
TEST_F(Hits, ARisingBlockThrowsAStandingPlayer) {
    struct Case {
        double blockVspeed, feet;
        bool thrown;
    } cases[] = {{-2.25, 100, true}, {-2.25, 104, true}, {-2.25, 105, false}, {0, 100, false}, {1, 100, false}};
    for (const Case& c : cases) {
        const std::string name = "block vspeed " + std::to_string(c.blockVspeed) + " feet " + std::to_string(c.feet);
        CInstance* b = Probe(100, 100);
        At(b)[v::ready] = 1;
        At(b).vspeed = c.blockVspeed;
        CInstance* p = Player(108, c.feet);
        world.Step(1);
        EXPECT_EQ(At(p).vspeed.Real(), c.thrown ? -3 : 0) << name;
        EXPECT_EQ(At(p).y.Real(), c.feet - 15 - (c.thrown ? 1 : 0)) << name;
        Clear({obj::obj_blockparent, obj::obj_playerparent});
    }
}

// Character 2 in power-up 2 sets off the hit reaction at every step of contact, alone: no ready,
// no bump, no alarm.
TEST_F(Hits, OneCharactersFireFormSetsOffTheReactionAtEveryTouch) {
    struct Case {
        int player, powerup;
        double hits;
    } cases[] = {{2, 2, 3}, {2, 1, 0}, {0, 2, 0}, {3, 2, 0}};
    for (const Case& c : cases) {
        G[v::player] = c.player;
        G[v::powerup] = c.powerup;
        CInstance* b = Probe(100, 100);
        Player(108, 110);
        world.Step(3);
        EXPECT_EQ(Num(b, v::probe_hits), c.hits) << c.player << "/" << c.powerup;
        EXPECT_EQ(Num(b, v::ready), 0) << c.player << "/" << c.powerup;
        EXPECT_EQ(At(b).y.Real(), 100) << c.player << "/" << c.powerup;
        EXPECT_EQ(Alarm(b, 0), -1) << c.player << "/" << c.powerup;
        Clear({obj::obj_blockparent, obj::obj_playerparent});
    }
}

// Sound follows the player: each block's step puts the listener at the furthest player; with none
// it stays where it was.
TEST_F(Hits, TheListenerFollowsThePlayer) {
    for (const char* object : {"obj_block_probe", "obj_brick"}) {
        Make(object, 100, 100);
        bi::audio_listener_position({1, 2, 0});
        world.Step(1);
        EXPECT_EQ(ListenerX(), 1) << object;
        Player(40, 60);
        world.Step(1);
        EXPECT_EQ(ListenerX(), 40) << object;
        Clear({obj::obj_blockparent, obj::obj_playerparent});
    }
}

// Every block of the family is solid terrain, whatever hits it: the terrain tests find it.
TEST_F(Hits, EveryBlockIsSolidTerrain) {
    for (const char* object : {"obj_block_probe", "obj_brick", "obj_brick_stone", "obj_emptyblock"}) {
        CInstance* b = Make(object, 100, 100);
        EXPECT_EQ(bi::collision_point({108, 108, obj::obj_solid, true, false}).Real(), Id(b).Real()) << object;
        EXPECT_EQ(bi::collision_point({116, 108, obj::obj_solid, true, false}).Real(), kNoone) << object;
        Clear({obj::obj_semisolid});
    }
}
