// The mushroom walker's towers: riding at birth or on landing, the column height the wall test
// reaches, the push-outs after a turn, the sway, a support that goes, and supports brought back
// from deactivation.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr int kSway = 1, kHeight = 9, kWalls = 13;
constexpr double kWalk = 536, kRide = 534;

class MushletTower : public WalkerWorld {
protected:
    static double Below(CInstance* w) { return Var(w, v::mebelow); }
};
}  // namespace

// Placed one on the other, the upper walker rides the lower from its Create when the lower came
// first, else from its first Step; riding, it takes its support's x, facing and y - 16.
TEST_F(MushletTower, TheUpperWalkerRidesItsSupport) {
    for (const bool lowerFirst : {true, false}) {
        Floor();
        CInstance* lower = lowerFirst ? Walker(100, kFloor) : nullptr;
        CInstance* upper = Walker(100, kFloor - 16);
        if (!lowerFirst) lower = Walker(100, kFloor);
        EXPECT_EQ(Below(upper), lowerFirst ? Real(Id(lower)) : -4) << lowerFirst;
        EXPECT_EQ(Real(At(upper).alarm[lowerFirst ? 1 : 10]), lowerFirst ? 5 : 2) << lowerFirst;
        Perform(upper, kStep, 0);
        EXPECT_EQ(Below(upper), Real(Id(lower))) << lowerFirst;
        At(lower).x = 120.5;
        At(lower).y = 150;
        At(lower)[v::xscale] = 1;
        Perform(upper, kStep, 0);
        EXPECT_EQ(Real(At(upper).x), 120.5) << lowerFirst;
        EXPECT_EQ(Real(At(upper).y), 134) << lowerFirst;
        EXPECT_EQ(Var(upper, v::xscale), 1) << lowerFirst;
        EXPECT_EQ(Real(At(upper).sprite_index), kRide) << lowerFirst;
        ClearAll();
    }
}

// The height probe climbs 14 pixels a walker found and steps back at a miss, 99 times: the bottom
// walker's a settles on its column's height and the next above it, one run to the other.
TEST_F(MushletTower, TheHeightSettlesOnTheColumn) {
    struct Case {
        int walkers;
        double first, second, third;
    } cases[] = {{1, 2, 1, 2}, {2, 2, 3, 2}, {3, 4, 3, 4}, {4, 4, 5, 4}};
    for (const Case& c : cases) {
        Floor();
        CInstance* bottom = Tower(100, c.walkers).front();
        for (const double expected : {c.first, c.second, c.third}) {
            Perform(bottom, kAlarm, kHeight);
            EXPECT_EQ(Var(bottom, v::a), expected) << c.walkers;
        }
        EXPECT_EQ(Real(At(bottom).alarm[kHeight]), 2) << c.walkers;
        ClearAll();
    }
}

// The wall strip reaches a x 14 pixels above the feet and leaves out the lowest 4: an overhang a
// lone walker passes under turns a taller tower. Rows are measured from the floor's top.
TEST_F(MushletTower, TheWallTestIsAsTallAsTheTower) {
    struct Case {
        double a, hspeed;
        double top, bottom;  // the block's rows above the floor: from top to bottom (1 = the row just above it)
        bool turns;
    } cases[] = {
        {1, 0.5, 30, 16, false}, {2, 0.5, 30, 16, true},  {2, 0.5, 50, 30, false}, {3, 0.5, 50, 30, true},
        {1, 0.5, 4, 1, false},   {1, 0.5, 5, 1, true},    {1, -0.5, 16, 1, true},  {1, -0.5, 30, 16, false},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* w = Walker(100, kFloor);  // columns 92..107
        const double blockX = c.hspeed > 0 ? 108 : 76;
        Block("obj_solid", blockX, kFloor - c.top, 16, c.top - c.bottom + 1);
        At(w)[v::a] = c.a;
        At(w).hspeed = c.hspeed;
        Perform(w, kOther, kWalls);
        EXPECT_EQ(Real(At(w).hspeed), c.turns ? -c.hspeed : c.hspeed) << c.a << " " << c.top << " " << c.hspeed;
        EXPECT_EQ(Real(At(w).x), 100) << c.a << " " << c.top;
        ClearAll();
    }
}

// Turned at a wall it overlaps, the walker is pushed out a pixel at a time; under a ceiling that
// spans the push-out's strip it is not carried along under it, but stays.
TEST_F(MushletTower, ThePushOutsAfterATurn) {
    struct Case {
        double hspeed, wallX, ceiling;  // ceiling: 0 none, else its rows' height above the walker's top
        double x;
    } cases[] = {{-0.5, 78, 0, 102}, {0.5, 106, 0, 98}, {0.5, 108, 16, 100}, {-0.5, 76, 10, 100}};
    for (const Case& c : cases) {
        Floor();
        CInstance* w = Walker(100, kFloor);
        Block("obj_solid", c.wallX, kFloor - 32, 16, 32);
        if (c.ceiling > 0) Block("obj_solid", -100, 184 - c.ceiling, 400, c.ceiling);
        At(w).hspeed = c.hspeed;
        Perform(w, kOther, kWalls);
        EXPECT_EQ(Real(At(w).hspeed), -c.hspeed) << c.wallX;
        EXPECT_EQ(Real(At(w).x), c.x) << c.wallX << " " << c.ceiling;
        ClearAll();
    }
}

// The sway's eight phases for either direction (phase 5 is 1 - s); another phase value leaves the
// offset alone. The phase advances, wrapping at 8, and the alarm re-arms at 5.
TEST_F(MushletTower, TheSwayTable) {
    struct Case {
        double phase, s, offset, next;
    } cases[] = {
        {0, 1, 1, 1},  {1, 1, 2, 2},  {2, 1, 1, 3},  {3, 1, 0, 4},  {4, 1, -1, 5},  {5, 1, 0, 6},  {6, 1, -1, 7},
        {7, 1, 0, 0},  {0, -1, -1, 1}, {1, -1, 0, 2}, {2, -1, -1, 3}, {3, -1, 0, 4}, {4, -1, 1, 5}, {5, -1, 2, 6},
        {6, -1, 1, 7}, {7, -1, 0, 0}, {2.5, 1, 7, 3.5}, {9, 1, 7, 10},
    };
    for (const Case& c : cases) {
        CInstance* w = Walker(100, 100);
        At(w)[v::offsetnext] = c.phase;
        At(w)[v::offsetxscale] = c.s;
        At(w)[v::offset] = 7;
        Perform(w, kAlarm, kSway);
        EXPECT_EQ(Var(w, v::offset), c.offset) << c.phase << " " << c.s;
        EXPECT_EQ(Var(w, v::offsetnext), c.next) << c.phase << " " << c.s;
        EXPECT_EQ(Real(At(w).alarm[kSway]), 5) << c.phase;
        ClearAll();
    }
}

// Up a tower the sway's direction alternates: each rider takes the opposite of its support's.
TEST_F(MushletTower, RidersSwayAgainstTheirSupports) {
    Floor();
    std::vector<CInstance*> tower = Tower(100, 3);
    Perform(tower[1], kAlarm, kSway);
    Perform(tower[2], kAlarm, kSway);
    EXPECT_EQ(Var(tower[0], v::offsetxscale), 1);
    EXPECT_EQ(Var(tower[1], v::offsetxscale), -1);
    EXPECT_EQ(Var(tower[2], v::offsetxscale), 1);
    EXPECT_EQ(Var(tower[1], v::offset), -1);
}

// A walker of a tower goes: the one that rode it falls with the rest above it as a block and rides
// the walker below on landing; the walkers below are not touched.
TEST_F(MushletTower, ATowerLosingAWalkerFallsAsABlock) {
    Floor();
    std::vector<CInstance*> tower = Tower(100, 4);
    world.Step(3);
    bi::instance_destroy(Id(tower[1]));
    for (int frame = 0; frame < 40; ++frame) {
        world.Step(1);
        ASSERT_EQ(Below(tower[3]), Real(Id(tower[2]))) << frame;
        EXPECT_EQ(Below(tower[0]), -4) << frame;
    }
    EXPECT_EQ(Below(tower[2]), Real(Id(tower[0])));
    EXPECT_EQ(Real(At(tower[2]).y), kFloor - 16);
    EXPECT_EQ(Real(At(tower[3]).y), kFloor - 32);
    EXPECT_EQ(Real(At(tower[2]).sprite_index), kRide);
    EXPECT_EQ(Real(At(tower[0]).y), kFloor);
}

// A rider whose support is gone stands on its own: still, it drifts toward the player at 0.5 (to
// the right when level with it; to the left with no player); moving, it keeps its speed and the
// step ends before the sprite is chosen.
TEST_F(MushletTower, AFreedRiderDrifts) {
    struct Case {
        double hspeed;
        bool player;
        double playerX;
        double after, sprite;
    } cases[] = {
        {0, false, 0, -0.5, kWalk}, {0, true, 100, 0.5, kWalk}, {0, true, 99.5, -0.5, kWalk},
        {0, true, 140, 0.5, kWalk}, {1, true, 20, 1, kRide},
    };
    for (const Case& c : cases) {
        Floor();
        std::vector<CInstance*> tower = Tower(100, 2);
        Perform(tower[1], kStep, 0);
        if (c.player) world.Create(float(c.playerX), 40, "obj_player_test");
        At(tower[1]).hspeed = c.hspeed;
        bi::instance_destroy(Id(tower[0]));
        Perform(tower[1], kStep, 0);
        EXPECT_EQ(Below(tower[1]), -4) << c.playerX;
        EXPECT_EQ(Real(At(tower[1]).hspeed), c.after) << c.player << " " << c.playerX;
        EXPECT_EQ(Real(At(tower[1]).sprite_index), c.sprite) << c.hspeed;
        ClearAll();
    }
}

// Supports switched off are brought back at a rider's Begin Step, the column below with them; a
// column whose supports ride each other in a loop is walked a bounded way and the step goes on.
TEST_F(MushletTower, BeginStepBringsBackTheColumnBelow) {
    for (const bool loop : {false, true}) {
        Floor();
        std::vector<CInstance*> tower = Tower(100, 3);
        if (loop) At(tower[0])[v::mebelow] = Id(tower[1]);
        bi::instance_deactivate_object(Id(tower[1]));
        bi::instance_deactivate_object(Id(tower[0]));
        ASSERT_FALSE(Exists(Id(tower[1])));
        Perform(tower[2], kStep, kBeginStep);
        EXPECT_TRUE(Exists(Id(tower[1]))) << loop;
        EXPECT_TRUE(Exists(Id(tower[0]))) << loop;
        EXPECT_EQ(Below(tower[2]), Real(Id(tower[1]))) << loop;
        ClearAll();
    }
}
