// The branch warps: the route each count picks at the beginning of the step, the trip along it
// through each mouth, the coins that count for it, and a route that is not an array.
#include "DoorWorld.h"

using namespace door_test;

namespace {
using BranchWarps = DoorWorld;
constexpr int kBeginStep = 1;
constexpr double kRoomB = 11, kRoomC = 12;

// A branch warp at the door's place whose three routes differ in every part.
CInstance* Branch(GameWorld& w, const char* object) {
    CInstance* warp = w.Create(float(kDoorX), float(kDoorY), object);
    txl::Instance b{warp};
    const double destinations[] = {kNoone, kRoomB, kRoomC};
    for (int r = 0; r < 3; ++r) {
        b[v::destination][r] = destinations[r];
        b[v::exit_id][r] = 7 + r;
        b[v::exit_dir][r] = 90 * r;
    }
    return warp;
}
void BeginStep(CInstance* warp) {
    txl::Instance self{nullptr};
    TXL_WITH(Id(warp)) bi::event_perform({kStep, kBeginStep});
}
}  // namespace

// Every mouth starts with no route chosen, nothing counted, and three routes that stay here.
TEST_F(BranchWarps, StartWithThreeRoutesThatStayHere) {
    for (const char* object : {"obj_warptop_branch", "obj_warpbottom_branch", "obj_warpleft_branch",
                               "obj_warpright_branch"}) {
        SCOPED_TRACE(object);
        CInstance* warp = Make(object, 0, 0);
        EXPECT_EQ(Num(warp, v::destination_real), kNoone);
        EXPECT_EQ(Num(warp, v::exit_id_real), -1);
        for (const txl::VariableName* name : {&v::mode, &v::check, &v::coins, &v::target_b, &v::target_c,
                                              &v::exit_dir_real})
            EXPECT_EQ(Num(warp, *name), 0);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(Value(At(warp)[v::destination][r]).Real(), kNoone);
            EXPECT_EQ(Value(At(warp)[v::exit_id][r]).Real(), -1);
            EXPECT_EQ(Value(At(warp)[v::exit_dir][r]).Real(), 0);
        }
        EXPECT_EQ(bi::array_length(At(warp)[v::destination]).Real(), 3);
        EXPECT_FALSE(At(warp)[v::change].Get().Truthy());
    }
}

// The route by what is counted and the two thresholds: below both route 0, below the second
// route 1, else route 2; the first threshold above the second never
// gives route 1; a mode outside 0 to 2 keeps the last count.
TEST_F(BranchWarps, RouteByCountAndThresholds) {
    struct Case {
        double mode, coins, time, collected, b, c;
        double lastCheck;
        int route;
    } cases[] = {
        {0, 4, 0, 0, 5, 10, 0, 0},   {0, 5, 0, 0, 5, 10, 0, 1},  {0, 9, 0, 0, 5, 10, 0, 1},
        {0, 10, 0, 0, 5, 10, 0, 2},  {0, 25, 0, 0, 5, 10, 0, 2},
        {1, 0, 99, 0, 100, 200, 0, 0}, {1, 0, 150, 0, 100, 200, 0, 1}, {1, 0, 200, 0, 100, 200, 0, 2},
        {2, 0, 0, 0, 1, 3, 0, 0},    {2, 0, 0, 2, 1, 3, 0, 1},   {2, 0, 0, 3, 1, 3, 0, 2},
        {0, 4, 0, 0, 10, 5, 0, 0},   {0, 7, 0, 0, 10, 5, 0, 2},  {0, 12, 0, 0, 10, 5, 0, 2},
        {3, 20, 500, 4, 5, 10, 7, 1}, {-1, 20, 500, 4, 5, 10, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " coins " + std::to_string(c.coins) + " time " +
                     std::to_string(c.time) + " collected " + std::to_string(c.collected) + " b " +
                     std::to_string(c.b) + " c " + std::to_string(c.c));
        CInstance* warp = Branch(world, "obj_warptop_branch");
        At(warp)[v::mode] = c.mode;
        At(warp)[v::coins] = c.coins;
        At(warp)[v::check] = c.lastCheck;
        At(warp)[v::target_b] = c.b;
        At(warp)[v::target_c] = c.c;
        G[v::time] = c.time;
        G[v::dcoins] = bi::ds_map_create();
        for (int i = 0; i < c.collected; ++i) bi::ds_map_add({G[v::dcoins], i, 1});
        BeginStep(warp);
        EXPECT_EQ(Num(warp, v::destination_real), (std::vector<double>{kNoone, kRoomB, kRoomC})[c.route]);
        EXPECT_EQ(Num(warp, v::exit_id_real), 7 + c.route);
        EXPECT_EQ(Num(warp, v::exit_dir_real), 90 * c.route);
        bi::ds_map_destroy(G[v::dcoins]);
        Clear({obj::obj_warptop_branch});
    }
    G[v::time] = 0;
}

// Each mouth takes the player as its plain twin does, along the route of the step: the pipe player
// carries the game's character, not the player's, starts 15 steps sooner (32, or 16 up a ceiling
// pipe for a small player on foot) and no music fades even on the way to another room.
TEST_F(BranchWarps, EachMouthTakesTheRouteOfTheStep) {
    struct Case {
        const char* object;
        int action;
        double px, py, vspeed, gravity, powerup;
        double direction, steps;
    } cases[] = {
        {"obj_warptop_branch", kDown, 110, 190, 0, 0.3, 0, 270, 32},
        {"obj_warpbottom_branch", kUp, 110, 225, -2, 0.3, 0, 90, 16},
        {"obj_warpbottom_branch", kUp, 120, 225, -2, 0.3, 1, 90, 32},
        {"obj_warpleft_branch", kRight, 95, 215, 0, 0, 0, 0, 32},
        {"obj_warpright_branch", kLeft, 124, 230, 0, 0, 0, 180, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.object) + " powerup " + std::to_string(c.powerup));
        G[v::powerup] = c.powerup;
        G[v::player] = 2;
        At(controller)[v::adapt] = 0;
        CInstance* warp = Branch(world, c.object);
        At(warp)[v::target_b] = 5;
        At(warp)[v::target_c] = 10;
        At(warp)[v::coins] = 6;
        CInstance* player = Player(c.px, c.py, -1, 3, 4);
        At(player).vspeed = c.vspeed;
        At(player).gravity = c.gravity;
        Hold(c.action);
        Sounds sounds;
        BeginStep(warp);
        StepEvent(warp);
        EXPECT_FALSE(Exists(player));
        ASSERT_EQ(Count(obj::obj_player_warp), 1);
        txl::Instance w = First(obj::obj_player_warp);
        EXPECT_EQ(Value(w.alarm[0]).Real(), c.steps);
        EXPECT_EQ(Value(w.direction).Real(), c.direction);
        EXPECT_EQ(w[player::kChar].Get().Real(), 2);
        EXPECT_EQ(Value(w.image_xscale).Real(), -1);
        EXPECT_EQ(w[v::isflashing].Get().Real(), 3);
        EXPECT_EQ(w[v::destination].Get().Real(), kRoomB);
        EXPECT_EQ(w[v::exit_id].Get().Real(), 8);
        EXPECT_EQ(w[v::exit_dir].Get().Real(), 90);
        EXPECT_EQ(Num(controller, v::adapt), 0);
        EXPECT_EQ(sounds.Of(96), 1);
        Clear({obj::obj_player_warp, obj::obj_warptop_branch, obj::obj_warpbottom_branch, obj::obj_warpleft_branch,
               obj::obj_warpright_branch});
        ReleaseKeys();
    }
}

// The coins of the room count for every branch warp in it: a popping block coin as it appears,
// the ace, loose, P and silver coins as they are taken, the ten-coin by ten; a ten-coin moves the
// route from 0 to 2 at once.
TEST_F(BranchWarps, CoinsCountForTheRoute) {
    struct Case {
        const char* coin;
        bool taken;
        double worth;
    } cases[] = {
        {"obj_blockcoin", false, 1}, {"obj_coin_ace", true, 1},    {"obj_coin_alt", true, 1},
        {"obj_coin_p", true, 1},     {"obj_coin_silver", true, 1}, {"obj_coin_10", true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coin);
        CInstance* first = Branch(world, "obj_warpleft_branch");
        CInstance* second = Branch(world, "obj_warpright_branch");
        At(first)[v::target_b] = 5;
        At(first)[v::target_c] = 10;
        BeginStep(first);
        EXPECT_EQ(Num(first, v::destination_real), kNoone);
        CInstance* coin = Make(c.coin, 40, 40);
        At(coin).visible = true;  // a P coin is there while a Q-switch runs
        if (c.taken) Touch(coin, Player(48, 56));
        EXPECT_EQ(Num(first, v::coins), c.worth);
        EXPECT_EQ(Num(second, v::coins), c.worth);
        BeginStep(first);
        EXPECT_EQ(Num(first, v::destination_real), c.worth >= 10 ? kRoomC : kNoone);
        Clear({obj::obj_warpleft_branch, obj::obj_warpright_branch, obj::obj_lc_player, obj::obj_blockcoin,
               obj::obj_coin_ace, obj::obj_coin_alt, obj::obj_coin_p, obj::obj_coin_silver, obj::obj_coin_10,
               obj::obj_score, obj::obj_sparkle});
    }
}

// Creation code that makes a route a number: the route's read is the runtime's error, reported,
// and the warp and the game go on.
TEST_F(BranchWarps, ARouteThatIsNoArrayIsReported) {
    CInstance* warp = Branch(world, "obj_warptop_branch");
    At(warp)[v::destination] = 5;
    const std::string error = ErrorOf([&] { world.RunEvent(warp, kStep, kBeginStep); });
    EXPECT_NE(error.find("trying to index a variable which is not an array"), std::string::npos) << error;
    EXPECT_TRUE(Exists(warp));
}
