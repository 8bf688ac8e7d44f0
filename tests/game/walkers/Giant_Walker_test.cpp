// The giant mushroom walker: eight stomps, each squashing it for 32 steps before it springs back
// and, 32 steps on, walks at 3 / hp; the last one brings the swell, the turning shrink and the
// smoke it goes in.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kGiantWalk = 9060, kGiantSquashed = 9061, kGiantPuff = 9062;

class GiantWalker : public WalkerWorld {
protected:
    void TearDown() override {
        ClearAll();
        Clear({obj::obj_orb});  // what a defeated boss leaves
        WalkerWorld::TearDown();
    }
    // A player dropping onto it from above, its contact run as the collision runs it: the boss
    // parent's stomp. The player goes once the touch is over.
    void BossStomp(CInstance* giant) {
        CInstance* player = Player(Real(At(giant).x), Real(At(giant).bbox_top) - 1);
        At(player).vspeed = 2;
        Run(giant, kCollision, obj::obj_playerparent, player);
        bi::instance_destroy(Id(player));
    }
    // Steps until its state is the one asked (at most the limit), returning the count.
    int StepsUntil(CInstance* giant, double state, int limit = 400) {
        for (int step = 1; step <= limit; ++step) {
            world.Step(1);
            if (Var(giant, v::state) == state) return step;
        }
        return -1;
    }
};
}  // namespace

// 3 / hp toward the player's side when its walk starts (right when level), left with no player.
TEST_F(GiantWalker, ItWalksFasterWithEveryStompTaken) {
    struct Case {
        double hp;
        bool player;
        double playerX, hspeed;
    } cases[] = {
        {8, true, 300, 0.375}, {7, true, 300, 3.0 / 7}, {6, false, 0, -0.5}, {5, true, 100, 0.6},
        {4, true, 20, -0.75},  {3, true, 300, 1},       {2, true, 300, 1.5}, {1, true, 300, 3},
    };
    for (const Case& c : cases) {
        if (c.player) world.Create(float(c.playerX), 60, "obj_player_test");
        CInstance* giant = Walker(100, 100, "obj_mushlet_the_terrible");
        At(giant)[v::hp] = c.hp;
        Perform(giant, kAlarm, 10);
        EXPECT_NEAR(Real(At(giant).hspeed), c.hspeed, 1e-6) << c.hp;
        EXPECT_EQ(Var(giant, v::stomp), 0);
        EXPECT_EQ(Real(At(giant).sprite_index), kGiantWalk);
        ClearAll();
    }
}

// In play: still for 100 steps, walking, stomped flat (x2, x0.5) for 32 steps, springing back,
// walking again 32 steps after it stands whole.
TEST_F(GiantWalker, AStompSquashesItAndItSpringsBack) {
    Floor();
    world.Create(400, kFloor, "obj_player_test");
    CInstance* giant = Walker(100, kFloor - 16, "obj_mushlet_the_terrible");
    for (int step = 0; step < 99; ++step) world.Step(1);
    EXPECT_EQ(Real(At(giant).hspeed), 0);
    world.Step(1);
    EXPECT_NEAR(Real(At(giant).hspeed), 0.375, 1e-6);
    BossStomp(giant);
    EXPECT_EQ(Var(giant, v::xscale), 2);
    EXPECT_EQ(Var(giant, v::yscale), 0.5);
    EXPECT_EQ(Real(At(giant).sprite_index), kGiantSquashed);
    EXPECT_EQ(Real(At(giant).hspeed), 0);
    EXPECT_EQ(StepsUntil(giant, 2), 32);
    const int spring = StepsUntil(giant, 3);
    EXPECT_GE(spring, 9);
    EXPECT_LE(spring, 12);
    EXPECT_EQ(Var(giant, v::xscale), 1);
    EXPECT_EQ(Var(giant, v::yscale), 1);
    EXPECT_EQ(StepsUntil(giant, 0), 32);
    EXPECT_NEAR(Real(At(giant).hspeed), 3.0 / 7, 1e-6);
}

// The eighth stomp: it springs back, then swells 8 steps to 16 pixels up, shrinks 0.016 a step
// turning 8 degrees a step, and goes in a puff of smoke.
TEST_F(GiantWalker, TheEighthStompDefeatsIt) {
    Floor();
    CInstance* giant = Walker(100, kFloor - 16, "obj_mushlet_the_terrible");
    const Value id = Id(giant);
    for (int stomp = 0; stomp < 7; ++stomp) {
        At(giant)[v::stomp] = 0;  // as its walk after each spring allows the next
        BossStomp(giant);
    }
    EXPECT_EQ(Var(giant, v::hp), 1);
    At(giant)[v::stomp] = 0;
    BossStomp(giant);
    EXPECT_EQ(Var(giant, v::hp), 0);
    EXPECT_EQ(Var(giant, v::stomp), -1);
    EXPECT_EQ(Var(giant, v::state), 1);
    ASSERT_GT(StepsUntil(giant, 4), 0);
    int swell = 0;
    while (Var(giant, v::state) == 4 && swell < 20) {
        world.Step(1);
        ++swell;
    }
    // Eight steps up to 1.72; the step that ends the swell takes the first of the shrink.
    EXPECT_EQ(swell, 8);
    EXPECT_EQ(Var(giant, v::ps_y), -16);
    EXPECT_NEAR(Var(giant, v::xscale), 1.72 - 0.016, 1e-6);
    EXPECT_EQ(Var(giant, v::angle), 8);
    const double angle = Var(giant, v::angle), scale = Var(giant, v::xscale);
    world.Step(1);
    EXPECT_EQ(Var(giant, v::angle), angle + 8);
    EXPECT_NEAR(Var(giant, v::xscale), scale - 0.016, 1e-9);
    int shrink = 0;
    while (Exists(id) && shrink < 200) {
        world.Step(1);
        ++shrink;
    }
    EXPECT_FALSE(Exists(id));
    EXPECT_GT(shrink, 100);
    EXPECT_EQ(SmokeSprites(), (std::vector<double>{kGiantPuff}));
}
