// The throwable brick: the pick-up block's band, the touch (hurt, pick-up, kick), the release,
// the life alarms, the wall break of a kicked brick, bricks meeting bricks and the two breaks.
#include "ThrowWorld.h"

using namespace blocks_test;

namespace {
class Throw : public ThrowWorld {};
}  // namespace

// Run pressed while a player overlaps the band (two pixels past each side, one above the top,
// stopping two short of the bottom) and may carry: a held brick at the player, the block gone.
// The block stands at columns 100 .. 115, rows 100 .. 115; each case puts one edge of the
// player's box on a column or row.
TEST_F(Throw, PickUpBlockBand) {
    enum Edge { kRight, kLeft, kBottom, kTop };
    struct Case {
        const char* what;
        Edge edge;
        double at;
        bool pressed, free, taken;
    } cases[] = {
        {"beside it on the left, two pixels off", kRight, 98, true, true, true},
        {"three pixels off the left side", kRight, 97, true, true, false},
        {"beside it on the right, two pixels off", kLeft, 117, true, true, true},
        {"three pixels off the right side", kLeft, 118, true, true, false},
        {"standing on it", kBottom, 99, true, true, true},
        {"a pixel above its top", kBottom, 98, true, true, false},
        {"under it, head in its two lowest rows", kTop, 114, true, true, false},
        {"under it, head three rows up", kTop, 113, true, true, true},
        {"run held from before", kRight, 98, false, true, false},
        {"hands full", kRight, 98, true, false, false},
    };
    for (const Case& c : cases) {
        CInstance* block = Make("obj_brick_throw", 100, 100);
        CInstance* p = Holder(108, 99);
        txl::Instance h = At(p);
        switch (c.edge) {
            case kRight: h.x += c.at - h.bbox_right.Real(); break;
            case kLeft: h.x += c.at - h.bbox_left.Real(); break;
            case kBottom: h.y += c.at - h.bbox_bottom.Real(); break;
            case kTop: h.y += c.at - h.bbox_top.Real(); break;
        }
        h[v::holding] = c.free ? 0 : 1;
        if (!c.pressed) {  // run held while still away, then walking in
            h.x += 100;
            Hold({kRun});
            world.Step(1);
            h.x -= 100;
        }
        Hold({kRun});
        world.Step(1);
        EXPECT_EQ(Alive(block), !c.taken) << c.what;
        ASSERT_EQ(Count(obj::obj_brick_throw_th), c.taken ? 1 : 0) << c.what;
        if (c.taken) {
            const txl::Instance brick = First(obj::obj_brick_throw_th);
            EXPECT_EQ(Value(brick[v::held]).Real(), 1) << c.what;
            EXPECT_EQ(Num(p, v::holding), 1) << c.what;
            EXPECT_EQ(brick.sprite_index.Real(), kBrickSprite) << c.what;
        }
        IO_ClearInput();
        Clear({obj::obj_brick_throw, obj::obj_brick_throw_th, obj::obj_playerparent});
    }
}

// The touch: a harmful brick hurts and nothing else; a brick rising faster than 0.5 is left alone;
// a player who may carry and reaches below its top takes it; otherwise a brick at rest is kicked
// away from the player at 2.7 + a quarter of the player's speed, from the same x keeping its
// speed, and stops timing out. A kicked brick is neither taken nor kicked again.
TEST_F(Throw, TouchTable) {
    struct Case {
        const char* what;
        double harm, vspeed, ready, playerX, playerSpeed, run, hspeed;
        int hurts;
        bool held, kicked;
        double newHspeed;
    } cases[] = {
        {"harmful", 1, 0, 0, 90, 0, 1, 0, 1, false, false, 0},
        {"harmful and kicked", 1, 0, 1, 90, 0, 1, 2, 1, false, false, 2},
        {"taken with run held", 0, 0, 0, 90, 0, 1, 0, 0, true, false, 0},
        {"kicked from the left", 0, 0, 0, 90, 0, 0, 0, 0, false, true, 2.7},
        {"kicked from the right by a runner", 0, 0, 0, 110, -3, 0, 0, 0, false, true, -3.45},
        {"kicked from its own x", 0, 0, 0, 100, 2, 0, 0.4, 0, false, true, 0.4},
        {"rising fast", 0, -0.6, 0, 90, 0, 1, 0, 0, false, false, 0},
        {"rising slowly is taken", 0, -0.4, 0, 90, 0, 1, 0, 0, true, false, 0},
        {"already kicked", 0, 0, 1, 90, 0, 1, 2, 0, false, false, 2},
    };
    for (const Case& c : cases) {
        CInstance* b = Brick(100, 100);
        At(b)[v::harmplayer] = c.harm;
        At(b)[v::ready] = c.ready;
        At(b).vspeed = c.vspeed;
        At(b).hspeed = c.hspeed;
        CInstance* p = Counter(c.playerX, 115);
        At(p).hspeed = c.playerSpeed;
        Hold(c.run ? std::initializer_list<int>{kRun} : std::initializer_list<int>{});
        IO_StartStep();
        Touch(b, p, obj::obj_playerparent);
        EXPECT_EQ(Num(p, v::hurts), c.hurts) << c.what;
        EXPECT_EQ(Num(b, v::held), c.held ? 1 : 0) << c.what;
        EXPECT_EQ(Num(p, v::holding), c.held ? 1 : 0) << c.what;
        EXPECT_EQ(Playing(kKickSound), c.kicked) << c.what;
        EXPECT_EQ(Count(obj::obj_spinthump), c.kicked ? 1 : 0) << c.what;
        EXPECT_NEAR(At(b).hspeed.Real(), c.newHspeed, kSpeedError) << c.what;
        if (c.kicked) {
            EXPECT_EQ(Num(b, v::ready), 1) << c.what;
            EXPECT_EQ(Value(At(b).alarm[0]).Real(), -1) << c.what;
            EXPECT_EQ(Value(At(b).alarm[1]).Real(), -1) << c.what;
            EXPECT_NEAR(At(b).image_speed.Real(), 0.5, kSpeedError) << c.what;
        } else if (c.ready == 0) {
            EXPECT_EQ(Value(At(b).alarm[1]).Real(), 600) << c.what;
        }
        bi::audio_stop_all();
        IO_ClearInput();
        Clear({obj::obj_brick_throw_th, obj::obj_playerparent, obj::obj_spinthump});
    }
}

// Let go (the carried-object parent has cleared the hold): inside a wall it breaks for 100 points
// with both sounds; up throws it (lower in water) and keeps its life alarms; down sets it down by
// the facing's sign, a standing player by the facing scale itself; a moving player kicks it, from
// the same x by the facing when turning.
TEST_F(Throw, ReleaseTable) {
    enum Place { kOpen, kWall, kWater };
    struct Case {
        const char* what;
        int action;
        Place place;
        double brickX, playerSpeed, xscale, turn, hspeedBefore;
        bool broken, kick;
        double hspeed, vspeed, ready, alarm1;
    } cases[] = {
        {"inside a wall", -1, kWall, 110, 3, 1, 0, 0, true, false, 0, 0, 0, 600},
        {"up", kUp, kOpen, 110, 3, 1, 0, 0, false, true, 2, -7, 0, 600},
        {"up in water", kUp, kWater, 110, 0, 1, 0, 0, false, true, 0, -3.5, 0, 600},
        {"down, by the facing's sign", kDown, kOpen, 110, 3, 2, 0, 0, false, false, 0.5, 0, 0, 600},
        {"standing, by the facing scale", -1, kOpen, 110, 0, 2, 0, 0, false, false, 1, 0, 0, 600},
        {"moving, brick ahead", -1, kOpen, 110, 3, 1, 0, 0, false, true, 3.45, 0, 1, -1},
        {"moving, brick behind", -1, kOpen, 90, -1, -1, 0, 0, false, true, -2.95, 0, 1, -1},
        {"moving, same x, turning", -1, kOpen, 100, 1, -1, 1, 0, false, true, -2.7, 0, 1, -1},
        {"moving, same x, not turning", -1, kOpen, 100, 1, -1, 0, 0.8, false, true, 0.8, 0, 1, -1},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* p = Holder(100);
        At(p).hspeed = c.playerSpeed;
        At(p)[v::xscale] = c.xscale;
        At(p)[v::turnnow] = c.turn;
        CInstance* b = Brick(c.brickX, 98);
        At(b).hspeed = c.hspeedBefore;
        if (c.place == kWall) Solid(104, 96);
        if (c.place == kWater) {
            CInstance* w = Make("obj_swim", 0, 60);
            At(w).image_xscale = 20;
            At(w).image_yscale = 4;
        }
        Hold(c.action < 0 ? std::initializer_list<int>{} : std::initializer_list<int>{c.action});
        IO_StartStep();
        UserEvent(b, 2);
        EXPECT_EQ(Alive(b), !c.broken) << c.what;
        EXPECT_EQ(Playing(kKickSound), c.kick || c.broken) << c.what;
        EXPECT_EQ(Playing(kBumpSound), c.broken) << c.what;
        EXPECT_EQ(Score(), c.broken ? 100 : 0) << c.what;
        if (!c.broken) {
            EXPECT_NEAR(At(b).hspeed.Real(), c.hspeed, kSpeedError) << c.what;
            EXPECT_NEAR(At(b).vspeed.Real(), c.vspeed, kSpeedError) << c.what;
            EXPECT_EQ(At(b).y.Real(), c.vspeed < 0 ? 97 : 98) << c.what;
            EXPECT_EQ(Num(b, v::ready), c.ready) << c.what;
            EXPECT_EQ(Value(At(b).alarm[1]).Real(), c.alarm1) << c.what;
            EXPECT_EQ(Count(obj::obj_spinthump), c.kick ? 1 : 0) << c.what;
            EXPECT_EQ(Value(At(b)[v::swimming]).Truthy(), c.place == kWater) << c.what;
        } else {
            EXPECT_EQ(Count(obj::obj_shard), 4) << c.what;
        }
        bi::audio_stop_all();
        txl::SetBuiltinGlobal(v::score, 0);
        IO_ClearInput();
        Clear({obj::obj_brick_throw_th, obj::obj_playerparent, obj::obj_spinthump, obj::obj_solid, obj::obj_swim,
               obj::obj_score, obj::obj_shard});
    }
}

// Never kicked, it slows at 480 steps and vanishes in a puff at 600, carried or not; a kick stops both.
TEST_F(Throw, LifeAlarms) {
    struct Case {
        const char* what;
        bool held, kicked;
    } cases[] = {{"free", false, false}, {"carried", true, false}, {"kicked", false, true}};
    for (const Case& c : cases) {
        Floor();
        CInstance* p = Holder(40);
        CInstance* b = c.held ? Carried("obj_brick_throw_th", p) : Brick(200, 100);
        if (c.kicked) {
            At(b)[v::ready] = 1;
            At(b).alarm[0] = -1;
            At(b).alarm[1] = -1;
        }
        Hold(c.held ? std::initializer_list<int>{kRun} : std::initializer_list<int>{});
        world.Step(480);
        EXPECT_NEAR(At(b).image_speed.Real(), c.kicked ? 1 : 0.25, kSpeedError) << c.what;
        world.Step(119);
        ASSERT_TRUE(Alive(b)) << c.what;
        world.Step(1);
        EXPECT_EQ(Alive(b), c.kicked) << c.what;
        const txl::Instance puff = First(obj::obj_smoke);
        EXPECT_EQ(Count(obj::obj_smoke), c.kicked ? 0 : 1) << c.what;
        if (!c.kicked) {
            EXPECT_EQ(puff.sprite_index.Real(), kVanishPuff) << c.what;
        }
        if (c.held) {
            EXPECT_EQ(Num(p, v::holding), 0) << c.what;
        }
        IO_ClearInput();
        Clear({obj::obj_brick_throw_th, obj::obj_playerparent, obj::obj_smoke, obj::obj_solid});
    }
}

// A kicked brick whose speed a wall changes breaks there: the bump sound only within 8 pixels of
// the view, a bumper 8 pixels left of it, the stars on the wall's side and the shards, always.
// The view is columns 0 .. 319.
TEST_F(Throw, KickedIntoAWall) {
    struct Case {
        const char* what;
        double x, speed;
        bool sound;
    } cases[] = {
        {"in view, going right", 100, 3, true},
        {"in view, going left", 100, -3, true},
        {"8 pixels past the view", 326, 3, true},
        {"past the view", 330, 3, false},
    };
    for (const Case& c : cases) {
        CInstance* b = Brick(c.x, 100);
        At(b)[v::ready] = 1;
        At(b).hspeed = c.speed;
        // A wall a pixel beyond the brick's side in its direction.
        Solid(c.speed > 0 ? c.x + 8 : c.x - 24, 100);
        CInstance* floor = Solid(c.x - 64, 116);
        At(floor).image_xscale = 8;
        world.Step(1);
        EXPECT_FALSE(Alive(b)) << c.what;
        EXPECT_EQ(Playing(kBumpSound), c.sound) << c.what;
        EXPECT_EQ(Playing(kBreakSound), true) << c.what;
        EXPECT_EQ(Count(obj::obj_shard), 4) << c.what;
        ASSERT_EQ(Count(obj::obj_blockbumper), 1) << c.what;
        ASSERT_EQ(Count(obj::obj_shellthump), 1) << c.what;
        const txl::Instance bumper = First(obj::obj_blockbumper);
        const txl::Instance stars = First(obj::obj_shellthump);
        EXPECT_EQ(stars.x.Real() - bumper.x.Real(), c.speed > 0 ? 13 : 3) << c.what;
        EXPECT_EQ(stars.y.Real() - bumper.y.Real(), 8) << c.what;
        bi::audio_stop_all();
        Clear({obj::obj_brick_throw_th, obj::obj_solid, obj::obj_shard, obj::obj_blockbumper, obj::obj_shellthump});
    }
}

// Bricks meeting: a held one and the one it meets break each other for 1000 points with a puff;
// a kicked one breaks the other and flies on; a free one at rest does nothing.
TEST_F(Throw, BrickMeetsBrick) {
    struct Case {
        const char* what;
        double held, ready;
        bool selfBroken, otherBroken;
        double score;
    } cases[] = {
        {"held", 1, 0, true, true, 1000},
        {"kicked", 0, 1, false, true, 0},
        {"free", 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        Controller();
        CInstance* a = Brick(100, 100);
        At(a)[v::held] = c.held;
        At(a)[v::ready] = c.ready;
        CInstance* b = Brick(104, 100);
        Touch(a, b, obj::obj_brick_throw_th);
        EXPECT_EQ(Alive(a), !c.selfBroken) << c.what;
        EXPECT_EQ(Alive(b), !c.otherBroken) << c.what;
        EXPECT_EQ(Score(), c.score) << c.what;
        EXPECT_EQ(Count(obj::obj_smoke), c.held) << c.what;
        if (c.held != 0) {
            EXPECT_EQ(First(obj::obj_smoke).sprite_index.Real(), kClashPuff) << c.what;
        }
        EXPECT_EQ(Count(obj::obj_shard), (c.selfBroken ? 4 : 0) + (c.otherBroken ? 4 : 0)) << c.what;
        bi::audio_stop_all();
        txl::SetBuiltinGlobal(v::score, 0);
        Clear({obj::obj_brick_throw_th, obj::obj_score, obj::obj_smoke, obj::obj_shard, obj::obj_controller});
    }
}

// The two breaks: the brick into four shards with the break sound, the segment look into eight
// cloud puffs with the bump sound, drifting against its way, and no shards.
TEST_F(Throw, Breaks) {
    struct Case {
        const char* what;
        int sprite;
        double hspeed;
        int shards, clouds, sound;
    } cases[] = {
        {"brick", kBrickSprite, 2, 4, 0, kBreakSound},
        {"segment going right", kSegmentSprite, 2, 0, 8, kBumpSound},
        {"segment going left", kSegmentSprite, -2, 0, 8, kBumpSound},
    };
    for (const Case& c : cases) {
        CInstance* b = Brick(100, 100);
        At(b).sprite_index = c.sprite;
        At(b).hspeed = c.hspeed;
        UserEvent(b, 0);
        EXPECT_FALSE(Alive(b)) << c.what;
        EXPECT_EQ(Count(obj::obj_shard), c.shards) << c.what;
        EXPECT_EQ(Count(obj::obj_cloud), c.clouds) << c.what;
        EXPECT_TRUE(Playing(c.sound)) << c.what;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_cloud)) {
            EXPECT_NEAR(self.gravity.Real(), 0.2, kSpeedError) << c.what;
            EXPECT_LE(self.hspeed.Real() * c.hspeed, 0) << c.what;
            EXPECT_LE(std::abs(self.hspeed.Real()), 2) << c.what;
            EXPECT_GE(self.x.Real(), 92) << c.what;
            EXPECT_LE(self.x.Real(), 108) << c.what;
            EXPECT_GE(self.y.Real(), 100) << c.what;
            EXPECT_LT(self.y.Real(), 116) << c.what;
        }
        bi::audio_stop_all();
        Clear({obj::obj_shard, obj::obj_cloud});
    }
}
