// The special coins: what each pays and where its sparkle and pop-up go, the ace coins' count and
// their memory for the visit, the silver chain, the 5-coin spot's release, the P-coin's switch and
// the outline's fill.
#include "Code_Error.h"
#include "FormsCoinsWorld.h"

#include <string>
#include <vector>

using namespace items_test;

namespace {
class SpecialCoins : public FormsCoinsWorld {
protected:
    double Lives(CInstance* controller) { return Num(controller, v::givelives); }
    // Taken by a player standing on it.
    void Take(const char* object, double x, double y) {
        Make(object, x, y);
        CInstance* p = Player(x + 8, y + 20);
        world.Step(1);
        At(p).x = -100;
    }
};
}  // namespace

// Each coin at a touch: its sound, the pop-up's place and worth, the sparkle's place.
TEST_F(SpecialCoins, EachCoinPaysAsItsKindSays) {
    struct Case {
        const char* object;
        bool big;  // the big-coin sound, else the coin sound
        double popX, popY;  // relative to where the coin stood when touched; 99: no pop-up
        double points;
        double sparkX, sparkY;
    } cases[] = {
        {"obj_coin_10", true, 0, 0, 100, 8, 8},
        {"obj_coin_ace", true, 0, 0, 1000, 8, 0},
        {"obj_coin_silver", false, -8, 0, 400, 0, 8},
        {"obj_coin_p", false, 99, 99, 10, 8, 8},
    };
    for (const Case& c : cases) {
        CInstance* coin = Make(c.object, 100, 60);
        if (std::string(c.object) == "obj_coin_p") At(coin).visible = true;
        At(coin).gravity = 0;
        const double x = At(coin).x.Real(), y = At(coin).y.Real();
        Player(108, 80);
        world.Step(1);
        EXPECT_FALSE(Alive(coin)) << c.object;
        EXPECT_EQ(Playing(Named("snd_coin_big")), c.big) << c.object;
        EXPECT_EQ(Playing(kCoinSound), !c.big) << c.object;
        EXPECT_EQ(Score(), c.points) << c.object;
        ASSERT_EQ(Count(obj::obj_score), c.popX == 99 ? 0 : 1) << c.object;
        if (c.popX != 99) {
            EXPECT_NEAR(First(obj::obj_score).x.Real(), x + c.popX, 1e-9) << c.object;
            // The silver coin falls under the physics until the touch.
            EXPECT_NEAR(First(obj::obj_score).y.Real(), y + c.popY, 0.5) << c.object;
        }
        ASSERT_EQ(Count(obj::obj_sparkle), 1) << c.object;
        EXPECT_NEAR(First(obj::obj_sparkle).xstart.Real(), x + c.sparkX, 1e-9) << c.object;
        EXPECT_NEAR(First(obj::obj_sparkle).ystart.Real(), y + c.sparkY, 0.5) << c.object;
        ClearAll();
        txl::SetBuiltinGlobal(v::score, 0);
    }
}

// Ace coins of a visit: 1000, 2000, 4000, 8000, then a life for the fifth and each one after;
// silver coins of a run: 400 up to 8000, then one, two and three lives, three from the ninth on.
TEST_F(SpecialCoins, AceCountsAndTheSilverChainGrow) {
    struct Reward {
        double points, lives;
    };
    const Reward aces[] = {{1000, 0}, {2000, 0}, {4000, 0}, {8000, 0}, {0, 1}, {0, 1}};
    const Reward silvers[] = {{400, 0}, {800, 0}, {1000, 0}, {2000, 0}, {4000, 0}, {8000, 0},
                              {0, 1},   {0, 2},   {0, 3},    {0, 3},    {0, 3}};
    for (const char* object : {"obj_coin_ace", "obj_coin_silver"}) {
        const bool ace = std::string(object) == "obj_coin_ace";
        CInstance* controller = Controller();
        At(controller)[v::givelives] = 0;
        const Reward* rewards = ace ? aces : silvers;
        const int n = ace ? 6 : 11;
        for (int i = 0; i < n; ++i) {
            txl::SetBuiltinGlobal(v::score, 0);
            const double livesBefore = Lives(controller);
            Take(object, 100 + 20 * i, 60);
            EXPECT_EQ(Score(), rewards[i].points) << object << " " << i + 1;
            EXPECT_EQ(Lives(controller) - livesBefore, rewards[i].lives) << object << " " << i + 1;
            Clear({obj::obj_playerparent, obj::obj_score, obj::obj_sparkle});
        }
        EXPECT_EQ(bi::ds_map_size(G[v::dcoins]).Real(), ace ? 6 : 0) << object;
        EXPECT_EQ(G[v::scoins], Value(ace ? 0 : 11)) << object;
        ClearAll();
    }
}

// Two ace coins taken in one step each keep their own key; the second pop-up is the larger.
TEST_F(SpecialCoins, TwoAceCoinsInOneStepCountTwice) {
    Make("obj_coin_ace", 100, 60);
    Make("obj_coin_ace", 100, 64);
    Player(108, 80);
    world.Step(1);
    EXPECT_EQ(bi::ds_map_size(G[v::dcoins]).Real(), 2);
    EXPECT_EQ(Score(), 3000);
    EXPECT_EQ(G[v::coins], Value(2));
}

// The spot releases its five block coins 1, 9, 17, 25 and 33 steps after the first touch, and
// goes with a sparkle after the last; further touches change nothing.
TEST_F(SpecialCoins, TheFiveCoinSpotReleasesFiveCoinsEightStepsApart) {
    CInstance* spot = Make("obj_coin_5", 100, 60);
    Player(108, 80);
    world.Step(1);
    EXPECT_EQ(Num(spot, v::ready), 1);
    std::vector<int> released;
    double before = 0;
    for (int step = 1; step <= 40; ++step) {
        world.Step(1);
        if (Value(G[v::totalcoins]).Real() > before) released.push_back(step);
        before = Value(G[v::totalcoins]).Real();
        if (step == 33) EXPECT_FALSE(Alive(spot));
        else if (step < 33) EXPECT_TRUE(Alive(spot)) << step;
    }
    EXPECT_EQ(released, (std::vector<int>{1, 9, 17, 25, 33}));
    EXPECT_EQ(G[v::coins], Value(5));
}

// A P-coin the switch hides is neither taken nor bumped; shown, it is, a bumped one rising as a
// block coin in the P-coin look.
TEST_F(SpecialCoins, APCoinCountsOnlyWhileShown) {
    CInstance* touched = Make("obj_coin_p", 100, 60);
    CInstance* bumped = Make("obj_coin_p", 64, 84);
    EXPECT_FALSE(Value(At(touched).visible).Truthy());
    EXPECT_EQ(At(touched).sprite_index, Named("spr_coin_p"));
    Player(108, 80);
    Probe(64, 96, -2);
    world.Step(1);
    EXPECT_TRUE(Alive(touched));
    EXPECT_TRUE(Alive(bumped));
    At(touched).visible = true;
    At(bumped).visible = true;
    world.Step(1);
    EXPECT_FALSE(Alive(touched));
    EXPECT_FALSE(Alive(bumped));
    ASSERT_EQ(Count(obj::obj_blockcoin), 1);
    EXPECT_EQ(First(obj::obj_blockcoin).sprite_index, Named("spr_blockcoin_p"));
    EXPECT_EQ(G[v::coins], Value(2));
}

// Touched, the outline hides for 30 steps and then fills in by the switch at that time: a coin
// with the coin sound, or, while the Q-switch runs, a brick and no sound; in its frame.
TEST_F(SpecialCoins, AnOutlineFillsInByTheSwitchThen) {
    struct Case {
        double switchAtTouch, switchAtFill;
        bool coin;
    } cases[] = {{0, 0, true}, {1, 0, true}, {0, 1, false}, {1, 1, false}};
    for (const Case& c : cases) {
        CInstance* level = Make("obj_levelcontrol", 0, 0);
        for (int a = 0; a < 12; ++a) At(level).alarm[a] = -1;
        At(level)[v::switchon] = c.switchAtTouch;
        CInstance* outline = Make("obj_coin_outline", 100, 60);
        At(outline).image_speed = 0;
        At(outline).image_index = 2;
        CInstance* p = Player(108, 80);
        world.Step(1);
        EXPECT_FALSE(Value(At(outline).visible).Truthy());
        At(p).x = -100;
        At(level)[v::switchon] = c.switchAtFill;
        world.Step(29);
        ASSERT_TRUE(Alive(outline));
        EXPECT_EQ(Count(obj::obj_coin), 0);
        world.Step(1);
        EXPECT_FALSE(Alive(outline));
        const int32_t made = c.coin ? obj::obj_coin : obj::obj_brick;
        ASSERT_EQ(Count(made), 1) << c.switchAtTouch << c.switchAtFill;
        EXPECT_EQ(Count(c.coin ? obj::obj_brick : obj::obj_coin), 0);
        EXPECT_EQ(First(made).x.Real(), 100);
        EXPECT_NEAR(First(made).image_index.Real(), 2, 0.5);
        EXPECT_EQ(Playing(kCoinSound), c.coin);
        EXPECT_EQ(G[v::coins], Value(0));
        ClearAll();
    }
}

// The room of two ace coins: one taken is gone when the room is entered again, both are back
// after the world map has reset the visit.
TEST_F(SpecialCoins, TakenAceCoinsStayTakenUntilTheWorldMap) {
    auto enter = [&]() {
        bi::room_goto(Named("rm_items_aces"));
        world.Step(1);
    };
    auto leave = [&]() {
        bi::room_goto(Named("rm_0"));
        world.Step(1);
    };
    enter();
    ASSERT_EQ(Count(obj::obj_coin_ace), 2);
    const Value first = bi::instance_find({obj::obj_coin_ace, 0});
    const double x = txl::Of(first).x.Real(), y = txl::Of(first).y.Real();
    Player(x + 8, y + 20);
    world.Step(1);
    EXPECT_EQ(Count(obj::obj_coin_ace), 1);
    Clear({obj::obj_playerparent});
    leave();
    enter();
    EXPECT_EQ(Count(obj::obj_coin_ace), 1);
    leave();
    scr::variable_global_reset();  // the world map's player, each time it is made
    enter();
    EXPECT_EQ(Count(obj::obj_coin_ace), 2);
    leave();
}

// A visit's map that is no longer a map: the ace coin's addition reports it through the runtime's
// error, and nothing crashes.
TEST_F(SpecialCoins, AVisitMapThatIsNoMapIsReported) {
    CInstance* coin = Make("obj_coin_ace", 100, 60);
    const Value gone = bi::ds_map_create();
    bi::ds_map_destroy(gone);
    G[v::dcoins] = gone;
    std::string error;
    try {
        world.RunEvent(coin, 4, obj::obj_playerparent);
    } catch (const QBTXLException& e) {
        error = e.what();
    }
    // The built-in's check of its map argument speaks first.
    EXPECT_NE(error.find("ds_map_add argument 1 invalid reference to (ds_map) - requested " +
                         std::to_string(gone.Int())),
              std::string::npos)
        << error;
    EXPECT_TRUE(Alive(coin));
}
