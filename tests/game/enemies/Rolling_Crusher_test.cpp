// The rolling crusher: its slow start towards the player and its spin, the half-speed bounces at
// walls and too-steep slopes (not at gentle ones), and the pull of a slope up to its top speed.
#include "EnemiesWorld.h"

using namespace enemies_test;

namespace {
class RollingCrusher : public EnemiesWorld {
protected:
    // 32 x 32 about its centre: columns x-16..x+15, rows y-16..y+15; on the floor at y 184.
    CInstance* Roller(double x = 100, double y = 184) { return world.Create(float(x), float(y), "obj_slabbo_roll"); }
    static float Speed(CInstance* r) { return float(Real(At(r).hspeed)); }
};
}  // namespace

// It sets off at 0.5 towards the first player (level counts as right), left with none, keeps
// that speed on flat ground and turns 4 degrees a step per pixel, clockwise rolling right.
TEST_F(RollingCrusher, ItSetsOffSlowlyTowardsThePlayerAndSpins) {
    for (const Towards& t : kTowardsFirstPlayer) {
        Floor();
        if (t.player) Player(100 + t.offset, 100);
        CInstance* roller = Roller();
        world.Step(2);
        EXPECT_FLOAT_EQ(Speed(roller), float(0.5 * t.dir)) << t.offset;
        const double angle = Var(roller, v::angle);
        world.Step(20);
        EXPECT_FLOAT_EQ(Speed(roller), float(0.5 * t.dir)) << t.offset;
        EXPECT_FLOAT_EQ(float(Var(roller, v::angle) - angle), float(-20 * 4 * 0.5 * t.dir)) << t.offset;
        ClearAll();
    }
}

// A wall, or a slope too steep to climb, sends it back at half its speed; a gentle slope does not.
TEST_F(RollingCrusher, WallsAndSteepSlopesBounceItAtHalfSpeed) {
    struct Case {
        const char* obstacle;
        double dir;
        bool bounces;
    } cases[] = {
        {"obj_solid", 1, true},           {"obj_solid", -1, true},
        {"obj_slope_steeper_r", 1, true}, {"obj_slope_steeper_l", -1, true},
        {"obj_slope_r", 1, false},
    };
    for (const Case& c : cases) {
        Floor();
        const bool gentle = std::string(c.obstacle) == "obj_slope_r";
        const double h = gentle ? 16 : 32;
        Block(c.obstacle, c.dir > 0 ? 130 : 54, kFloor - h, gentle ? 32 : 16, h);
        CInstance* roller = Roller();
        At(roller).hspeed = float(2 * c.dir);
        float speed = Speed(roller);
        for (int k = 0; k < 30 && speed * c.dir > 0; ++k) {
            world.Step(1);
            speed = Speed(roller);
        }
        if (c.bounces) EXPECT_FLOAT_EQ(speed, float(-1 * c.dir)) << c.obstacle << " " << c.dir;
        else EXPECT_GT(speed * c.dir, 0) << c.obstacle;
        ClearAll();
    }
}

// Between two walls each bounce halves its speed again: 2, then 1, then 0.5.
TEST_F(RollingCrusher, EachBounceHalvesItsSpeedAgain) {
    Floor();
    Block("obj_solid", 130, 150, 16, 50);
    Block("obj_solid", 54, 150, 16, 50);
    CInstance* roller = Roller();
    At(roller).hspeed = 2;
    std::vector<float> speeds;
    float last = Speed(roller);
    for (int k = 0; k < 300 && speeds.size() < 2; ++k) {
        world.Step(1);
        if ((Speed(roller) > 0) != (last > 0)) speeds.push_back(Speed(roller));
        last = Speed(roller);
    }
    ASSERT_EQ(speeds.size(), 2u);
    EXPECT_FLOAT_EQ(speeds[0], -1);
    EXPECT_FLOAT_EQ(speeds[1], 0.5);
}

// On a slope it gains the slope's push over 3 each step (downhill here), up to 3 at most.
TEST_F(RollingCrusher, ASlopePullsItUpToItsTopSpeed) {
    // Rising to the right from row 199 at column 40 to row 136 at column 167: downhill is left.
    CInstance* slope = Block("obj_slope_r", 40, 136, 128, 64);
    Floor();
    CInstance* roller = Roller(150, 100);
    const double pull = Var(slope, v::add) / 3;
    ASSERT_LT(pull, 0);
    int pulled = 0;
    for (int k = 0; k < 80; ++k) {
        const float before = Speed(roller);
        world.Step(1);
        if (Value(At(roller)[v::slope_below]) == Id(slope) && before != 0) {
            EXPECT_NEAR(Speed(roller), std::max(before + pull, -3.0), 1e-4) << k;
            ++pulled;
        }
    }
    EXPECT_GT(pulled, 5);
    At(roller).x = 120;
    At(roller).hspeed = -2.99f;
    for (int k = 0; k < 3; ++k) {
        world.Step(1);
        if (Value(At(roller)[v::slope_below]) == Id(slope)) EXPECT_GE(Speed(roller), -3.f);
    }
}

// A sliding player kills an ordinary crusher, but the rolling one stands and hurts him.
TEST_F(RollingCrusher, ASlidingPlayerCannotKillIt) {
    struct Case {
        const char* crusher;
        double y;
        bool survives;
    } cases[] = {{"obj_slabbo_roll", 184, true}, {"obj_thwimp", kFloor, false}};
    for (const Case& c : cases) {
        Floor();
        CInstance* crusher = world.Create(100, float(c.y), c.crusher);
        const Value id = Id(crusher);
        CInstance* player = Player(100);
        At(player)[v::sliding] = 1;
        world.Step(1);
        EXPECT_EQ(Exists(id), c.survives) << c.crusher;
        EXPECT_EQ(Hurts(player), c.survives ? 1 : 0) << c.crusher;
        ClearAll();
    }
}
