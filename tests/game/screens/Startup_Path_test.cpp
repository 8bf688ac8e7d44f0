// The shipped game from its first frame: the start-up room with its one persistent controller,
// then, ten steps after Game Start, room 1 with the disclaimer; on the device the program chooses.
#include "Controller3Tools.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>
#include <vector>

namespace {
txl::Builtin kRoomGetName{"room_get_name"};

int32_t Room() { return txl::BuiltinGlobal(v::room).Int(); }
}  // namespace

// The frames at which what the player sees changes: the start-up room, room 1 frozen for the
// controller's transition (its instances held still under the last picture of the start-up room),
// then the disclaimer running.
TEST(StartupPath, TheControllerStartsTheGameAndGoesToRoomOneTenStepsLater) {
    ShippedGameWorld world(true);
    ASSERT_TRUE(world.Boot()) << world.Log();
    struct Change {
        int64_t frame;
        int32_t room;
        int32_t disclaimers;  // active ones
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;
    for (int64_t frame = 0; frame <= 90; ++frame) {
        if (frame > 0) world.Step(1);
        ASSERT_EQ(world.FramesRun(), frame);
        ASSERT_EQ(CountOf(world, "obj_controller"), 1) << "frame " << frame;
        const Change now{frame, Room(), CountOf(world, "obj_disclaimer")};
        if (changes.empty() || changes.back().room != now.room || changes.back().disclaimers != now.disclaimers)
            changes.push_back(now);
    }
    const std::vector<Change> expected = {{0, 0, 0}, {10, 1, 1}, {11, 1, 0}, {40, 1, 1}};
    EXPECT_EQ(changes, expected);
    EXPECT_TRUE(kRoomGetName(1) == "rm_1");
    EXPECT_EQ(world.Log().find("ERROR"), std::string::npos) << world.Log();
}
