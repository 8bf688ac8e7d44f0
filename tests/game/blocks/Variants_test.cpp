// The big, fragile and crystal bricks: one table of what breaks each, with which sound, score and
// pieces; the fragile brick under a player; the crystal's crack and its slow bump.
#include "Blocks2World.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace blocks_test;

namespace {
constexpr int kBigShards = 271, kFragileShards = 1260, kCrystalShards = 1257, kCrystalBreak = 66;
constexpr int kCrackedSprite = 259;

enum class Cause { HitAlarm, Request, Break };
const char* Named(Cause c) { return c == Cause::HitAlarm ? "alarm 2" : c == Cause::Request ? "user event 2" : "user event 15"; }

class Variants : public Blocks2World {};
}  // namespace

// Variant x cause x power-up: broken, cracked or left; the sound, the score, the pieces' sprite,
// frames (all 0, or 3, 1, 0, 2 by direction) and their start at the block's middle.
TEST_F(Variants, OneBreakTable) {
    struct Case {
        const char* object;
        bool cracked;  // a crystal already cracked
        Cause cause;
        int powerup;
        enum { Left, Cracks, Breaks } result;
        int sound, score, sprite;
        bool framesZero;
    } cases[] = {
        {"obj_brick_big", false, Cause::HitAlarm, 0, Case::Left, 0, 0, 0, false},
        {"obj_brick_big", false, Cause::HitAlarm, 1, Case::Breaks, kBreakSound, 50, kBigShards, false},
        {"obj_brick_big", false, Cause::Request, 0, Case::Breaks, kBreakSound, 50, kBigShards, true},
        {"obj_brick_big", false, Cause::Break, 0, Case::Breaks, kBreakSound, 0, kBigShards, false},
        {"obj_brick_fragile", false, Cause::HitAlarm, 0, Case::Breaks, kBreakSound, 50, kFragileShards, false},
        {"obj_brick_fragile", false, Cause::HitAlarm, 2, Case::Breaks, kBreakSound, 50, kFragileShards, false},
        {"obj_brick_fragile", false, Cause::Request, 0, Case::Breaks, kBreakSound, 50, kFragileShards, false},
        {"obj_brick_fragile", false, Cause::Break, 0, Case::Breaks, kBreakSound, 0, kFragileShards, false},
        {"obj_brick_crystal", false, Cause::HitAlarm, 0, Case::Left, 0, 0, 0, false},
        {"obj_brick_crystal", false, Cause::HitAlarm, 1, Case::Cracks, 0, 0, 0, false},
        {"obj_brick_crystal", false, Cause::Request, 0, Case::Cracks, 0, 0, 0, false},
        {"obj_brick_crystal", false, Cause::Break, 0, Case::Breaks, kCrystalBreak, 0, kCrystalShards, false},
        {"obj_brick_crystal", true, Cause::HitAlarm, 0, Case::Left, 0, 0, 0, false},
        {"obj_brick_crystal", true, Cause::HitAlarm, 1, Case::Breaks, kCrystalBreak, 50, kCrystalShards, false},
        {"obj_brick_crystal", true, Cause::Request, 0, Case::Breaks, kCrystalBreak, 50, kCrystalShards, false},
        {"obj_brick_crystal", true, Cause::Break, 0, Case::Breaks, kCrystalBreak, 0, kCrystalShards, false},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.object) + (c.cracked ? " cracked " : " ") + Named(c.cause) +
                                 " powerup " + std::to_string(c.powerup);
        G[v::powerup] = c.powerup;
        CInstance* b = Make(c.object, 48, 100);
        if (c.cracked) {
            UserEvent(b, 2);
            world.Step(4);
        }
        ASSERT_TRUE(Alive(b)) << name;
        txl::SetBuiltinGlobal(v::score, 0);
        switch (c.cause) {
            case Cause::HitAlarm: world.RunEvent(b, 2, 2); break;
            case Cause::Request:
                UserEvent(b, 2);
                world.Step(4);
                break;
            case Cause::Break: UserEvent(b, 15); break;
        }
        EXPECT_EQ(Alive(b), c.result != Case::Breaks) << name;
        EXPECT_EQ(Score(), c.score) << name;
        for (int s : {kBreakSound, kCrystalBreak, kShatterSound}) EXPECT_EQ(Playing(s), s == c.sound) << name << " sound " << s;
        const std::vector<Shard> shards = Shards();
        ASSERT_EQ(shards.size(), c.result == Case::Breaks ? 4u : 0u) << name;
        std::vector<double> frames;
        for (const Shard& s : shards) {
            EXPECT_EQ(s.sprite, c.sprite) << name;
            EXPECT_EQ(s.xstart, 56) << name;
            EXPECT_EQ(s.ystart, 108) << name;
            frames.push_back(s.frame);
            if (!c.framesZero) {
                EXPECT_EQ(s.hspeed > 0, s.frame == 3 || s.frame == 1) << name << " frame " << s.frame;
            }
            // A break at once shows the throw as it was made; a later one has felt a step of gravity.
            if (c.cause != Cause::Request) {
                const double direction = s.frame == 3 ? 45 : s.frame == 1 ? 60 : s.frame == 0 ? 120 : 135;
                EXPECT_NEAR(s.direction, direction, 1e-3) << name << " frame " << s.frame;
                EXPECT_NEAR(s.speed, 6, 1e-6) << name;
            }
        }
        std::sort(frames.begin(), frames.end());
        if (c.result == Case::Breaks) {
            const std::vector<double> expected = c.framesZero ? std::vector<double>{0, 0, 0, 0} : std::vector<double>{0, 1, 2, 3};
            EXPECT_EQ(frames, expected) << name;
        }
        if (c.result != Case::Breaks && std::string(c.object) == "obj_brick_crystal") {
            EXPECT_EQ(At(b).sprite_index.Real(), c.result == Case::Cracks || c.cracked ? kCrackedSprite : kCrystalSprite)
                << name;
        }
        if (c.result == Case::Cracks) {
            EXPECT_EQ(At(b).image_speed.Real(), 0) << name;
            EXPECT_EQ(At(b).image_index.Real(), 0) << name;
        }
        Clear({obj::obj_blockparent, obj::obj_shard});
        bi::audio_stop_all();
    }
}

// The fragile brick breaks under the first player's fall: the test reaches 2.5 v + 1 above it,
// so at rest on it, or falling at 4 from up to 11 pixels above; a player moving up never breaks
// it. Each break bounces every player, also one far away, and scores once.
TEST_F(Variants, TheFragileBrickBreaksUnderAPlayer) {
    struct Case {
        double above, vspeed;  // the player's bottom row this many rows above the brick's top
        bool breaks;
    } cases[] = {{1, 0, true}, {2, 0, false}, {11, 4, true}, {12, 4, false}, {1, 1, true},
                 {-4, -2, false}, {-10, -3, false}};
    for (const Case& c : cases) {
        const std::string name = "above " + std::to_string(int(c.above)) + " vspeed " + std::to_string(c.vspeed);
        CInstance* b = Make("obj_brick_fragile", 48, 100);
        CInstance* p = Jumper(56, 100 - c.above);
        CInstance* far = Jumper(250, 40);
        At(p).vspeed = c.vspeed;
        world.Step(1);
        EXPECT_EQ(Alive(b), !c.breaks) << name;
        EXPECT_EQ(Score(), c.breaks ? 50 : 0) << name;
        EXPECT_EQ(Shards().size(), c.breaks ? 4u : 0u) << name;
        EXPECT_EQ(At(p).vspeed.Real(), c.breaks ? -kBounceStrength : c.vspeed) << name;
        EXPECT_EQ(At(far).vspeed.Real(), c.breaks ? -kBounceStrength : 0) << name;
        if (c.breaks) {
            for (const Shard& s : Shards()) EXPECT_EQ(s.sprite, kFragileShards) << name;
            EXPECT_TRUE(Playing(kBreakSound)) << name;
        }
        Clear({obj::obj_blockparent, obj::obj_shard, obj::obj_playerparent});
        txl::SetBuiltinGlobal(v::score, 0);
        bi::audio_stop_all();
    }
}

// A small player's hit breaks a fragile brick 4 steps later; one destroyed by a player on it
// before then never runs its alarms.
TEST_F(Variants, AFragileBrickBrokenFromAboveScoresOnce) {
    CInstance* b = Make("obj_brick_fragile", 48, 100);
    Make("obj_spinner", 48, 100);
    world.Step(1);
    Clear({obj::obj_spinner});
    EXPECT_TRUE(Alive(b));
    Jumper(56, 99);
    world.Step(1);
    EXPECT_FALSE(Alive(b));
    world.Step(6);
    EXPECT_EQ(Score(), 50);
    EXPECT_EQ(Shards().size(), 4u);
}

// A whole crystal bumps up at 1 pixel a step, a cracked one at the block parent's full speed.
TEST_F(Variants, AWholeCrystalBumpsSlowly) {
    for (const bool cracked : {false, true}) {
        CInstance* b = Make("obj_brick_crystal", 48, 100);
        if (cracked) At(b).sprite_index = kCrackedSprite;
        Make("obj_spinner", 48, 100);
        world.Step(1);
        Clear({obj::obj_spinner});
        for (int step = 0; step < 2; ++step) {
            const double y = At(b).y.Real();
            world.Step(1);
            EXPECT_DOUBLE_EQ(At(b).y.Real() - y, cracked ? -2.25 : -1) << (cracked ? "cracked" : "whole");
        }
        Clear({obj::obj_blockparent});
    }
}
