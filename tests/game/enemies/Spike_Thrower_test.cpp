// The spike-ball thrower and its rolling ball: when a ball is started, made, held and thrown, one
// ball at a time, the static mode; the ball's roll and slope push, its break at walls, its puff
// when its thrower is lost, its end off view, and the thrower freed when it goes.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class SpikeThrower : public EnemiesWorld {
protected:
    static constexpr double kDefeated = 1337, kMaking = 1338, kHolding = 1339, kThrown = 1340, kBall = 1335;
    static constexpr double kWallSound = 24;
    // A thrower 16 x 24 with its origin at its top centre: standing on the floor at row kFloor - 24.
    static constexpr double kStand = kFloor - 24;
    // The ball's body is 16 x 16 under its place: resting on the floor at row kFloor - 17.
    static constexpr double kBallRest = kFloor - 17;
    CInstance* Thrower(double x, double y = kStand) { return world.Create(float(x), float(y), "obj_spike"); }
    CInstance* Ball(double x, double y, double hspeed = 0, CInstance* thrower = nullptr) {
        CInstance* b = world.Create(float(x), float(y), "obj_spike_ball");
        At(b)[v::ready] = 1;
        At(b).hspeed = hspeed;
        if (thrower) {
            At(b)[v::parent] = Id(thrower);
            At(thrower)[v::myball] = Id(b);
        }
        return b;
    }
    void TearDown() override {
        Clear({obj::obj_blockbumper, obj::obj_shellthump, obj::obj_solid, obj::obj_invincibility});
        EnemiesWorld::TearDown();
    }
};
}  // namespace

// It starts a ball only with a player, standing, with no ball of its own about, and the player
// not strictly within 32 pixels either way; else it looks again next step.
TEST_F(SpikeThrower, ItStartsABallOnlyWhenFreeAndThePlayerIsFar) {
    struct Case {
        const char* name;
        bool player;
        double offset;
        bool airborne, ownBall, starts;
    } cases[] = {
        {"32 right", true, 32, false, false, true},  {"32 left", true, -32, false, false, true},
        {"31 right", true, 31, false, false, false}, {"31 left", true, -31, false, false, false},
        {"level", true, 0, false, false, false},     {"no player", false, 0, false, false, false},
        {"airborne", true, 60, true, false, false},  {"its ball about", true, 60, false, true, false},
    };
    for (const Case& c : cases) {
        Floor();
        if (c.player) Player(100 + c.offset);
        CInstance* thrower = Thrower(100);
        At(thrower).hspeed = 0.5;
        if (c.airborne) At(thrower).gravity = 0.2;
        if (c.ownBall) Ball(200, 100, 0, thrower);
        Perform(thrower, kAlarm, 0);
        EXPECT_EQ(Real(At(thrower).sprite_index) == kMaking, c.starts) << c.name;
        EXPECT_EQ(Real(At(thrower).hspeed), c.starts ? 0 : 0.5) << c.name;
        if (c.starts) EXPECT_FLOAT_EQ(Real(At(thrower).image_speed), 0.1);
        else EXPECT_EQ(Real(At(thrower).alarm[0]), 1) << c.name;
        ClearAll();
    }
}

// By play from the start of a ball: 41 steps making it, then held 16 over its origin, thrown 29
// steps later up and forward the way it faces (the runner counts alarm 1 in the step the animation
// end arms it), walking again 14 steps after (alarm 10 counted in the step alarm 1 arms it).
TEST_F(SpikeThrower, ItMakesHoldsAndThrowsTheBall) {
    View();
    for (double side : {1.0, -1.0}) {
        Floor();
        Player(100 + 200 * side);
        CInstance* thrower = Thrower(100);
        world.Step(2);  // walking towards the player
        At(thrower).alarm[0] = 1;
        world.Step(1);
        ASSERT_EQ(Real(At(thrower).sprite_index), kMaking);
        const double x = Real(At(thrower).x);
        world.Step(40);
        EXPECT_EQ(Real(At(thrower).sprite_index), kMaking);
        EXPECT_TRUE(All(obj::obj_spike_ball).empty());
        world.Step(1);
        EXPECT_EQ(Real(At(thrower).sprite_index), kHolding);
        CInstance* ball = First(obj::obj_spike_ball);
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(Value(At(thrower)[v::myball]), Id(ball));
        EXPECT_EQ(Value(At(ball)[v::parent]), Id(thrower));
        world.Step(28);
        EXPECT_EQ(Real(At(ball).x), x);  // held where it was made
        EXPECT_EQ(Real(At(ball).y), kStand - 16);
        EXPECT_EQ(Var(ball, v::ready), 0);
        world.Step(1);
        EXPECT_EQ(Real(At(thrower).sprite_index), kThrown);
        EXPECT_EQ(Var(ball, v::ready), 1);
        EXPECT_EQ(Real(At(ball).hspeed), 1.75 * side);
        EXPECT_EQ(Real(At(ball).x), x + 1.75 * side);  // thrown in the alarms, moved in the same step
        EXPECT_EQ(Real(At(thrower).hspeed), 0);
        world.Step(14);
        EXPECT_EQ(Real(At(thrower).hspeed), 0.5 * side);
        ClearAll();
        Clear({obj::obj_spike_ball});
    }
}

// While its thrown ball lives it waits; the step after the ball goes it starts the next.
TEST_F(SpikeThrower, OneBallAtATime) {
    View();
    Floor();
    Player(300);
    CInstance* thrower = Thrower(100);
    Ball(250, kBallRest, 0, thrower);
    for (int a = 0; a < 12; ++a) At(thrower).alarm[a] = -1;
    At(thrower).alarm[0] = 1;
    world.Step(5);
    EXPECT_NE(Real(At(thrower).sprite_index), kMaking);
    Clear({obj::obj_spike_ball});
    EXPECT_EQ(Var(thrower, v::myball), -4);
    world.Step(1);
    EXPECT_EQ(Real(At(thrower).sprite_index), kMaking);
    ClearAll();
}

// Static, it never walks nor turns, faces the player every step and throws towards it.
TEST_F(SpikeThrower, StaticItStandsFacingThePlayerAndThrowsAtIt) {
    Floor();
    CInstance* player = Player(40);
    CInstance* thrower = Thrower(100);
    At(thrower)[v::_static] = 1;  // as a placed instance's creation code sets it
    world.Step(3);
    EXPECT_EQ(Real(At(thrower).hspeed), 0);
    EXPECT_EQ(Real(At(thrower).alarm[11]), -1);
    EXPECT_GE(Real(At(thrower).alarm[0]), 59);
    EXPECT_EQ(Var(thrower, v::xscale), -1);
    At(player).x = 160;
    world.Step(1);
    EXPECT_EQ(Var(thrower, v::xscale), 1);
    Perform(thrower, kOther, kAnimationEnd);  // sprite is not the making one: nothing
    EXPECT_TRUE(All(obj::obj_spike_ball).empty());
    At(thrower).sprite_index = kMaking;
    Perform(thrower, kOther, kAnimationEnd);
    Perform(thrower, kAlarm, 1);
    CInstance* ball = First(obj::obj_spike_ball);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(Real(At(ball).hspeed), 1.75);
    EXPECT_EQ(Real(At(ball).vspeed), -2.5);
    EXPECT_EQ(Real(At(ball).y), kStand - 17);
    EXPECT_EQ(Real(At(thrower).alarm[10]), 15);
    ClearAll();
}

// A ball lost while held: the throw throws nothing, and the thrower may start again after the
// usual wait. A thrower gone while holding: the ball puffs away 8 below its place on its next step.
TEST_F(SpikeThrower, ALostBallOrALostThrower) {
    Floor();
    CInstance* thrower = Thrower(100);
    At(thrower).sprite_index = kMaking;
    Perform(thrower, kOther, kAnimationEnd);
    Clear({obj::obj_spike_ball});
    EXPECT_EQ(Var(thrower, v::myball), -4);
    Perform(thrower, kAlarm, 1);
    EXPECT_EQ(Real(At(thrower).sprite_index), kThrown);
    EXPECT_EQ(Real(At(thrower).alarm[10]), 15);

    At(thrower).sprite_index = kMaking;
    Perform(thrower, kOther, kAnimationEnd);
    CInstance* ball = First(obj::obj_spike_ball);
    const Value id = Id(ball);
    Perform(thrower, kOther, kStomped);
    CInstance* remains = First(obj::obj_enemy_stomped);
    ASSERT_NE(remains, nullptr);
    EXPECT_EQ(Real(At(remains).sprite_index), kDefeated);
    EXPECT_TRUE(Exists(id));
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    const std::vector<CInstance*> smoke = All(obj::obj_smoke);
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(Real(At(smoke[0]).sprite_index), kPuff);
    EXPECT_EQ(Real(At(smoke[0]).y), kStand - 16 + 8);
    ClearAll();
}

// Down a slope whose add is 0.075 it gains a third of that a step; uphill it slows, stops and rolls
// back; on level ground it keeps its speed.
TEST_F(SpikeThrower, TheBallRollsOnAndSlopesPushIt) {
    struct Case {
        const char* ground;
        double add, hspeed, after10;
    } cases[] = {{"obj_solid", 0, 1.75, 1.75}, {"obj_slopeparent", 0.075, 1, 1.25}, {"obj_slopeparent", -0.075, 0.1, -0.15}};
    View();
    for (const Case& c : cases) {
        CInstance* ground = Block(c.ground, 0, kFloor, 320, 16);
        if (c.add != 0) At(ground)[v::add] = c.add;
        CInstance* ball = Ball(100, kBallRest, c.hspeed);
        double angle = 0;
        for (int step = 1; step <= 10; ++step) angle -= 6 * (c.hspeed + step * c.add / 3);
        world.Step(10);
        EXPECT_NEAR(Real(At(ball).hspeed), c.after10, 1e-6) << c.ground << " " << c.add;
        EXPECT_NEAR(Var(ball, v::angle), angle, 1e-4) << c.ground << " " << c.add;
        Clear({obj::obj_spike_ball, obj::obj_solid, obj::obj_slopeparent});
    }
}

// Thrown right at 1.75 into a wall: the sound (in view only), a bump at x - 8, the thump on the
// wall's side, back at -0.4375 and up at 3, and then it falls through the floor, spinning twice as
// fast. A wall touching only its lowest 4 rows does not break it.
TEST_F(SpikeThrower, TheBallBreaksAtAWallAndFallsThrough) {
    struct Case {
        double viewX;
        bool heard;
    } cases[] = {{0, true}, {-400, false}};
    for (const Case& c : cases) {
        View(c.viewX);
        Floor();
        Block("obj_solid", 108, kFloor - 64, 16, 64);  // a pixel past its right edge
        CInstance* ball = Ball(100, kBallRest, 1.75);
        Sounds sounds;
        Perform(ball, kOther, 13);
        EXPECT_EQ(sounds.Of(kWallSound), c.heard ? 1 : 0) << c.viewX;
        EXPECT_EQ(Real(At(ball).hspeed), -0.4375);
        EXPECT_EQ(Real(At(ball).vspeed), -3);
        EXPECT_EQ(Var(ball, v::ready), 2);
        CInstance* bump = First(obj::obj_blockbumper);
        ASSERT_NE(bump, nullptr);
        EXPECT_EQ(Real(At(bump).x), 92);
        EXPECT_EQ(Real(At(bump).y), kBallRest);
        CInstance* thump = First(obj::obj_shellthump);
        ASSERT_NE(thump, nullptr);
        EXPECT_EQ(Real(At(thump).x), 105);
        EXPECT_EQ(Real(At(thump).y), kBallRest + 8);
        if (c.heard) {
            const double angle = Var(ball, v::angle);
            world.Step(40);
            EXPECT_GT(Real(At(ball).y), kFloor + 16);  // through the floor
            EXPECT_LE(Real(At(ball).vspeed), 4.2);
            EXPECT_NEAR(Var(ball, v::angle) - angle, 40 * 0.4375 * 12, 1e-6);
        }
        ClearAll();
        Clear({obj::obj_spike_ball, obj::obj_blockbumper, obj::obj_shellthump, obj::obj_solid});
    }
    View();
    Floor();
    Block("obj_solid", 108, kFloor - 4, 16, 4);  // a step 4 high
    CInstance* ball = Ball(100, kBallRest, 1.75);
    Perform(ball, kOther, 13);
    EXPECT_EQ(Var(ball, v::ready), 1);
    EXPECT_TRUE(All(obj::obj_blockbumper).empty());
    ClearAll();
}

// Only a ball in play meets the player; held or knocked away it passes through.
TEST_F(SpikeThrower, OnlyABallInPlayMeetsThePlayer) {
    struct Case {
        double ready;
        bool hurts;
    } cases[] = {{0, false}, {1, true}, {2, false}};
    for (const Case& c : cases) {
        CInstance* player = Player(100, 150);
        CInstance* ball = Ball(100, 140);
        At(ball)[v::ready] = c.ready;
        Run(ball, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Hurts(player) + Var(player, v::bounces) > 0, c.hurts) << c.ready;
        ClearAll();
    }
}

// A star-powered player puffs a ball in play away, 8 below its place, and is not touched by it.
TEST_F(SpikeThrower, AStarPoweredPlayerPuffsTheBallAway) {
    CInstance* player = Player(100, 150);
    CInstance* star = world.Create(0, 0, "obj_invincibility");
    for (int a = 0; a < 12; ++a) At(star).alarm[a] = -1;
    CInstance* ball = Ball(100, 140);
    const Value id = Id(ball);
    Run(ball, kCollision, obj::obj_playerparent, player);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Hurts(player), 0);
    const std::vector<CInstance*> smoke = All(obj::obj_smoke);
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(Real(At(smoke[0]).sprite_index), kPuff);
    EXPECT_EQ(Real(At(smoke[0]).y), 148);
    ClearAll();
}

// Beside or below the view it goes, freeing its thrower; above the view it stays.
TEST_F(SpikeThrower, TheBallEndsBesideOrBelowTheViewAndFreesItsThrower) {
    struct Case {
        double x, y;
        bool stays;
    } cases[] = {{160, 100, true}, {160, -300, true}, {-60, 100, false}, {400, 100, false}, {160, 300, false}};
    View();
    for (const Case& c : cases) {
        CInstance* thrower = Thrower(160, -1000);
        for (int a = 0; a < 12; ++a) At(thrower).alarm[a] = -1;
        CInstance* ball = Ball(c.x, c.y, 0, thrower);
        At(ball)[v::ready] = 2;  // falling through everything
        const Value id = Id(ball);
        Perform(ball, kStep, 0);
        EXPECT_EQ(Exists(id), c.stays) << c.x << "," << c.y;
        EXPECT_EQ(Var(thrower, v::myball) == -4, !c.stays) << c.x << "," << c.y;
        ClearAll();
        Clear({obj::obj_spike_ball});
    }
}
