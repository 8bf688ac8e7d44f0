// The icicles: the falling one (a lift of the dudor kind) triggered from its top or from below,
// its countdown, its fall, its landing look-ahead, its rider, its shatter and regrowth; the static
// one that hurts off its top; the shards that shrink away. The icicle's box is 16 x 32 from its
// origin; the walkers' player stands where it is put (columns x-8..x+7, rows y-16..y-1).
#include "HarmWorld.h"

using namespace hazards_test;

namespace {
constexpr int kIcicleSprite = 612, kCrackSound = 67, kShatterSound = 66;
constexpr int kCapeFlight = 2;
constexpr int kStep = 3, kEndStep = 2;  // the event kind and its number

class Icicle : public HarmWorld {
protected:
    static Value Body(double x, double y, int state = 0) {
        const Value p = Walker(x, y);
        At(p)[v::state] = state;
        return p;
    }
    static void Put(const Value& p, double x, double y) {
        At(p).x = x;
        At(p).y = y;
    }
    // Drops the icicle as its countdown does.
    static void Drop(const Value& icicle) { Perform(icicle, kAlarm, 0); }
    static double Y(const Value& id) { return Real(At(id).y); }
    void Reset() {
        Clear({obj::obj_icicle, obj::obj_icicle_static, obj::obj_icicle_shard, obj::obj_dudor_ticker, obj::obj_smoke,
               obj::obj_semisolid, obj::obj_slopeparent, obj::obj_dudor, obj::obj_playerparent});
        bi::audio_stop_all();
    }
};

// After a step with the player there: shaking or not. The icicle's box is columns 100..115 and
// rows 100..131; below it means a y past its top and an x strictly within 8 of its sides.
TEST_F(Icicle, WhatTriggersIt) {
    struct Case {
        const char* what;
        double x, y;
        int state;
        int shake;
    } const cases[] = {
        {"on its top", 108, 100, 0, 1},
        {"on its top in cape flight", 108, 100, kCapeFlight, 0},
        {"far below", 108, 900, 0, 1},
        {"far below in cape flight", 108, 900, kCapeFlight, 1},
        {"below, 7 past the left side", 93, 200, 0, 1},
        {"below, 8 past the left side", 92, 200, 0, 0},
        {"below, 7 past the right side", 122, 200, 0, 1},
        {"below, 8 past the right side", 123, 200, 0, 0},
        {"level with its top, beside it", 108, 99, 0, 0},
        {"just below its top, beside it", 120, 101, 0, 1},
        {"above it, off to the side", 60, 40, 0, 0},
    };
    for (const Case& c : cases) {
        const Value icicle = Make(100, 100, obj::obj_icicle);
        Body(c.x, c.y, c.state);
        world.Step(1);
        EXPECT_EQ(Num(icicle, v::shake), c.shake) << c.what;
        EXPECT_EQ(Real(At(icicle).vspeed), 0) << c.what;
        Reset();
    }
    // No player: it hangs still.
    const Value icicle = Make(100, 100, obj::obj_icicle);
    world.Step(60);
    EXPECT_EQ(Num(icicle, v::shake), 0);
    EXPECT_EQ(Real(At(icicle).vspeed), 0);
}

// The countdown runs only while a trigger holds without a break: a step without one puts it back
// to 28, so the fall comes 28 steps after the last break (the step a trigger first holds counts).
TEST_F(Icicle, TheCountdownStartsAgainWhenTheTriggerBreaks) {
    struct Case {
        int breakAt;  // 0: never
        int fallsAt;
    } const cases[] = {{0, 28}, {1, 29}, {10, 38}, {27, 55}, {28, 28}};
    for (const Case& c : cases) {
        const Value icicle = Make(100, 100, obj::obj_icicle);
        const Value p = Body(108, 300);
        int fell = 0;
        for (int step = 1; step <= 80 && fell == 0; ++step) {
            Put(p, step == c.breakAt ? 300 : 108, 300);
            world.Step(1);
            if (Real(At(icicle).vspeed) != 0) fell = step;
        }
        EXPECT_EQ(fell, c.fallsAt) << "break at " << c.breakAt;
        Reset();
    }
}

// Dropped, it cracks, shows the falling frame and moves 2 a step with no gravity.
TEST_F(Icicle, ItFallsTwoPixelsAStep) {
    const Value icicle = Make(100, 20, obj::obj_icicle);
    Body(108, 400);
    Drop(icicle);
    EXPECT_TRUE(Playing(kCrackSound));
    for (int step = 1; step <= 20; ++step) {
        world.Step(1);
        ASSERT_EQ(Y(icicle), 20 + 2 * step) << step;
        EXPECT_EQ(Num(icicle, v::shake), 2);
        EXPECT_EQ(Real(At(icicle).gravity), 0);
    }
}

// After a step of its fall (it is then at y 102, its bottom row 133) with ground below: it
// shatters when a one-way floor's box or a slope's shape lies within vspeed + 1 below its bottom.
TEST_F(Icicle, ItShattersOnGroundWithinItsLookAhead) {
    struct Case {
        int ground;
        double y;
        bool shatters;
    } const cases[] = {
        {obj::obj_semisolid, 136, true},  {obj::obj_semisolid, 137, false}, {obj::obj_semisolid, 134, true},
        {obj::obj_slope_steeper_l, 134, true}, {obj::obj_slope_steeper_l, 137, false},
    };
    for (const Case& c : cases) {
        const Value icicle = Make(100, 100, obj::obj_icicle);
        Make(100, c.y, c.ground);
        Drop(icicle);
        world.Step(1);
        EXPECT_EQ(Alive(icicle), !c.shatters) << c.y;
        EXPECT_EQ(All(obj::obj_icicle_shard).size(), c.shatters ? 32u : 0u) << c.y;
        EXPECT_EQ(All(obj::obj_dudor_ticker).size(), c.shatters ? 1u : 0u) << c.y;
        Reset();
    }
}

// The shatter: the sound, an ice puff at its middle, 32 shards inside its box thrown at under 1 a
// step, and a regrowth marker over the placement's middle wearing the icicle, which in time makes
// a fresh icicle at the placement.
TEST_F(Icicle, AShatteredIcicleGrowsBackWhereItWasPlaced) {
    const Value icicle = Make(100, 60, obj::obj_icicle);
    Make(96, 200, obj::obj_semisolid);
    Drop(icicle);
    double shatterY = 0;
    for (int step = 0; step < 100 && Alive(icicle); ++step) {
        shatterY = Y(icicle) + 2;
        world.Step(1);
    }
    ASSERT_FALSE(Alive(icicle));
    EXPECT_TRUE(Playing(kShatterSound));
    const auto puffs = All(obj::obj_smoke);
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(Real(At(puffs[0]).sprite_index), kPuffSprite);
    EXPECT_EQ(Real(At(puffs[0]).x), 108);
    EXPECT_EQ(Real(At(puffs[0]).y), shatterY + 16);
    for (const Value& shard : All(obj::obj_icicle_shard)) {
        EXPECT_LT(Real(At(shard).speed), 1);
        EXPECT_GE(Real(At(shard).xstart), 100);
        EXPECT_LT(Real(At(shard).xstart), 116);
        EXPECT_GE(Real(At(shard).ystart), shatterY);
        EXPECT_LT(Real(At(shard).ystart), shatterY + 32);
    }
    const auto markers = All(obj::obj_dudor_ticker);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(Real(At(markers[0]).x), 108);
    EXPECT_EQ(Real(At(markers[0]).y), 60);
    EXPECT_EQ(Real(At(markers[0]).sprite_index), kIcicleSprite);
    int steps = 0;
    while (All(obj::obj_icicle).empty() && steps < 400) {
        world.Step(1);
        ++steps;
    }
    const auto grown = All(obj::obj_icicle);
    ASSERT_EQ(grown.size(), 1u);
    EXPECT_EQ(Real(At(grown[0]).x), 100);
    EXPECT_EQ(Real(At(grown[0]).y), 60);
    EXPECT_EQ(Num(grown[0], v::shake), 0);
}

// Past the bottom of view 0 (row 240) it shatters with no marker: gone for good.
TEST_F(Icicle, BelowTheViewItIsGoneForGood) {
    const Value icicle = Make(100, 230, obj::obj_icicle);
    Drop(icicle);
    world.Step(5);  // top at 240
    EXPECT_TRUE(Alive(icicle));
    world.Step(1);  // 242: below
    EXPECT_FALSE(Alive(icicle));
    EXPECT_EQ(All(obj::obj_icicle_shard).size(), 32u);
    EXPECT_TRUE(All(obj::obj_dudor_ticker).empty());
}

// Touching it off its top hurts: a hanging one on every step and it stays; a falling one once, and
// it shatters on the player and grows back. Feet no more than 5 below its top are standing on it.
TEST_F(Icicle, TouchingItOffItsTopHurts) {
    struct Case {
        const char* what;
        double x, y;
        bool falling;
        double hurts;  // after 3 steps
        bool stays;
    } const cases[] = {
        {"beside it, hanging", 120, 120, false, 3, true},
        {"below it, hanging", 108, 140, false, 3, true},
        {"feet 5 into its top", 108, 106, false, 0, true},
        {"feet 6 into its top", 108, 107, false, 3, true},
        {"beside it, falling", 120, 120, true, 1, false},
    };
    for (const Case& c : cases) {
        const Value icicle = Make(100, 100, obj::obj_icicle);
        const Value p = Body(c.x, c.y);
        if (c.falling) {
            // A step of its fall away from the player first: the step it drops it is still shaking.
            Put(p, 300, c.y);
            Drop(icicle);
            world.Step(1);
        }
        for (int step = 0; step < 3; ++step) {
            if (c.falling) Put(p, c.x, c.y + 2 * (step + 2));  // keeps up with it
            world.Step(1);
        }
        EXPECT_EQ(Hurts(p), c.hurts) << c.what;
        EXPECT_EQ(Alive(icicle), c.stays) << c.what;
        EXPECT_EQ(All(obj::obj_dudor_ticker).size(), c.stays ? 0u : 1u) << c.what;
        Reset();
    }
}

// A rider on a falling icicle (the fixture, hanging from its origin, standing on the top at row
// 99) goes down with it, its y ceil(top - 16) every step, and is not hurt.
TEST_F(Icicle, ItCarriesItsRider) {
    const Value icicle = Make(100, 100, obj::obj_icicle);
    const Value p = Player(108, 84);
    Drop(icicle);
    for (int step = 1; step <= 5; ++step) {
        world.Step(1);
        EXPECT_EQ(Y(icicle), 100 + 2 * step);
        EXPECT_EQ(Y(p), 100 + 2 * step - 16) << step;
    }
    EXPECT_TRUE(Alive(icicle));
}

// Two falling lifts under one rider (an icicle at x 100, the other at 116, the rider over both):
// the higher carries, the smaller id at a tie; a plain one-way floor under its feet carries it
// instead of either; a rider in cape flight is never carried.
TEST_F(Icicle, OfTwoFallingLiftsTheHigherCarries) {
    struct Case {
        double icicleY;
        int other;
        double otherY;
        bool otherFirst;  // made before the icicle: the smaller id
        bool icicleCarries;
        int state = 0;
    } const cases[] = {
        {200, obj::obj_icicle, 202, false, true}, {202, obj::obj_icicle, 200, false, false},
        {200, obj::obj_icicle, 200, false, true}, {200, obj::obj_icicle, 200, true, false},
        {200, obj::obj_dudor, 201, false, true},  {201, obj::obj_dudor, 200, false, false},
        {200, obj::obj_semisolid, 200, false, false}, {200, obj::obj_icicle, 210, false, false, kCapeFlight},
    };
    for (const Case& c : cases) {
        Value other;
        if (c.otherFirst) other = Make(116, c.otherY, c.other);
        const Value icicle = Make(100, c.icicleY, obj::obj_icicle);
        if (!c.otherFirst) other = Make(116, c.otherY, c.other);
        const Value p = Body(116, 198, c.state);  // feet on row 197
        Drop(icicle);
        if (c.other != obj::obj_semisolid) At(other).vspeed = 2;
        Perform(icicle, kStep, kEndStep);
        EXPECT_EQ(Y(p) == std::ceil(c.icicleY - 16), c.icicleCarries)
            << c.icicleY << " vs " << c.otherY << (c.otherFirst ? " (other first)" : "");
        Reset();
    }
}

// A static icicle: its top a one-way floor, its sides and underside hurting on every touch.
TEST_F(Icicle, AStaticIcicleHurtsOffItsTop) {
    struct Case {
        const char* what;
        double x, y;
        double hurts;  // after 2 steps
    } const cases[] = {
        {"standing on it", 108, 100, 0}, {"feet 5 into it", 108, 106, 0}, {"feet 6 into it", 108, 107, 2},
        {"at its side", 120, 120, 2},    {"under it", 108, 140, 2},        {"clear of it", 140, 120, 0},
    };
    for (const Case& c : cases) {
        const Value icicle = Make(100, 100, obj::obj_icicle_static);
        const auto floors = All(obj::obj_semisolid);
        ASSERT_EQ(floors.size(), 1u) << c.what;
        EXPECT_EQ(Real(At(floors[0]).x), 100);
        EXPECT_EQ(Real(At(floors[0]).y), 100);
        const Value p = Body(c.x, c.y);
        world.Step(2);
        EXPECT_EQ(Hurts(p), c.hurts) << c.what;
        EXPECT_TRUE(Alive(icicle));
        Reset();
    }
}

// A shard keeps a whole random frame, falls at gravity 0.2 and shrinks away: alive after 79
// steps, gone on the 80th.
TEST_F(Icicle, AShardShrinksAwayIn80Steps) {
    const Value shard = Make(100, 50, obj::obj_icicle_shard);
    const double frame = Real(At(shard).image_index);
    EXPECT_EQ(frame, std::round(frame));
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, 7);
    EXPECT_FLOAT_EQ(float(Real(At(shard).gravity)), 0.2f);
    world.Step(40);
    EXPECT_NEAR(Num(shard, v::scale), 0.5, 1e-9);
    EXPECT_EQ(Real(At(shard).image_index), frame);
    EXPECT_EQ(StepsAlive(shard, 100), 40);
}

}  // namespace
