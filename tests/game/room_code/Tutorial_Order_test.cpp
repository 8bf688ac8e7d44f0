// The tutorial as its code walks it: the loading room that the title's Replay Tutorial goes to
// leads to the first tutorial level, and each tutorial's goal goes on to the next room in the
// room order, which is the next tutorial level.
#include "RoomCodeWorld.h"

using namespace room_code_test;

namespace {
using TutorialOrder = RoomCodeWorld;
constexpr int kReplayTutorialRoom = 72;  // the room number the title's Replay Tutorial goes to
constexpr int kCurtainSteps = 81;        // the goal curtain's hole closes on its 81st step
const char* const kTutorials[] = {"rm_level_tut1", "rm_level_tut2", "rm_level_tut3", "rm_level_tut4"};
}  // namespace

TEST_F(TutorialOrder, EachTutorialsGoalLeadsToTheNextTutorial) {
    for (int k = 0; k + 1 < 4; ++k) {
        SCOPED_TRACE(kTutorials[k]);
        Enter(kTutorials[k]);
        ASSERT_TRUE(G[v::tutorial].Get() == true);  // set by the room's own code
        Make("obj_player_clear", 100, 100);
        // Made as the walk-off player makes it at the goal.
        CInstance* curtain = txl::Of(scr::instance_create({0, 0, obj::obj_goal_curtain})).AsInstance();
        for (int step = 0; step < kCurtainSteps; ++step) StepEvent(curtain);
        world.Step(1);
        EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset(kTutorials[k + 1]));
    }
}

// The loading room plays silence, shows no HUD, gives a level time of 0 its start of 200 and then
// goes on to the first tutorial level.
TEST_F(TutorialOrder, ReplayTutorialsLoadingRoomLeadsToTheFirstTutorial) {
    G[v::time] = 0;
    bi::room_goto(Value(kReplayTutorialRoom));
    world.Step(1);
    ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset("rm_level_init_tut"));
    EXPECT_EQ(G[v::time].Get().Real(), 200);
    const txl::Instance controller = First(obj::obj_levelcontrol);
    EXPECT_TRUE(controller[v::hud_disable].Get() == true);
    int steps = 0;
    while (txl::BuiltinGlobal(v::room).Real() == kReplayTutorialRoom && steps < 100) {
        world.Step(1);
        ++steps;
    }
    EXPECT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset("rm_level_tut1")) << world.Log();
}
