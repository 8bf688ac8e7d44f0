// The feather in the air: its rise, the pauses, the swings and their speed steps, the depth it
// takes once clear of the block, the creator's skip of the rise, and no catch on the way up.
#include "FormsCoinsWorld.h"

#include <algorithm>
#include <string>

using namespace items_test;

namespace {
class FeatherSprout : public FormsCoinsWorld {
protected:
    // Made as the game makes it, at the depth its row gives.
    CInstance* Sprout(double x, double y) {
        CInstance* s = txl::Of(scr::instance_create({x, y, obj::obj_feather_sprout})).AsInstance();
        ids[s] = Id(s);
        return s;
    }
    bool InSolid(CInstance* s) {
        txl::Instance self{nullptr};
        bool in = false;
        TXL_WITH(Id(s)) in = bi::place_meeting({self.x, self.y, obj::obj_solid}).Truthy();
        return in;
    }
    // The sway state, by name ("?" for none of them).
    std::string Action(CInstance* s) {
        for (const char* state : {"sprout", "nright", "right", "nleft", "left"})
            if (Value(At(s)[v::action]) == Value(state)) return state;
        return "?";
    }
};
}  // namespace

// It rises until more than 72 pixels above its start and stops there; 5 steps still; then one
// swing right 32 pixels wide, with the sideways speed growing by 0.06 over the first 16 pixels
// and shrinking by 0.0625 over the rest (the fall shrinking by 0.08, then 0.06), a pause, and a
// swing back left past its start, facing left.
TEST_F(FeatherSprout, ItRisesThenSwaysInSwingsThirtyTwoPixelsWide) {
    CInstance* s = Sprout(100, 150);
    int steps = 0;
    while (Action(s) == "sprout" && steps < 200) world.Step(1), ++steps;
    ASSERT_EQ(Action(s), "nright");
    EXPECT_LT(At(s).y.Real(), 150 - 72 + 0.01);
    EXPECT_GT(At(s).y.Real(), 150 - 72 - 3);
    EXPECT_EQ(At(s).vspeed.Real(), 0);
    EXPECT_EQ(At(s).gravity.Real(), 0);
    const double top = At(s).y.Real();
    for (int n = 0; n < 4; ++n) {
        world.Step(1);
        EXPECT_EQ(Action(s), "nright") << n;
        EXPECT_EQ(At(s).y.Real(), top) << n;
        EXPECT_EQ(At(s).hspeed.Real(), 0) << n;
    }
    // The swing starts at 0.5 sideways and 1.75 down, and this step's sway already acts on it.
    world.Step(1);
    ASSERT_EQ(Action(s), "right");
    EXPECT_NEAR(At(s).hspeed.Real(), 0.56, 1e-6);
    EXPECT_NEAR(At(s).vspeed.Real(), 1.67, 1e-6);
    double maxX = At(s).x.Real();
    while (Action(s) == "right" && steps < 400) {
        const double x = At(s).x.Real(), h = At(s).hspeed.Real(), vs = At(s).vspeed.Real();
        world.Step(1), ++steps;
        maxX = std::max(maxX, At(s).x.Real());
        if (Action(s) != "right") break;
        EXPECT_EQ(At(s).image_index.Real(), 0);
        // The sway reads x before the step's motion.
        EXPECT_NEAR(At(s).hspeed.Real() - h, x > 100 + 16 ? -0.0625 : 0.06, 1e-6) << x;
        EXPECT_NEAR(At(s).vspeed.Real() - vs, x > 100 + 16 ? -0.06 : -0.08, 1e-6) << x;
    }
    ASSERT_EQ(Action(s), "nleft");
    EXPECT_GT(maxX, 132);
    EXPECT_LT(maxX, 134);
    EXPECT_EQ(At(s).hspeed.Real(), 0);
    for (int n = 0; n < 5; ++n) world.Step(1);
    ASSERT_EQ(Action(s), "left");
    EXPECT_NEAR(At(s).hspeed.Real(), -0.56, 1e-6);
    while (Action(s) == "left" && steps < 600) {
        EXPECT_EQ(At(s).image_index.Real(), 1);
        world.Step(1), ++steps;
    }
    EXPECT_EQ(Action(s), "nright");
    EXPECT_LT(At(s).x.Real(), 100);
    EXPECT_GT(At(s).x.Real(), 98);
}

// Behind the blocks (10) while it overlaps a solid, in front (-2) from the first step it does not;
// a creator that set alarm[1] has it sway at once at -1, which it keeps.
TEST_F(FeatherSprout, ItComesInFrontOnceClearOfTheBlock) {
    Solid(92, 144);
    CInstance* s = Sprout(100, 150);
    EXPECT_EQ(At(s).depth.Real(), 10);
    int steps = 0;
    while (InSolid(s) && steps < 40) {
        EXPECT_EQ(At(s).depth.Real(), 10) << steps;
        world.Step(1), ++steps;
    }
    ASSERT_LT(steps, 40);
    // The step's motion took it clear; the next step's check finds it so.
    EXPECT_EQ(At(s).depth.Real(), 10);
    world.Step(1);
    EXPECT_EQ(At(s).depth.Real(), -2);
}

TEST_F(FeatherSprout, AlarmOneSkipsTheRise) {
    CInstance* s = Sprout(100, 150);
    At(s).alarm[1] = 1;
    At(s)[v::nopoints] = true;
    world.Step(1);
    EXPECT_EQ(Action(s), "nright");
    EXPECT_EQ(At(s).depth.Real(), -1);
    for (int n = 0; n < 4; ++n) {
        world.Step(1);
        EXPECT_EQ(At(s).y.Real(), 150) << n;
        EXPECT_EQ(Action(s), "nright") << n;
    }
    world.Step(1);
    EXPECT_EQ(Action(s), "right");
    EXPECT_EQ(At(s).depth.Real(), -1);
    EXPECT_NEAR(At(s).hspeed.Real(), 0.56, 1e-6);
}

// On the way up it cannot be caught; once swaying it can.
TEST_F(FeatherSprout, NotCaughtWhileRising) {
    CInstance* s = Sprout(100, 150);
    CInstance* p = Player(100, 165);
    world.Step(1);
    ASSERT_TRUE(Alive(s));
    EXPECT_EQ(Count(obj::obj_player_transform), 0);
    EXPECT_EQ(G[v::powerup], Value(0));
    At(s)[v::action] = "nleft";
    At(p).y = At(s).y;
    world.Step(1);
    EXPECT_FALSE(Alive(s));
    EXPECT_EQ(G[v::powerup], Value(3));
}
