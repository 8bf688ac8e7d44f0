// The red round walker: asleep facing the player, it wakes within 32 pixels (not while the whistle
// is blown) with the whistle sound and a hop; charging, it speeds up on the ground toward the
// player to 1.5 and springs back at full speed when turned; asleep, each idle loop lets a puff
// drift off. The bud walker turns at the edges of its ground, facing the new way a step late, and
// stays stopped once stopped. Both flip into the stunned body of their kind.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
constexpr double kRedIdle = 9513, kRedCharging = 9510, kRedStunned = 9506, kBudStunned = 9508;
constexpr double kWhistle = 1039;
constexpr double kWalkerY = kFloor - 16;  // round walkers hang from their top middle

class RedBud : public WalkerWorld {};
}  // namespace

TEST_F(RedBud, TheRedWalkerWakesWithin32) {
    struct Case {
        double playerDx;
        double whistle;
        bool wakes;
    } cases[] = {{32, 0, false}, {-32, 0, false}, {31.9, 0, true}, {-31.9, 0, true}, {0, 0, true}, {10, 1, false}};
    for (const Case& c : cases) {
        bi::audio_stop_all();
        G[v::whistle] = c.whistle;
        Floor();
        world.Create(float(100 + c.playerDx), 20, "obj_walker_player");  // far above: only x counts
        CInstance* w = Walker(100, kWalkerY, "obj_roundlet_red");
        Perform(w, kStep, 0);
        const std::string label = std::to_string(c.playerDx) + " " + std::to_string(c.whistle);
        EXPECT_EQ(Var(w, v::charge), c.wakes ? 1 : 0) << label;
        EXPECT_EQ(Real(At(w).sprite_index), c.wakes ? kRedCharging : kRedIdle) << label;
        EXPECT_NEAR(Real(At(w).vspeed), c.wakes ? -3 : 0, 1e-5) << label;
        EXPECT_EQ(bi::audio_is_playing(kWhistle).Truthy(), c.wakes) << label;
        EXPECT_EQ(Var(w, v::xscale), c.playerDx < 0 ? -1 : 1) << label;
        // Asleep under the whistle it does not charge either.
        if (!c.wakes) EXPECT_EQ(Real(At(w).hspeed), 0) << label;
        G[v::whistle] = 0;
        ClearAll();
    }
}

// From standing it takes 47 steps of ground to reach 1.5 toward the player (left with none), and
// faces that way.
TEST_F(RedBud, ItChargesToFullSpeedIn47Steps) {
    struct Case {
        bool player;
        double sign;
    } cases[] = {{true, 1}, {false, -1}};
    for (const Case& c : cases) {
        Floor();
        if (c.player) world.Create(600, 20, "obj_walker_player");
        CInstance* w = Walker(100, kWalkerY, "obj_roundlet_red");
        At(w)[v::charge] = 1;
        At(w).sprite_index = kRedCharging;
        world.Step(1);
        int steps = 1;
        while (std::abs(Real(At(w).hspeed)) < 1.5 - 1e-6 && steps < 100) {
            world.Step(1);
            ++steps;
        }
        EXPECT_EQ(steps, 47) << c.player;
        EXPECT_NEAR(Real(At(w).hspeed), 1.5 * c.sign, 1e-6) << c.player;
        EXPECT_EQ(Var(w, v::xscale), c.sign) << c.player;
        ClearAll();
    }
}

// Turned by a wall while charging right at 1.2, it springs back at 1.5 with a hop one pixel up.
TEST_F(RedBud, TurnedItSpringsBackAtFullSpeed) {
    Floor();
    world.Create(0, 20, "obj_walker_player");
    Block("obj_solid", 108, kFloor - 32, 16, 32);
    CInstance* w = Walker(100, kWalkerY, "obj_roundlet_red");
    At(w)[v::charge] = 1;
    At(w).hspeed = 1.2;
    Perform(w, kStep, 0);
    EXPECT_NEAR(Real(At(w).hspeed), -1.5, 1e-6);
    EXPECT_NEAR(Real(At(w).vspeed), -1.5, 1e-6);
    EXPECT_EQ(Real(At(w).y), kWalkerY - 1);
}

// Only an idle loop's end lets a puff drift off on its path.
TEST_F(RedBud, AsleepEachIdleLoopLetsAPuffGo) {
    for (const double sprite : {kRedIdle, kRedCharging}) {
        CInstance* w = Walker(100, 100, "obj_roundlet_red");
        At(w).sprite_index = sprite;
        Perform(w, kOther, kAnimationEnd);
        const std::vector<CInstance*> puffs = All(obj::obj_smoke);
        ASSERT_EQ(puffs.size(), sprite == kRedIdle ? 1u : 0u) << sprite;
        if (sprite == kRedIdle) {
            EXPECT_EQ(Real(At(puffs[0]).sprite_index), 9514);
            EXPECT_NEAR(Real(At(puffs[0]).image_speed), 0.05, 1e-6);
            EXPECT_EQ(Real(bi::variable_instance_get({Id(puffs[0]), "path_index"})), 9500);
            EXPECT_EQ(Real(At(puffs[0]).x), 100);
        }
        ClearAll();
    }
}

// Stomped or knocked, the red and bud walkers lie stunned in their own sprite.
TEST_F(RedBud, TheyFlipIntoTheirStunnedKind) {
    struct Case {
        const char* object;
        int event;
        double sprite, x, y;
    } cases[] = {{"obj_roundlet_red", kStomped, kRedStunned, 100, 100}, {"obj_roundlet_red", kKnocked, kRedStunned, 99.5, 98},
                 {"obj_mushbud", kStomped, kBudStunned, 100, 100},      {"obj_mushbud", kKnocked, kBudStunned, 99.5, 98}};
    for (const Case& c : cases) {
        CInstance* hitter = Actor(60, 100);
        CInstance* w = Walker(100, 100, c.object);
        At(w)[v::xscale] = -1;
        Run(w, kOther, c.event, hitter);
        CInstance* s = First(obj::obj_roundlet_held);
        ASSERT_NE(s, nullptr) << c.object << " " << c.event;
        EXPECT_EQ(Real(At(s).sprite_index), c.sprite) << c.object;
        EXPECT_EQ(Real(At(s).x), c.x) << c.object << " " << c.event;
        EXPECT_EQ(Real(At(s).y), c.y) << c.object << " " << c.event;
        EXPECT_EQ(Var(s, v::dir), -1) << c.object;
        ClearAll();
    }
}

// On a floating platform the bud walker paces between its edges and never falls; at a ledge turn it
// still faces the old way for that step.
TEST_F(RedBud, TheBudWalkerPacesItsPlatform) {
    Block("obj_solid", 60, kFloor, 80, 16);
    CInstance* w = Walker(100, kWalkerY, "obj_mushbud");
    double lowest = 1e9, highest = -1e9;
    int turns = 0;
    double was = 0;
    for (int frame = 0; frame < 600; ++frame) {
        world.Step(1);
        const double h = Real(At(w).hspeed);
        if (was != 0 && h != 0 && (h > 0) != (was > 0)) {
            ++turns;
            EXPECT_EQ(Var(w, v::xscale), was > 0 ? 1 : -1) << frame;  // still the old way
            world.Step(1);
            EXPECT_EQ(Var(w, v::xscale), h > 0 ? 1 : -1) << frame;
        }
        was = Real(At(w).hspeed);
        lowest = std::min(lowest, Real(At(w).bbox_left));
        highest = std::max(highest, Real(At(w).bbox_right));
        ASSERT_EQ(Real(At(w).y), kWalkerY) << frame;
    }
    EXPECT_GE(turns, 2);
    EXPECT_GE(lowest, 60 - 8);
    EXPECT_LE(highest, 139 + 8);
}

// Stopped on the ground, a bud walker stays stopped.
TEST_F(RedBud, AStoppedBudWalkerStaysStopped) {
    Floor();
    CInstance* w = Walker(100, kWalkerY, "obj_mushbud");
    world.Step(4);
    At(w).hspeed = 0;
    world.Step(20);
    EXPECT_EQ(Real(At(w).hspeed), 0);
}
