// The level controller's timed duties: the level world with the globals the switches, the reserve
// item and the death sequence read set as a level leaves them.
#pragma once

#include "IO_Main.h"
#include "LevelWorld.h"

namespace level_test {

constexpr int kAlarm = 2, kDraw = 8;
constexpr int kSwitchMusic = 3, kStarMusic = 4, kHurryUp = 64, kWarning = 123;
constexpr int kShift = 16, kEnter = 13, kAlt = 18;

class TimedWorld : public LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        if (HasFatalFailure()) return;
        G[v::reserveitem] = 0;
        G[v::scoins] = 0;
        // What the death sequence counts and reads.
        G[v::totalretries] = 0;
        G[v::retries] = 0;
        G[v::tutorial] = false;
        G[v::player] = 0;
    }
    void TearDown() override {
        IO_ClearInput();
        LevelWorld::TearDown();
    }

    // A controller as a room's creation code leaves it: no music change, no display made.
    CInstance* Controller() { return QuietLevelController(world, 0, 0); }
    void Alarm(CInstance* i, int n) { world.RunEvent(i, kAlarm, n); }
    // The keys are down for the checks that follow, pressed in this frame.
    static void Press(std::initializer_list<int> keys) {
        IO_MergePostedInput();
        for (int k : keys) IO_PostKeyDown(k, false);
        IO_MergePostedInput();
    }
    // Every instance of these objects (and their children) goes.
    static void Clear(std::initializer_list<int32_t> objects) {
        for (int32_t o : objects)
            while (Count(o) > 0) bi::instance_destroy(First(o).id);
    }
    static bool Playing(int sound) { return bi::audio_is_playing(sound).Truthy(); }
    static double AlarmOf(CInstance* i, int n) { return Value(At(i).alarm[n]).Real(); }
    static double Num(CInstance* i, const txl::VariableName& name) { return Value(At(i)[name]).Real(); }
};

}  // namespace level_test
