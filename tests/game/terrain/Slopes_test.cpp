// Slopes: the segment and drift each kind sets, the brake of the steep and trunk slopes, the push of
// the steeper ones, and who they leave alone: the foot box under the player's origin column, the
// players that are boosted, sliding, airborne or climbing.
#include "TerrainWorld.h"

#include <cmath>

using namespace terrain_test;

namespace {
class Slopes : public TerrainWorld {};

// The point of a segment at its left end, on the player's origin column under the slope's mask.
// holdsFrame: the kinds without a Step of their own run the parent's, which keeps frame 1.
struct Kind {
    const char* object;
    double add, x1, y1, x2, y2;
    bool holdsFrame;
};
constexpr Kind kKinds[] = {
    {"obj_slope_l", 0.075, 0, 0, 32, 16, true},         {"obj_slope_r", -0.075, 0, 16, 32, 0, true},
    {"obj_slope_wide_l", 0.0325, 0, 0, 64, 16, true},   {"obj_slope_wide_r", -0.0325, 0, 16, 64, 0, true},
    {"obj_slope_steep_l", 0.15, 0, 0, 16, 16, false},   {"obj_slope_steep_r", -0.15, 0, 16, 16, 0, false},
    {"obj_slope_trunk_l", 0.15, 0, 0, 8, 8, false},     {"obj_slope_trunk_r", -0.15, 0, 8, 8, 0, false},
    {"obj_slope_steeper_l", 0.3, 0, 0, 16, 32, false},  {"obj_slope_steeper_r", -0.3, 0, 32, 16, 0, false},
    {"obj_slopeparent", 0, 0, 0, 0, 0, true},
};
}  // namespace

TEST_F(Slopes, EachKindSetsItsSegmentAndDrift) {
    for (const Kind& k : kKinds) {
        CInstance* s = Make(k.object, 64, 64);
        txl::Instance t = At(s);
        EXPECT_EQ(Value(t[v::add]).Real(), k.add) << k.object;
        EXPECT_EQ(Value(t[v::slope_x1]).Real(), k.x1) << k.object;
        EXPECT_EQ(Value(t[v::slope_y1]).Real(), k.y1) << k.object;
        EXPECT_EQ(Value(t[v::slope_x2]).Real(), k.x2) << k.object;
        EXPECT_EQ(Value(t[v::slope_y2]).Real(), k.y2) << k.object;
        // Every kind is found as a slope; those that run the parent's Step keep the frame the movers test.
        EXPECT_TRUE(bi::object_is_ancestor({t.object_index, obj::obj_slopeparent}).Truthy() ||
                    t.object_index == obj::obj_slopeparent)
            << k.object;
        t.image_index = 0;
        Run(s, kStep, 0);
        EXPECT_EQ(t.image_index.Real(), k.holdsFrame ? 1 : 0) << k.object;
        bi::instance_destroy(Id(s));
    }
}

// A player on a steep slope (16 x 16 at (64, 64)) with its origin column at x 72, feet on the line.
TEST_F(Slopes, SteepAndTrunkSlopesBrakeOnlyTheClimb) {
    struct Case {
        const char* slope;
        double size;  // the slope's side
        bool run;
        double hspeed, expect;
    } cases[] = {
        {"obj_slope_steep_l", 16, true, -2, -1.9},      // climbing left, run held: over 1
        {"obj_slope_steep_l", 16, true, -1.0001, -0.9001},
        {"obj_slope_steep_l", 16, true, -1.000005, -1.000005},  // equal to -1 within 1e-05
        {"obj_slope_steep_l", 16, true, -0.8, -0.8},
        {"obj_slope_steep_l", 16, false, -0.8, -0.7},   // run released: over 0.5
        {"obj_slope_steep_l", 16, false, -0.5, -0.5},
        {"obj_slope_steep_l", 16, false, -0.500005, -0.500005},
        {"obj_slope_steep_l", 16, true, 5, 5},          // downhill, however fast
        {"obj_slope_steep_r", 16, true, 2, 1.9},
        {"obj_slope_steep_r", 16, true, 1, 1},
        {"obj_slope_steep_r", 16, false, 0.8, 0.7},
        {"obj_slope_steep_r", 16, false, -5, -5},
        {"obj_slope_trunk_l", 8, true, -2, -1.9},
        {"obj_slope_trunk_l", 8, false, -0.6, -0.5},
        {"obj_slope_trunk_r", 8, true, 2, 1.9},
        {"obj_slope_trunk_r", 8, false, -3, -3},
    };
    for (const Case& c : cases) {
        CInstance* s = Make(c.slope, 64, 64);
        CInstance* p = Player(64 + c.size / 2, 64 + c.size / 2);
        At(p).hspeed = c.hspeed;
        HoldRun(c.run);
        Run(s, kStep, 0);
        EXPECT_NEAR(At(p).hspeed.Real(), c.expect, kSpeedError) << c.slope << " run " << c.run << " at " << c.hspeed;
        bi::instance_destroy(Id(s));
        bi::instance_destroy(Id(p));
    }
}

// The steeper slopes push downhill by 1 whatever the speed and the run button.
TEST_F(Slopes, SteeperSlopesPushDownhill) {
    struct Case {
        const char* slope;
        bool run;
        double hspeed, expect;
    } cases[] = {{"obj_slope_steeper_l", false, 0, 1}, {"obj_slope_steeper_l", true, -3, -2},
                 {"obj_slope_steeper_r", false, 0, -1}, {"obj_slope_steeper_r", true, 4, 3}};
    for (const Case& c : cases) {
        CInstance* s = Make(c.slope, 64, 64);
        CInstance* p = Player(72, 72);
        At(p).hspeed = c.hspeed;
        HoldRun(c.run);
        Run(s, kStep, 0);
        EXPECT_NEAR(At(p).hspeed.Real(), c.expect, kSpeedError) << c.slope << " " << c.hspeed;
        bi::instance_destroy(Id(s));
        bi::instance_destroy(Id(p));
    }
}

// Boosted, sliding, airborne and climbing players are left alone; one walking is not.
TEST_F(Slopes, ExemptPlayersAreNeitherBrakedNorPushed) {
    struct Case {
        double boostme;
        bool sliding;
        double state;
        bool affected;
    } cases[] = {{0, false, 0, true}, {0, false, 1, true}, {1, false, 1, false},  {0.00001, false, 1, true},
                 {0, true, 1, false}, {0, false, 2, false}, {0, false, 3, false}};
    for (const char* slope : {"obj_slope_steep_l", "obj_slope_steeper_l"}) {
        for (const Case& c : cases) {
            CInstance* s = Make(slope, 64, 64);
            CInstance* p = Player(72, 72);
            At(p)[v::boostme] = c.boostme;
            At(p)[v::sliding] = c.sliding;
            At(p)[v::state] = c.state;
            At(p).hspeed = -2;
            HoldRun(true);
            Run(s, kStep, 0);
            EXPECT_EQ(At(p).hspeed.Real() != -2, c.affected)
                << slope << " boost " << c.boostme << " sliding " << c.sliding << " state " << c.state;
            bi::instance_destroy(Id(s));
            bi::instance_destroy(Id(p));
        }
    }
}

// The foot box spans the origin column ± 2 and the feet ± 1, tested against the slope's precise
// mask: a box that overlaps the slope anywhere else does not count.
TEST_F(Slopes, OnlyTheFootBoxUnderTheOriginCounts) {
    // obj_slope_steep_r at (64, 64): its surface rises to the right, column 64 + i solid from row
    // 79 - i down. The box spans columns x - 2 .. x + 2 and rows feet - 1 .. feet + 1.
    struct Case {
        double x, feet;
        bool affected;
    } cases[] = {
        {72, 72, true},   // on the line
        {72, 68, true},   // the box's bottom row reaches the surface at column 74 (row 69)
        {72, 67, false},  // one row higher
        {62, 79, true},   // the box's last column reaches the mask's first (64)
        {61, 79, false},  // one further left
        {81, 70, true},   // the box's first column reaches the mask's last (79)
        {82, 70, false},
        {90, 72, false},  // beside it, though the player's box overlaps the slope
        {72, 81, false},  // under it: the box starts two rows below the mask's last row
        {72, 80, true},
    };
    for (const Case& c : cases) {
        CInstance* s = Make("obj_slope_steep_r", 64, 64);
        CInstance* p = Player(c.x, c.feet);
        At(p).hspeed = 2;
        HoldRun(true);
        Run(s, kStep, 0);
        EXPECT_EQ(At(p).hspeed.Real() != 2, c.affected) << c.x << "," << c.feet;
        bi::instance_destroy(Id(s));
        bi::instance_destroy(Id(p));
    }
}

// Each slope acts on every player and on its own: two slopes under one player act twice.
TEST_F(Slopes, EverySlopeActsOnEveryPlayer) {
    CInstance* a = Make("obj_slope_steeper_l", 64, 64);
    CInstance* b = Make("obj_slope_steeper_l", 64, 64);
    CInstance* p = Player(72, 72);
    CInstance* q = Player(72, 72);
    Run(a, kStep, 0);
    Run(b, kStep, 0);
    EXPECT_NEAR(At(p).hspeed.Real(), 2, kSpeedError);
    EXPECT_NEAR(At(q).hspeed.Real(), 2, kSpeedError);
    CInstance* c = Make("obj_slope_steep_r", 96, 64);
    CInstance* d = Make("obj_slope_steep_r", 96, 64);
    CInstance* r = Player(104, 72);
    At(r).hspeed = 2;
    HoldRun(true);
    Run(c, kStep, 0);
    Run(d, kStep, 0);
    EXPECT_NEAR(At(r).hspeed.Real(), 1.8, kSpeedError);
}
