// When a room's code runs: each placed instance's pre-create event, pre-create code, Create and
// creation code in turn, then the room's own code on a self of its own, then Room Start; a kept
// room entered again runs none of it; a failure in room code names its room.
#include "RoomCodeWorld.h"

using namespace room_code_test;

namespace {
using RoomCodeOrder = RoomCodeWorld;
constexpr int kFirstProbe = 8650, kSecondProbe = 8651, kOrderController = 8652;
}  // namespace

TEST_F(RoomCodeOrder, EachInstanceFinishesItsCodeBeforeTheNextAndTheRoomsCodeBeforeRoomStart) {
    G[v::rc_log] = "";
    Enter("rm_rc_order");
    EXPECT_EQ(Text(G[v::rc_log]),
              "16:pre-create 16:pre-create-code 16:create 16:creation-code "
              "32:pre-create 32:create 32:creation-code "
              "48:pre-create 48:create "
              "room-code 16:room-start 32:room-start 48:room-start ");
    // The room code's self was its own: no instance and no global took its write.
    EXPECT_EQ(AtPlaced(kFirstProbe)[v::rc_mark].Get().Real(), 2);
    EXPECT_TRUE(AtPlaced(kSecondProbe)[v::rc_mark].Get().IsUndefined());
    EXPECT_FALSE(bi::variable_global_exists("rc_mark").Truthy());
}

// The level controller builds its reverb in Create: only pre-create code reaches it.
TEST_F(RoomCodeOrder, TheLevelControllersReverbComesOnlyFromPreCreateCode) {
    struct Case {
        const char* room;
        int controller;  // the placed controller's row
        bool bypass;
        double mix, size;
    } cases[] = {
        {"rm_rc_order", kOrderController, true, 0, 0},  // reverb set in its creation code: too late
        {"rm_level_11_b", 8692, false, 0.5, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        Enter(c.room);
        txl::Instance reverb = txl::Of(AtPlaced(c.controller)[v::_ef_reverb]);
        EXPECT_EQ(bool(reverb[v::bypass].Get()), c.bypass);
        EXPECT_FLOAT_EQ(reverb[v::mix].Get().Real(), c.mix);
        EXPECT_FLOAT_EQ(reverb[v::size].Get().Real(), c.size);
    }
}

TEST_F(RoomCodeOrder, AKeptRoomEnteredAgainRunsNoCode) {
    G[v::rc_room_runs] = 0;
    G[v::rc_entry_runs] = 0;
    for (const char* room : {"rm_rc_kept", "rm_rc_order", "rm_rc_kept", "rm_rc_order", "rm_rc_kept"}) Enter(room);
    EXPECT_EQ(G[v::rc_room_runs].Get().Real(), 1);
    EXPECT_EQ(G[v::rc_entry_runs].Get().Real(), 1);
    EXPECT_EQ(bi::instance_number(obj::obj_rc_probe).Real(), 1);
}

// The runtime's error raised in room code is reported as room code's, with the room's name, and
// ends the game (the program with it, so the room is entered in a child of the test).
TEST_F(RoomCodeOrder, AFailureInRoomCodeIsReportedWithTheRoomsName) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Enter("rm_rc_fault"), [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; },
                "FATAL ERROR in Room Creation Code for room rm_rc_fault");
}
