// The block coin: counted once where it appears, gone on its way down with ten points and a
// sparkle.
#include "ItemsWorld.h"

using namespace items_test;

namespace {
class BlockCoin : public ItemsWorld {};
}  // namespace

// With and without a controller and warps: each counter that exists grows by one at creation.
TEST_F(BlockCoin, ACoinCountsOnceEverywhere) {
    struct Case {
        bool controller;
        int warps;
    } cases[] = {{true, 2}, {true, 0}, {false, 1}, {false, 0}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.controller ? "controller" : "no controller") + ", warps " +
                                 std::to_string(c.warps);
        CInstance* control = c.controller ? Controller() : nullptr;
        for (int w = 0; w < c.warps; ++w) At(Make("obj_warpparent", 16 * w, 0))[v::coins] = 5;
        G[v::coins] = 7;
        G[v::totalcoins] = 70;
        CInstance* coin = Make("obj_blockcoin", 72, 80);
        EXPECT_EQ(G[v::coins], Value(8)) << what;
        EXPECT_EQ(G[v::totalcoins], Value(71)) << what;
        if (control) EXPECT_EQ(Num(control, v::coins), 1) << what;
        txl::Instance self{nullptr};
        TXL_WITH(Value(obj::obj_warpparent)) EXPECT_EQ(Value(self[v::coins]).Real(), 6) << what;
        EXPECT_TRUE(Playing(kCoinSound)) << what;
        EXPECT_DOUBLE_EQ(At(coin).vspeed.Real(), -3.5) << what;
        EXPECT_FLOAT_EQ(float(At(coin).gravity.Real()), 0.2f) << what;
        // The flight changes no count.
        world.Step(60);
        EXPECT_FALSE(Alive(coin)) << what;
        EXPECT_EQ(G[v::coins], Value(8)) << what;
        if (control) EXPECT_EQ(Num(control, v::coins), 1) << what;
        Clear({obj::obj_controller, obj::obj_warpparent, obj::obj_score, obj::obj_sparkle});
        bi::audio_stop_all();
    }
}

// Rising, then falling: it goes in the first step it is falling lower than 8 pixels above its
// start, never back at the start, leaving a 10-point pop-up at its x - 8 and one sparkle 8 below.
TEST_F(BlockCoin, TheCoinGoesOnItsWayDown) {
    CInstance* coin = Make("obj_blockcoin", 72, 80);
    double lastY = 80;
    int steps = 0;
    while (Alive(coin) && steps < 100) {
        lastY = At(coin).y.Real();
        EXPECT_EQ(Count(obj::obj_sparkle), 0) << "step " << steps;
        world.Step(1);
        ++steps;
    }
    ASSERT_FALSE(Alive(coin));
    EXPECT_GT(steps, 30);
    EXPECT_LT(lastY, 80);
    ASSERT_EQ(Count(obj::obj_sparkle), 1);
    EXPECT_GT(First(obj::obj_sparkle).ystart.Real(), 72 + 8);
    EXPECT_EQ(First(obj::obj_sparkle).xstart.Real(), 72);
    ASSERT_EQ(Count(obj::obj_score), 1);
    EXPECT_EQ(First(obj::obj_score).xstart.Real(), 64);
    EXPECT_EQ(Score(), 10);
}
