// The round walker: it sets off toward the player two steps in (right when level, left with no
// player) and again whenever it stands still on the ground; a stomp lays it stunned in place, a
// knock flips it up and away from the hitter, unless the mount's tongue has it. Round walkers
// hang from their top middle.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
class Roundlet : public WalkerWorld {};
}  // namespace

TEST_F(Roundlet, ItSetsOffTowardThePlayer) {
    struct Case {
        bool player;
        double playerX;
        bool airborne;  // held up in the air, still, after the start
        double hspeed;
    } cases[] = {{false, 0, false, -0.5}, {true, 100, false, 0.5}, {true, 60, false, -0.5},
                 {true, 180, false, 0.5}, {true, 180, true, 0}};
    for (const Case& c : cases) {
        Floor();
        if (c.player) world.Create(float(c.playerX), 40, "obj_walker_player");
        CInstance* w = Walker(100, kFloor - 16, "obj_roundlet");
        EXPECT_EQ(Real(At(w).alarm[10]), 2);
        world.Step(3);
        if (c.airborne) {
            At(w).y = 120;
            At(w).hspeed = 0;
            At(w).gravity = 0.2;
            Perform(w, kStep, 0);
        }
        EXPECT_NEAR(Real(At(w).hspeed), c.hspeed, 1e-5) << c.player << " " << c.playerX << " " << c.airborne;
        if (c.hspeed != 0) EXPECT_EQ(Var(w, v::xscale), c.hspeed > 0 ? 1 : -1) << c.playerX;
        ClearAll();
    }
}

// Still on the ground (a wall stopped it, say), it sets off again at once; moving, it keeps its way.
TEST_F(Roundlet, OnTheGroundItRestartsOnlyWhenStill) {
    struct Case {
        double hspeed, after;
    } cases[] = {{0, -0.5}, {0.5, 0.5}, {-0.5, -0.5}};
    for (const Case& c : cases) {
        Floor();
        CInstance* w = Walker(100, kFloor - 16, "obj_roundlet");
        At(w).hspeed = c.hspeed;
        Perform(w, kStep, 0);
        EXPECT_NEAR(Real(At(w).hspeed), c.after, 1e-5) << c.hspeed;
        ClearAll();
    }
}

TEST_F(Roundlet, AStompLaysItStunnedInPlace) {
    for (const double facing : {-1.0, 1.0}) {
        CInstance* w = Walker(100.5, 150, "obj_roundlet");
        At(w)[v::xscale] = facing;
        Perform(w, kOther, kStomped);
        CInstance* stunned = First(obj::obj_roundlet_held);
        ASSERT_NE(stunned, nullptr);
        EXPECT_EQ(Real(At(stunned).x), 100.5);
        EXPECT_EQ(Real(At(stunned).y), 150);
        EXPECT_EQ(Var(stunned, v::dir), facing);
        EXPECT_EQ(Real(At(stunned).sprite_index), 9505);
        EXPECT_EQ(All(obj::obj_roundlet).size(), 0u);
        ClearAll();
    }
}

// The walker at (100, 100): box 92..107 by 100..115, centre 99.5; the stunned one at 99.5, 98.
TEST_F(Roundlet, AKnockFlipsItUpAndAway) {
    struct Case {
        double hitterX;
        bool water, tongue;
        double hspeed, vspeed;
    } cases[] = {
        {80, false, false, 0.5, -5}, {80, true, false, 0.5, -3}, {120, false, false, -0.5, -5},
        {100, false, false, 0.5, -5},  // level: right
        {80, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        CInstance* hitter = Actor(c.hitterX, 100);
        CInstance* w = Walker(100, 100, "obj_roundlet");
        At(w)[v::swimming] = c.water;
        At(w)[v::xscale] = 1;
        if (c.tongue) Block("obj_tongue", 104, 106, 8, 4);
        Run(w, kOther, kKnocked, hitter);
        CInstance* stunned = First(obj::obj_roundlet_held);
        ASSERT_NE(stunned, nullptr) << c.hitterX;
        const std::string label = std::to_string(c.hitterX) + " " + std::to_string(c.water) + " " + std::to_string(c.tongue);
        EXPECT_EQ(Real(At(stunned).x), 99.5) << label;
        EXPECT_EQ(Real(At(stunned).y), 98) << label;
        EXPECT_EQ(Var(stunned, v::dir), 1) << label;
        EXPECT_NEAR(Real(At(stunned).hspeed), c.hspeed, 1e-5) << label;
        EXPECT_NEAR(Real(At(stunned).vspeed), c.vspeed, 1e-5) << label;
        EXPECT_EQ(All(obj::obj_roundlet).size(), 0u) << label;
        ClearAll();
    }
}
