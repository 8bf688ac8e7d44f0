// The mud ball: it bounces at every landing (less in water) at the speed it was given, turns at
// walls but not at enemies, bounces on the spot when at rest, goes once well out of view, and a
// jump on it does not stomp it.
#include "WalkerWorld.h"

#include <string>
#include <vector>

using namespace walkers_test;

namespace {
class MudBall : public WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        View(0, 0);
    }
    // The speeds the ball left the ground with, over that many steps.
    std::vector<double> Bounces(CInstance* ball, int steps) {
        std::vector<double> bounces;
        for (int step = 0; step < steps; ++step) {
            world.Step(1);
            if (Real(At(ball).gravity) == 0) bounces.push_back(Real(At(ball).vspeed));
        }
        return bounces;
    }
};
}  // namespace

// Sent at ±0.5 it keeps that pace and faces its way, and leaves the floor again in every step it
// lands: at -2, at -1 in water. It never stands two steps running.
TEST_F(MudBall, ItBouncesAtEveryLanding) {
    struct Case {
        double hspeed;
        bool water;
        double bounce;
        size_t landings;
    } cases[] = {{0.5, false, -2, 5}, {-0.5, false, -2, 5}, {0.5, true, -1, 3}};
    for (const Case& c : cases) {
        const std::string label = std::to_string(c.hspeed) + " " + std::to_string(c.water);
        Floor();
        if (c.water) Block("obj_swim", -160, 100, 640, 100);
        CInstance* ball = Walker(160, kFloor, "obj_mudball");
        At(ball).hspeed = c.hspeed;
        const std::vector<double> bounces = Bounces(ball, 100);
        EXPECT_GE(bounces.size(), c.landings) << label;
        for (double b : bounces) EXPECT_EQ(b, c.bounce) << label;
        EXPECT_NEAR(Real(At(ball).x), 160 + 100 * c.hspeed, 1e-3) << label;
        EXPECT_EQ(Var(ball, v::xscale), c.hspeed > 0 ? 1 : -1) << label;
        ClearAll();
    }
}

// A wall turns it back at the same pace; another enemy in its way does not.
TEST_F(MudBall, WallsTurnItEnemiesDoNot) {
    Floor();
    Block("obj_solid", 200, kFloor - 48, 16, 48);
    CInstance* ball = Walker(180, kFloor, "obj_mudball");
    At(ball).hspeed = 0.5;
    world.Step(60);
    EXPECT_EQ(Real(At(ball).hspeed), -0.5);
    EXPECT_LE(Real(At(ball).bbox_right), 200);
    world.Step(2);
    EXPECT_EQ(Var(ball, v::xscale), -1);
    ClearAll();

    Floor();
    CInstance* enemy = Walker(170, kFloor, "obj_enemy_test");
    At(enemy).alarm[10] = -1;
    ball = Walker(160, kFloor, "obj_mudball");
    At(ball).hspeed = 0.5;
    world.Step(40);
    EXPECT_EQ(Real(At(ball).hspeed), 0.5);
    EXPECT_NEAR(Real(At(ball).x), 180, 1e-3);
}

// At rest it bounces on the spot: nothing sets it off toward the player.
TEST_F(MudBall, AtRestItBouncesOnTheSpot) {
    Floor();
    Player(300, kFloor);
    CInstance* ball = Walker(160, kFloor, "obj_mudball");
    EXPECT_EQ(Real(At(ball).alarm[10]), -1);
    const std::vector<double> bounces = Bounces(ball, 60);
    EXPECT_GE(bounces.size(), 2u);
    EXPECT_EQ(Real(At(ball).x), 160);
    EXPECT_EQ(Real(At(ball).hspeed), 0);
}

// 16 pixels outside the 320 x 240 view at (0, 0) it stays; 17 and it goes, that very step.
TEST_F(MudBall, ItGoesOnceWellOutOfView) {
    struct Case {
        double x, y;
        bool stays;
    } cases[] = {{-16, 100, true}, {-17, 100, false}, {336, 100, true}, {337, 100, false},
                 {100, -16, true}, {100, -17, false}, {100, 256, true}, {100, 257, false}};
    for (const Case& c : cases) {
        CInstance* ball = Walker(c.x, c.y, "obj_mudball");
        const Value id = Id(ball);
        At(ball).gravity = 0.2;  // mid-air, so it neither falls nor bounces this step
        At(ball).vspeed = 0;
        Perform(ball, kStep, 0);
        EXPECT_EQ(Exists(id), c.stays) << c.x << " " << c.y;
        EXPECT_EQ(Count(obj::obj_enemy_dead) + Count(obj::obj_enemy_stomped) + Count(obj::obj_score), 0);
        ClearAll();
    }
}

// A player landing on it by an ordinary jump leaves it unharmed and is not bounced; a spin jump
// bounces off it; neither hurts the player.
TEST_F(MudBall, AJumpOnItDoesNotStompIt) {
    for (double jumpstyle : {0.0, 1.0}) {
        CInstance* ball = Walker(100, 100, "obj_mudball");
        const Value id = Id(ball);
        CInstance* p = Player(100, 86);
        At(p)[v::jumpstyle] = jumpstyle;
        At(p).vspeed = 3;
        Run(ball, kCollision, obj::obj_playerparent, p);
        EXPECT_TRUE(Exists(id)) << jumpstyle;
        EXPECT_EQ(Var(p, v::bounces), jumpstyle) << jumpstyle;
        EXPECT_EQ(Count(obj::obj_spinthump), jumpstyle) << jumpstyle;
        EXPECT_EQ(Var(p, v::hurts), 0) << jumpstyle;
        EXPECT_EQ(Count(obj::obj_enemy_stomped) + Count(obj::obj_score), 0) << jumpstyle;
        ClearAll();
    }
}
