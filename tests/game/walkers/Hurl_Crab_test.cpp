// The rock-throwing crab and its rock: no throw with the player within 32 pixels (32 itself, to
// the runtime's epsilon, is far enough) or in the air; the rock leaves at the top of the hop ahead
// of the crab; its first wall knocks it back once, harmless and falling.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kCrabWindUp = 9057, kCrabNormal = 9056;

class HurlCrab : public WalkerWorld {
protected:
    void SetUp() override {
        WalkerWorld::SetUp();
        View();
    }
    void TearDown() override {
        ClearAll();
        Clear({obj::obj_hurlcrab_rock});
        WalkerWorld::TearDown();
    }
};
}  // namespace

TEST_F(HurlCrab, ItThrowsOnlyWithThePlayerNotBesideItAndOnTheGround) {
    struct Case {
        bool player;
        double offset;  // the player's x less the crab's
        double gravity;
        bool windsUp;
    } cases[] = {
        {true, 32, 0, true},        {true, -32, 0, true},       {true, 31.9, 0, false}, {true, -31.9, 0, false},
        {true, 31.999995, 0, true}, {true, -31.999995, 0, true}, {true, 0, 0, false},    {true, 100, 0.2, false},
        {false, 0, 0, false},
    };
    for (const Case& c : cases) {
        if (c.player) world.Create(float(100 + c.offset), 60, "obj_player_test");
        if (c.player) At(First(obj::obj_playerparent)).x = 100 + c.offset;  // exactly, not as a float
        CInstance* crab = Walker(100, 100, "obj_hurlcrab");
        At(crab).gravity = c.gravity;
        Perform(crab, kAlarm, 0);
        EXPECT_EQ(Real(At(crab).sprite_index) == kCrabWindUp, c.windsUp) << c.offset << " " << c.gravity;
        EXPECT_EQ(Real(At(crab).alarm[c.windsUp ? 1 : 0]), c.windsUp ? 30 : 1) << c.offset << " " << c.gravity;
        ClearAll();
    }
}

// Winding up, then the hop; past its top the rock leaves 11 ahead and 7 up at 1.75 the crab's
// way, the crab drifting back at 0.5 while in the air.
TEST_F(HurlCrab, TheRockLeavesAheadAtTheTopOfTheHop) {
    struct Case {
        double playerOffset, dir;
    } cases[] = {{100, 1}, {-100, -1}, {0.0001, 1}};
    for (const Case& c : cases) {
        Floor();
        world.Create(float(100 + c.playerOffset), 60, "obj_player_test");
        CInstance* crab = Walker(100, kFloor, "obj_hurlcrab");
        Perform(crab, kStep, 0);  // facing the player
        EXPECT_EQ(Var(crab, v::xscale), c.dir) << c.playerOffset;
        if (c.playerOffset == 0.0001) {
            ClearAll();
            continue;  // beside it: facing only
        }
        Perform(crab, kAlarm, 0);
        Perform(crab, kAlarm, 1);
        EXPECT_EQ(Real(At(crab).y), kFloor - 1);
        EXPECT_FLOAT_EQ(Real(At(crab).vspeed), -3.3);
        At(crab).gravity = 0.2;
        At(crab).vspeed = 0.1;  // past the top
        const double x = Real(At(crab).x), y = Real(At(crab).y);
        Perform(crab, kStep, 0);
        CInstance* rock = First(obj::obj_hurlcrab_rock);
        ASSERT_NE(rock, nullptr) << c.playerOffset;
        EXPECT_EQ(Real(At(rock).x), x + 11 * c.dir);
        EXPECT_EQ(Real(At(rock).y), y - 7);
        EXPECT_EQ(Real(At(rock).hspeed), 1.75 * c.dir);
        EXPECT_EQ(Var(rock, v::xscale), c.dir);
        EXPECT_EQ(Real(At(crab).sprite_index), kCrabNormal);
        EXPECT_EQ(Real(At(crab).hspeed), -0.5 * c.dir);
        EXPECT_EQ(Var(crab, v::jump), 0);
        ClearAll();
        Clear({obj::obj_hurlcrab_rock});
    }
}

// Thrown at a wall either way: one knock, back at a quarter of its speed, falling at 0.1; it hurts
// before and not after.
TEST_F(HurlCrab, TheRocksFirstWallKnocksItBackOnce) {
    struct Case {
        double x, hspeed, wallX;
    } cases[] = {{120, -1.75, 100}, {80, 1.75, 88}};
    for (const Case& c : cases) {
        Block("obj_solid", c.wallX, 80, 16, 32);
        CInstance* rock = world.Create(float(c.x), 96, "obj_hurlcrab_rock");
        At(rock).hspeed = c.hspeed;
        CInstance* player = world.Create(300, 60, "obj_player_test");
        Run(rock, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Var(player, v::hurts), 1);
        int knocks = 0;
        for (int step = 0; step < 40; ++step) {
            const double before = Var(rock, v::ready);
            world.Step(1);
            if (before == 0 && Var(rock, v::ready) == 1) ++knocks;
        }
        EXPECT_EQ(knocks, 1) << c.hspeed;
        EXPECT_EQ(Real(At(rock).hspeed), -c.hspeed / 4) << c.hspeed;
        EXPECT_FLOAT_EQ(Real(At(rock).gravity), 0.1) << c.hspeed;
        EXPECT_GT(Real(At(rock).vspeed), 0) << c.hspeed;
        Run(rock, kCollision, obj::obj_playerparent, player);
        EXPECT_EQ(Var(player, v::hurts), 1) << c.hspeed;
        ClearAll();
        Clear({obj::obj_hurlcrab_rock});
    }
}

// A standing crab never slides on the ground, even when its walk-on alarm rings; one told to walk
// follows the player.
TEST_F(HurlCrab, OnlyAWalkingCrabMovesOnTheGround) {
    for (const bool walk : {false, true}) {
        Floor();
        world.Create(300, kFloor, "obj_player_test");
        CInstance* crab = Walker(100, kFloor, "obj_hurlcrab");
        At(crab)[v::walk] = walk;
        At(crab)[v::xscale] = 1;
        for (int step = 0; step < 20; ++step) world.Step(1);
        Perform(crab, kAlarm, 2);
        world.Step(1);
        EXPECT_EQ(Real(At(crab).hspeed), walk ? 0.5 : 0) << walk;
        if (walk) EXPECT_GT(Real(At(crab).x), 100);
        else EXPECT_EQ(Real(At(crab).x), 100);
        ClearAll();
    }
}
