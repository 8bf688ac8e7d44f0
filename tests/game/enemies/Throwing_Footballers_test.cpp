// The passing and digging footballers: the wind-up, kick and pose of the passer, the digger's
// batches, the lob in front of them, and what a stomp, a projectile hit or no player does.
#include "FootballerWorld.h"

#include <string>

using namespace enemies_test;

namespace {
constexpr double kThrowKickSound = 72, kThrowKickPuff = 1356, kThrowHeldBall = 495, kThrowHeldRock = 954;
constexpr double kThrowDigSprite = 401, kThrowRestSprite = 402;

class ThrowingFootballers : public FootballerWorld {
protected:
    void TearDown() override {
        Clear({obj::obj_football, obj::obj_mudball});
        FootballerWorld::TearDown();
    }
    // The steps (from 1) in which `ready` turns to `phase`, over n steps.
    std::vector<int> StepsInto(CInstance* chuck, double phase, int n) {
        std::vector<int> at;
        for (int s = 1; s <= n; ++s) {
            const double before = Var(chuck, v::ready);
            world.Step(1);
            if (before != phase && Var(chuck, v::ready) == phase) at.push_back(s);
        }
        return at;
    }
};
}  // namespace

// The passer with a player there: the ball held in front of it from step 60, the kick 30 steps
// later, the kicking frame held 30 steps, the next wind-up 90 after the kick; facing frozen from
// the wind-up to the pose's end. This runner counts an alarm an earlier-numbered one sets in the
// same step, so the kick (alarm 1, set by alarm 0) and the pose's end (alarm 2, set by alarm 1)
// each come a step sooner: a kick every 119 steps.
TEST_F(ThrowingFootballers, ThePasserKicksEveryHundredAndTwentySteps) {
    Floor();
    CInstance* player = Player(160, kFloor);
    CInstance* chuck = Chuck(100, "obj_passinchuck");
    struct Mark {
        int step;
        double ready, frame, held;
    } const marks[] = {{59, 0, 0, 0},   {60, 1, 0, 1},   {88, 1, 0, 1},   {89, 2, 1, 0},  {117, 2, 1, 0},
                       {118, 0, 0, 0}, {178, 0, 0, 0}, {179, 1, 0, 1}, {207, 1, 0, 1}, {208, 2, 1, 0}};
    int done = 0;
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.step);
        world.Step(m.step - done), done = m.step;
        EXPECT_EQ(Var(chuck, v::ready), m.ready);
        EXPECT_EQ(Real(At(chuck).image_index), m.frame);
        const auto drawn = Drawn(chuck);
        ASSERT_EQ(drawn.size(), m.held ? 2u : 1u);
        if (m.held) {
            EXPECT_EQ(drawn[1][0].Real(), kThrowHeldBall);
            EXPECT_EQ(drawn[1][2].Real(), 100 + 18 * Var(chuck, v::xscale));
            EXPECT_EQ(drawn[1][3].Real(), Real(At(chuck).y) + 1);
        }
        if (m.step == 60) At(player).x = 40;  // behind it: not followed until the pose ends
        if (m.step >= 60 && m.step < 118) EXPECT_EQ(Var(chuck, v::xscale), 1);
    }
    EXPECT_EQ(Var(chuck, v::xscale), -1);
    EXPECT_EQ(Real(At(chuck).alarm[10]), -1);
    EXPECT_EQ(Real(At(chuck).hspeed), 0);
}

// The throw itself, either way: from 18 pixels in front, a pixel up, at the thrower's speeds; the
// passer's kick sound and puff at its foot, the digger silent with its dig playing on.
TEST_F(ThrowingFootballers, TheThrowLeavesInFrontOfIt) {
    struct Case {
        const char* thrower;
        double dir;
        int32_t ball;
        double hspeed, vspeed;
        bool kicks;
    } const cases[] = {{"obj_passinchuck", 1, obj::obj_football, 1.5, -2, true},
                       {"obj_passinchuck", -1, obj::obj_football, -1.5, -2, true},
                       {"obj_digginchuck", 1, obj::obj_mudball, 0.5, -3, false},
                       {"obj_digginchuck", -1, obj::obj_mudball, -0.5, -3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thrower << " " << c.dir);
        Player(100 + 50 * c.dir, kFloor);
        CInstance* chuck = Chuck(100, c.thrower);
        At(chuck)[v::xscale] = c.dir;
        Sounds sounds;
        Perform(chuck, kAlarm, 1);
        ASSERT_EQ(Count(c.ball), 1);
        txl::Instance ball = At(First(c.ball));
        EXPECT_EQ(Real(ball.x), 100 + 18 * c.dir);
        EXPECT_EQ(Real(ball.y), kFloor - 17);
        EXPECT_FLOAT_EQ(float(Real(ball.hspeed)), float(c.hspeed));
        EXPECT_FLOAT_EQ(float(Real(ball.vspeed)), float(c.vspeed));
        EXPECT_EQ(Var(chuck, v::ready), 2);
        EXPECT_EQ(sounds.Of(kThrowKickSound), c.kicks ? 1 : 0);
        EXPECT_EQ(SmokeSprites(), c.kicks ? std::vector<double>{kThrowKickPuff} : std::vector<double>{});
        if (c.kicks) {
            txl::Instance puff = At(First(obj::obj_smoke));
            EXPECT_EQ(Real(puff.x), 100 + 18 * c.dir);
            EXPECT_EQ(Real(puff.y), kFloor - 16 + 8);
        } else {
            EXPECT_FLOAT_EQ(float(Real(At(chuck).image_speed)), 0.2f);
        }
        ClearAll();
        Clear({obj::obj_football, obj::obj_mudball});
    }
}

// The digger winds up 90 steps after each dig ends, 180 after the third of a batch, and throws 30
// steps into the wind-up, so every third gap is 90 longer; the dig holds its last frame 30 steps,
// then rests. An alarm set by an earlier-numbered one or by the animation's end counts in that same
// step here: the first throw comes at 89, the pose lasts 29.
TEST_F(ThrowingFootballers, TheDiggerThrowsInBatchesOfThree) {
    Floor();
    Player(160, kFloor);
    CInstance* chuck = Chuck(100, "obj_digginchuck");
    const std::vector<int> throws = StepsInto(chuck, 2, 900);
    ASSERT_GE(throws.size(), 5u);
    std::vector<int> gaps;
    for (size_t t = 1; t < 5; ++t) gaps.push_back(throws[t] - throws[t - 1]);
    EXPECT_EQ(throws[0], 89);
    EXPECT_EQ(gaps[0], gaps[1]);
    EXPECT_EQ(gaps[2], gaps[0] + 90);
    EXPECT_EQ(gaps[3], gaps[0]);
    ClearAll();
    // One dig through: frame 2 held, then resting 30 steps after.
    Floor();
    Player(160, kFloor);
    chuck = Chuck(100, "obj_digginchuck");
    world.Step(90);
    ASSERT_EQ(Real(At(chuck).sprite_index), kThrowDigSprite);
    int steps = 0;
    while (Var(chuck, v::ready) == 2 && steps < 100) world.Step(1), ++steps;
    EXPECT_EQ(Real(At(chuck).image_index), 2);
    EXPECT_EQ(Real(At(chuck).image_speed), 0);
    EXPECT_EQ(Real(At(chuck).alarm[2]), 29);
    world.Step(29);
    EXPECT_EQ(Real(At(chuck).sprite_index), kThrowRestSprite);
    EXPECT_FLOAT_EQ(float(Real(At(chuck).image_speed)), 0.015f);
}

// A stomp in the wind-up hurts it, shows nothing held, throws nothing then or later and hands it to
// the charging footballer; a projectile hit leaves the throwing going.
TEST_F(ThrowingFootballers, AStompEndsTheThrowingForGood) {
    struct Case {
        const char* thrower;
        char hit;
        int32_t ball;
    } const cases[] = {{"obj_passinchuck", 'S', obj::obj_football}, {"obj_digginchuck", 'S', obj::obj_mudball},
                       {"obj_passinchuck", 'P', obj::obj_football}, {"obj_digginchuck", 'P', obj::obj_mudball}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.thrower << " " << c.hit);
        Floor();
        Player(260, kFloor);
        View();
        CInstance* chuck = Chuck(100, c.thrower);
        world.Step(70);
        ASSERT_EQ(Var(chuck, v::ready), 1);
        if (c.hit == 'S') Stomp(chuck);
        else Shoot(chuck);
        const bool stomped = c.hit == 'S';
        EXPECT_EQ(Var(chuck, v::hp), stomped ? 2 : 3);
        EXPECT_EQ(Drawn(chuck).size(), stomped ? 1u : 2u);
        world.Step(25);
        EXPECT_EQ(Count(c.ball), stomped ? 0 : 1);
        if (stomped) {
            bool charged = false;
            for (int s = 0; s < 300; ++s) {
                world.Step(1);
                charged = charged || Real(At(chuck).hspeed) == 1.75;
            }
            EXPECT_EQ(Count(c.ball), 0);
            EXPECT_TRUE(charged);
        }
        ClearAll();
        Clear({obj::obj_football, obj::obj_mudball});
    }
}

// No player when the wind-up is due: it tries again each step, and winds up in the step after one
// comes.
TEST_F(ThrowingFootballers, WithoutAPlayerTheWindUpWaits) {
    for (const char* thrower : {"obj_passinchuck", "obj_digginchuck"}) {
        SCOPED_TRACE(thrower);
        Floor();
        CInstance* chuck = Chuck(100, thrower);
        world.Step(65);
        EXPECT_EQ(Var(chuck, v::ready), 0);
        EXPECT_EQ(Real(At(chuck).alarm[0]), 1);
        Player(160, kFloor);
        world.Step(1);
        EXPECT_EQ(Var(chuck, v::ready), 1);
        EXPECT_EQ(Real(At(chuck).alarm[1]), 29);  // counted in the step alarm 0 set it
        ClearAll();
    }
}
