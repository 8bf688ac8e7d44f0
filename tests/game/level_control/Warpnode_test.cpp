// The warp nodes: standing, pipe and cannon arrivals at the node whose id the trip names, the
// launch, the camera two steps after every call, and two nodes of one id.
#include "LevelWorld.h"

using namespace level_test;

namespace {
using Warpnode = LevelWorld;

CInstance* Node(GameWorld& w, double x, double y, double myid, double cannon = 0) {
    CInstance* node = w.Create(float(x), float(y), "obj_warpnode");
    At(node)[v::myid] = myid;  // as its creation code sets it
    At(node)[v::cannon] = cannon;
    return node;
}

TEST_F(Warpnode, StartsAsNoNodeAndNoCannon) {
    CInstance* node = world.Create(0, 0, "obj_warpnode");
    EXPECT_EQ(At(node)[v::myid].Get().Real(), -1);
    EXPECT_EQ(At(node)[v::cannon].Get().Real(), 0);
}

// A door arrival makes a standing player at the node, a cannon node included.
TEST_F(Warpnode, DoorArrivalStandsThePlayerAtTheNode) {
    const int32_t player = world.ObjectIndex("obj_lc_player");
    for (double cannon : {0, 1}) {
        SCOPED_TRACE(cannon);
        CInstance* node = Node(world, 200, 150, 3, cannon);
        CInstance* leftover = Make("obj_player_door", 0, 0);
        G[v::exit_id] = 3;
        G[v::postchange] = 0;
        UserEvent(node, 0);
        EXPECT_FALSE(bi::instance_exists(Id(leftover)).Truthy());
        ASSERT_EQ(Count(player), 1);
        EXPECT_EQ(Value(First(player).x).Real(), 200);
        EXPECT_EQ(Value(First(player).y).Real(), 150);
        EXPECT_EQ(G[v::postchange].Get().Real(), -1);
        EXPECT_EQ(Value(At(node).alarm[0]).Real(), -1);
        EXPECT_EQ(Value(At(node).alarm[1]).Real(), 2);
        bi::instance_destroy(player);
        bi::instance_destroy(Id(node));
    }
}

// A pipe arrival: one scripted player, still for 32 steps, moving in the exit direction, with a
// camera following it; two steps later the node adds a camera of its own.
TEST_F(Warpnode, PipeArrivalSendsOneScriptedPlayerWithACamera) {
    const int32_t warp = world.ObjectIndex("obj_player_warp"), camera = world.ObjectIndex("obj_camera");
    CInstance* node = Node(world, 200, 150, 3);
    Make("obj_player_warp", 0, 0);  // a leftover goes first
    G[v::exit_id] = 3;
    G[v::postchange] = 1;
    G[v::exit_dir] = 90;
    UserEvent(node, 0);
    ASSERT_EQ(Count(warp), 1);
    txl::Instance w = First(warp);
    EXPECT_EQ(Value(w.x).Real(), 200);
    EXPECT_EQ(Value(w.direction).Real(), 90);
    EXPECT_EQ(w[v::canmove].Get().Real(), 0);
    EXPECT_EQ(w[v::ready].Get().Real(), 1);
    EXPECT_EQ(Value(w.alarm[1]).Real(), 32);
    ASSERT_EQ(Count(camera), 1);
    EXPECT_TRUE(First(camera)[v::follow].Get() == w.id);
    EXPECT_EQ(Count(world.ObjectIndex("obj_lc_player")), 0);
    EXPECT_EQ(G[v::postchange].Get().Real(), -1);
    world.Step(2);
    EXPECT_EQ(Count(camera), 2);
}

// A cannon holds the new player behind it without gravity, takes the level controller along, and
// 32 steps later fires: smoke up and to its side (none for other values), the player off at 4.
TEST_F(Warpnode, CannonHoldsThenLaunchesThePlayer) {
    const int32_t player = world.ObjectIndex("obj_lc_player"), smoke = world.ObjectIndex("obj_smoke");
    struct Case {
        double cannon;
        bool controller;
        double puffs, low, high;
    } cases[] = {{1, true, 16, 30, 60}, {-1, true, 16, 120, 150}, {1, false, 16, 30, 60}, {2, true, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cannon);
        CInstance* controller = c.controller ? Make("obj_levelcontrol", 10, 10) : nullptr;
        if (controller) At(controller)[v::hud_disable] = true;  // a room without the display
        CInstance* node = Node(world, 200, 150, 4, c.cannon);
        G[v::exit_id] = 4;
        G[v::postchange] = 1;
        UserEvent(node, 0);
        ASSERT_EQ(Count(player), 1);
        txl::Instance p = First(player);
        EXPECT_FALSE(p[v::gravity_enable].Get().Truthy());
        EXPECT_EQ(p[v::xscale].Get().Real(), c.cannon);
        EXPECT_EQ(Value(p.depth).Real(), 10);
        EXPECT_TRUE(At(node)[v::player].Get() == p.id);
        if (controller) EXPECT_EQ(Value(At(controller).x).Real(), 200);
        EXPECT_EQ(Count(world.ObjectIndex("obj_player_warp")), 0);
        world.Step(31);
        EXPECT_EQ(Value(p.hspeed).Real(), 0);
        world.Step(1);
        EXPECT_EQ(p[v::state].Get().Real(), 2);
        EXPECT_EQ(p[v::pmeter].Get().Real(), 112);
        EXPECT_EQ(p[v::run].Get().Real(), 1);
        EXPECT_GE(Value(p.alarm[7]).Real(), 31);
        EXPECT_EQ(Value(p.hspeed).Real(), c.cannon > 0 ? 4 : -4);
        EXPECT_EQ(Value(p.vspeed).Real(), -4);
        EXPECT_EQ(Count(smoke), c.puffs);
        {
            txl::Instance self{nullptr};
            TXL_WITH(Value(smoke)) {
                EXPECT_GE(Value(self.direction).Real(), c.low - 1e-3);
                EXPECT_LE(Value(self.direction).Real(), c.high + 1e-3);
                EXPECT_EQ(Value(self.depth).Real(), 11);
                EXPECT_EQ(Value(self.sprite_index).Real(), 1313);
                bi::instance_destroy();
            }
        }
        bi::instance_destroy(player);
        bi::instance_destroy(Id(node));
        bi::instance_destroy(world.ObjectIndex("obj_camera"));
        if (controller) bi::instance_destroy(Id(controller));
    }
}

// Two nodes of one id: the first handles the arrival, both set their camera alarm; a call with
// nothing pending only restarts it; a node of another id does nothing.
TEST_F(Warpnode, OnlyTheFirstNodeOfAnIdSpawns) {
    const int32_t warp = world.ObjectIndex("obj_player_warp"), camera = world.ObjectIndex("obj_camera");
    CInstance* a = Node(world, 100, 100, 5);
    CInstance* b = Node(world, 300, 100, 5);
    CInstance* other = Node(world, 500, 100, 6);
    // The pipe around the first node: its scripted player waits there rather than coming out.
    CInstance* pipe = Make("obj_solid", 84, 84);
    At(pipe).image_xscale = 2;
    At(pipe).image_yscale = 3;
    G[v::player] = 0;  // the character and form it shows, in the palette the controller sets up
    G[v::powerup] = 0;
    scr::pal_swap_init_system(26);
    G[v::exit_id] = 5;
    G[v::postchange] = 1;
    G[v::exit_dir] = 0;
    for (CInstance* n : {a, b, other}) UserEvent(n, 0);
    ASSERT_EQ(Count(warp), 1);
    EXPECT_EQ(Value(First(warp).x).Real(), 100);
    EXPECT_EQ(Value(At(other).alarm[1]).Real(), -1);
    world.Step(1);
    UserEvent(a, 0);  // nothing pending now
    EXPECT_EQ(Count(warp), 1);
    EXPECT_EQ(Value(At(a).alarm[1]).Real(), 2);
    world.Step(1);
    EXPECT_EQ(Count(camera), 2);  // the warp's, b's
    world.Step(1);
    EXPECT_EQ(Count(camera), 3);  // and a's, restarted
}
}  // namespace
