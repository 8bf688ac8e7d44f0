// The map player's looks: the pose its state and way choose, the mirrored and lifted draw, the
// mount's palette, and the two test keys.
#include "MapWorld.h"
#include "richtext/Richtext_Calls.h"

using namespace world_map_test;

namespace {
// Adds the pose lookup and a direct way to run the player's End Step to the shared map world. The
// expected sprites come from the game's own pose scripts, so these tests check which script is
// chosen, not which sprite it returns.
class MapLooks : public MapWorld {
protected:
    // Runs the script as the map player, so it has to be called while the state and mount under
    // test are still set.
    Value Pose(Value (*script)()) {
        Value sprite;
        txl::Instance self{nullptr};
        TXL_WITH(Value(Player())) sprite = script();
        return sprite;
    }
    static Value Front() { return scr::player_map(); }
    static Value Up() { return scr::player_map_up(); }
    static Value Side() { return scr::player_map_side(); }
    static Value Climb() { return scr::player_map_climb(); }
    static Value Select() { return scr::player_map_select(); }
    // Fires this one event without a world step, so nothing else changes the state a case has just
    // set.
    void EndStep() { world.RunEvent(Player().AsInstance(), kStepEvent, kEndStep); }
};
}  // namespace

// The End Step's pose, first match first: an entry, climbing, facing the viewer, the back, the side.
TEST_F(MapLooks, TheEndStepChoosesThePose) {
    // Rows overlap on purpose to prove the order: "entering" is also climbing, and "idle facing
    // left" differs from "left" only in its status, yet gives the front pose unmirrored.
    struct Case {
        const char* what;
        bool ready, climbing;
        double mount, direct;
        const char* status;
        Value (*pose)();
        double xscale;
    } cases[] = {
        {"entering", true, true, 0, 180, "WALK", &Select, 1},
        {"climbing", false, true, 0, 180, "WALK", &Climb, 1},
        {"climbing mounted", false, true, 1, 180, "WALK", &Up, 1},
        {"down", false, false, 0, 270, "WALK", &Front, 1},
        {"idle facing left", false, false, 0, 180, "IDLE", &Front, 1},
        {"up", false, false, 0, 90, "WALK", &Up, 1},
        {"right", false, false, 0, 0, "PREIDLE", &Side, 1},
        {"left", false, false, 0, 180, "PREIDLE", &Side, -1},
    };
    EnterMap(32, 64);
    for (const Case& c : cases) {
        G[v::mount] = c.mount;
        Player()[v::is_ready] = c.ready ? 1 : 0;
        Player()[v::is_climbing] = c.climbing ? 1 : 0;
        Player()[v::direct] = c.direct;
        Player()[v::status] = c.status;
        // Starts from the opposite sign, so the event must write the scale itself: "left" begins
        // at 1 and has to end at -1.
        Player()[v::xscale] = -c.xscale;
        EndStep();
        EXPECT_EQ(Player().sprite_index, Pose(c.pose)) << c.what;
        EXPECT_EQ(Value(Player()[v::xscale]).Real(), c.xscale) << c.what;
        if (c.ready) {
            EXPECT_EQ(Player().image_speed.Real(), 0) << c.what;
            EXPECT_EQ(Player().image_index.Real(), 0) << c.what;
        }
    }
}

// Drawn at the rounded cell, 4 pixels up unless swimming; mirrored 16 pixels on; the palette set
// only on the mount and reset every time.
TEST_F(MapLooks, TheDrawMirrorsAndLifts) {
    // With x 32.6 and y 64.4 the cell rounds to 33, 64; the lift gives 64 - 4 = 60 and the
    // mirrored draw starts at 33 + 16 = 49.
    struct Case {
        double xscale;
        bool swimming;
        double mount;
        const char* call;
        double x, y;
    } cases[] = {
        {1, false, 0, "draw_sprite", 33, 60},
        {-1, false, 0, "draw_sprite_ext", 49, 60},
        {1, true, 1, "draw_sprite", 33, 64},
        {-1, true, 1, "draw_sprite_ext", 49, 64},
    };
    EnterMap(32, 64);
    for (const Case& c : cases) {
        G[v::mount] = c.mount;
        Player().x = 32.6;
        Player().y = 64.4;
        Player()[v::xscale] = c.xscale;
        Player()[v::is_swimming] = c.swimming ? 1 : 0;
        // Made anew for each case, so the counts below cover a single draw.
        richtext_test::Calls calls(
            {{"draw_sprite", {}}, {"draw_sprite_ext", {}}, {"shader_set", {}}, {"shader_reset", {}}});
        world.RunEvent(Player().AsInstance(), 8, 0);
        ASSERT_EQ(calls.Of(c.call).size(), 1u) << c.xscale;
        const auto args = calls.Of(c.call)[0];
        // Frame -1 means the instance's current frame.
        EXPECT_EQ(args[1], Value(-1));
        EXPECT_EQ(args[2].Real(), c.x) << c.xscale << c.swimming;
        EXPECT_EQ(args[3].Real(), c.y) << c.xscale << c.swimming;
        // Only draw_sprite_ext takes scales; the plain call's arguments end at y.
        if (c.xscale < 0) {
            EXPECT_EQ(args[4], Value(-1));
            EXPECT_EQ(args[5], Value(1));
        }
        EXPECT_EQ(calls.Of("shader_set").size(), c.mount ? 1u : 0u);
        EXPECT_EQ(calls.Of("shader_reset").size(), 1u);
    }
}

// F6 gives 1000 coins and F7 a life on each release, in test mode only.
TEST_F(MapLooks, TheTestKeysActOnlyInTestMode) {
    constexpr int kKeyRelease = 10;
    EnterMap(32, 64);
    for (bool testmode : {false, true}) {
        G[v::testmode] = testmode;
        G[v::coins] = 5;
        txl::SetBuiltinGlobal(v::lives, 3);
        // Two rounds show that every release counts: 5 + 2 * 1000 = 2005 coins and 3 + 2 = 5
        // lives.
        for (int i = 0; i < 2; ++i) {
            world.RunEvent(Player().AsInstance(), kKeyRelease, 117);
            world.RunEvent(Player().AsInstance(), kKeyRelease, 118);
        }
        EXPECT_EQ(G[v::coins], Value(testmode ? 2005 : 5));
        EXPECT_EQ(txl::BuiltinGlobal(v::lives), Value(testmode ? 5 : 3));
    }
}
