// The fire snake: a hop every 90 steps of rest, toward the player (left with none), lower in
// water, leaving one flame below its take-off spot; the flame blinks from 120 and goes at 240 and
// hurts on every touch; killed, the snake leaves smoke only.
#include "WalkerWorld.h"

using namespace walkers_test;

namespace {
constexpr double kSnakeSmoke = 9055;

class FireSnake : public WalkerWorld {
protected:
    void TearDown() override {
        ClearAll();
        Clear({obj::obj_firesnake_trail});
        WalkerWorld::TearDown();
    }
};
}  // namespace

TEST_F(FireSnake, AHopGoesTowardThePlayerAndLeavesAFlame) {
    struct Case {
        bool player;
        double playerX;
        bool water;
        double hspeed, vspeed;
    } cases[] = {
        {false, 0, false, -1, -3.5}, {true, 100, false, 1, -3.5}, {true, 99, false, -1, -3.5},
        {true, 160, false, 1, -3.5}, {true, 160, true, 1, -1.75}, {false, 0, true, -1, -1.75},
    };
    for (const Case& c : cases) {
        if (c.player) world.Create(float(c.playerX), 60, "obj_player_test");
        CInstance* snake = Walker(100, 150, "obj_firesnake");
        At(snake)[v::swimming] = c.water ? 1 : 0;
        Perform(snake, kAlarm, 0);
        EXPECT_EQ(Real(At(snake).hspeed), c.hspeed) << c.playerX << " " << c.water;
        EXPECT_EQ(Real(At(snake).vspeed), c.vspeed) << c.playerX << " " << c.water;
        EXPECT_EQ(Real(At(snake).y), 149);
        EXPECT_EQ(Var(snake, v::jumping), 1);
        const std::vector<CInstance*> flames = All(obj::obj_firesnake_trail);
        ASSERT_EQ(flames.size(), 1u);
        EXPECT_EQ(Real(At(flames[0]).x), 100);
        EXPECT_EQ(Real(At(flames[0]).y), 159);
        ClearAll();
        Clear({obj::obj_firesnake_trail});
    }
}

// On a floor with no player: rest 90, hop left, land and stop at once, rest 90 again from the
// landing; one flame per hop.
TEST_F(FireSnake, InPlayItRestsHopsAndLands) {
    Floor();
    CInstance* snake = Walker(200, kFloor, "obj_firesnake");
    std::vector<int> hops, landings;
    bool airborne = false;
    for (int step = 1; step <= 300; ++step) {
        const double before = Var(snake, v::jumping);
        world.Step(1);
        const double now = Var(snake, v::jumping);
        if (before == 0 && now == 1) hops.push_back(step);
        if (before == 1 && now == 0) {
            landings.push_back(step);
            EXPECT_EQ(Real(At(snake).hspeed), 0) << step;
        }
        airborne = now == 1;
        if (!airborne) EXPECT_EQ(Real(At(snake).hspeed), 0) << step;
    }
    ASSERT_GE(hops.size(), 2u);
    ASSERT_GE(landings.size(), 1u);
    EXPECT_EQ(hops[0], 90);
    EXPECT_GT(landings[0], hops[0]);
    EXPECT_EQ(hops[1], landings[0] + 90);
    EXPECT_EQ(All(obj::obj_firesnake_trail).size(), hops.size());
    EXPECT_LT(Real(At(snake).x), 200);
}

// Steady to step 119, then drawn on every other step, gone at 240; it hurts on every touch, also
// on a step it is not seen.
TEST_F(FireSnake, TheFlameBlinksThenGoesAndHurtsSeenOrNot) {
    CInstance* flame = world.Create(100, 100, "obj_firesnake_trail");
    const Value id = Id(flame);
    CInstance* player = world.Create(300, 60, "obj_player_test");
    std::vector<double> alphas;
    for (int step = 1; step <= 239; ++step) {
        world.Step(1);
        if (step >= 118 && step <= 122) alphas.push_back(Real(At(flame).image_alpha));
    }
    EXPECT_EQ(alphas, (std::vector<double>{1, 1, 0, 1, 0}));
    const double alpha = Real(At(flame).image_alpha);
    Run(flame, kCollision, obj::obj_playerparent, player);
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(Var(player, v::hurts), 1) << alpha;
}

// A shot is spent on it; an attack that kills it leaves smoke and no body.
TEST_F(FireSnake, KilledItLeavesOnlySmoke) {
    CInstance* snake = Walker(100, 100, "obj_firesnake");
    CInstance* shot = world.Create(100, 100, "obj_shot_test");
    At(shot)[v::strength] = 0;
    Run(snake, kCollision, obj::obj_projectileparent, shot);
    EXPECT_TRUE(Exists(Id(snake)));
    const Value id = Id(snake);
    Perform(snake, kOther, kKilled);
    EXPECT_FALSE(Exists(id));
    EXPECT_EQ(First(obj::obj_enemy_dead), nullptr);
    EXPECT_EQ(SmokeSprites(), (std::vector<double>{kSnakeSmoke}));
    CInstance* smoke = First(obj::obj_smoke);
    EXPECT_EQ(Real(At(smoke).x), 100);
    EXPECT_EQ(Real(At(smoke).y), 108);
}
