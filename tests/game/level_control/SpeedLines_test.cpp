// The camera's speed lines: the shader's first "pos" component by the nearest player's share of
// its full running speed, after the camera's first five steps; none within half a view of the
// room's left or right edge (the room is 1000 wide) or while the camera still snaps; nothing
// drawn off graphics level 3 or with the lines switched off.
#include "LevelWorld.h"
#include "richtext/Richtext_Calls.h"

using namespace level_test;
using richtext_test::Calls;

namespace {
constexpr int kDraw = 8;
using SpeedLines = LevelWorld;

// The draws are noted and not made: out of a frame there is no application surface to copy.
std::map<std::string, Calls::Answer> Watch() {
    std::map<std::string, Calls::Answer> watched;
    for (const char* name : {"shader_set_uniform_f", "shader_set"}) watched[name] = {};
    watched["draw_surface_stretched"] = [](const std::vector<Value>&) { return Value(); };
    return watched;
}
}  // namespace

TEST_F(SpeedLines, UniformBySpeed) {
    Goto("rm_lc_wide");
    CInstance* camera = Make("obj_camera", 0, 0);
    G[v::graphiclevel] = 3;
    G[v::speedlines] = true;
    struct Case {
        double share, gx, smooth;
        double pos;
    } cases[] = {
        {0, 200, 0.2, 0.5},     {0.5, 200, 0.2, 0.50114}, {1, 200, 0.2, 0.5091125}, {-1, 200, 0.2, 0.5091125},
        {1.5, 200, 0.2, 0.53075}, {1, 160, 0.2, 0.5},       {1, 161, 0.2, 0.5091125}, {1, 840, 0.2, 0.5}, {1, 839, 0.2, 0.5091125},
        {1, 200, 1, 0.5},
    };
    CInstance* player = Make("obj_lc_player", 300, 300);
    At(player)[v::hspeed_run_full] = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.share) + " at " + std::to_string(c.gx));
        At(player).hspeed = 4 * c.share;
        G[v::gx] = c.gx;
        G[v::gy] = 100;
        At(camera)[v::CAM_SMOOTH] = c.smooth;
        Calls calls(Watch());
        world.RunEvent(camera, kDraw, 0);
        const auto uniforms = calls.Of("shader_set_uniform_f");
        ASSERT_EQ(uniforms.size(), 1u);
        EXPECT_NEAR(uniforms[0][1].Real(), c.pos, 1e-5);
        EXPECT_EQ(uniforms[0][2].Real(), 0.5);
        ASSERT_EQ(calls.Of("shader_set").size(), 1u);
        EXPECT_EQ(calls.Of("shader_set")[0][0].Real(), 23);
        const auto drawn = calls.Of("draw_surface_stretched");
        ASSERT_EQ(drawn.size(), 2u);  // the copy, then the overlay over the view
        EXPECT_EQ(drawn[1][1].Real(), c.gx);
        EXPECT_EQ(drawn[1][2].Real(), 100);
    }
}

// Graphics level 4 or 2, the lines switched off, or no player: the surface is made, nothing drawn.
TEST_F(SpeedLines, OnlyAtLevelThreeWithTheLinesOn) {
    Goto("rm_lc_wide");
    CInstance* camera = Make("obj_camera", 0, 0);
    G[v::gx] = 200;
    struct Case {
        double level;
        bool lines, player;
    } cases[] = {{4, true, true}, {2, true, true}, {3, false, true}, {3, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        G[v::graphiclevel] = c.level;
        G[v::speedlines] = c.lines;
        CInstance* player = c.player ? Make("obj_lc_player", 300, 300) : nullptr;
        Calls calls(Watch());
        world.RunEvent(camera, kDraw, 0);
        EXPECT_TRUE(calls.Of("draw_surface_stretched").empty());
        EXPECT_TRUE(calls.Of("shader_set_uniform_f").empty());
        EXPECT_TRUE(bi::surface_exists(At(camera)[v::surf]).Truthy());
        if (player) bi::instance_destroy(Id(player));
    }
}

// A player without a full running speed of its own (undefined, 0) gives the lines at rest rather
// than an error every frame.
TEST_F(SpeedLines, PlayerWithoutARunningSpeed) {
    Goto("rm_lc_wide");
    CInstance* camera = Make("obj_camera", 0, 0);
    At(camera)[v::CAM_SMOOTH] = 0.2;
    G[v::graphiclevel] = 3;
    G[v::speedlines] = true;
    G[v::gx] = 200;
    CInstance* player = Make("obj_lc_player", 300, 300);
    At(player).hspeed = 3;
    for (const Value& full : {Value(), Value(0)}) {
        if (!full.IsUndefined()) At(player)[v::hspeed_run_full] = full;
        Calls calls(Watch());
        world.RunEvent(camera, kDraw, 0);
        ASSERT_EQ(calls.Of("shader_set_uniform_f").size(), 1u);
        EXPECT_EQ(calls.Of("shader_set_uniform_f")[0][1].Real(), 0.5);
    }
}
