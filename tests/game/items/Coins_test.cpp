// The plain coin, the coin on stand-by and the loose coin; and one table of which counters each
// way of collecting any coin raises.
#include "FormsCoinsWorld.h"

#include <functional>

using namespace items_test;

namespace {
class Coins : public FormsCoinsWorld {
public:
    // For the cases' set-up, which runs outside the test's own body.
    using FormsCoinsWorld::Make;
    using FormsCoinsWorld::Player;
    using FormsCoinsWorld::Probe;
};
}  // namespace

// Touched by a player in any form, a plain coin becomes a block coin at its middle leaping at 4.5.
TEST_F(Coins, APlainCoinTouchedBecomesALeapingBlockCoin) {
    for (double powerup : {0, 1, 2, 3}) {
        G[v::powerup] = powerup;
        CInstance* coin = Make("obj_coin", 100, 60);
        Player(108, 80);
        world.Step(1);
        EXPECT_FALSE(Alive(coin)) << powerup;
        ASSERT_EQ(Count(obj::obj_blockcoin), 1) << powerup;
        EXPECT_EQ(First(obj::obj_blockcoin).x.Real(), 108) << powerup;
        EXPECT_EQ(First(obj::obj_blockcoin).y.Real(), 68) << powerup;
        EXPECT_DOUBLE_EQ(First(obj::obj_blockcoin).vspeed.Real(), -4.5) << powerup;
        ClearAll();
    }
}

// A block takes a coin it overlaps only while it moves, up or down; the block coin keeps its own
// 3.5. A loose coin that is still rising passes through even a moving block.
TEST_F(Coins, ABlockCollectsOnlyWhileMoving) {
    struct Case {
        const char* coin;
        double blockSpeed, coinSpeed;
        bool collected;
    } cases[] = {
        {"obj_coin", 0, 0, false},     {"obj_coin", -2, 0, true},     {"obj_coin", 1, 0, true},
        {"obj_coin_alt", 0, 0, false}, {"obj_coin_alt", -2, 0, true}, {"obj_coin_alt", -2, -1, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::string(c.coin) + " block " + std::to_string(c.blockSpeed) + " coin " +
                                 std::to_string(c.coinSpeed);
        Probe(64, 96, c.blockSpeed);
        const bool loose = std::string(c.coin) == "obj_coin_alt";
        CInstance* coin = Make(c.coin, loose ? 72 : 64, 84);
        At(coin).vspeed = c.coinSpeed;
        world.Step(1);
        EXPECT_EQ(Alive(coin), !c.collected) << what;
        ASSERT_EQ(Count(obj::obj_blockcoin), c.collected ? 1 : 0) << what;
        if (c.collected) EXPECT_DOUBLE_EQ(First(obj::obj_blockcoin).vspeed.Real(), -3.5) << what;
        ClearAll();
    }
}

// A POW blast knocks a plain coin loose at its middle, a random way sideways, blinking at 240 and
// gone at 300, paying with a pop-up.
TEST_F(Coins, APowBlastKnocksACoinLoose) {
    for (int n = 0; n < 8; ++n) {
        CInstance* coin = Make("obj_coin", 100, 60);
        CInstance* blast = Make("obj_powblock_killer", 108, 68);  // grown, over the coin's middle
        At(blast).image_xscale = 1;
        At(blast).image_yscale = 1;
        world.Step(1);
        EXPECT_FALSE(Alive(coin)) << n;
        ASSERT_EQ(Count(obj::obj_coin_alt), 1) << n;
        txl::Instance loose = First(obj::obj_coin_alt);
        EXPECT_GE(loose.hspeed.Real(), -1) << n;
        EXPECT_LE(loose.hspeed.Real(), 1) << n;
        EXPECT_EQ(loose.xstart.Real(), 108) << n;
        EXPECT_EQ(loose.ystart.Real(), 68) << n;
        EXPECT_EQ(Value(loose.alarm[0]).Real(), 240) << n;
        EXPECT_EQ(Value(loose.alarm[1]).Real(), 300) << n;
        EXPECT_FALSE(Value(loose[v::nopoints]).Truthy()) << n;
        EXPECT_FALSE(Value(loose[v::swimming]).Truthy()) << n;
        ClearAll();
    }
}

// A loose coin shows for 239 steps, blinks every step from the 240th and is gone at the 300th; one
// whose alarms its creator disarmed stays.
TEST_F(Coins, ALooseCoinBlinksAndVanishes) {
    Floor(120);
    CInstance* coin = Make("obj_coin_alt", 100, 100);
    CInstance* kept = Make("obj_coin_alt", 200, 100);
    At(kept).alarm[0] = -1;
    At(kept).alarm[1] = -1;
    world.Step(239);
    EXPECT_TRUE(Value(At(coin).visible).Truthy());
    for (int n = 240; n < 300; ++n) {
        world.Step(1);
        ASSERT_TRUE(Alive(coin)) << n;
        EXPECT_EQ(Value(At(coin).visible).Truthy(), n % 2 == 1) << n;
    }
    world.Step(1);
    EXPECT_FALSE(Alive(coin));
    EXPECT_TRUE(Alive(kept));
    EXPECT_TRUE(Value(At(kept).visible).Truthy());
}

// Collected directly: the coin sound, a 200-point pop-up 8 pixels left, or 10 points without one
// for a coin of no points; a sparkle 8 below.
TEST_F(Coins, ALooseCoinPaysAPopUpOrASilentTen) {
    for (bool nopoints : {false, true}) {
        CInstance* coin = Make("obj_coin_alt", 100, 60);
        At(coin)[v::nopoints] = nopoints;
        At(coin).gravity = 0;
        At(coin).vspeed = 0;
        Player(100, 80);
        world.Step(1);
        EXPECT_FALSE(Alive(coin)) << nopoints;
        EXPECT_TRUE(Playing(kCoinSound)) << nopoints;
        EXPECT_EQ(Score(), nopoints ? 10 : 200) << nopoints;
        ASSERT_EQ(Count(obj::obj_score), nopoints ? 0 : 1) << nopoints;
        if (!nopoints) EXPECT_NEAR(First(obj::obj_score).x.Real(), 92, 1e-9);
        ASSERT_EQ(Count(obj::obj_sparkle), 1) << nopoints;
        ClearAll();
        txl::SetBuiltinGlobal(v::score, 0);
    }
}

// A coin made from stand-by turns in step with the first coin of the room, or keeps its own frame
// (the first) when it is the only one.
TEST_F(Coins, AStandByCoinTakesTheFirstCoinsFrame) {
    for (bool another : {true, false}) {
        CInstance* first = another ? Make("obj_coin", 40, 40) : nullptr;
        if (first) At(first).image_index = 2;
        CInstance* standby = Make("obj_coinchange", 100, 60);
        At(standby).alarm[0] = 1;
        world.Step(1);
        EXPECT_FALSE(Alive(standby)) << another;
        ASSERT_EQ(Count(obj::obj_coin), another ? 2 : 1) << another;
        const Value made = bi::instance_find({obj::obj_coin, another ? 1 : 0});
        EXPECT_EQ(txl::Of(made).x.Real(), 100);
        EXPECT_NEAR(txl::Of(made).image_index.Real(), another ? At(first).image_index.Real() : 0, 1e-6) << another;
        ClearAll();
    }
}

// Which counters each way of collecting raises: the purse, the statistics' total (only through a
// block coin), the visit's count on the controller and every warp's.
TEST_F(Coins, EachCollectionRaisesItsCounters) {
    struct Case {
        const char* path;
        std::function<void(Coins&)> set;
        int steps;
        double coins, total, controller, warps;
    } cases[] = {
        {"plain coin, player", [](Coins& t) { t.Make("obj_coin", 100, 60), t.Player(108, 80); }, 1, 1, 1, 1, 1},
        {"plain coin, bumped block", [](Coins& t) { t.Make("obj_coin", 64, 84), t.Probe(64, 96, -2); }, 1, 1, 1, 1, 1},
        {"loose coin, player", [](Coins& t) { t.Make("obj_coin_alt", 100, 60), t.Player(100, 80); }, 1, 1, 0, 1, 1},
        {"loose coin, bumped block", [](Coins& t) { t.Make("obj_coin_alt", 72, 84), t.Probe(64, 96, -2); }, 1, 1, 1, 1, 1},
        {"10-coin, player", [](Coins& t) { t.Make("obj_coin_10", 100, 60), t.Player(108, 80); }, 1, 10, 0, 10, 10},
        {"10-coin, still block", [](Coins& t) { t.Make("obj_coin_10", 64, 84), t.Probe(64, 96, 0); }, 1, 10, 0, 0, 0},
        {"5-coin spot, player", [](Coins& t) { t.Make("obj_coin_5", 100, 60), t.Player(108, 80); }, 40, 5, 5, 5, 5},
        {"ace coin, player", [](Coins& t) { t.Make("obj_coin_ace", 100, 60), t.Player(108, 80); }, 1, 1, 0, 1, 1},
        {"ace coin, still block", [](Coins& t) { t.Make("obj_coin_ace", 64, 84), t.Probe(64, 96, 0); }, 1, 1, 0, 0, 0},
        {"silver coin, player", [](Coins& t) { t.Make("obj_coin_silver", 100, 60), t.Player(100, 80); }, 1, 1, 0, 1, 1},
        {"P-coin shown, player",
         [](Coins& t) { At(t.Make("obj_coin_p", 100, 60)).visible = true, t.Player(108, 80); }, 1, 1, 0, 1, 1},
        {"P-coin shown, bumped block",
         [](Coins& t) { At(t.Make("obj_coin_p", 64, 84)).visible = true, t.Probe(64, 96, -2); }, 1, 1, 1, 1, 1},
        {"P-coin hidden, player", [](Coins& t) { t.Make("obj_coin_p", 100, 60), t.Player(108, 80); }, 1, 0, 0, 0, 0},
        {"outline, player", [](Coins& t) { t.Make("obj_coin_outline", 100, 60), t.Player(108, 80); }, 40, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CInstance* controller = Controller();
        CInstance* warp = Warp();
        G[v::coins] = 0;
        G[v::totalcoins] = 0;
        G[v::dcoins] = bi::ds_map_create();
        c.set(*this);
        world.Step(1);
        // The touch is done: a player left standing would take the coin an outline fills into.
        Clear({obj::obj_playerparent});
        world.Step(c.steps - 1);
        EXPECT_EQ(G[v::coins], Value(c.coins)) << c.path;
        EXPECT_EQ(G[v::totalcoins], Value(c.total)) << c.path;
        EXPECT_EQ(Num(controller, v::coins), c.controller) << c.path;
        EXPECT_EQ(Num(warp, v::coins), c.warps) << c.path;
        bi::ds_map_destroy(G[v::dcoins]);
        ClearAll();
    }
}
