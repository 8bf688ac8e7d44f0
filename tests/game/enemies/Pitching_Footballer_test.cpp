// The confused footballer and the baseballs it pitches: its batches and their timing, ground and
// jumping throws by the player's height, no player, and the ball's flight, hits and end.
#include "FootballerWorld.h"

#include <set>

using namespace enemies_test;

namespace {
constexpr double kPitchJumpSprite = 374, kPitchGroundSprite = 375;

class PitchingFootballer : public FootballerWorld {
protected:
    CInstance* Pitcher(double x = 100) { return Chuck(x, "obj_confusedchuck"); }
    // The steps (from 1) in which a baseball appears, over n steps.
    std::vector<int> PitchSteps(int n) {
        std::vector<int> at;
        for (int s = 1; s <= n; ++s) {
            const double before = Count(obj::obj_baseball);
            world.Step(1);
            if (Count(obj::obj_baseball) > before) at.push_back(s);
        }
        return at;
    }
};
}  // namespace

// The first batch holds 2 to 5 balls, 3 and 4 twice as often as 2 and 5.
TEST_F(PitchingFootballer, TheFirstBatchHoldsTwoToFive) {
    std::map<double, int> seen;
    for (int k = 0; k < 600; ++k) {
        CInstance* chuck = Pitcher();
        ++seen[Var(chuck, v::balls)];
        bi::instance_destroy(Id(chuck));
    }
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen.begin()->first, 2);
    EXPECT_EQ(seen.rbegin()->first, 5);
    EXPECT_GT(seen[3], seen[2] * 3 / 2);
    EXPECT_GT(seen[4], seen[5] * 3 / 2);
}

// Ground throws at a player level with it: the first wind-up 60 steps in, each ball as the
// wind-up ends, the next wind-up 15 steps after a ball or 60 after the batch's last
// (14 and 59 here: the alarm the animation's end sets counts in that same step); the wind-up's
// three frames at 0.15 end 20 steps after the step it starts in, twenty advances summing just short
// of 3. Each ball from 8 pixels in front at 1.5 its way.
TEST_F(PitchingFootballer, GroundThrowsComeInBatches) {
    Floor();
    View();
    Player(200, kFloor);
    CInstance* chuck = Pitcher();
    At(chuck)[v::balls] = 2;
    const std::vector<int> pitches = PitchSteps(200);
    ASSERT_GE(pitches.size(), 3u);
    EXPECT_EQ(pitches[0], 60 + 20);
    EXPECT_EQ(pitches[1] - pitches[0], 14 + 20);
    EXPECT_EQ(pitches[2] - pitches[1], 59 + 20);
    const std::set<double> batch{2, 3, 4, 5};
    EXPECT_TRUE(batch.count(Var(chuck, v::balls) + 1));
    txl::Instance ball = At(First(obj::obj_baseball));
    EXPECT_FLOAT_EQ(float(Real(ball.hspeed)), 1.5f);
    EXPECT_EQ(Real(ball.y), kFloor - 16);
    EXPECT_EQ(Real(At(chuck).alarm[10]), -1);
    EXPECT_EQ(Real(At(chuck).hspeed), 0);
}

// By the player's height at the throw: level or lower, the ground wind-up; one pixel higher, a
// jump from a pixel up at -3.7 (-1.85 swimming) in its jumping-throw sprite from frame 1.
TEST_F(PitchingFootballer, AHigherPlayerGetsJumpingThrows) {
    struct Case {
        double above;
        bool swimming;
        double sprite, vspeed, rise;
    } const cases[] = {{0, false, kPitchGroundSprite, 0, 0},
                       {-10, false, kPitchGroundSprite, 0, 0},
                       {1, false, kPitchJumpSprite, -3.7, 1},
                       {1, true, kPitchJumpSprite, -1.85, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.above << " " << c.swimming);
        CInstance* chuck = Pitcher();
        Player(200, Real(At(chuck).y) - c.above);
        At(chuck)[v::swimming] = c.swimming ? 1 : 0;
        Perform(chuck, kAlarm, 0);
        EXPECT_EQ(Var(chuck, v::throwing), 1);
        EXPECT_EQ(Real(At(chuck).sprite_index), c.sprite);
        EXPECT_FLOAT_EQ(float(Real(At(chuck).vspeed)), float(c.vspeed));
        EXPECT_EQ(Real(At(chuck).y), kFloor - 16 - c.rise);
        EXPECT_FLOAT_EQ(float(Real(At(chuck).image_speed)), 0.15f);
        if (c.rise) EXPECT_EQ(Real(At(chuck).image_index), 1);
        ClearAll();
    }
}

// A jumping throw lets the ball go in the first step past the top and counts it on landing; the
// player walking behind it meanwhile is not followed.
TEST_F(PitchingFootballer, AJumpingThrowLetsGoAtTheTop) {
    Floor();
    View();
    CInstance* player = Player(200, 120);
    CInstance* chuck = Pitcher();
    const double balls = Var(chuck, v::balls);
    world.Step(60);
    ASSERT_EQ(Var(chuck, v::jumping), 1);
    At(player).x = 20;
    int steps = 0;
    double vspeedBefore = 0;
    while (Count(obj::obj_baseball) == 0 && steps < 100) {
        EXPECT_LE(vspeedBefore, 0);
        vspeedBefore = Real(At(chuck).vspeed);
        world.Step(1), ++steps;
    }
    ASSERT_EQ(Count(obj::obj_baseball), 1);
    EXPECT_GT(vspeedBefore, 0);
    EXPECT_FLOAT_EQ(float(Real(At(First(obj::obj_baseball)).hspeed)), 1.5f);
    EXPECT_EQ(Var(chuck, v::jumping), 2);
    EXPECT_EQ(Var(chuck, v::balls), balls);
    while (Var(chuck, v::jumping) == 2 && steps < 200) world.Step(1), ++steps;
    EXPECT_EQ(Var(chuck, v::balls), balls - 1);
    EXPECT_EQ(Real(At(chuck).sprite_index), kPitchGroundSprite);
    EXPECT_EQ(Var(chuck, v::xscale), 1);
    EXPECT_EQ(Real(At(chuck).alarm[0]), balls - 1 <= 0 ? 60 : 15);
}

// No player when a throw is due: nothing arms the alarm again; it stands, throwing nothing.
TEST_F(PitchingFootballer, WithoutAPlayerItStopsThrowing) {
    Floor();
    CInstance* chuck = Pitcher();
    world.Step(61);
    EXPECT_EQ(Real(At(chuck).alarm[0]), -1);
    EXPECT_EQ(Var(chuck, v::throwing), 1);
    Player(200, kFloor);
    world.Step(120);
    EXPECT_EQ(Count(obj::obj_baseball), 0);
}

// Stunned, it is a charging footballer: it charges the player and pitches no more.
TEST_F(PitchingFootballer, AStunMakesItACharger) {
    Floor();
    View();
    Player(300, kFloor);
    CInstance* chuck = Pitcher();
    world.Step(65);
    StunThrough(chuck);
    Player(300, kFloor);
    world.Step(120);
    EXPECT_EQ(Var(chuck, v::lookout), 1);
    EXPECT_EQ(Count(obj::obj_baseball), 0);
}

// The ball flies straight at the speed it was given, with no fall.
TEST_F(PitchingFootballer, TheBallFliesStraight) {
    View();
    CInstance* ball = world.Create(100, 100, "obj_baseball");
    At(ball).hspeed = -1.5f;
    world.Step(20);
    EXPECT_FLOAT_EQ(float(Real(At(ball).x)), 70.0f);
    EXPECT_EQ(Real(At(ball).y), 100);
    EXPECT_FLOAT_EQ(float(Real(At(ball).image_speed)), 0.2f);
}

// Within 16 pixels of the view it stays; a pixel further out on any side, it is gone.
TEST_F(PitchingFootballer, TheBallGoesWellOutsideTheView) {
    struct Case {
        double x, y;
        bool gone;
    } const cases[] = {{336, 100, false}, {337, 100, true}, {-16, 100, false}, {-17, 100, true},
                       {100, 256, false}, {100, 257, true}, {100, -16, false}, {100, -17, true}};
    View();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        const Value id = Id(world.Create(float(c.x), float(c.y), "obj_baseball"));
        world.Step(1);
        EXPECT_EQ(Exists(id), !c.gone);
        Clear({obj::obj_baseball});
    }
}

// Touching the player it hurts every step of overlap and flies on; under star power, never.
TEST_F(PitchingFootballer, TheBallHurtsUnlessStarPower) {
    for (bool star : {false, true}) {
        SCOPED_TRACE(star);
        if (star) world.Create(0, 0, "obj_invincibility");
        CInstance* player = Player(100, kFloor);
        CInstance* ball = world.Create(100, kFloor - 8, "obj_baseball");
        Run(ball, kCollision, obj::obj_playerparent, player);
        Run(ball, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Hurts(player), star ? 0 : 2);
        EXPECT_TRUE(Exists(Id(ball)));
        ClearAll();
        Clear({obj::obj_baseball, obj::obj_invincibility});
    }
}

// A spin attack bursts it: a puff 8 left and 4 below it from the puff's second frame.
TEST_F(PitchingFootballer, ASpinBurstsTheBall) {
    CInstance* ball = world.Create(100, 120, "obj_baseball");
    CInstance* spinner = world.Create(100, 120, "obj_spinner");
    Run(ball, kCollision, obj::obj_spinner, spinner);
    EXPECT_FALSE(Exists(Id(ball)));
    ASSERT_EQ(SmokeSprites(), (std::vector<double>{kPuff}));
    txl::Instance puff = At(First(obj::obj_smoke));
    EXPECT_EQ(Real(puff.x), 92);
    EXPECT_EQ(Real(puff.y), 124);
    EXPECT_EQ(Real(puff.image_index), 1);
}
