// The grey walker: only a full-strength shot defeats it (a weaker one is spent on it), the spin
// leaves it be; a change of direction in its step plays the turning animation once, and the end
// of that animation brings the walking sprite.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kTurnSprite = 542, kWalkSprite = 543;
class GreyWalker : public WalkerWorld {};
}  // namespace

TEST_F(GreyWalker, OnlyAFullStrengthShotDefeatsIt) {
    struct Case {
        double strength;
        bool killed;
        double spent;  // the shot's hit reactions
    } cases[] = {{0, false, 1}, {2, false, 1}, {0.5, false, 1}, {1, true, 2}};
    for (const Case& c : cases) {
        CInstance* grey = Walker(100, 100, "obj_grayrus");
        const Value id = Id(grey);
        CInstance* shot = world.Create(100, 100, "obj_shot_test");
        At(shot)[v::strength] = c.strength;
        Run(grey, kCollision, obj::obj_projectileparent, shot);
        EXPECT_EQ(!Exists(id), c.killed) << c.strength;
        EXPECT_EQ(Var(shot, v::hurts), c.spent) << c.strength;
        ClearAll();
    }
}

TEST_F(GreyWalker, TheSpinLeavesItBe) {
    CInstance* grey = Walker(100, 100, "obj_grayrus");
    CInstance* spinner = Block("obj_spinner", 90, 84, 16, 16);
    Run(grey, kCollision, obj::obj_spinner, spinner);
    EXPECT_TRUE(Exists(Id(grey)));
    EXPECT_EQ(First(obj::obj_enemy_dead), nullptr);
}

// On the floor, an enemy ahead turns it in its step: the turning sprite from frame 0 at 0.3, unless
// it is already turning, when the animation runs on. No turn, no change.
TEST_F(GreyWalker, ATurnPlaysTheTurningAnimationOnce) {
    struct Case {
        bool enemyAhead;
        double sprite, index, speed;
        double afterSprite, afterIndex, afterSpeed;
    } cases[] = {
        {true, kWalkSprite, 0.4, 0.15, kTurnSprite, 0, 0.3},
        {true, kTurnSprite, 0.6, 0.3, kTurnSprite, 0.6, 0.3},
        {false, kWalkSprite, 0.4, 0.15, kWalkSprite, 0.4, 0.15},
    };
    for (const Case& c : cases) {
        Floor();
        CInstance* grey = Walker(100, kFloor, "obj_grayrus");
        if (c.enemyAhead) world.Create(110, kFloor, "obj_enemy_test");
        At(grey).hspeed = 0.5;
        At(grey).sprite_index = c.sprite;
        At(grey).image_index = c.index;
        At(grey).image_speed = c.speed;
        Perform(grey, kStep, 0);
        EXPECT_EQ(Real(At(grey).hspeed), c.enemyAhead ? -0.5 : 0.5) << c.sprite;
        EXPECT_EQ(Real(At(grey).sprite_index), c.afterSprite) << c.sprite << " " << c.enemyAhead;
        EXPECT_NEAR(Real(At(grey).image_index), c.afterIndex, 1e-6) << c.sprite << " " << c.enemyAhead;
        EXPECT_NEAR(Real(At(grey).image_speed), c.afterSpeed, 1e-6) << c.sprite << " " << c.enemyAhead;
        ClearAll();
    }
}

// The turning animation's end brings the walking sprite from frame 0 at 0.15; the walking one loops.
TEST_F(GreyWalker, TheTurnEndsInTheWalk) {
    struct Case {
        double sprite, speed;
        double afterSprite, afterSpeed;
    } cases[] = {{kTurnSprite, 0.3, kWalkSprite, 0.15}, {kWalkSprite, 0.15, kWalkSprite, 0.15}};
    for (const Case& c : cases) {
        CInstance* grey = Walker(100, 100, "obj_grayrus");
        At(grey).sprite_index = c.sprite;
        At(grey).image_speed = c.speed;
        Perform(grey, kOther, kAnimationEnd);
        EXPECT_EQ(Real(At(grey).sprite_index), c.afterSprite) << c.sprite;
        EXPECT_NEAR(Real(At(grey).image_speed), c.afterSpeed, 1e-6) << c.sprite;
        ClearAll();
    }
}

// Walking into a wall in play: one turning animation, then the walk, facing back.
TEST_F(GreyWalker, InPlayItTurnsAtAWallAndWalksOn) {
    Floor();
    Block("obj_solid", 140, kFloor - 32, 16, 32);
    CInstance* grey = Walker(100, kFloor, "obj_grayrus");
    At(grey).hspeed = 0.5;
    int turns = 0;
    double last = kWalkSprite;
    for (int frame = 0; frame < 200; ++frame) {
        world.Step(1);
        const double sprite = Real(At(grey).sprite_index);
        if (sprite == kTurnSprite && last != kTurnSprite) ++turns;
        last = sprite;
    }
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(last, kWalkSprite);
    EXPECT_EQ(Real(At(grey).hspeed), -0.5);
    EXPECT_EQ(Var(grey, v::xscale), -1);
}
