// The world-map tests' world: the game controller (faded in, its timers off), the map's objects
// and the map room of tests/game/assets (stop points A to E, a straight run, a corner, a diagonal
// through water, a ladder, a dead end, two panels and a modifier, the map player placed on A;
// a castle, an airship, a palace and a warp pipe in a row). Each test boots its own world; the
// keys it holds are let go at the end.
#pragma once

#include "Code_String.h"
#include "GameWorld.h"
#include "IO_Main.h"
#include "level_control/QuietController.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace world_map_test {

constexpr double kNoone = -4;
constexpr int kAlarm = 2, kStepEvent = 3, kOther = 7, kUser0 = 10, kEndStep = 2;
enum Action { kUp, kDown, kLeft, kRight, kAction0, kAction1, kAction2, kAction3, kSelect, kStart };
constexpr int kKeys[10] = {38, 40, 37, 39, 90, 88, 67, 86, 16, 13};

// The placed instances of the map room (their ids are the same on every visit).
enum Placed {
    kNodeA = 8800, kNodeB, kNodeC, kNodeD, kPanelA, kPanelD, kModifier, kARight, kAB0, kAB1, kBAcross, kBUp, kDeadEnd,
    kBCCorner, kBCDown, kCTurn, kCDLow, kCDHigh, kDLeft, kWater, kPlayer, kADown, kLadder, kEUp, kNodeE, kCastle, kAirship,
    kPalace, kPipe, kPipeEnd
};
inline double IdOf(Placed p) { return 100001.0 + int(p); }
constexpr Placed kPieces[] = {kARight, kAB0, kAB1, kBAcross, kBUp, kDeadEnd, kBCCorner, kBCDown,
                              kCTurn, kCDLow, kCDHigh, kDLeft, kADown, kLadder, kEUp};

inline txl::Instance At(CInstance* i) { return txl::Instance(i); }
inline txl::Instance At(Placed p) { return txl::Of(Value(IdOf(p))); }
inline std::string Text(const Value& v) {
    const char* text = RValue_GetString(v.Raw());
    return text ? text : "";
}
inline Value Named(const char* name) { return bi::asset_get_index(name); }
inline double Count(int32_t object) { return bi::instance_number(object).Real(); }
inline txl::Instance First(int32_t object) { return txl::Of(bi::instance_find({object, 0})); }
inline Value Store(const Value& key) { return bi::ds_map_find_value({G[v::worldmap], key}); }
inline bool Stored(const Value& key) { return bi::ds_map_exists({G[v::worldmap], key}).Truthy(); }
inline void Keep(const Value& key, const Value& value) { bi::ds_map_replace({G[v::worldmap], key, value}); }

class MapWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        scr::init_globals();
        level_test::LevelStepGlobals();
        for (int a = 0; a < 10; ++a) G[v::key][a] = kKeys[a];
        G[v::clear] = 0;
        G[v::level] = -1;
        G[v::checkpoint] = kNoone;
        G[v::checkpointroom] = Named("rm_0");
        G[v::testmode] = false;
        G[v::player] = 0;
        G[v::mount] = 0;
        G[v::mountcolour] = 0;
        G[v::coins] = 0;
        controller = world.Create(0, 0, "obj_controller");
        for (int a = 0; a < 12; ++a) At(controller).alarm[a] = -1;
        At(controller)[v::fade] = 1;
    }
    void TearDown() override { Hold({}); }

    // The next frame's input: exactly these actions held.
    static void Hold(std::initializer_list<Action> held) {
        for (int a = 0; a < 10; ++a) {
            bool down = false;
            for (Action h : held) down = down || h == a;
            if (down && !IO_KeyDown(kKeys[a])) IO_PostKeyDown(kKeys[a], false);
            if (!down && IO_KeyDown(kKeys[a])) IO_PostKeyUp(kKeys[a]);
        }
    }
    // Pressed for one step, then let go.
    void Press(std::initializer_list<Action> pressed) {
        Hold(pressed);
        world.Step(1);
        Hold({});
    }
    // The room begun, its Create events and Room Start run; the controller's transition (which
    // would hold the room still for a step) is called off and its fade finished.
    void Go(const char* room) {
        bi::room_goto(Named(room));
        world.Step(1);
        Quiet();
    }
    void Quiet() {
        level_test::QuietGameController(controller);
    }
    // Into the map room with every piece revealed through the store, the player stored on a cell.
    void EnterMap(double x, double y, bool revealAll = true) {
        if (revealAll)
            for (Placed p : kPieces) Keep(IdOf(p), 1);
        Keep("playerx", x);
        Keep("playery", y);
        Go("rm_wm_map");
    }
    static txl::Instance Player() { return First(obj::obj_mapplayer); }
    static std::string Status() { return Text(Player()[v::status]); }
    // Steps until the player stops walking (at most `limit`): how many it took.
    int WalkSteps(int limit = 200) {
        int steps = 0;
        while (Status() == "WALK" && steps < limit) {
            world.Step(1);
            ++steps;
        }
        return steps;
    }
    void Alarm(txl::Instance i, int n) {
        txl::Instance self{nullptr};
        TXL_WITH(Value(i)) bi::event_perform({kAlarm, n});
    }

    GameWorld world;
    CInstance* controller = nullptr;
};

}  // namespace world_map_test
