// The thrown brick's own vertical move: the landing on platforms, the bounce (none on slopes),
// the fall caps in and out of water, the push out of a ceiling and the bump of a block above.
#include "ThrowWorld.h"

using namespace blocks_test;

namespace {
class ThrowMotion : public ThrowWorld {
protected:
    void VerticalMove(CInstance* b) { UserEvent(b, 4); }
};
}  // namespace

// A brick whose bottom row is right above a floor stands (no gravity) and bounces off at half
// the speed it came with above 0.5, stops dead at 0.5 or less and on a slope; in the air it
// gets its gravity and its fall is capped, lower in water.
TEST_F(ThrowMotion, LandingAndFall) {
    enum Under { kNothing, kFloor, kSlope };
    struct Case {
        const char* what;
        Under under;
        bool swimming;
        double vspeed, gravity, after;
    } cases[] = {
        {"landing fast", kFloor, false, 4.2, 0, -2.1},
        {"landing at 0.6", kFloor, false, 0.6, 0, -0.3},
        {"landing at 0.5", kFloor, false, 0.5, 0, 0},
        {"landing on a slope", kSlope, false, 4.2, 0, 0},
        {"falling fast", kNothing, false, 6, 0.2, 4},
        {"falling slowly", kNothing, false, 3, 0.2, 3},
        {"falling fast in water", kNothing, true, 3, 0.025, 1},
        {"rising in water", kNothing, true, -2, 0.025, -2},
    };
    for (const Case& c : cases) {
        // Columns 108 .. 123 and rows 100 .. 115 for the floor and the slope's test, 50 .. 65 in the air.
        CInstance* b = Brick(116, c.under == kFloor ? 100 : 50);
        if (c.under == kFloor) Floor();
        if (c.under == kSlope) {
            // The first height at which the slope lies right under the brick's middle.
            Make("obj_slope_r", 92, 116);
            while (!bi::collision_line({At(b).x - 2, At(b).bbox_bottom + 1, At(b).x + 2, At(b).bbox_bottom + 1,
                                        obj::obj_slopeparent, true, false}).Truthy() && At(b).y < 140)
                At(b).y += 1;
        }
        At(b).vspeed = c.vspeed;
        At(b).gravity = 0.2;
        At(b)[v::swimming] = c.swimming;
        VerticalMove(b);
        EXPECT_NEAR(At(b).gravity.Real(), c.gravity, kSpeedError) << c.what;
        EXPECT_NEAR(At(b).vspeed.Real(), c.after, kSpeedError) << c.what;
        EXPECT_EQ(Num(b, v::slope), c.under == kSlope ? 1 : 0) << c.what;
        Clear({obj::obj_brick_throw_th, obj::obj_solid, obj::obj_slopeparent});
    }
}

// A falling brick whose bottom reaches into a platform less than 5 pixels below the platform's
// previous y is put on it; one sunk deeper passes on, and a rising one is not stopped.
TEST_F(ThrowMotion, PlatformSnap) {
    struct Case {
        const char* what;
        double y, vspeed, after;
    } cases[] = {
        {"two rows above", 98, 3, 100},
        {"bottom 4 below its previous y", 105, 1, 100},
        {"bottom 5 below its previous y", 106, 1, 106},
        {"rising through it", 104, -2, 104},
    };
    for (const Case& c : cases) {
        CInstance* platform = Make("obj_semisolid", 64, 116);
        At(platform).image_xscale = 8;
        CInstance* b = Brick(116, c.y);
        At(b).vspeed = c.vspeed;
        VerticalMove(b);
        EXPECT_EQ(At(b).y.Real(), c.after) << c.what;
        Clear({obj::obj_brick_throw_th, obj::obj_semisolid});
    }
}

// Rising into terrain: pushed down until the row under its top row is free, its rise stopped; a
// block at rest right above it is bumped (up at 2.25, alarms 0 and 3 at 4, its reaction), and a
// brick block breaks 4 steps later; a block already bumping is left alone.
TEST_F(ThrowMotion, CeilingAndBlockBump) {
    struct Case {
        const char* what;
        const char* above;
        double aboveY, blockReady, y;
        bool bumped;
    } cases[] = {
        {"top row touching a solid", "obj_solid", 85, 0, 100, false},
        {"two rows in a solid", "obj_solid", 86, 0, 101, false},
        {"under a brick block", "obj_brick", 85, 0, 100, true},
        {"under a brick block already bumping", "obj_brick", 85, 1, 100, false},
    };
    for (const Case& c : cases) {
        CInstance* above = Make(c.above, 108, c.aboveY);
        At(above)[v::ready] = c.blockReady;
        CInstance* b = Brick(116, 100);
        At(b).vspeed = -3;
        At(b).gravity = 0.2;
        VerticalMove(b);
        EXPECT_EQ(At(b).y.Real(), c.y) << c.what;
        EXPECT_EQ(At(b).vspeed.Real(), 0) << c.what;
        if (c.bumped) {
            EXPECT_NEAR(At(above).vspeed.Real(), -2.25, kSpeedError) << c.what;
            EXPECT_EQ(Value(At(above).alarm[0]).Real(), 4) << c.what;
            EXPECT_EQ(Value(At(above).alarm[3]).Real(), 4) << c.what;
            Clear({obj::obj_brick_throw_th});
            world.Step(3);
            EXPECT_TRUE(Alive(above)) << c.what;
            world.Step(1);
            EXPECT_FALSE(Alive(above)) << c.what;
        } else if (c.blockReady == 0) {
            EXPECT_EQ(At(above).vspeed.Real(), 0) << c.what;
        } else {
            EXPECT_EQ(Value(At(above).alarm[3]).Real(), -1) << c.what;
        }
        bi::audio_stop_all();
        txl::SetBuiltinGlobal(v::score, 0);
        Clear({obj::obj_brick_throw_th, obj::obj_blockparent, obj::obj_solid, obj::obj_shard});
    }
}

// A moving brick with a ceiling slope in the row under its top row is pushed down out of it and
// loses its rise; one at rest is left where it is.
TEST_F(ThrowMotion, CeilingSlope) {
    struct Case {
        const char* what;
        double vspeed, gravity;
        bool pushed;
    } cases[] = {{"rising", -3, 0.2, true}, {"falling", 1, 0.2, true}, {"at rest", 0, 0, false}};
    for (const Case& c : cases) {
        CInstance* floor = Solid(64, 140);
        At(floor).image_xscale = 8;
        Make("obj_ceiling_slope_r", 100, 90);
        CInstance* b = Brick(116, 100);
        At(b).vspeed = c.vspeed;
        At(b).gravity = c.gravity;
        const bool before = bi::collision_rectangle({At(b).bbox_left, At(b).bbox_top + 1, At(b).bbox_right,
                                                     At(b).bbox_top + 1, obj::obj_slopeparent_ceiling, true, false})
                                .Truthy();
        ASSERT_TRUE(before) << c.what;
        VerticalMove(b);
        const bool after = bi::collision_rectangle({At(b).bbox_left, At(b).bbox_top + 1, At(b).bbox_right,
                                                    At(b).bbox_top + 1, obj::obj_slopeparent_ceiling, true, false})
                               .Truthy();
        EXPECT_EQ(after, !c.pushed) << c.what;
        EXPECT_EQ(At(b).y.Real() > 100, c.pushed) << c.what;
        EXPECT_GE(At(b).vspeed.Real(), 0) << c.what;
        Clear({obj::obj_brick_throw_th, obj::obj_slopeparent_ceiling, obj::obj_solid});
    }
}

// Dropped from high up it lands, bounces at half its arrival speed and settles on the floor.
TEST_F(ThrowMotion, DropSettles) {
    Floor();
    CInstance* b = Brick(116, 20);
    At(b).gravity = 0.2;
    double firstBounce = 0;
    for (int n = 0; n < 300 && firstBounce == 0; ++n) {
        const double falling = At(b).vspeed.Real();
        world.Step(1);
        if (At(b).vspeed.Real() < 0) firstBounce = At(b).vspeed.Real();
        else {
            EXPECT_LE(At(b).vspeed.Real(), 4.2 + kSpeedError);
        }
        (void)falling;
    }
    EXPECT_NEAR(firstBounce, -2.1, kSpeedError);
    world.Step(200);
    EXPECT_EQ(At(b).vspeed.Real(), 0);
    EXPECT_EQ(At(b).gravity.Real(), 0);
    EXPECT_EQ(At(b).bbox_bottom.Real(), kFloor - 1);
}
