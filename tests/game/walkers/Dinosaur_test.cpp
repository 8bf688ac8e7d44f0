// The dinosaurs: the rhino aims at the player at 2 steps and every 60 (left with no player), hops
// at a wall close ahead on the ground and is pushed back off one within a step, never turning;
// stomped it becomes a torch dinosaur that breathes 30 steps later. The torch dinosaur walks 180
// steps, stops on the ground, breathes 30 steps later by its facing and the player's side, and its
// flame grows, burns, shrinks when told and hands the dinosaur its next walk; the flame goes with
// the dinosaur, and hurts the player unless the star is on.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
constexpr double kDinoY = kFloor - 16;  // the torch dinosaur hangs from its top middle
constexpr double kRhinoY = kFloor - 24;
constexpr double kBreathSprite = 404, kWalkSprite = 409, kGrowSprite = 407, kBurnSprite = 406;

class Dinosaur : public WalkerWorld {
protected:
    static double Flames() { return double(All(obj::obj_dinotorch_flame).size()); }
};
}  // namespace

TEST_F(Dinosaur, TheRhinoAimsAtThePlayer) {
    struct Case {
        bool player;
        double playerX, first;
        double laterX, later;  // the player moved before the next aim
    } cases[] = {{false, 0, -0.5, 0, -0.5}, {true, 100, 0.5, 20, -0.5}, {true, 40, -0.5, 300, 0.5}};
    for (const Case& c : cases) {
        Floor();
        CInstance* p = c.player ? world.Create(float(c.playerX), 20, "obj_walker_player") : nullptr;
        CInstance* r = Walker(100, kRhinoY, "obj_dinorhino");
        world.Step(2);
        EXPECT_NEAR(Real(At(r).hspeed), c.first, 1e-6) << c.playerX;
        EXPECT_EQ(Real(At(r).alarm[11]), 59) << c.playerX;  // set to 60, and counted in the same pass
        if (p) At(p).x = c.laterX;
        world.Step(58);
        EXPECT_NEAR(Real(At(r).hspeed), c.first, 1e-6) << c.playerX;  // not yet
        world.Step(1);
        EXPECT_NEAR(Real(At(r).hspeed), c.later, 1e-6) << c.playerX;
        ClearAll();
    }
}

// The rhino's box is 88..111 at x 100. A wall whose edge is 1 ahead (twice its pace) makes it hop on
// the ground; one it has reached within its pace pushes it back a pixel, in the air too. It never
// turns. Boxes end on their last pixel, which a probe meets up to the next one: on the left a
// wall ending on pixel 87 is reached by the probe at 87.5.
TEST_F(Dinosaur, TheRhinoHopsAtWallsAndIsPushedBack) {
    struct Case {
        double hspeed, wallX;
        bool airborne, hops, pushed;
    } cases[] = {
        {0.5, 113, false, false, false}, {0.5, 112, false, true, false}, {0.5, 112, true, false, false},
        {0.5, 111, true, false, true},   {-0.5, 71, false, false, false}, {-0.5, 72, false, true, true},
        {-0.5, 73, true, false, true},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* r = Walker(100, kRhinoY, "obj_dinorhino");
        Block("obj_solid", c.wallX, kFloor - 64, 16, 64);
        if (c.airborne) At(r).y = kRhinoY - 40;
        const double y = Real(At(r).y);
        At(r).hspeed = c.hspeed;
        Perform(r, kStep, 0);
        const std::string label = std::to_string(c.hspeed) + " " + std::to_string(c.wallX) + " " + std::to_string(c.airborne);
        EXPECT_NEAR(Real(At(r).hspeed), c.hspeed, 1e-6) << label;
        EXPECT_NEAR(Real(At(r).vspeed), c.hops ? -4.5 : 0, 1e-6) << label;
        EXPECT_EQ(Real(At(r).y), c.hops ? y - 1 : y) << label;
        EXPECT_EQ(Real(At(r).x), c.pushed ? 100 - (c.hspeed > 0 ? 1 : -1) : 100) << label;
        ClearAll();
    }
}

// Stomped, the rhino leaves a torch dinosaur facing its way, still on frame 1, its first walk
// cancelled; it breathes 30 steps later, before it ever walks.
TEST_F(Dinosaur, AStompedRhinoBecomesATorchDinosaur) {
    Floor();
    world.Create(20, kDinoY, "obj_walker_player");
    CInstance* r = Walker(100, kRhinoY, "obj_dinorhino");
    At(r)[v::xscale] = -1;
    Perform(r, kOther, kStomped);
    CInstance* t = First(obj::obj_dinotorch);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(All(obj::obj_dinorhino).size(), 0u);
    EXPECT_EQ(Var(t, v::xscale), -1);
    EXPECT_EQ(Real(At(t).image_index), 1);
    EXPECT_EQ(Real(At(t).image_speed), 0);
    EXPECT_EQ(Real(At(t).alarm[10]), 0);
    EXPECT_EQ(Real(At(t).alarm[2]), 30);
    world.Step(29);
    EXPECT_EQ(Flames(), 0);
    world.Step(1);
    EXPECT_EQ(Flames(), 1);
    EXPECT_EQ(Real(At(t).sprite_index), kBreathSprite);
    EXPECT_EQ(Real(At(t).hspeed), 0);
}

// The breath by facing and the player's side: ahead when the player is in front, else upward.
TEST_F(Dinosaur, TheBreathByFacingAndPlayerSide) {
    struct Case {
        double facing, playerX;
        double dx, dy, angle, frame;
    } cases[] = {
        {1, 140, 4, 10, 0, 0},    {1, 100, 0, 6, 90, 1},   {1, 60, 0, 6, 90, 1},
        {-1, 60, -4, 10, 180, 0}, {-1, 100, 0, 6, 90, 1},  {-1, 140, 0, 6, 90, 1},
    };
    for (const Case& c : cases) {
        Floor();
        world.Create(float(c.playerX), 20, "obj_walker_player");
        CInstance* t = Walker(100, kDinoY, "obj_dinotorch");
        At(t)[v::xscale] = c.facing;
        Perform(t, kAlarm, 2);
        const std::string label = std::to_string(c.facing) + " " + std::to_string(c.playerX);
        CInstance* f = First(obj::obj_dinotorch_flame);
        ASSERT_NE(f, nullptr) << label;
        EXPECT_EQ(Real(At(f).x), 100 + c.dx) << label;
        EXPECT_EQ(Real(At(f).y), kDinoY + c.dy) << label;
        EXPECT_EQ(Real(At(f).image_angle), c.angle) << label;
        EXPECT_EQ(Var(f, v::parent), Real(Id(t))) << label;
        EXPECT_EQ(Var(t, v::flame), Real(Id(f))) << label;
        EXPECT_EQ(Real(At(t).image_index), c.frame) << label;
        EXPECT_EQ(Real(At(t).sprite_index), kBreathSprite) << label;
        EXPECT_EQ(Real(At(t).alarm[3]), 120) << label;
        ClearAll();
        Clear({obj::obj_dinotorch_flame});
    }
}

// With no player it walks left and its breath waits, a step at a time, until a player comes.
TEST_F(Dinosaur, WithNoPlayerItWalksLeftAndWaitsToBreathe) {
    Floor();
    CInstance* t = Walker(100, kDinoY, "obj_dinotorch");
    world.Step(2);
    EXPECT_NEAR(Real(At(t).hspeed), -1, 1e-6);
    Perform(t, kAlarm, 1);
    Perform(t, kAlarm, 2);
    EXPECT_EQ(Real(At(t).alarm[2]), 1);
    EXPECT_EQ(Flames(), 0);
    world.Step(5);
    EXPECT_EQ(Flames(), 0);
    world.Create(20, 20, "obj_walker_player");
    world.Step(1);
    EXPECT_EQ(Flames(), 1);
}

// A whole cycle in play: 180 steps walking at 1, the stop, 30 steps, the flame; grown it burns, after
// 120 steps it shrinks from frame 7 at -0.3, and 30 steps after it is gone the dinosaur walks again.
TEST_F(Dinosaur, TheTorchCycleInPlay) {
    Floor();
    world.Create(400, kDinoY, "obj_walker_player");
    CInstance* t = Walker(100, kDinoY, "obj_dinotorch");
    world.Step(3);
    EXPECT_NEAR(Real(At(t).hspeed), 1, 1e-6);
    world.Step(179);
    EXPECT_EQ(Real(At(t).hspeed), 0);
    EXPECT_EQ(Real(At(t).image_index), 1);
    world.Step(28);  // the stop's 30 steps count from its own pass
    EXPECT_EQ(Flames(), 0);
    world.Step(1);
    ASSERT_EQ(Flames(), 1);
    CInstance* f = First(obj::obj_dinotorch_flame);
    const Value flameId = Id(f);
    EXPECT_EQ(Real(At(f).sprite_index), kGrowSprite);
    int frame = 0;
    while (Real(At(f).sprite_index) == kGrowSprite && frame < 100) {
        world.Step(1);
        ++frame;
    }
    EXPECT_EQ(Real(At(f).sprite_index), kBurnSprite);
    EXPECT_LT(frame, 40);
    world.Step(120 - frame - 1);
    EXPECT_EQ(Real(At(f).sprite_index), kBurnSprite);
    world.Step(1);
    EXPECT_EQ(Real(At(f).sprite_index), kGrowSprite);
    EXPECT_NEAR(Real(At(f).image_speed), -0.3, 1e-6);
    int shrink = 0;
    while (Exists(flameId) && shrink < 100) {
        world.Step(1);
        ++shrink;
    }
    EXPECT_FALSE(Exists(flameId));
    EXPECT_EQ(Real(At(t).alarm[10]), 29);  // the 30 the flame set, counted once in that frame
    EXPECT_EQ(Real(At(t).hspeed), 0);
    world.Step(28);
    EXPECT_EQ(Real(At(t).hspeed), 0);
    world.Step(1);
    EXPECT_NEAR(Real(At(t).hspeed), 1, 1e-6);
    EXPECT_EQ(Real(At(t).sprite_index), kWalkSprite);
}

// The flame goes when its dinosaur is stomped or destroyed.
TEST_F(Dinosaur, TheFlameGoesWithItsDinosaur) {
    for (const bool stomped : {true, false}) {
        Floor();
        world.Create(140, 20, "obj_walker_player");
        CInstance* t = Walker(100, kDinoY, "obj_dinotorch");
        At(t)[v::xscale] = 1;
        Perform(t, kAlarm, 2);
        ASSERT_EQ(Flames(), 1);
        if (stomped) Perform(t, kOther, kStomped);
        else bi::instance_destroy(Id(t));
        EXPECT_EQ(Flames(), 0) << stomped;
        if (stomped) EXPECT_EQ(Real(At(t).sprite_index), 408);
        ClearAll();
    }
}

// The flame hurts the player it touches unless the star is on.
TEST_F(Dinosaur, TheFlameHurtsUnlessTheStarIsOn) {
    for (const bool star : {false, true}) {
        if (star) world.Create(0, 0, "obj_invincibility");
        CInstance* p = world.Create(100, 100, "obj_walker_player");
        CInstance* f = world.Create(96, 96, "obj_dinotorch_flame");
        Run(f, kCollision, obj::obj_playerparent, p);
        EXPECT_EQ(Var(p, v::hurts), star ? 0 : 1) << star;
        ClearAll();
        Clear({obj::obj_dinotorch_flame, obj::obj_invincibility});
    }
}
