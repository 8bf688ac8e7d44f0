// The breaks: which object breaks by which cause, with what sound, score and pieces; the brick's
// own breaks and shine, the stone brick's limits per crusher fall and per skewer, the empty block's
// coin and late 1-ups, and the blast surface going with its block.
#include "BlocksWorld.h"

#include <algorithm>
#include <string>

using namespace blocks_test;

namespace {
enum class Cause { Break, Explosion, HiddenExplosion, Pow, Spin, Bumper, Request, HitAlarm };

const char* Named(Cause c) {
    switch (c) {
        case Cause::Break: return "user event 15";
        case Cause::Explosion: return "explosion";
        case Cause::HiddenExplosion: return "invisible explosion";
        case Cause::Pow: return "shock wave";
        case Cause::Spin: return "spin";
        case Cause::Bumper: return "bumper";
        case Cause::Request: return "user event 2";
        case Cause::HitAlarm: return "alarm 2";
    }
    return "";
}

class Breaks : public BlocksWorld {
protected:
    // Sets the cause off on the block and steps until it is gone (at most 30 steps); the block's
    // y when it broke (alarms run before the step's motion, so the y the step before).
    double Cause_(CInstance* b, Cause cause) {
        double y = At(b).y.Real();
        const double x = At(b).x.Real();
        switch (cause) {
            case Cause::Break: UserEvent(b, 15); return y;
            case Cause::HitAlarm: world.RunEvent(b, 2, 2); return y;
            case Cause::Request: UserEvent(b, 2); break;
            case Cause::Explosion:
            case Cause::HiddenExplosion:
                At(Make("obj_explosion", x + 8, y + 8)).visible = cause == Cause::Explosion;
                break;
            case Cause::Pow: {  // a grown blast over the block's middle
                CInstance* blast = Make("obj_powblock_killer", x + 8, y + 8);
                At(blast).image_xscale = 1;
                At(blast).image_yscale = 1;
                break;
            }
            case Cause::Spin: Make("obj_spinner", x, y); break;
            case Cause::Bumper: Make("obj_blockbumper", x, y); break;
        }
        for (int step = 0; step < 30 && Alive(b); ++step) {
            y = At(b).y.Real();
            world.Step(1);
            if (step == 0) Clear({obj::obj_spinner, obj::obj_blockbumper, obj::obj_powblock_killer});
        }
        return y;
    }
};

// Frames 3 and 1 fly right (45 and 60 degrees), 0 and 2 left (120 and 135).
double DirectionOf(double frame) { return frame == 3 ? 45 : frame == 1 ? 60 : frame == 0 ? 120 : 135; }
}  // namespace

// Object x cause: broken or not, the sound, the score, the pieces' sprite and where they start.
// A direct break also shows the pieces' exact directions and speed.
TEST_F(Breaks, WhatBreaksWhatWithWhichSoundScoreAndPieces) {
    struct Case {
        const char* object;
        Cause cause;
        int powerup;
        bool crystal;  // the probe in the whole-crystal sprite
        bool broken;
        int sound, score, sprite;
        double dy;  // the pieces start at (x + 8, y + dy)
    } cases[] = {
        {"obj_brick", Cause::Break, 1, false, true, kBreakSound, 0, kBrickShards, 8},
        {"obj_brick", Cause::Explosion, 1, false, true, kBreakSound, 0, kBrickShards, 8},
        {"obj_brick", Cause::HiddenExplosion, 1, false, true, kBreakSound, 0, kBrickShards, 8},
        {"obj_brick", Cause::Pow, 1, false, true, kBreakSound, 0, kBrickShards, 8},
        {"obj_brick", Cause::HitAlarm, 1, false, true, kBreakSound, 50, kBrickShards, 24},
        {"obj_brick", Cause::HitAlarm, 0, false, false, 0, 0, 0, 0},
        {"obj_brick", Cause::Spin, 1, false, true, kBreakSound, 50, kBrickShards, 24},
        {"obj_brick", Cause::Spin, 3, false, true, kBreakSound, 50, kBrickShards, 24},
        {"obj_brick", Cause::Spin, 0, false, false, 0, 0, 0, 0},
        {"obj_brick", Cause::Bumper, 2, false, true, kBreakSound, 50, kBrickShards, 24},
        {"obj_brick", Cause::Request, 0, false, true, kBreakSound, 50, kBrickShards, 24},
        // The explosion's break request reaches the block before the block's own contact does.
        {"obj_block_probe", Cause::Explosion, 0, true, true, kBreakSound, 0, kBrickShards, 8},
        {"obj_block_probe", Cause::Break, 0, true, true, kBreakSound, 0, kBrickShards, 8},
        {"obj_block_probe", Cause::Explosion, 0, false, true, kBreakSound, 0, kBrickShards, 8},
        {"obj_brick_stone", Cause::Break, 1, false, true, kBreakSound, 0, kStoneShards, 8},
        {"obj_brick_stone", Cause::Explosion, 1, false, true, kBreakSound, 0, kStoneShards, 8},
        {"obj_brick_stone", Cause::HiddenExplosion, 1, false, true, kBreakSound, 0, kStoneShards, 8},
        {"obj_brick_stone", Cause::Spin, 1, false, false, 0, 0, 0, 0},
        {"obj_brick_stone", Cause::Bumper, 1, false, false, 0, 0, 0, 0},
        {"obj_emptyblock", Cause::Break, 1, false, true, kBreakSound, 0, kEmptyShards, 8},
        {"obj_emptyblock", Cause::Explosion, 1, false, true, kBreakSound, 0, kEmptyShards, 8},
        {"obj_emptyblock", Cause::HiddenExplosion, 1, false, false, 0, 0, 0, 0},
        {"obj_emptyblock", Cause::Spin, 1, false, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.object) + " by " + Named(c.cause) + " power-up " +
                                 std::to_string(c.powerup) + (c.crystal ? " crystal" : "");
        G[v::powerup] = c.powerup;
        CInstance* b = Make(c.object, 100, 100);
        if (std::string(c.object) == "obj_block_probe") {
            At(b)[v::probe_hits] = 0;
            At(b)[v::shardsprite] = kBrickShards;
            if (c.crystal) {
                At(b).mask_index = At(b).sprite_index.Real();
                At(b).sprite_index = kCrystalSprite;
            }
        }
        const double y = Cause_(b, c.cause);
        EXPECT_EQ(Alive(b), !c.broken) << name;
        EXPECT_EQ(Score(), c.score) << name;
        const std::vector<Shard> shards = Shards();
        ASSERT_EQ(shards.size(), c.broken ? 4u : 0u) << name;
        std::vector<double> frames;
        for (const Shard& s : shards) {
            frames.push_back(s.frame);
            EXPECT_EQ(s.sprite, c.sprite) << name;
            EXPECT_DOUBLE_EQ(s.xstart, 108) << name;
            EXPECT_DOUBLE_EQ(s.ystart, y + c.dy) << name;
            EXPECT_EQ(s.hspeed > 0, s.frame == 3 || s.frame == 1) << name << " frame " << s.frame;
            if (c.cause == Cause::Break || c.cause == Cause::HitAlarm) {
                EXPECT_NEAR(s.direction, DirectionOf(s.frame), 1e-3) << name << " frame " << s.frame;
                EXPECT_NEAR(s.speed, 6, 1e-6) << name;
            }
        }
        std::sort(frames.begin(), frames.end());
        if (c.broken) {
            EXPECT_EQ(frames, (std::vector<double>{0, 1, 2, 3})) << name;
        }
        for (int sound : {kBreakSound, kShatterSound}) EXPECT_EQ(Playing(sound), sound == c.sound) << name;
        Clear({obj::obj_blockparent, obj::obj_semisolid, obj::obj_shard, obj::obj_explosion, obj::obj_coin,
               obj::obj_emptyblock});
        bi::audio_stop_all();
        txl::SetBuiltinGlobal(v::score, 0);
    }
}

// The form that counts is the one 4 steps after the hit; a brick that only bumped is ready for
// the next hit after its reset.
TEST_F(Breaks, TheBrickBreaksByTheFormAtItsAlarm) {
    struct Case {
        int atHit, atAlarm;
        bool broken;
    } cases[] = {{0, 1, true}, {1, 0, false}, {0, 0, false}, {2, 2, true}};
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.atHit) + " then " + std::to_string(c.atAlarm);
        G[v::powerup] = c.atHit;
        CInstance* b = Make("obj_brick", 100, 100);
        Make("obj_spinner", 100, 100);
        world.Step(1);
        Clear({obj::obj_spinner});
        G[v::powerup] = c.atAlarm;
        world.Step(4);
        EXPECT_EQ(Alive(b), !c.broken) << name;
        if (!c.broken) {
            EXPECT_EQ(Num(b, v::ready), 1) << name;
            world.Step(10);
            EXPECT_EQ(Num(b, v::ready), 0) << name;
            EXPECT_EQ(At(b).y.Real(), 100) << name;
            G[v::powerup] = 1;  // and the next hit breaks it
            Make("obj_spinner", 100, 100);
            world.Step(5);
            EXPECT_FALSE(Alive(b)) << name;
        }
        Clear({obj::obj_blockparent, obj::obj_shard, obj::obj_spinner});
    }
}

// The shine: still on frame 0, then its frames at 0.15 a step from alarm 5, back to frame 0 and a
// new wait of 60 to 360 steps at the animation end.
TEST_F(Breaks, TheBrickShinesNowAndThen) {
    CInstance* b = Make("obj_brick", 100, 100);
    EXPECT_EQ(At(b).image_speed.Real(), 0);
    const double wait = Value(At(b).alarm[5]).Real();
    EXPECT_GE(wait, 60);
    EXPECT_LE(wait, 360);
    At(b).alarm[5] = 1;
    world.Step(1);
    EXPECT_NEAR(At(b).image_speed.Real(), 0.15, 1e-6);
    bool ended = false;
    for (int step = 0; step < 40 && !ended; ++step) {
        world.Step(1);
        ended = At(b).image_speed.Real() == 0;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(At(b).image_index.Real(), 0);
    EXPECT_GE(Value(At(b).alarm[5]).Real(), 59);
    EXPECT_LE(Value(At(b).alarm[5]).Real(), 360);
}

// A falling crusher breaks at most four stone bricks in one fall and lands on the fifth; empty
// blocks under it break uncounted; a resting crusher breaks nothing. The band reaches one column
// left of the block, none right of it.
TEST_F(Breaks, ACrusherBreaksFourStoneBricksAFall) {
    std::vector<Value> column;
    for (int i = 0; i < 5; ++i) column.push_back(Id(Make("obj_brick_stone", 100, 100 + 16 * i)));
    CInstance* crusher = Make("obj_slabbo_mega", 100, 0);
    At(crusher)[v::ready] = 1;
    At(crusher)[v::count] = 0;
    for (int i = 0; i < 5; ++i) {
        At(crusher).y = 100 + 16 * i - 22;  // its bottom rows (48 high about its centre) in the band over block i
        world.Step(1);
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bi::instance_exists(column[i]).Truthy(), i == 4) << i;
    EXPECT_EQ(Num(crusher, v::count), 4);
    CInstance* empty = Make("obj_emptyblock", 200, 100);
    At(crusher).x = 200;
    At(crusher).y = 78;
    At(crusher)[v::ready] = 1;  // falling again: it landed on the fifth brick
    world.Step(1);
    EXPECT_FALSE(Alive(empty));
    EXPECT_EQ(Num(crusher, v::count), 4);
    Clear({obj::obj_slabbo_mega});

    struct Case {
        double x, ready;
        bool broken;
    } cases[] = {{100, 1, true}, {76, 1, true}, {75, 1, false}, {140, 1, false}, {139, 1, true}, {100, 2, false},
                 {100, 0, false}};  // the crusher's columns x-24..x+23
    for (const Case& c : cases) {
        const std::string name = "crusher at x " + std::to_string(int(c.x)) + " ready " + std::to_string(int(c.ready));
        for (const char* object : {"obj_brick_stone", "obj_block_probe"}) {
            CInstance* b = Make(object, 100, 100);
            At(b)[v::shardsprite] = kBrickShards;  // unused by the stone brick
            At(b)[v::ready] = 1;                   // the parent breaks whatever its ready
            CInstance* k = Make("obj_slabbo_mega", c.x, 78);
            At(k)[v::ready] = c.ready;
            At(k)[v::count] = 0;
            world.Step(1);
            EXPECT_EQ(Alive(b), !c.broken) << name << " " << object;
            Clear({obj::obj_blockparent, obj::obj_semisolid, obj::obj_slabbo_mega, obj::obj_shard});
        }
    }
}

// A moving skewer breaks three stone bricks, the fourth with the skewer-stop sound, and stops on
// the 16-pixel grid with alarm 3 at 60; then it breaks nothing more. An empty block breaks at any
// count, uncounted; a skewer that stands still breaks nothing. The skewer is a real downward
// trunk, 3 pixels above the bricks: within the brick's reach of 4, outside the trunk's own of 2,
// so only the brick counts.
TEST_F(Breaks, ASkewerBreaksThreeStoneBricksAndStopsAtTheFourth) {
    std::vector<Value> row;
    // 80 apart: the 64-pixel trunk over one is not within 4 pixels of the next.
    for (int i = 0; i < 5; ++i) row.push_back(Id(Make("obj_brick_stone", 96 + 80 * i, 100)));
    Make("obj_skewer_down", 96, 32);  // its trunk at home at (96, 80)
    CInstance* skewer = txl::Of(Value(obj::obj_skewertrunk_down)).AsInstance();
    At(skewer)[v::count] = 0;
    At(skewer)[v::ready] = 0;
    At(skewer).gravity = 0.5;
    for (int i = 0; i < 5; ++i) {
        At(skewer).x = 96 + 80 * i;
        if (At(skewer).gravity.Real() != 0) {
            At(skewer).y = 81;
            At(skewer).vspeed = 0;
        }
        world.Step(1);
        EXPECT_EQ(Playing(kSkewerStopSound), i == 3) << i;
        if (i == 3) EXPECT_EQ(Value(At(skewer).alarm[3]).Real(), 60);
        bi::audio_stop_all();
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bi::instance_exists(row[i]).Truthy(), i == 4) << i;
    EXPECT_EQ(Num(skewer, v::count), 3);
    EXPECT_EQ(At(skewer).gravity.Real(), 0);
    EXPECT_EQ(At(skewer).speed.Real(), 0);
    EXPECT_EQ(At(skewer).y.Real(), 80);
    EXPECT_EQ(Num(skewer, v::ready), 1);

    struct Case {
        const char* object;
        double gravity, count;
        bool broken;
        double countAfter;
    } cases[] = {{"obj_emptyblock", 0.5, 3, true, 3},  {"obj_emptyblock", 0.5, 7, true, 7},
                 {"obj_brick_stone", 0.5, 7, false, 7}, {"obj_brick_stone", 0, 0, false, 0},
                 {"obj_emptyblock", 0, 0, false, 0},    {"obj_brick_stone", 0.5, 0, true, 1}};
    for (const Case& c : cases) {
        const std::string name = std::string(c.object) + " gravity " + std::to_string(c.gravity) + " count " +
                                 std::to_string(int(c.count));
        CInstance* b = Make(c.object, 320, 100);
        At(skewer).x = 320;
        At(skewer).y = 81;
        At(skewer).vspeed = 0;
        At(skewer).gravity = c.gravity;
        At(skewer)[v::count] = c.count;
        world.Step(1);
        EXPECT_EQ(Alive(b), !c.broken) << name;
        EXPECT_EQ(Num(skewer, v::count), c.countAfter) << name;
        EXPECT_FALSE(Playing(kSkewerStopSound)) << name;
        Clear({obj::obj_brick_stone, obj::obj_shard});
    }
}

// The skewer's margin is 4 pixels on every side (the downward trunk's box is 64 wide and 16 high
// from its origin), for the stone brick's step and the block parent's begin step alike; the
// trunk's own reach of 2 stays short of the block.
TEST_F(Breaks, ASkewerReachesFourPixelsAroundABlock) {
    struct Case {
        double x, y;
        bool broken;
    } cases[] = {{100, 81, true}, {100, 80, false}, {119, 100, true}, {120, 100, false},
                 {33, 100, true},  {32, 100, false}, {100, 119, true}, {100, 120, false}};
    for (const Case& c : cases) {
        for (const char* object : {"obj_brick_stone", "obj_block_probe"}) {
            const std::string name = std::string(object) + " skewer at " + std::to_string(int(c.x)) + "," +
                                     std::to_string(int(c.y));
            CInstance* b = Make(object, 100, 100);
            At(b)[v::shardsprite] = kBrickShards;  // unused by the stone brick
            Make("obj_skewer_down", c.x, c.y - 48);  // its trunk at (x, y)
            CInstance* k = txl::Of(Value(obj::obj_skewertrunk_down)).AsInstance();
            At(k)[v::count] = 0;
            At(k).gravity = 0.5;
            world.Step(1);
            EXPECT_EQ(Alive(b), !c.broken) << name;
            Clear({obj::obj_blockparent, obj::obj_semisolid, obj::obj_skewerparent, obj::obj_shard});
        }
    }
}

// The empty block's late 1-ups: alarms 0 and 1 each sprout one at (x, y + 16), big, showing the
// 1-up; user event 1 leaves a coin where the block is. The first has risen into its 1-up by the
// time the second comes.
TEST_F(Breaks, TheEmptyBlockSproutsLateOneUpsAndTurnsIntoACoin) {
    CInstance* e = Make("obj_emptyblock", 100, 100);
    At(e).alarm[0] = 72;
    At(e).alarm[1] = 144;
    txl::Instance self{nullptr};
    auto oneSprout = [&](const char* when) {
        ASSERT_EQ(bi::instance_number(obj::obj_powerup_sprout).Real(), 1) << when;
        TXL_WITH(Value(obj::obj_powerup_sprout)) {
            EXPECT_EQ(self.sprite_index.Real(), 118) << when;
            EXPECT_EQ(Value(self[v::big]).Real(), 1) << when;
            EXPECT_EQ(self.xstart.Real(), 100) << when;
            EXPECT_EQ(self.ystart.Real(), 116) << when;
        }
    };
    world.Step(71);
    EXPECT_EQ(bi::instance_number(obj::obj_powerup_sprout).Real(), 0);
    world.Step(1);
    oneSprout("alarm 0");
    world.Step(72);
    EXPECT_EQ(bi::instance_number(obj::obj_1up).Real(), 1);
    oneSprout("alarm 1");
    EXPECT_TRUE(Alive(e));
    At(e).x = 130;
    UserEvent(e, 1);
    EXPECT_FALSE(Alive(e));
    ASSERT_EQ(bi::instance_number(obj::obj_coin).Real(), 1);
    EXPECT_EQ(txl::Of(Value(obj::obj_coin)).x.Real(), 130);
    EXPECT_EQ(txl::Of(Value(obj::obj_coin)).y.Real(), 100);
    EXPECT_EQ(bi::instance_number(obj::obj_shard).Real(), 0);
}

// Every block makes its blast surface at its first draw, and it goes with the block: broken,
// destroyed, or at the end of the room.
TEST_F(Breaks, TheBlastSurfaceGoesWithItsBlock) {
    CInstance* broken = Make("obj_brick", 100, 100);
    CInstance* stays = Make("obj_block_probe", 140, 100);
    world.Step(1);
    const Value a = At(broken)[v::surf], b = At(stays)[v::surf];
    ASSERT_TRUE(bi::surface_exists(a).Truthy());
    ASSERT_TRUE(bi::surface_exists(b).Truthy());
    EXPECT_FALSE(Value(At(broken)[v::blow]).Truthy());
    UserEvent(broken, 15);
    EXPECT_FALSE(bi::surface_exists(a).Truthy());
    EXPECT_TRUE(bi::surface_exists(b).Truthy());
    bi::room_goto(1);
    world.Step(1);
    EXPECT_FALSE(bi::surface_exists(b).Truthy());
}
