// The bumper, the boost panel and the wall triangles, met by the standing player.
#include "GadgetWorld.h"

#include <cmath>
#include <string>
#include <vector>

using namespace terrain_test;

namespace {
class Gadgets : public GadgetWorld {
protected:
    void ClearAll() {
        Clear({obj::obj_bumper, obj::obj_boostpanel, obj::obj_walltriangle_l, obj::obj_walltriangle_r, obj::obj_slopeparent,
               obj::obj_solid, obj::obj_terrain_player, obj::obj_player_wallrunning});
    }
};
}  // namespace

// A touch pushes the player at 3 along the line from the bumper's origin to its own, replacing its
// speeds; a player more than 12 pixels above is bounced up at 3.4675 instead, rising on only with
// jump held.
TEST_F(Gadgets, TheBumpersPush) {
    struct Case {
        double dx, dy;
        bool jump, spin;
        double hspeed, vspeed, jumping;
    } cases[] = {
        {10, 0, false, false, 3, 0, 0},
        {-10, 0, false, false, -3, 0, 0},
        {0, 12, false, false, 0, 3, 0},
        {0, -12, false, false, 0, -3, 0},                      // exactly 12 above: pushed, not bounced
        {0, -13, false, false, 0, -3.4675, 2},                 // straight above: bounced
        {0, -13, true, false, 0, -3.4675, 1},
        {0, -13, false, true, 0, -3.4675, 2},                  // spin does not count
        {-10, -20, false, false, -3 / std::sqrt(5.0), -3.4675, 2},
        {-10, 10, false, false, -3 / std::sqrt(2.0), 3 / std::sqrt(2.0), 0},
    };
    for (const Case& c : cases) {
        CInstance* b = Make("obj_bumper", 100, 100);
        CInstance* p = Player(100 + c.dx, 100 + c.dy + 15);
        At(p)[v::jumping] = 0;
        At(p).hspeed = 5;
        At(p).vspeed = 5;
        At(b)[v::scale] = 1.15;
        At(b)[v::ready] = 2;
        Keys(c.jump, false, c.spin);
        Touch(b, p);
        const std::string what = std::to_string(c.dx) + "," + std::to_string(c.dy) + " jump " + std::to_string(c.jump);
        EXPECT_NEAR(At(p).hspeed.Real(), c.hspeed, kSpeedError) << what;
        EXPECT_NEAR(At(p).vspeed.Real(), c.vspeed, kSpeedError) << what;
        EXPECT_EQ(Num(p, v::jumping), c.jumping) << what;
        EXPECT_EQ(Num(b, v::scale), 1) << what;
        EXPECT_EQ(Num(b, v::ready), 1) << what;
        ClearAll();
    }
}

// After a touch the bumper swells by 0.05 a step until past 1.2 and shrinks back to 1: eleven
// steps. A touch while it shrinks starts the swell again from 1.
TEST_F(Gadgets, TheBumperSwellsAndShrinks) {
    const std::vector<double> swell = {1.05, 1.10, 1.15, 1.20, 1.25, 1.20, 1.15, 1.10, 1.05, 1.00, 1.00};
    CInstance* b = Make("obj_bumper", 100, 100);
    CInstance* p = Player(300, 300);
    Touch(b, p);
    for (size_t i = 0; i < swell.size(); ++i) {
        Run(b, kStep, 0);
        EXPECT_NEAR(Num(b, v::scale), swell[i], 1e-9) << "step " << i + 1;
    }
    EXPECT_EQ(Num(b, v::ready), 0);
    Run(b, kStep, 0);
    EXPECT_EQ(Num(b, v::scale), 1);
    Touch(b, p);
    for (int i = 0; i < 6; ++i) Run(b, kStep, 0);
    ASSERT_EQ(Num(b, v::ready), 2);
    Touch(b, p);
    EXPECT_EQ(Num(b, v::scale), 1);
    Run(b, kStep, 0);
    EXPECT_NEAR(Num(b, v::scale), 1.05, 1e-9);
    EXPECT_EQ(Num(b, v::ready), 1);
}

// Frame 1 for 10 steps, then frame 0 for 120 to 239 steps, from the bumper's making on.
TEST_F(Gadgets, TheBumperBlinks) {
    CInstance* b = Make("obj_bumper", 100, 100);
    world.Step(119);
    EXPECT_EQ(At(b).image_index.Real(), 0);
    world.Step(1);
    EXPECT_EQ(At(b).image_index.Real(), 1);
    world.Step(9);
    EXPECT_EQ(At(b).image_index.Real(), 1);
    world.Step(1);
    EXPECT_EQ(At(b).image_index.Real(), 0);
    // The rest after each blink: a whole number of steps from 120 to 239.
    const double first = Value(At(b).alarm[0]).Real();
    world.Step(int(first) - 1);
    EXPECT_EQ(At(b).image_index.Real(), 0);
    world.Step(1);
    EXPECT_EQ(At(b).image_index.Real(), 1);
    for (int i = 0; i < 200; ++i) {
        const double wait = Value(At(b).alarm[0]).Real();
        if (At(b).image_index.Real() == 1) {
            ASSERT_EQ(wait, 10);
        } else {
            ASSERT_GE(wait, 120);
            ASSERT_LE(wait, 239);
            ASSERT_EQ(wait, std::floor(wait));
        }
        Run(b, kAlarm, 0);
    }
}

// A player on the ground over the panel's top edge, moving, with run held, sets every player to
// full running speed its own way, with a full meter and a boost; the panel then flashes for 60
// steps and does not fire again until it is done.
TEST_F(Gadgets, TheBoostPanel) {
    struct Case {
        const char* what;
        double feet, state, hspeed;
        bool run;
        double pmeter;
        bool fires;
        double hspeedAfter, pmeterAfter;
    } cases[] = {
        {"running right", 99, 1, 1, true, 40, true, 3, 112},
        {"running left", 99, 1, -2.5, true, 40, true, -3, 112},
        {"faster than full", 99, 1, 5, true, 40, true, 3, 112},
        {"meter over full", 99, 1, 1, true, 120, true, 3, 120},
        {"standing still", 99, 0, 1, true, 40, true, 3, 112},  // state 0 with a speed still counts
        {"still", 99, 0, 0, true, 40, false, 0, 40},
        {"airborne", 99, 2, 1, true, 40, false, 1, 40},
        {"climbing", 99, 3, 1, true, 40, false, 1, 40},
        {"without run", 99, 1, 1, false, 40, false, 1, 40},
        {"two rows over the top", 98, 1, 1, true, 40, true, 3, 112},
        {"three rows over the top", 97, 1, 1, true, 40, false, 1, 40},
        {"sunk in", 115, 1, 1, true, 40, true, 3, 112},
    };
    for (const Case& c : cases) {
        CInstance* panel = Make("obj_boostpanel", 100, 100);
        CInstance* p = Rider(110, c.feet);
        At(p)[v::state] = c.state;
        At(p).hspeed = c.hspeed;
        At(p)[v::pmeter] = c.pmeter;
        Keys(false, c.run, false);
        Run(panel, kStep, 0);
        EXPECT_NEAR(At(p).hspeed.Real(), c.hspeedAfter, kSpeedError) << c.what;
        EXPECT_EQ(Num(p, v::pmeter), c.pmeterAfter) << c.what;
        EXPECT_EQ(Num(p, v::boostme), c.fires ? 120 : 0) << c.what;
        EXPECT_EQ(Value(At(p)[v::run]).Truthy(), c.fires) << c.what;
        EXPECT_NEAR(At(panel).image_speed.Real(), c.fires ? 0.6 : 0.2, kSpeedError) << c.what;
        EXPECT_EQ(Value(At(panel).alarm[0]).Real(), c.fires ? 60 : -1) << c.what;
        ClearAll();
    }
}

// Every player is boosted its own way (a still one stays still); a flashing panel fires for nobody
// until its 60 steps are over.
TEST_F(Gadgets, TheBoostReachesEveryPlayerAndWaitsToFireAgain) {
    CInstance* panel = Make("obj_boostpanel", 100, 100);
    CInstance* p = Rider(110, 99);
    CInstance* left = Rider(300, 40);
    CInstance* still = Rider(340, 40);
    At(p)[v::state] = 1;
    At(p).hspeed = 1;
    At(left).hspeed = -0.5;
    Keys(false, true, false);
    Run(panel, kStep, 0);
    EXPECT_NEAR(At(left).hspeed.Real(), -3, kSpeedError);
    EXPECT_EQ(At(still).hspeed.Real(), 0);
    EXPECT_EQ(Num(still, v::boostme), 120);
    // The others stopped and out of the way: the panel finds q alone from here on.
    for (CInstance* r : {p, left, still}) {
        At(r).hspeed = 0;
        At(r)[v::boostme] = 0;
    }
    At(p).x = 400;
    CInstance* q = Rider(120, 99);
    At(q)[v::state] = 1;
    At(q).hspeed = 0.5;
    world.Step(1);
    At(q).x = 120;
    At(q).hspeed = 0.5;
    Run(panel, kStep, 0);
    EXPECT_EQ(At(q).hspeed.Real(), 0.5);
    world.Step(58);
    At(q).x = 120;
    At(q).hspeed = 0.5;
    Run(panel, kStep, 0);
    EXPECT_EQ(At(q).hspeed.Real(), 0.5);
    EXPECT_NEAR(At(panel).image_speed.Real(), 0.6, kSpeedError);
    At(q).hspeed = 0;
    world.Step(1);
    EXPECT_NEAR(At(panel).image_speed.Real(), 0.2, kSpeedError);
    At(q).x = 120;
    At(q).hspeed = 0.5;
    Run(panel, kStep, 0);
    EXPECT_NEAR(At(q).hspeed.Real(), 3, kSpeedError);
}

// Each wall triangle lays its steep slope under itself.
TEST_F(Gadgets, AWallTriangleLaysItsSlope) {
    for (const char* triangle : {"obj_walltriangle_l", "obj_walltriangle_r"}) {
        Make(triangle, 96, 112);
        const int32_t slope = std::string(triangle) == "obj_walltriangle_l" ? obj::obj_slope_steep_l : obj::obj_slope_steep_r;
        ASSERT_EQ(Count(slope), 1) << triangle;
        EXPECT_EQ(txl::Of(Value(slope)).x.Real(), 96) << triangle;
        EXPECT_EQ(txl::Of(Value(slope)).y.Real(), 112) << triangle;
        ClearAll();
    }
}

// A player running into a triangle on the ground, hands free, not riding, crouching or swimming,
// faster than its running cap less 0.5, with the wall really there, starts a wall run: the runner
// starts level with the left triangle's origin 15 to its right, running up-left mirrored, or 1 to
// the right of and 8 over the right one's, running up-right.
TEST_F(Gadgets, TheWallRun) {
    struct Case {
        const char* what;
        double speed;  // toward the wall
        double hspeedRun;
        double state, mount;
        bool crouch, holding, swimming, wall;
        bool runs;
    } cases[] = {
        {"running", 2.0, 2.25, 1, 0, false, false, false, true, true},
        {"just over the threshold", 1.76, 2.25, 1, 0, false, false, false, true, true},
        {"on the threshold", 1.75, 2.25, 1, 0, false, false, false, true, false},
        {"walking", 1.25, 2.25, 1, 0, false, false, false, true, false},
        {"away from the wall", -2.0, 2.25, 1, 0, false, false, false, true, false},
        {"second character's tuning", 7.7, 8.15, 1, 0, false, false, false, true, true},
        {"second character under its threshold", 7.6, 8.15, 1, 0, false, false, false, true, false},
        {"airborne", 2.0, 2.25, 2, 0, false, false, false, true, false},
        {"standing", 2.0, 2.25, 0, 0, false, false, false, true, false},
        {"riding", 2.0, 2.25, 1, 1, false, false, false, true, false},
        {"crouching", 2.0, 2.25, 1, 0, true, false, false, true, false},
        {"carrying", 2.0, 2.25, 1, 0, false, true, false, true, false},
        {"swimming", 2.0, 2.25, 1, 0, false, false, true, true, false},
        {"no wall", 2.0, 2.25, 1, 0, false, false, false, false, false},
    };
    struct Side {
        const char* triangle;
        int toward;
        double wallX;  // a wall block covering the test point 8 over the triangle's origin
        double runnerX, runnerY, angle, xscale;
    } sides[] = {{"obj_walltriangle_l", -1, 80, 111, 112, 135, -1}, {"obj_walltriangle_r", 1, 120, 97, 104, 45, 1}};
    for (const Side& s : sides) {
        for (const Case& c : cases) {
            CInstance* t = Make(s.triangle, 96, 112);
            if (c.wall) Make("obj_solid", s.wallX, 96);
            CInstance* p = Rider(104, 127);
            At(p).hspeed = c.speed * s.toward;
            At(p)[v::hspeed_run] = c.hspeedRun;
            At(p)[v::state] = c.state;
            At(p)[v::crouch] = c.crouch;
            At(p)[v::holding] = c.holding ? 1 : 0;
            At(p)[v::swimming] = c.swimming;
            G[v::mount] = c.mount;
            Touch(t, p);
            G[v::mount] = 0;
            const std::string what = std::string(s.triangle) + " " + c.what;
            ASSERT_EQ(Count(obj::obj_player_wallrunning), c.runs ? 1 : 0) << what;
            if (c.runs) {
                const txl::Instance runner = txl::Of(Value(obj::obj_player_wallrunning));
                EXPECT_EQ(runner.x.Real(), s.runnerX) << what;
                EXPECT_EQ(runner.y.Real(), s.runnerY) << what;
                EXPECT_EQ(Value(runner[v::angle]).Real(), s.angle) << what;
                EXPECT_EQ(Value(runner[v::xscale]).Real(), s.xscale) << what;  // the runner's own 1 for a right wall
            }
            EXPECT_EQ(At(p).hspeed.Real(), float(c.speed * s.toward)) << what;
            ClearAll();
        }
    }
}
