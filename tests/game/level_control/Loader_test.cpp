// The loading rooms' loader and the timed room advance.
#include "TimedWorld.h"

using namespace level_test;

namespace {
using Loader = TimedWorld;

// Four steps in the loader goes where its mode says; a mode past the table stays.
TEST_F(Loader, ModeTable) {
    struct Case {
        Value mode;
        const char* room;  // nullptr: the loading room itself
        double index;
    } cases[] = {{0, nullptr, 19}, {1, "rm_lc_view", -1}, {2, nullptr, 58}, {3, nullptr, 15},
                 {4, nullptr, 74}, {5, "rm_lc_narrow", -1}, {2.5, "rm_lc_narrow", -1}};
    // Mode 3 leads into the first tutorial, whose level controller reads what the game sets at its
    // start: nothing carried over from a previous room.
    G[v::postchange] = -1;
    G[v::carrieditem] = -4;
    G[v::carriedsprite] = -4;
    G[v::mount] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode.Real());
        Goto("rm_lc_narrow");
        G[v::maproom] = bi::asset_get_index("rm_lc_view");
        CInstance* loader = Make("obj_loader", 0, 0);
        At(loader)[v::mode] = c.mode;
        world.Step(3);
        EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), bi::asset_get_index("rm_lc_narrow").Real());
        world.Step(1);
        const double expected = c.room ? bi::asset_get_index(c.room).Real() : c.index;
        EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), expected);
        Clear({obj::obj_loader});
    }
}

TEST_F(Loader, TimerGoesToTheNextRoomAfter180Steps) {
    Goto("rm_lc_view");
    Make("obj_timerx", 0, 0);
    world.Step(179);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), bi::asset_get_index("rm_lc_view").Real());
    world.Step(1);
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), bi::asset_get_index("rm_lc_narrow").Real());
}
}  // namespace
