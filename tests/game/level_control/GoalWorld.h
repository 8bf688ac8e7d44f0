// Level control II's world: the scripted players' world (the game controller, a 320 x 240 view,
// the game's globals, the puppet player sp_player_create makes) with the pipe mouths, the goal,
// the curtain and the checkpoint; held directions go through the game's own key bindings.
#pragma once

#include <set>

#include "IO_Main.h"
#include "player/ScriptedWorld.h"

namespace goal_test {

using namespace scripted_test;
constexpr int kCollision = 4;
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;

class GoalWorld : public ScriptedWorld {
protected:
    void SetUp() override {
        ScriptedWorld::SetUp();
        G[v::mount] = 0;
        G[v::tavrostart] = 1;  // the level is under way: no spawn of its own at room start
        G[v::speedlines] = true;
    }
    void TearDown() override {
        ReleaseKeys();
        ScriptedWorld::TearDown();
    }

    // The direction's bound key is down until the test ends.
    void Hold(int action) {
        const int key = int(Value(G[v::key][action]).Real());
        IO_MergePostedInput();  // the first merge of a boot takes the frame's keys as posted
        IO_PostKeyDown(key, false);
        IO_MergePostedInput();
        held.insert(key);
    }
    void ReleaseKeys() {
        for (int key : held) IO_PostKeyUp(key);
        IO_MergePostedInput();
        IO_ClearKeys();
        held.clear();
    }
    // Into the room and past the controller's screen transition, which holds the room still.
    void Into(const char* room) {
        bi::room_goto(Asset(room));
        world.Step(1);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset(room));
        world.Step(kTransition);
    }
    static constexpr int kTransition = 31;
    static void StepEvent(CInstance* i) { Perform(i, kStep, 0); }
    // The instance's collision with the player parent, the player as other.
    static void Touch(CInstance* i, CInstance* player) {
        txl::Instance self{nullptr};
        TXL_WITH(Id(player)) TXL_WITH(Id(i)) bi::event_perform({kCollision, obj::obj_playerparent});
    }
    static CInstance* Of(int32_t object) { return First(object).AsInstance(); }

    std::set<int> held;
};

}  // namespace goal_test
