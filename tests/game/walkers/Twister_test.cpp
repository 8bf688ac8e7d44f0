// The twister lifts every player in the column above it (32 wide, from 80 above its top down to
// its top) while the first player's feet are above its start-of-step row + 5: flight state, 0.5 a
// step up, never faster than 4. It sends up bubbles that spiral up and vanish 96 above it or with
// it. Its box is 16 by 32 from the top middle.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kTwisterTop = kFloor - 32;

class Twister : public WalkerWorld {
protected:
    CInstance* Make() {
        Floor();
        CInstance* t = Walker(100, kTwisterTop, "obj_twister");
        At(t).alarm[10] = -1;
        return t;
    }
};
}  // namespace

TEST_F(Twister, ItLiftsAPlayerInItsColumn) {
    struct Case {
        double playerX, playerY;  // the player's box: x-8..x+7 by y-16..y-1
        double vspeed;
        bool lifted;
        double after;
    } cases[] = {
        {100, 150, 0, true, -0.5},  {124, 150, 0, true, -0.5},  {125, 150, 0, false, 0},   {77, 150, 0, true, -0.5},
        {76, 150, 0, false, 0},     {100, 89, 0, true, -0.5},   {100, 88, 0, false, 0},    {100, 150, -3.8, true, -4},
        {100, 150, -4.5, true, -4}, {100, 150, 2, true, 1.5},
    };
    for (const Case& c : cases) {
        CInstance* t = Make();
        CInstance* p = Player(c.playerX, c.playerY);
        At(p).vspeed = c.vspeed;
        At(p)[v::state] = 0;
        At(p)[v::jumping] = 0;
        Perform(t, kStep, 0);
        EXPECT_NEAR(Real(At(p).vspeed), c.after, 1e-6) << c.playerX << "," << c.playerY << " " << c.vspeed;
        EXPECT_EQ(Var(p, v::state), c.lifted ? 2 : 0) << c.playerX << "," << c.playerY;
        EXPECT_EQ(Var(p, v::jumping), c.lifted ? 2 : 0) << c.playerX << "," << c.playerY;
        ClearAll();
    }
}

// The first player's feet decide for all: every player rises with him, none when his feet are low.
TEST_F(Twister, TheFirstPlayersFeetDecideForEveryPlayer) {
    for (const double firstY : {150.0, 174.0}) {
        CInstance* t = Make();
        CInstance* first = Player(100, firstY);  // bottom 149, or 173: not above 168 + 5
        CInstance* second = Player(300, 60);
        Perform(t, kStep, 0);
        const double expected = firstY == 150 ? -0.5 : 0;
        EXPECT_EQ(Real(At(first).vspeed), expected) << firstY;
        EXPECT_EQ(Real(At(second).vspeed), expected) << firstY;
        ClearAll();
    }
}

// Alarm 1 makes a bubble at its top, bound to it, and comes again in 1 to 8 steps; the bubble
// spirals up, gone 96 above it or as soon as the twister is.
TEST_F(Twister, ItsBubblesRiseAndDieWithIt) {
    CInstance* t = Make();
    Perform(t, kAlarm, 1);
    const double next = Real(At(t).alarm[1]);
    EXPECT_GE(next, 1);
    EXPECT_LE(next, 8);
    CInstance* b = First(obj::obj_twister_bubble);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Real(At(b).x), 100);
    EXPECT_EQ(Real(At(b).y), kTwisterTop);
    EXPECT_EQ(Real(At(b)[v::parent]), Real(At(t).id));
    EXPECT_EQ(Real(At(b).image_index), 1);
    const double a = Var(b, v::a);
    EXPECT_TRUE(a == 1 || a == 1.5) << a;
    for (int k = 1; k <= 4; ++k) {
        Perform(b, kStep, 0);
        EXPECT_NEAR(Real(At(b).y), kTwisterTop - a * k, 1e-4) << k;
        EXPECT_NEAR(Real(At(b).x), 100 + std::cos(0.5 * k) * 0.25 * k, 1e-4) << k;
    }
    const Value bubble = At(b).id;
    int steps = 4;
    while (Exists(bubble) && steps < 200) {
        Perform(b, kStep, 0);
        ++steps;
    }
    EXPECT_EQ(steps, a == 1 ? 97 : 65);
    Perform(t, kAlarm, 1);
    CInstance* again = First(obj::obj_twister_bubble);
    const Value second = At(again).id;
    txl::Instance self{nullptr};
    TXL_WITH(At(t).id) bi::instance_destroy();
    Perform(again, kStep, 0);
    EXPECT_FALSE(Exists(second));
}

// The attacks that ask vulnerable below 99 spare it: a kicked shell passes.
TEST_F(Twister, AKickedShellDoesNotEndIt) {
    View();
    CInstance* t = Make();
    const Value id = At(t).id;
    CInstance* shell = world.Create(80, kFloor - 16, "obj_shell_kicked");
    At(shell).hspeed = 3;
    Run(t, kCollision, obj::obj_shell_kicked, shell);
    EXPECT_TRUE(Exists(id));
    Clear({obj::obj_shell_kicked});
}

// In play it walks toward the player two steps in and sends its first bubble 4 to 12 steps later.
TEST_F(Twister, ItWalksAndSendsUpBubbles) {
    Floor();
    Player(300, 40);
    CInstance* t = Walker(100, kTwisterTop, "obj_twister");
    world.Step(3);
    EXPECT_EQ(Real(At(t).hspeed), 0.5);
    EXPECT_GE(Real(At(t).alarm[1]), 3);
    EXPECT_LE(Real(At(t).alarm[1]), 12);
    world.Step(13);
    EXPECT_GE(Count(obj::obj_twister_bubble), 1);
    Clear({obj::obj_twister_bubble});
}
