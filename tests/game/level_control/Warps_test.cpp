// The pipe mouths: who enters which mouth and how the pipe player starts; the music fade; a trip
// to another room and one within the room with the real pipe player; a trip to a room that does
// not exist.
#include "GoalWorld.h"

using namespace goal_test;

namespace {
using Warps = GoalWorld;
constexpr double kWarpX = 100, kWarpY = 200;

struct Mouth {
    const char* object;
    int action;
    double px, py;        // where the player stands: its box covers the tested point or segment
    double vspeed, gravity;
    double powerup, mount;
    double wx, wy;        // where the pipe player starts
    double direction, steps;
};

// A pipe mouth at (100, 200) and a player (16 x 32 on its middle) meeting it as the row says.
CInstance* PlaceMouth(GameWorld& w, const char* object) {
    CInstance* warp = w.Create(float(kWarpX), float(kWarpY), object);
    At(warp)[v::exit_id] = 4;   // as its creation code sets them
    At(warp)[v::exit_dir] = 90;
    return warp;
}
}  // namespace

TEST_F(Warps, StartAsATripWithinTheRoomThatKeepsTheMusic) {
    for (const char* object : {"obj_warptop", "obj_warpbottom", "obj_warpleft", "obj_warpright"}) {
        SCOPED_TRACE(object);
        CInstance* warp = Make(object, 0, 0);
        EXPECT_EQ(Num(warp, v::destination), kNoone);
        EXPECT_EQ(Num(warp, v::exit_id), -1);
        EXPECT_EQ(Num(warp, v::exit_dir), 0);
        EXPECT_TRUE(At(warp)[v::change].Get() == true);
    }
}

// Each mouth: the player holding into it, as the mouth asks, is replaced in that step by the pipe
// player heading in, with the player's character, facing and flash; a ceiling pipe lets a big or
// mounted player in 16 pixels lower, for 47 steps rather than 31.
TEST_F(Warps, EachMouthTakesThePlayerIn) {
    const Mouth mouths[] = {
        {"obj_warptop", kDown, 110, 190, 0, 0.3, 0, 0, 110, 184, 270, 47},
        {"obj_warpbottom", kUp, 110, 225, -2, 0.3, 0, 0, 110, 216, 90, 31},
        {"obj_warpbottom", kUp, 120, 225, -2, 0.3, 1, 0, 120, 232, 90, 47},
        {"obj_warpbottom", kUp, 120, 225, -2, 0.3, 0, 1, 120, 232, 90, 47},
        {"obj_warpleft", kRight, 95, 215, 0, 0, 0, 0, 95, 216, 0, 47},
        {"obj_warpright", kLeft, 124, 230, 0, 0, 0, 0, 121, 216, 180, 47},
    };
    for (const struct Mouth& m : mouths) {
        SCOPED_TRACE(std::string(m.object) + " powerup " + std::to_string(m.powerup) + " mount " + std::to_string(m.mount));
        G[v::powerup] = m.powerup;
        G[v::mount] = m.mount;
        CInstance* warp = PlaceMouth(world, m.object);
        CInstance* player = Player(m.px, m.py, -1, 3, 2);
        At(player).vspeed = m.vspeed;
        At(player).gravity = m.gravity;
        Hold(m.action);
        StepEvent(warp);
        EXPECT_FALSE(bi::instance_exists(Id(player)).Truthy());
        ASSERT_EQ(Count(obj::obj_player_warp), 1);
        txl::Instance w = First(obj::obj_player_warp);
        EXPECT_TRUE(At(warp)[v::warpme].Get() == w.id);
        EXPECT_EQ(Value(w.x).Real(), m.wx);
        EXPECT_EQ(Value(w.y).Real(), m.wy);
        EXPECT_EQ(Value(w.direction).Real(), m.direction);
        EXPECT_EQ(Value(w.alarm[0]).Real(), m.steps);
        EXPECT_EQ(Value(w.image_xscale).Real(), -1);
        EXPECT_EQ(w[v::isflashing].Get().Real(), 3);
        EXPECT_EQ(w[player::kChar].Get().Real(), 2);
        EXPECT_EQ(w[v::exit_id].Get().Real(), 4);
        EXPECT_EQ(w[v::exit_dir].Get().Real(), 90);
        EXPECT_EQ(w[v::destination].Get().Real(), kNoone);
        Clear({obj::obj_player_warp, obj::obj_warptop, obj::obj_warpbottom, obj::obj_warpleft, obj::obj_warpright});
        ReleaseKeys();
    }
}

// Nothing happens without the direction, beside the mouth, rising too slowly under a ceiling pipe
// or in the air at a side pipe; a top pipe has no ground test.
TEST_F(Warps, NoEntryUnlessEverythingHolds) {
    struct Case {
        const char* what;
        const char* object;
        int action;
        double px, py, vspeed, gravity;
        bool enters;
    } cases[] = {
        {"top, other direction", "obj_warptop", kUp, 110, 190, 0, 0, false},
        {"top, beside the point", "obj_warptop", kDown, 126, 190, 0, 0, false},
        {"top, in the air", "obj_warptop", kDown, 116, 190, 3, 0.3, true},
        {"bottom, standing", "obj_warpbottom", kUp, 116, 225, 0, 0, false},
        {"bottom, falling", "obj_warpbottom", kUp, 116, 225, 1, 0.3, false},
        {"left, in the air", "obj_warpleft", kRight, 95, 215, 0, 0.3, false},
        {"left, below the mouth", "obj_warpleft", kRight, 95, 250, 0, 0, false},
        {"right, in the air", "obj_warpright", kLeft, 124, 215, -1, 0.3, false},
        {"right, on the ground", "obj_warpright", kLeft, 124, 200, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CInstance* warp = PlaceMouth(world, c.object);
        CInstance* player = Player(c.px, c.py);
        At(player).vspeed = c.vspeed;
        At(player).gravity = c.gravity;
        Hold(c.action);
        StepEvent(warp);
        EXPECT_EQ(Count(obj::obj_player_warp), c.enters ? 1 : 0);
        EXPECT_EQ(bi::instance_exists(Id(player)).Truthy(), !c.enters);
        Clear({obj::obj_player_warp, obj::obj_lc_player, obj::obj_warptop, obj::obj_warpbottom, obj::obj_warpleft,
               obj::obj_warpright});
        ReleaseKeys();
    }
}

// The music and ambience fade only on a trip to another room that asks for it.
TEST_F(Warps, MusicFadesOnlyLeavingTheRoomWhenAsked) {
    struct Case {
        bool leaves, change, fades;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.leaves ? "leaves" : "stays") + (c.change ? ", change" : ", keep"));
        const double destination = c.leaves ? Asset("rm_lg_trip_b") : kNoone;
        At(controller)[v::adapt] = 0;
        CInstance* warp = PlaceMouth(world, "obj_warptop");
        At(warp)[v::destination] = destination;
        At(warp)[v::change] = c.change;
        Player(116, 190);
        Hold(kDown);
        StepEvent(warp);
        EXPECT_EQ(Num(controller, v::adapt), c.fades ? 1 : 0);
        EXPECT_EQ(First(obj::obj_player_warp)[v::destination].Get().Real(), destination);
        Clear({obj::obj_player_warp, obj::obj_warptop});
        ReleaseKeys();
    }
}

// Down a pipe into the next room: the player is gone the step it enters, the pipe player slides
// 47 steps, the room changes, and the level controller there brings it out of the node in the
// exit's direction.
TEST_F(Warps, TripToAnotherRoom) {
    Into("rm_lg_trip_a");
    CInstance* warp = PlaceMouth(world, "obj_warptop");
    At(warp)[v::destination] = Asset("rm_lg_trip_b");
    At(warp)[v::exit_id] = -1;  // the node's own id, as placed
    At(warp)[v::exit_dir] = 0;
    G[v::player] = 0;
    const Value player = Id(Player(116, 190, 1, 0, 2));
    Hold(kDown);
    world.Step(1);
    EXPECT_FALSE(bi::instance_exists(player).Truthy());
    ASSERT_EQ(Count(obj::obj_player_warp), 1);
    const double top = Value(First(obj::obj_player_warp).y).Real();
    world.Step(46);
    ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset("rm_lg_trip_a"));
    EXPECT_EQ(Value(First(obj::obj_player_warp).y).Real(), top + 46);
    world.Step(1);
    ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset("rm_lg_trip_b"));
    EXPECT_EQ(G[v::postchange].Get().Real(), -1);
    EXPECT_EQ(G[v::player].Get().Real(), 2);
    ASSERT_EQ(Count(obj::obj_player_warp), 1);
    txl::Instance out = First(obj::obj_player_warp);
    EXPECT_EQ(Value(out.x).Real(), 300);
    EXPECT_EQ(Value(out.y).Real(), 200);
    EXPECT_EQ(Value(out.direction).Real(), 0);
    EXPECT_EQ(out[v::ready].Get().Real(), 1);
    EXPECT_EQ(Count(obj::obj_lc_player), 0);
}

// Along a pipe within the room: 47 steps in, the node of the exit's id takes over (the globals
// written and read back) and, past the controller's screen transition, sends the pipe player out.
TEST_F(Warps, TripWithinTheRoomEndsAtTheExitNode) {
    CInstance* far = Make("obj_warpnode", 400, 100);
    At(far)[v::myid] = 8;
    CInstance* pipe = Make("obj_solid", 384, 68);  // the exit pipe, which the pipe player comes out of
    At(pipe).image_xscale = 2;
    At(pipe).image_yscale = 4;
    At(Make("obj_warpnode", 50, 50))[v::myid] = 9;
    CInstance* warp = PlaceMouth(world, "obj_warpright");
    At(warp)[v::exit_id] = 8;
    At(warp)[v::exit_dir] = 270;
    Player(124, 215);
    Hold(kLeft);
    world.Step(1);
    ASSERT_EQ(Count(obj::obj_player_warp), 1);
    G[v::postchange] = 5;
    world.Step(46);
    EXPECT_EQ(G[v::postchange].Get().Real(), 5);
    world.Step(1);
    EXPECT_EQ(G[v::postchange].Get().Real(), -1);
    world.Step(31);
    ASSERT_EQ(Count(obj::obj_player_warp), 1);
    txl::Instance out = First(obj::obj_player_warp);
    EXPECT_EQ(Value(out.x).Real(), 400);
    EXPECT_EQ(Value(out.y).Real(), 100);
    EXPECT_EQ(Value(out.direction).Real(), 270);
}

// A pipe to a room the game does not have: the runner says so and the game ends (the program
// with it, so the trip runs in a child of the test).
TEST_F(Warps, TripToAMissingRoomEndsTheGame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto trip = [&] {
        CInstance* warp = PlaceMouth(world, "obj_warptop");
        At(warp)[v::destination] = 9999;
        Player(116, 190);
        Hold(kDown);
        world.Step(48);
    };
    EXPECT_EXIT(trip(), [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
                "Unexisting room number: 9999");
}
