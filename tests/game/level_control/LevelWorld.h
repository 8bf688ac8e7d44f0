// The level-control tests' world: the camera, the sensors, the warp nodes and the level controller,
// a puppet player that stays where it is put (16x32, rows y - 16 .. y + 15, columns x - 8 .. x + 7)
// and 16-pixel terrain. The game's player creation script is the puppet's stand-in here.
#pragma once

#include "GameWorld.h"
#include "QuietController.h"
#include "Names.h"
#include "Test_Object_Names.h"
#include "Facade.h"
#include "InstanceId.h"

#include <gtest/gtest.h>

RValue* txl_Script_lc_player_create(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, RValue** args);

namespace level_test {

constexpr int kCreate = 0, kStep = 3, kOther = 7;
constexpr int kEndStep = 2, kRoomStart = 4, kRoomEnd = 5, kUser0 = 10;
constexpr double kNoone = -4;

inline txl::Instance At(CInstance* i) { return txl::Instance(i); }
inline double Count(int32_t object) { return bi::instance_number(object).Real(); }
inline txl::Instance First(int32_t object) { return txl::Of(Value(object)); }

class LevelWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.Boot()) << world.Log();
        G[v::shakes] = true;
        G[v::pitch] = 1;  // the game controller's, which sound effects play at
        G[v::player_create] = txl::Method(&txl_Script_lc_player_create, txl::Instance());
        LevelStepGlobals();
    }

    // Into a room of the test table (rm_lc_view 320x240, rm_lc_narrow 256x240, rm_lc_wide 1000x480).
    void Goto(const char* room) {
        bi::room_goto(bi::asset_get_index(room));
        world.Step(1);
        ASSERT_EQ(txl::BuiltinGlobal(v::room).Real(), bi::asset_get_index(room).Real());
    }
    CInstance* Puppet(double x, double y, bool grounded = true) {
        CInstance* p = world.Create(float(x), float(y), "obj_lc_player");
        At(p)[v::_grounded] = grounded;
        return p;
    }
    CInstance* Make(const char* object, double x, double y) { return world.Create(float(x), float(y), object); }
    void UserEvent(CInstance* i, int n) { world.RunEvent(i, kOther, kUser0 + n); }
    void EndStep(CInstance* i) { world.RunEvent(i, kStep, kEndStep); }

    GameWorld world;
};

}  // namespace level_test
