// The parachuting round walker: a slow random drift toward the player (left with none), a slow
// fall, and on the ground the parachute folding 0.5 a step to 16 before it walks as a round walker.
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
            CInstance* w = Walker(100, 100, "obj_roundlet_parachute");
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
        CInstance* w = Walker(100, 100, "obj_roundlet_parachute");
        At(w)[v::swimming] = c.water;
        At(w).vspeed = c.vspeed;
        Perform(w, kOther, kVertical);
        EXPECT_NEAR(Real(At(w).vspeed), c.after, 1e-5) << c.water << " " << c.vspeed;
        EXPECT_NEAR(Real(At(w).gravity), c.gravity, 1e-6) << c.water << " " << c.vspeed;
        ClearAll();
    }
}

// Landed, it stands; the landing step itself leaves the parachute, then 33 steps of folding to 16,
// then 30 steps to a plain round walker in its place.
TEST_F(Parachute, ItLandsFoldsAndWalks) {
    Floor();
    CInstance* w = Walker(100, 150, "obj_roundlet_parachute");
    const Value id = Id(w);
    int frame = 0;
    while (Var(w, v::ready) == 0 && frame < 600) {
        world.Step(1);
        ++frame;
        EXPECT_LE(Real(At(w).vspeed), 0.7) << frame;  // capped at 0.5, plus the step's gravity
    }
    ASSERT_EQ(Var(w, v::ready), 1);
    EXPECT_EQ(Var(w, v::para_y), 0);
    EXPECT_EQ(Real(At(w).hspeed), 0);
    world.Step(32);
    EXPECT_EQ(Var(w, v::para_y), 16);
    EXPECT_EQ(Var(w, v::ready), 1);
    world.Step(1);
    EXPECT_EQ(Var(w, v::ready), 2);
    EXPECT_EQ(Real(At(w).alarm[0]), 30);
    const double x = Real(At(w).x);
    world.Step(29);
    EXPECT_TRUE(Exists(id));
    world.Step(1);
    EXPECT_FALSE(Exists(id));
    CInstance* walker = First(obj::obj_roundlet);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(Real(At(walker).xstart), x);
}
