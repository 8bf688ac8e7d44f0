// The moving pipe: its lid and walls, the start check (the player within 32 pixels of either side,
// up before down, idle for good over neither marker), the stop at an end marker on the 16-pixel
// grid (halves to the even cell) and the lid and walls brought to its height in the same End Step.
#include "PlatformsWorld.h"

#include <vector>

using namespace platforms_test;

namespace {
class Pipe : public PlatformsWorld {
protected:
    static double RoomHeight() { return Real(txl::BuiltinGlobal(v::room_height)); }
    static txl::Instance Part(const Value& pipe, const txl::VariableName& name) { return At(At(pipe)[name]); }
    // The lid and both walls stand at the pipe's height, the walls reaching the room's bottom.
    static void ExpectAligned(const Value& pipe) {
        const double y = Real(At(pipe).y);
        for (const txl::VariableName* part : {&v::top, &v::ls, &v::rs}) EXPECT_EQ(Real(Part(pipe, *part).y), y);
        for (const txl::VariableName* wall : {&v::ls, &v::rs})
            EXPECT_EQ(Real(Part(pipe, *wall).image_yscale), RoomHeight() - y);
    }
};
}  // namespace

// Made at (96, 160): the lid over its 32 columns, 2-pixel walls at its sides made 2 rows lower,
// level with it from the first End Step on.
TEST_F(Pipe, BuildsItsLidAndWalls) {
    const Value pipe = Make(96, 160, obj::obj_movingpipe);
    struct Companion {
        const txl::VariableName* name;
        int object;
        double x, y, xscale;
    } const parts[] = {
        {&v::top, obj::obj_semisolid, 96, 160, 2},
        {&v::ls, obj::obj_solid, 96, 162, 0.125},
        {&v::rs, obj::obj_solid, 126, 162, 0.125},
    };
    for (const Companion& p : parts) {
        txl::Instance part = Part(pipe, *p.name);
        EXPECT_EQ(Real(part.object_index), p.object);
        EXPECT_EQ(Real(part.x), p.x);
        EXPECT_EQ(Real(part.y), p.y);
        EXPECT_EQ(Real(part.image_xscale), p.xscale);
    }
    EXPECT_EQ(Real(Part(pipe, v::rs).bbox_right), 127);
    world.Step(1);
    ExpectAligned(pipe);
}

// The first check comes 120 steps after creation; with no player, or one not strictly within 32
// pixels of the pipe's columns (96 .. 127), it is tried again every step.
TEST_F(Pipe, TheStartCheck) {
    struct Case {
        const char* what;
        bool player;
        double px;
        bool up, down;
        double vspeed;
        bool retried;  // the check armed again for the next step
    } const cases[] = {
        {"no player", false, 0, true, false, 0, true},
        {"32 left of its left column", true, 64, true, false, 0, true},
        {"31 left of it", true, 65, true, false, -1, false},
        {"31 right of its right column", true, 158, true, false, -1, false},
        {"32 right of it", true, 159, true, false, 0, true},
        {"over an up marker", true, 112, true, false, -1, false},
        {"over a down marker", true, 112, false, true, 1, false},
        {"over both: up first", true, 112, true, true, -1, false},
        {"over neither: idle for good", true, 112, false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.up) Make(96, 160, obj::obj_up);
        if (c.down) Make(112, 160, obj::obj_down);
        if (c.player) Player(c.px, 100);
        const Value pipe = Make(96, 160, obj::obj_movingpipe);
        world.Step(119);
        EXPECT_EQ(Real(At(pipe).vspeed), 0);
        world.Step(1);
        EXPECT_EQ(Real(At(pipe).vspeed), c.vspeed);
        EXPECT_EQ(Real(At(pipe).y), 160 + c.vspeed) << "moved in the step of the check";
        EXPECT_EQ(Real(At(pipe).alarm[0]) == 1, c.retried);
        EXPECT_LE(Real(At(pipe).alarm[0]), 1);
        ExpectAligned(pipe);
        world.Step(30);
        EXPECT_EQ(Real(At(pipe).y), 160 + 31 * c.vspeed);
        Clear({obj::obj_movingpipe, obj::obj_semisolid, obj::obj_solid, obj::obj_up, obj::obj_down,
               obj::obj_terrain_player});
    }
}

// Its head band (y .. y + 15) meeting an end marker stops it, snapped to the 16-pixel grid with
// halves to the even cell, for a 120-step rest; the lid and walls take the snapped height at once.
TEST_F(Pipe, StopsAtAnEndMarkerOnTheGrid) {
    struct Case {
        const char* what;
        double x, y;
        int marker;
        double endmarker;  // its top
        double metAt;      // the pipe's y when the band first meets it
        double x2, y2;     // snapped
    } const cases[] = {
        {"up: under the marker", 96, 160, obj::obj_up, 112, 127, 96, 128},
        {"down: over the marker", 96, 160, obj::obj_down, 208, 193, 96, 192},
        {"down to 8: back to 0", 96, 0, obj::obj_down, 23, 8, 96, 0},
        {"down to 24: on to 32", 96, 16, obj::obj_down, 39, 24, 96, 32},
        {"off the grid: x snapped too", 100, 160, obj::obj_up, 112, 127, 96, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(c.x, c.y, c.marker);
        Make(c.x, c.endmarker, obj::obj_endmarker);
        Player(c.x + 16, 300);
        const Value pipe = Make(c.x, c.y, obj::obj_movingpipe);
        const int travel = int(std::abs(c.metAt - c.y));
        world.Step(119 + travel - 1);  // a pixel a step from step 120 on
        ASSERT_NE(Real(At(pipe).vspeed), 0);
        world.Step(1);
        EXPECT_EQ(Real(At(pipe).vspeed), 0);
        EXPECT_EQ(Real(At(pipe).x), c.x2);
        EXPECT_EQ(Real(At(pipe).y), c.y2);
        EXPECT_EQ(Real(At(pipe).alarm[0]), 120);
        ExpectAligned(pipe);
        EXPECT_EQ(Real(Part(pipe, v::top).x), c.x) << "the lid keeps its x";
        EXPECT_EQ(Real(Part(pipe, v::rs).x), c.x + 30);
        world.Step(119);
        EXPECT_EQ(Real(At(pipe).y), c.y2);
        Clear({obj::obj_movingpipe, obj::obj_semisolid, obj::obj_solid, obj::obj_up, obj::obj_down, obj::obj_endmarker,
               obj::obj_terrain_player});
    }
}

// The head at whole pixels, the body stretched from 16 rows under y to the room's bottom.
TEST_F(Pipe, DrawsItsHeadAndBody) {
    const Value pipe = Make(96.5, 160.25, obj::obj_movingpipe);
    effects_test::Calls calls({{"draw_sprite", nullptr}, {"draw_sprite_ext", nullptr}});
    Perform(pipe, 8, 0);
    const double sprite = Real(At(pipe).sprite_index);
    ASSERT_EQ(calls.log.size(), 2u);
    EXPECT_EQ(calls.log[0].name, "draw_sprite");
    EXPECT_EQ(effects_test::Numbers(calls.log[0].args), (std::vector<double>{sprite, 0, 96, 160}));
    EXPECT_EQ(calls.log[1].name, "draw_sprite_ext");
    EXPECT_EQ(effects_test::Numbers(calls.log[1].args),
              (std::vector<double>{sprite, 1, 96.5, 176.25, 1, RoomHeight() - 160.25, 0, 16777215, 1}));
}
