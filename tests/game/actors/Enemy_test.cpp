// The enemy parent: protocol defaults, spawn facing, the stomped state and its removal, the
// G-switch coin (and no switch without a level controller), facing from motion, turning at other
// enemies and at ledges.
#include "ActorWorld.h"

using namespace actors_test;

namespace {
class Enemy : public ActorWorld {
protected:
    CInstance* Make(double x, double y) { return world.Create(float(x), float(y), "obj_enemy_test"); }
    static std::vector<CInstance*> Coins() {
        std::vector<CInstance*> coins;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_coin_silver)) coins.push_back(self.AsInstance());
        return coins;
    }
};
constexpr int kBeginStep = 1, kStomped = 11, kTurnAtEnemies = 12, kTurnAtLedges = 16;
}  // namespace

TEST_F(Enemy, CreateSetsTheProtocolDefaultsThenThePhysics) {
    CInstance* e = Make(100, 100);
    EXPECT_EQ(Value(At(e)[v::vulnerable]).Real(), 0);
    EXPECT_EQ(Value(At(e)[v::stomp]).Real(), 0);
    EXPECT_EQ(Value(At(e)[v::edible]).Real(), 0);
    EXPECT_EQ(Value(At(e)[v::xscale]).Real(), -1);
    EXPECT_TRUE(At(e)[v::enemyturn] == true);
    EXPECT_EQ(Value(At(e)[v::deathsprite]).Real(), 526);
    EXPECT_EQ(Value(At(e)[v::stompsprite]).Real(), 532);
    EXPECT_TRUE(At(e)[v::slope] == false);
    EXPECT_EQ(Value(At(e)[v::strength]).Real(), 0);
}

// Towards the first player, left without one; a speed already set is kept.
TEST_F(Enemy, SpawnFacing) {
    struct Case {
        double playerX;  // no player when negative
        double hspeed, expect;
    } cases[] = {{-1, 0, -0.5}, {50, 0, -0.5}, {100, 0, 0.5}, {150, 0, 0.5}, {50, 1, 1}, {150, -2, -2}};
    for (const Case& c : cases) {
        CInstance* player = c.playerX >= 0 ? world.Create(float(c.playerX), 0, "obj_player_test") : nullptr;
        CInstance* e = Make(100, 100);
        At(e).hspeed = c.hspeed;
        world.RunEvent(e, kAlarm, 10);
        EXPECT_EQ(At(e).hspeed.Real(), c.expect) << c.playerX << " " << c.hspeed;
        for (CInstance* m : {player, e})
            if (m) bi::instance_destroy(Id(m));
    }
}

// Stomped: flattened, still, out of reach of most attacks, removed by its alarm 20 steps later.
TEST_F(Enemy, StompedStateAndRemoval) {
    Block("obj_solid", 60, 100, 80, 16);
    CInstance* e = Make(100, 100);
    const Value id = Id(e);
    At(e).hspeed = -0.5;
    At(e).image_speed = 1;
    world.RunEvent(e, kOther, kStomped);
    EXPECT_EQ(At(e).sprite_index.Real(), 532);
    EXPECT_EQ(At(e).image_speed.Real(), 0);
    EXPECT_EQ(Value(At(e)[v::vulnerable]).Real(), 100);
    EXPECT_EQ(Value(At(e)[v::stomp]).Real(), -1);
    EXPECT_EQ(Value(At(e)[v::edible]).Real(), 3);
    EXPECT_EQ(At(e).hspeed.Real(), 0);
    world.Step(19);
    ASSERT_TRUE(bi::instance_exists(id).Truthy());
    EXPECT_EQ(At(e).x.Real(), 100);
    world.Step(1);
    EXPECT_FALSE(bi::instance_exists(id).Truthy());
}

// With the switch on the enemy becomes a coin at its rounded centre, 8 up and one more, hopping
// away from the player; off, or with no level controller, nothing happens.
TEST_F(Enemy, GSwitchTurnsEnemiesIntoCoins) {
    struct Case {
        bool controller;
        double gswitchon;
        double playerX;  // no player when negative
        bool converted;
        double hspeed;
    } cases[] = {{true, 1, -1, true, 0.5},   {true, 1, 99.5, true, -0.5}, {true, 1, 99, true, 0.5},
                 {true, 0, -1, false, 0},    {false, 1, -1, false, 0}};
    for (const Case& c : cases) {
        CInstance* control = c.controller ? world.Create(0, 0, "obj_levelcontrol") : nullptr;
        if (control) At(control)[v::gswitchon] = c.gswitchon;
        CInstance* player = c.playerX >= 0 ? world.Create(float(c.playerX), 0, "obj_player_test") : nullptr;
        CInstance* e = Make(100, 100);  // box 92..107 by 84..99: the coin at (199 / 2, 183 / 2 - 8 - 1)
        const Value id = Id(e);
        world.RunEvent(e, kStep, kBeginStep);
        EXPECT_EQ(!bi::instance_exists(id).Truthy(), c.converted) << c.controller << " " << c.gswitchon;
        const std::vector<CInstance*> coins = Coins();
        ASSERT_EQ(coins.size(), c.converted ? 1u : 0u) << c.controller << " " << c.gswitchon;
        for (CInstance* coin : coins) {
            EXPECT_EQ(At(coin).x.Real(), 99.5);
            EXPECT_EQ(At(coin).y.Real(), 82.5);
            EXPECT_EQ(At(coin).vspeed.Real(), -4);
            EXPECT_EQ(At(coin).hspeed.Real(), c.hspeed) << c.playerX;
            bi::instance_destroy(Id(coin));
        }
        for (CInstance* m : {control, player})
            if (m) bi::instance_destroy(Id(m));
        if (bi::instance_exists(id).Truthy()) bi::instance_destroy(id);
    }
}

// The facing follows the sign of the speed; a speed within the runtime's tolerance of 0 keeps it.
TEST_F(Enemy, FacingFollowsTheMotion) {
    struct Case {
        double hspeed, before, expect;
    } cases[] = {{0.5, -1, 1}, {-0.5, 1, -1}, {0.000001, 1, 1}, {0, -1, -1}};
    for (const Case& c : cases) {
        CInstance* e = Make(100, 100);
        At(e)[v::xscale] = c.before;
        At(e).hspeed = c.hspeed;
        world.Step(1);  // the step's inherited physics needs the engine's own event dispatch
        EXPECT_EQ(Value(At(e)[v::xscale]).Real(), c.expect) << c.hspeed;
        bi::instance_destroy(Id(e));
    }
}

// Overlapping enemies walk apart at their own pace; equal centres send the greater id right; an
// enemy of 99 or more turns nobody, and one that does not turn walks on.
TEST_F(Enemy, TurnsAtOtherEnemies) {
    struct Case {
        double otherX, otherVulnerable;
        bool enemyturn;
        double expect;  // of the first, walking at -0.5
    } cases[] = {{104, 0, true, -0.5}, {96, 0, true, 0.5},  {96, 98, true, 0.5}, {96, 99, true, -0.5},
                 {96, 0, false, -0.5}, {100, 0, true, -0.5}};
    for (const Case& c : cases) {
        CInstance* first = Make(100, 100);
        CInstance* second = Make(c.otherX, 100);
        At(first).hspeed = -0.5;
        At(first)[v::enemyturn] = c.enemyturn;
        At(second)[v::vulnerable] = c.otherVulnerable;
        world.RunEvent(first, kOther, kTurnAtEnemies);
        EXPECT_EQ(At(first).hspeed.Real(), c.expect) << c.otherX << " " << c.otherVulnerable << " " << c.enemyturn;
        // Equal centres: the later, greater id goes right.
        if (c.otherX == 100) {
            At(second).hspeed = -0.5;
            world.RunEvent(second, kOther, kTurnAtEnemies);
            EXPECT_EQ(At(second).hspeed.Real(), 0.5);
        }
        bi::instance_destroy(Id(first));
        bi::instance_destroy(Id(second));
    }
}

// On the ground, a leading foot with no floor or slope within 12 rows under it turns the enemy
// and undoes the step's move; in the air it never turns.
TEST_F(Enemy, TurnsAtLedges) {
    struct Case {
        double floorX, floorW;  // the floor under the enemy, from its top at 100
        const char* floor;
        double hspeed, gravity;
        double expectHspeed, expectX;
    } cases[] = {
        {96, 40, "obj_semisolid", -1, 0, 1, 98},       // no floor under the left foot (x 95)
        {94, 40, "obj_semisolid", -1, 0, -1, 100},     // the left foot stands
        {64, 40, "obj_semisolid", 1, 0, -1, 98},       // no floor under the right foot (x 104)
        {64, 48, "obj_slopeparent", 1, 0, 1, 100},     // a slope under it
        {96, 40, "obj_semisolid", -1, 0.2, -1, 100},   // in the air: never
    };
    for (const Case& c : cases) {
        CInstance* floor = Block(c.floor, c.floorX, 100, c.floorW, 16);
        CInstance* e = Make(100, 100);
        At(e).xprevious = 98;
        At(e).hspeed = c.hspeed;
        At(e).gravity = c.gravity;
        world.RunEvent(e, kOther, kTurnAtLedges);
        EXPECT_EQ(At(e).hspeed.Real(), c.expectHspeed) << c.floorX << " " << c.hspeed << " " << c.gravity;
        EXPECT_EQ(At(e).x.Real(), c.expectX) << c.floorX << " " << c.hspeed << " " << c.gravity;
        bi::instance_destroy(Id(floor));
        bi::instance_destroy(Id(e));
    }
}
