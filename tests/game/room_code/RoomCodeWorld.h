// The room-code tests' world: level control's world of trips (the game controller, a 320 x 240
// view, the pipe player) with the game's music handles silent, so a level controller's room
// starts no music, and the placed instances of tests/game/assets by index.
#pragma once

#include "level_control/GoalWorld.h"

namespace room_code_test {

using namespace goal_test;

// A placed instance's id: 100001 + its row's index.
inline double Placed(int index) { return 100001.0 + index; }
inline txl::Instance AtPlaced(int index) { return txl::Of(Value(Placed(index))); }
inline std::string Kind(const Value& v) { return Text(bi::typeof(v)); }

class RoomCodeWorld : public GoalWorld {
protected:
    void SetUp() override {
        GoalWorld::SetUp();
        for (txl::VariableName* music : {&v::sound_sky, &v::sound_sky2, &v::sound_under, &v::sound_athletic,
                                         &v::sound_underwater, &v::amb_forest, &v::amb_night})
            G[*music] = kNoone;
        G[v::exit_id] = -1;
        G[v::rc_log] = "";  // what the probes note
    }
    // The room built and started (its code run), the controller's transition not waited for.
    void Enter(const char* room) {
        bi::room_goto(Asset(room));
        world.Step(1);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), Asset(room));
    }
};

}  // namespace room_code_test
