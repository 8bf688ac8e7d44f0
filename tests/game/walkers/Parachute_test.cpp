// The parachuting walkers (round walker and bomb, one body): a slow random drift toward the player
// (left with none), a slow fall, and on the ground the parachute folding 0.5 a step to 16 before
// each walks as the walker of its kind.
#include "WalkerWorld.h"

#include <string>

using namespace walkers_test;

namespace {
constexpr int kVertical = 14;
class Parachute : public WalkerWorld {};
}  // namespace

TEST_F(Parachute, ItDriftsTowardThePlayer) {
    struct Case {
        bool player;
        double playerX, hspeed;
        double low, high, xscale;
    } cases[] = {
        {false, 0, 0, -0.5, 0, -1}, {true, 60, 0, -0.5, 0, -1}, {true, 100, 0, 0, 0.5, 1},
        {true, 160, 0, 0, 0.5, 1},  {true, 160, -0.25, -0.25, -0.25, -7},  // moving already: kept
    };
    for (const Case& c : cases) {
        if (c.player) world.Create(float(c.playerX), 40, "obj_walker_player");
        for (int n = 0; n < 20; ++n) {
            CInstance* w = Walker(100, 100, n % 2 ? "obj_fusebo_parachute" : "obj_roundlet_parachute");
            At(w).hspeed = c.hspeed;
            At(w)[v::xscale] = -7;
            Perform(w, kAlarm, 10);
            const std::string label = std::to_string(c.player) + " " + std::to_string(c.playerX);
            EXPECT_GE(Real(At(w).hspeed), c.low) << label;
            EXPECT_LE(Real(At(w).hspeed), c.high) << label;
            EXPECT_EQ(Var(w, v::xscale), c.xscale) << label;
            bi::instance_destroy(Id(w));
        }
        ClearAll();
    }
}

// In the air its fall is capped at 0.5 (0.125 swimming); a rise is kept.
TEST_F(Parachute, ItFallsSlowly) {
    struct Case {
        bool water;
        double vspeed, after, gravity;
    } cases[] = {{false, 3, 0.5, 0.2}, {true, 3, 0.125, 0.1}, {false, -2, -2, 0.2}, {false, 0.3, 0.3, 0.2}};
    for (const Case& c : cases) {
        CInstance* w = Walker(100, 100, "obj_fusebo_parachute");
        At(w)[v::swimming] = c.water;
        At(w).vspeed = c.vspeed;
        Perform(w, kOther, kVertical);
        EXPECT_NEAR(Real(At(w).vspeed), c.after, 1e-5) << c.water << " " << c.vspeed;
        EXPECT_NEAR(Real(At(w).gravity), c.gravity, 1e-6) << c.water << " " << c.vspeed;
        ClearAll();
    }
}

// Parachuting, each kind lands, folds in 33 steps after the landing step and 30 steps later is the
// walker of its kind where it stood: the bomb a cannon bomb that sets off at the player.
TEST_F(Parachute, ItLandsFoldsAndWalks) {
    struct Case {
        const char* parachute;
        int32_t into;
    } cases[] = {{"obj_roundlet_parachute", obj::obj_roundlet}, {"obj_fusebo_parachute", obj::obj_fusebo_cannon}};
    for (const Case& c : cases) {
        Floor();
        CInstance* w = Walker(100, 150, c.parachute);
        const Value id = Id(w);
        int frame = 0;
        while (Var(w, v::ready) == 0 && frame < 600) {
            world.Step(1);
            ++frame;
            EXPECT_LE(Real(At(w).vspeed), 0.7) << c.parachute << " " << frame;  // 0.5, plus the step's gravity
        }
        ASSERT_EQ(Var(w, v::ready), 1) << c.parachute;
        EXPECT_EQ(Var(w, v::para_y), 0) << c.parachute;
        EXPECT_EQ(Real(At(w).hspeed), 0) << c.parachute;
        world.Step(32);
        EXPECT_EQ(Var(w, v::para_y), 16) << c.parachute;
        EXPECT_EQ(Var(w, v::ready), 1) << c.parachute;
        world.Step(1);
        EXPECT_EQ(Var(w, v::ready), 2) << c.parachute;
        EXPECT_EQ(Real(At(w).alarm[0]), 30) << c.parachute;
        const double x = Real(At(w).x), y = Real(At(w).y);
        world.Step(29);
        EXPECT_TRUE(Exists(id)) << c.parachute;
        world.Step(1);
        EXPECT_FALSE(Exists(id)) << c.parachute;
        CInstance* walker = First(c.into);
        ASSERT_NE(walker, nullptr) << c.parachute;
        EXPECT_EQ(Real(At(walker).xstart), x) << c.parachute;
        EXPECT_EQ(Real(At(walker).ystart), y) << c.parachute;
        ClearAll();
    }
}
